// A shared library with the package suffix that is no package: it exports none of the package
// entry points.
extern "C" int CrHostPlainAnswer() {
    return 42;
}
