// A package whose unit raises what is no Exception of the run-time library: a standard library
// exception in its initialisation (CR_RAISE_IN 1) or its finalisation (2), or an object of no
// exception class at all in its initialisation (3).
#include "PackageExports.h"
#include "Trace.h"

#include <stdexcept>

namespace {

constexpr int RaiseIn = CR_RAISE_IN;

void UnitInit() {
    TraceEvent("Std.Init");
    if (RaiseIn == 1)
        throw std::runtime_error("the unit cannot start");
    if (RaiseIn == 3)
        throw 42;
}
void UnitFInit() {
    TraceEvent("Std.FInit");
    if (RaiseIn == 2)
        throw std::runtime_error("the unit cannot stop");
}

const TPackageUnitEntry Units[] = {{&UnitInit, &UnitFInit}};
const TPackageInfoTable Table{1, Units};

} // namespace

CR_PACKAGE_EXPORTS(Table)
