// A design-time package for the class library CrTestClassLibrary.bpl: it registers a property editor
// for every property of the library's class TTestPart.
#include "ClassLibrary.h"
#include "DesignEditors.h"
#include "DesignIntf.h"
#include "SysUtils.h"

class TTestPartEditor : public TClassProperty {
    CR_DECLARE_CLASS(TTestPartEditor, TClassProperty)
public:
    using TClassProperty::TClassProperty;
};

TClass TTestPartEditor::StaticClass() {
    return DefineClass<TTestPartEditor>("TTestPartEditor");
}

namespace {

const TPackageInfoTable Table{0, nullptr};

} // namespace

// The registration, exported under a plain C name that both module formats can carry.
extern "C" void CrTestPartEditorsRegister() {
    RegisterPropertyEditor(TypeInfoOf<TTestPart*>::Get(), nullptr, u"", TTestPartEditor::StaticClass());
}

CR_PACKAGE_EXPORTS(Table)
