// A shared object that exports nothing a package loader looks for.
__attribute__((visibility("hidden"))) int PlainLibraryValue() {
    return 0;
}
