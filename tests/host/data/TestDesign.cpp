// A small design-time package for designhost's tests. It holds its own component classes (a real
// package keeps them in a runtime package), a component editor whose verbs open a dialog, raise and
// show a message, and a read-only property with a dialog button. The dialog's handlers exercise what
// a script can observe: change events, an exception from a handler, a message box, the shell, the
// screen cursor, mouse hover colours and a nested dialog.
#include "Classes.h"
#include "DesignEditors.h"
#include "DesignIntf.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Graphics.h"
#include "ShellAPI.h"
#include "StdCtrls.h"
#include "SysUtils.h"

#include <memory>

namespace {

// The components. TTestBase cannot be created, as a library's abstract base classes cannot.
class TTestBase : public TComponent {
    CR_DECLARE_CLASS(TTestBase, TComponent)
public:
    using TComponent::TComponent;
    virtual UnicodeString Kind() const = 0;

    UnicodeString Version() const { return u"1.0 \"beta\""; }
    void SetVersion(const UnicodeString& /*Value*/) {}
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }

private:
    TColor FColor = clBtnFace;
    bool FActive = false;
};

class TTestWidget : public TTestBase {
    CR_DECLARE_CLASS(TTestWidget, TTestBase)
public:
    using TTestBase::TTestBase;
    UnicodeString Kind() const override { return u"widget"; }
};

class TTestGadget : public TTestBase {
    CR_DECLARE_CLASS(TTestGadget, TTestBase)
public:
    using TTestBase::TTestBase;
    UnicodeString Kind() const override { return u"gadget"; }
};

// A component whose constructor fails, as a component that cannot find its runtime would.
class TTestFaulty : public TTestBase {
    CR_DECLARE_CLASS(TTestFaulty, TTestBase)
public:
    explicit TTestFaulty(TComponent* AOwner) : TTestBase(AOwner) {
        throw EInvalidOperation("TTestFaulty cannot be created here");
    }
    UnicodeString Kind() const override { return u"faulty"; }
};

// The nested dialog: a note and an OK button.
class TfrmNested : public TForm {
    CR_DECLARE_CLASS(TfrmNested, TForm)
public:
    using TForm::TForm;
    TEdit* edtNote = nullptr;
    TButton* btnOK = nullptr;
};

// The main test dialog.
class TfrmTest : public TForm {
    CR_DECLARE_CLASS(TfrmTest, TForm)
public:
    using TForm::TForm;

    TLabel* lblChoice = nullptr;
    TComboBox* cbxChoice = nullptr;
    TEdit* edtInput = nullptr;
    TEdit* edtResult = nullptr;
    TLabel* lblCount = nullptr;
    TButton* btnRaise = nullptr;
    TButton* btnMessage = nullptr;
    TButton* btnShell = nullptr;
    TButton* btnNested = nullptr;
    TButton* btnBusy = nullptr;
    TButton* btnDisabled = nullptr;
    TLabel* lblLink = nullptr;
    TButton* btnClose = nullptr;

    void FormCreate(TObject* /*Sender*/) {
        cbxChoice->SetItemIndex(0);
        edtResult->SetText(u"");
    }
    void FormMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, Integer /*X*/, Integer /*Y*/) {
        lblLink->Font()->SetColor(clBlue);
    }
    void cbxChoiceChange(TObject* /*Sender*/) { edtResult->SetText(u"chose " + cbxChoice->Text()); }
    void edtInputChange(TObject* /*Sender*/) {
        ++FChanges;
        lblCount->SetCaption(IntToStr(FChanges) + u" changes");
    }
    void btnRaiseClick(TObject* /*Sender*/) {
        throw EConvertError("'" + UnicodeToUtf8(edtInput->Text()) + "' is not valid");
    }
    void btnMessageClick(TObject* /*Sender*/) { ShowMessage(u"Said \"hi\"\n\tto " + edtInput->Text()); }
    void btnShellClick(TObject* /*Sender*/) {
        HINSTANCE Result = ShellExecuteW(nullptr, u"open", u"https://example.invalid/path\\page", nullptr,
                                         nullptr, SW_SHOWNORMAL);
        if (!ShellExecuteSucceeded(Result))
            ShowMessage(u"cannot open the page");
    }
    void btnNestedClick(TObject* /*Sender*/) {
        auto Nested = Create<TfrmNested>(Application);
        TModalResult Result = Nested->ShowModal();
        edtResult->SetText(u"nested " + IntToStr(Result) + u" " + Nested->edtNote->Text());
    }
    void btnBusyClick(TObject* /*Sender*/) { Screen->SetCursor(crHourGlass); }
    void lblLinkMouseMove(TObject* Sender, TShiftState /*Shift*/, Integer /*X*/, Integer /*Y*/) {
        As<TLabel>(Sender)->Font()->SetColor(clRed);
    }

private:
    Integer FChanges = 0;
};

template <class F> void ShowDialog() {
    auto Form = Create<F>(Application);
    Form->ShowModal();
}

class TTestWidgetEditor : public TDefaultEditor {
    CR_DECLARE_CLASS(TTestWidgetEditor, TDefaultEditor)
public:
    using TDefaultEditor::TDefaultEditor;

    Integer GetVerbCount() override { return 3; }
    UnicodeString GetVerb(Integer Index) override {
        switch (Index) {
        case 0:
            return u"Open Test Dialog";
        case 1:
            return u"Raise Error";
        case 2:
            return u"Say Hello";
        default:
            return u"?";
        }
    }
    // A double-click on the component: says so, so that a test sees which editor call it made.
    void Edit() override { ShowMessage(u"Edit of " + Component()->Name()); }
    void ExecuteVerb(Integer Index) override {
        switch (Index) {
        case 0:
            ShowDialog<TfrmTest>();
            break;
        case 1:
            throw EInvalidOperation("verb refused for " + UnicodeToUtf8(Component()->Name()));
        case 2:
            ShowMessage(u"Hello from " + Component()->Name());
            break;
        default:
            break;
        }
    }
};

class TTestVersionProperty : public TStringProperty {
    CR_DECLARE_CLASS(TTestVersionProperty, TStringProperty)
public:
    using TStringProperty::TStringProperty;

    TPropertyAttributes GetAttributes() override {
        return {TPropertyAttribute::paDialog, TPropertyAttribute::paReadOnly};
    }
    void Edit() override { ShowDialog<TfrmNested>(); }
};

const TPropInfo BaseProps[] = {
    Property<&TTestBase::Version, &TTestBase::SetVersion>("Version"),
    Property<&TTestBase::Color, &TTestBase::SetColor>("Color", &TypeInfoColor),
    Property<&TTestBase::Active, &TTestBase::SetActive>("Active"),
};
const TPublishedTable BasePublished{BaseProps};

const TFieldInfo NestedFields[] = {
    Field<&TfrmNested::edtNote>("edtNote"),
    Field<&TfrmNested::btnOK>("btnOK"),
};
const TPublishedTable NestedPublished{{}, NestedFields};

const TFieldInfo TestFields[] = {
    Field<&TfrmTest::lblChoice>("lblChoice"),     Field<&TfrmTest::cbxChoice>("cbxChoice"),
    Field<&TfrmTest::edtInput>("edtInput"),       Field<&TfrmTest::edtResult>("edtResult"),
    Field<&TfrmTest::lblCount>("lblCount"),       Field<&TfrmTest::btnRaise>("btnRaise"),
    Field<&TfrmTest::btnMessage>("btnMessage"),   Field<&TfrmTest::btnShell>("btnShell"),
    Field<&TfrmTest::btnNested>("btnNested"),     Field<&TfrmTest::btnBusy>("btnBusy"),
    Field<&TfrmTest::btnDisabled>("btnDisabled"), Field<&TfrmTest::lblLink>("lblLink"),
    Field<&TfrmTest::btnClose>("btnClose"),
};
const TMethodInfo TestMethods[] = {
    Method<&TfrmTest::FormCreate>("FormCreate"),
    Method<&TfrmTest::FormMouseMove>("FormMouseMove"),
    Method<&TfrmTest::cbxChoiceChange>("cbxChoiceChange"),
    Method<&TfrmTest::edtInputChange>("edtInputChange"),
    Method<&TfrmTest::btnRaiseClick>("btnRaiseClick"),
    Method<&TfrmTest::btnMessageClick>("btnMessageClick"),
    Method<&TfrmTest::btnShellClick>("btnShellClick"),
    Method<&TfrmTest::btnNestedClick>("btnNestedClick"),
    Method<&TfrmTest::btnBusyClick>("btnBusyClick"),
    Method<&TfrmTest::lblLinkMouseMove>("lblLinkMouseMove"),
};
const TPublishedTable TestPublished{{}, TestFields, TestMethods};

} // namespace

TClass TTestBase::StaticClass() {
    return DefineClass<TTestBase>("TTestBase", &BasePublished);
}
TClass TTestWidget::StaticClass() {
    return DefineClass<TTestWidget>("TTestWidget");
}
TClass TTestGadget::StaticClass() {
    return DefineClass<TTestGadget>("TTestGadget");
}
TClass TTestFaulty::StaticClass() {
    return DefineClass<TTestFaulty>("TTestFaulty");
}
TClass TfrmNested::StaticClass() {
    return DefineClass<TfrmNested>("TfrmNested", &NestedPublished);
}
TClass TfrmTest::StaticClass() {
    return DefineClass<TfrmTest>("TfrmTest", &TestPublished);
}
TClass TTestWidgetEditor::StaticClass() {
    return DefineClass<TTestWidgetEditor>("TTestWidgetEditor");
}
TClass TTestVersionProperty::StaticClass() {
    return DefineClass<TTestVersionProperty>("TTestVersionProperty");
}

// Unit TestReg's registration procedure: an editor for the abstract base, so that the designer has
// to find it through the class hierarchy, and the property editor for every component's Version.
extern "C" void TestReg_Register();

void TestReg_Register() {
    RegisterComponentEditor(TTestBase::StaticClass(), TTestWidgetEditor::StaticClass());
    RegisterPropertyEditor(TypeInfoString(), TTestBase::StaticClass(), u"Version",
                           TTestVersionProperty::StaticClass());
    RegisterComponents(u"Testing",
                       {TTestWidget::StaticClass(), TTestGadget::StaticClass(), TTestFaulty::StaticClass()});
}

namespace {

// The package's own units have no initialization or finalization sections.
const TPackageUnitEntry Units[] = {{nullptr, nullptr}, {nullptr, nullptr}};
const TPackageInfoTable Table{2, Units};

} // namespace

CR_PACKAGE_EXPORTS(Table)
