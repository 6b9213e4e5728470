// A shared object that exports nothing a package loader looks for: one function of a name that no
// loader asks for.
extern "C" int CrTestPlainValue() {
    return 0;
}
