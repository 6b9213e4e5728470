// The three package exports over an empty unit table; the test modules built from it differ only in
// their resources.
#include "PackageExports.h"

namespace {

const TPackageInfoTable Table{0, nullptr};

} // namespace

CR_PACKAGE_EXPORTS(Table)
