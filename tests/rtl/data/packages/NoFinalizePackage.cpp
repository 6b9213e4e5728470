// A module that exports Initialize and GetPackageInfoTable but not Finalize. It links the good
// package, whose Finalize a lookup through the dependencies would find.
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
