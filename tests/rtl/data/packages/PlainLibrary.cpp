// A shared object that exports nothing a package loader looks for. (A PE DLL has no hidden
// visibility; there the function is exported, which no loader asks for either.)
#ifdef _WIN32
int PlainLibraryValue() {
#else
__attribute__((visibility("hidden"))) int PlainLibraryValue() {
#endif
    return 0;
}
