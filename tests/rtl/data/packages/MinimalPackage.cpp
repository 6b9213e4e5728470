// The three package exports over an empty unit table; the test modules built from it differ only in
// their resources.
#include "SysUtils.h"

namespace {

const TPackageInfoTable Table{0, nullptr};

} // namespace

extern "C" const TPackageInfoTable* GetPackageInfoTable() {
    return &Table;
}

extern "C" void Initialize() {
    InitializePackage(&Table);
}

extern "C" void Finalize() {
    FinalizePackage(&Table);
}
