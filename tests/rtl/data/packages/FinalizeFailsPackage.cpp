// A package whose unit fails to finalise when the package is unloaded.
#include "SysUtils.h"
#include "Trace.h"

namespace {

void UnitInit() {
    TraceEvent("A.Init");
}
void UnitFInit() {
    TraceEvent("A.FInit");
    throw EConvertError(u"unit A cannot stop");
}

const TPackageUnitEntry Units[] = {{&UnitInit, &UnitFInit}};
const TPackageInfoTable Table{1, Units};

} // namespace

CR_PACKAGE_EXPORTS(Table)
