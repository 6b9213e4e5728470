// A package whose second unit fails to initialise; the third must never run.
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
    // Thrown after the event is logged, so the trace shows that B was attempted.
    throw EConvertError(u"unit B cannot start");
}
void UnitBFInit() {
    TraceEvent("B.FInit");
}
void UnitCInit() {
    TraceEvent("C.Init");
}

const TPackageUnitEntry Units[] = {
    {&UnitAInit, &UnitAFInit}, {&UnitBInit, &UnitBFInit}, {&UnitCInit, nullptr}};
const TPackageInfoTable Table{3, Units};

} // namespace

extern "C" const TPackageInfoTable* GetPackageInfoTable() {
    return &Table;
}

extern "C" void Initialize() {
    InitializePackage(&Table);
}

// Written out instead of using CR_PACKAGE_EXPORTS so that the call itself is logged, ahead of any
// unit's finalization event that FinalizePackage brings about.
extern "C" void Finalize() {
    TraceEvent("Finalize");
    FinalizePackage(&Table);
}
