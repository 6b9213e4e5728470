// A well-formed package of two units. Unit CrTestUnitA has a registration procedure, CrTestUnitB
// has none; both log their initialization and finalization.
#include "SysUtils.h"
#include "Trace.h"

namespace {

void UnitAInit() {
    TraceEvent("A.Init");
}
void UnitAFInit() {
    TraceEvent("A.FInit");
}
void UnitBInit() {
    TraceEvent("B.Init");
}
void UnitBFInit() {
    TraceEvent("B.FInit");
}

const TPackageUnitEntry Units[] = {{&UnitAInit, &UnitAFInit}, {nullptr, nullptr}, {&UnitBInit, &UnitBFInit}};
const TPackageInfoTable Table{3, Units};

} // namespace

extern "C" void CrTestUnitA_Register();

void CrTestUnitA_Register() {
    TraceEvent("A.Register");
}

CR_PACKAGE_EXPORTS(Table)
