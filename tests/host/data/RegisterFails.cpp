// A package that loads but whose registration procedure fails half-way: it has put a class on the
// palette when its second call raises, as a Register that names a class twice would.
#include "Classes.h"
#include "DesignIntf.h"
#include "SysUtils.h"

namespace {

class TFailingThing : public TComponent {
    CR_DECLARE_CLASS(TFailingThing, TComponent)
public:
    using TComponent::TComponent;
};

const TPackageInfoTable Table{0, nullptr};

} // namespace

TClass TFailingThing::StaticClass() {
    return DefineClass<TFailingThing>("TFailingThing");
}

extern "C" void Failing_Register();

void Failing_Register() {
    RegisterComponents(u"Failing", {TFailingThing::StaticClass()});
    RegisterComponentEditor(TFailingThing::StaticClass(), nullptr);
}

CR_PACKAGE_EXPORTS(Table)
