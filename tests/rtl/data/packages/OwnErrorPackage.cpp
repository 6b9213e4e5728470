// A package whose unit fails to initialise with an exception class of the package's own, whose code
// goes when the package is unloaded.
#include "SysUtils.h"
#include "Trace.h"

namespace {

CR_DECLARE_EXCEPTION(EOwnError, Exception);

void UnitInit() {
    TraceEvent("Own.Init");
    throw EOwnError(u"the package's own error");
}

const TPackageUnitEntry Units[] = {{&UnitInit, nullptr}};
const TPackageInfoTable Table{1, Units};

} // namespace

TClass EOwnError::StaticClass() {
    return DefineClass<EOwnError>("EOwnError");
}

CR_PACKAGE_EXPORTS(Table)
