#include "ClassLibrary.h"

#include "SysUtils.h"
#include "TypInfo.h"

TClass TTestPart::StaticClass() {
    return DefineClass<TTestPart>("TTestPart");
}

namespace {

const TPropInfo GadgetProps[] = {Property<&TTestGadget::Part>("Part")};
const TPublishedTable GadgetPublished{GadgetProps};

const TPackageInfoTable Table{0, nullptr};

} // namespace

TClass TTestGadget::StaticClass() {
    return DefineClass<TTestGadget>("TTestGadget", &GadgetPublished);
}

// The class reference, for a host that has no header of this library.
extern "C" TClass CrTestGadgetClass() {
    return TTestGadget::StaticClass();
}

CR_PACKAGE_EXPORTS(Table)
