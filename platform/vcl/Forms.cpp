/*
 * Implements forms, along with the application and screen objects they rely on. A form's bounds
 * describe its outer frame, and FrameMetrics converts between that and the client size. After
 * construction a derived form loads its resource and then fires OnCreate. ShowModal places the
 * form, enters it in the screen's modal list, shows it and hands control to the widget set until a
 * modal result ends the loop; Close takes part by setting that result. The user actions check the
 * form against the screen's active form first. Much of this uses the global Screen and Application
 * without a null test, so the module object at the end must be alive.
 */
#include "Forms.h"

#include "Codecs.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "UnitScopes.h"

#include <algorithm>
#include <limits>
#include <string>

// Both pointers are null until ClassLibraryModule is constructed and become null again when it is
// destroyed.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// SetBorderStyle also indexes this array by enumerator value for its error message, so the order
// has to follow the enumeration.
const char* const FormBorderStyleNames[] = {"bsNone",   "bsSingle",     "bsSizeable",
                                            "bsDialog", "bsToolWindow", "bsSizeToolWin"};
const char* const BorderIconNames[] = {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
const char* const PositionNames[] = {"poDesigned",        "poDefault",        "poDefaultPosOnly",
                                     "poDefaultSizeOnly", "poScreenCenter",   "poDesktopCenter",
                                     "poMainFormCenter",  "poOwnerFormCenter"};

const TPropInfo FormProps[] = {
    Property<&TCustomForm::Left, &TCustomForm::SetLeft>("Left"),
    Property<&TCustomForm::Top, &TCustomForm::SetTop>("Top"),
    // A form file gives the client size, which keeps its meaning whatever the border style.
    NotStored(Property<&TCustomForm::Width, &TCustomForm::SetWidth>("Width")),
    NotStored(Property<&TCustomForm::Height, &TCustomForm::SetHeight>("Height")),
    Property<&TCustomForm::ActiveControl, &TCustomForm::SetActiveControl>("ActiveControl"),
    Property<&TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons>("BorderIcons"),
    Property<&TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle>("BorderStyle"),
    Property<&TCustomForm::Caption, &TCustomForm::SetCaption>("Caption"),
    Property<&TCustomForm::ClientHeight, &TCustomForm::SetClientHeight>("ClientHeight"),
    Property<&TCustomForm::ClientWidth, &TCustomForm::SetClientWidth>("ClientWidth"),
    Property<&TCustomForm::Color, &TCustomForm::SetColor>("Color", &TypeInfoColor),
    Property<&TCustomForm::Ctl3D, &TCustomForm::SetCtl3D>("Ctl3D"),
    Property<&TCustomForm::Enabled, &TCustomForm::SetEnabled>("Enabled"),
    Property<&TCustomForm::Font, &TCustomForm::SetFont>("Font"),
    Property<&TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder>("OldCreateOrder"),
    Property<&TCustomForm::ParentFont, &TCustomForm::SetParentFont>("ParentFont"),
    Property<&TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch>("PixelsPerInch"),
    Property<&TCustomForm::Position, &TCustomForm::SetPosition>("Position"),
    Property<&TCustomForm::Scaled, &TCustomForm::SetScaled>("Scaled"),
    Property<&TCustomForm::TextHeight, &TCustomForm::SetTextHeight>("TextHeight"),
    Property<&TCustomForm::OnClick, &TCustomForm::SetOnClick>("OnClick"),
    Property<&TCustomForm::OnClose, &TCustomForm::SetOnClose>("OnClose"),
    Property<&TCustomForm::OnCreate, &TCustomForm::SetOnCreate>("OnCreate"),
    Property<&TCustomForm::OnDestroy, &TCustomForm::SetOnDestroy>("OnDestroy"),
    Property<&TCustomForm::OnHide, &TCustomForm::SetOnHide>("OnHide"),
    Property<&TCustomForm::OnMouseMove, &TCustomForm::SetOnMouseMove>("OnMouseMove"),
    Property<&TCustomForm::OnShow, &TCustomForm::SetOnShow>("OnShow"),
};
// Attached to TForm further down; TCustomForm is defined without a table of its own.
const TPublishedTable FormPublished{FormProps};

// Outer sizes are summed in Int64 and tested here before they are narrowed, so an oversized client
// size raises an error instead of wrapping around.
bool FitsInteger(Int64 Value) {
    return Value >= std::numeric_limits<Integer>::min() && Value <= std::numeric_limits<Integer>::max();
}

} // namespace

PTypeInfo TypeInfoOf<TFormBorderStyle>::Get() {
    static const TTypeInfo Info{TTypeKind::tkEnumeration, "TFormBorderStyle", FormBorderStyleNames};
    return &Info;
}
PTypeInfo TypeInfoOf<TBorderIcons>::Get() {
    // For a set the names are those of its elements, in element order.
    static const TTypeInfo Info{TTypeKind::tkSet, "TBorderIcons", BorderIconNames};
    return &Info;
}
PTypeInfo TypeInfoOf<TPosition>::Get() {
    static const TTypeInfo Info{TTypeKind::tkEnumeration, "TPosition", PositionNames};
    return &Info;
}
PTypeInfo TypeInfoOf<TCloseEvent>::Get() {
    static const TTypeInfo Info{TTypeKind::tkMethod, "TCloseEvent"};
    return &Info;
}

// Frame is the thickness on one side and so counts twice in each direction; Caption counts once,
// in the height. A bsSizeable form is therefore 8 wider and 2 * 4 + 22 = 30 higher than its client
// area.
TFrameMetrics FrameMetrics(TFormBorderStyle Style) {
    switch (Style) {
    case TFormBorderStyle::bsNone:
        return {0, 0};
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsDialog:
        return {3, 22};
    case TFormBorderStyle::bsSizeable:
        return {4, 22};
    case TFormBorderStyle::bsToolWindow:
        return {3, 18};
    case TFormBorderStyle::bsSizeToolWin:
        return {4, 18};
    }
    // Reached only by a value outside the cases above, which is treated as having no frame.
    return {0, 0};
}

// TCustomForm

TClass TCustomForm::StaticClass() {
    return DefineClass<TCustomForm>("TCustomForm");
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    InitControl(320, 240, clBtnFace, false);
    // Written straight to the field, so a new form starts hidden without a notification or an
    // OnHide.
    FVisible = false;
    // A form cannot have a parent, so there is no parent font to follow.
    FParentFont = false;
}

// The unnamed Integer only selects this overload. FCreateNew makes AfterConstruction skip the form
// resource, so a derived class without one can be built this way.
TCustomForm::TCustomForm(TComponent* AOwner, Integer) : TCustomForm(AOwner) {
    FCreateNew = true;
}

TCustomForm::~TCustomForm() {
    // Removes the form from the modal list so that no dangling pointer stays there. Screen is
    // tested because a form may outlive the module object that owns it; a form that is not in the
    // list is left unaffected by the erase.
    if (Screen) {
        auto& Modal = Screen->FModalForms;
        Modal.erase(std::remove(Modal.begin(), Modal.end(), this), Modal.end());
    }
}

void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    // By now construction is complete, so this is the class actually created, not the base whose
    // constructor was running.
    TClass Class = ClassType();
    // The two base classes have no resource of their own. A derived class must have one unless
    // FCreateNew is set, otherwise creation fails with EResNotFound.
    if (!FCreateNew && Class != TForm::StaticClass() && Class != TCustomForm::StaticClass()) {
        TFlagScope Reading(FReadingResource);
        if (!InitInheritedComponent(this))
            throw EResNotFound("Resource " + Cr::Codec::AsciiUpper(Class->ClassName()) + " not found");
    }
    // Fired after the resource is read, because the resource may supply the handler itself, and
    // the handler can then use the loaded components.
    FOnCreate(this);
}

void TCustomForm::BeforeDestruction() {
    if (!FDestroyFired) {
        // Set before the handler runs, so OnDestroy fires once even if this method is entered
        // again, including from within the handler. The children still exist at this point.
        FDestroyFired = true;
        FOnDestroy(this);
    }
    TWinControl::BeforeDestruction();
}

Integer TCustomForm::ClientWidth() const {
    // A form narrower than its frame reports 0, not a negative width. At width 320 with bsSizeable
    // the result is 320 - 8 = 312.
    return static_cast<Integer>(std::max<Int64>(0, Int64(Width()) - 2 * FrameMetrics(FBorderStyle).Frame));
}

Integer TCustomForm::ClientHeight() const {
    TFrameMetrics M = FrameMetrics(FBorderStyle);
    // The caption comes off as well: height 240 with bsSizeable gives 240 - 8 - 22 = 210.
    return static_cast<Integer>(std::max<Int64>(0, Int64(Height()) - 2 * M.Frame - M.Caption));
}

void TCustomForm::SetClientWidth(Integer Value) {
    if (Value < 0)
        throw EInvalidOperation(u"ClientWidth of " + DisplayName() + u" cannot be negative (" +
                                IntToStr(Value) + u")");
    // The reverse of ClientWidth: a client width of 300 with bsDialog needs an outer width of 306.
    Int64 Outer = Int64(Value) + 2 * FrameMetrics(FBorderStyle).Frame;
    if (!FitsInteger(Outer))
        throw EInvalidOperation(u"ClientWidth of " + DisplayName() + u" is out of range (" + IntToStr(Value) +
                                u" and the frame exceed the largest width)");
    // The base method is enough here: the position stays the same, and a client width of at least
    // 0 already makes the outer width cover the frame.
    TWinControl::SetBounds(Left(), Top(), static_cast<Integer>(Outer), Height());
}

void TCustomForm::SetClientHeight(Integer Value) {
    if (Value < 0)
        throw EInvalidOperation(u"ClientHeight of " + DisplayName() + u" cannot be negative (" +
                                IntToStr(Value) + u")");
    TFrameMetrics M = FrameMetrics(FBorderStyle);
    // A client height of 200 with bsDialog needs 200 + 6 + 22 = 228 outside.
    Int64 Outer = Int64(Value) + 2 * M.Frame + M.Caption;
    if (!FitsInteger(Outer))
        throw EInvalidOperation(u"ClientHeight of " + DisplayName() + u" is out of range (" +
                                IntToStr(Value) + u" and the frame exceed the largest height)");
    TWinControl::SetBounds(Left(), Top(), Width(), static_cast<Integer>(Outer));
}

TPoint TCustomForm::ClientOrigin() const {
    TFrameMetrics M = FrameMetrics(FBorderStyle);
    // With bsSizeable, a form at (100, 50) has its client area starting at (104, 76).
    return {Left() + M.Frame, Top() + M.Frame + M.Caption};
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (Value == FBorderStyle)
        return;
    // The client size is kept and the outer size changes. ClientWidth and ClientHeight must be
    // read while FBorderStyle still holds the old style. A 320x240 bsSizeable form has a 312x210
    // client area, so switching to bsDialog makes it 318x238.
    TFrameMetrics M = FrameMetrics(Value);
    Int64 Outer = Int64(ClientWidth()) + 2 * M.Frame;
    Int64 OuterHeight = Int64(ClientHeight()) + 2 * M.Frame + M.Caption;
    // Both directions are tested before anything is stored, so a refused style leaves the form
    // unchanged.
    if (!FitsInteger(Outer) || !FitsInteger(OuterHeight))
        throw EInvalidOperation(u"BorderStyle of " + DisplayName() + u" is out of range (the frame of " +
                                Utf8ToUnicode(FormBorderStyleNames[static_cast<size_t>(Value)]) +
                                u" takes the size beyond the largest)");
    // Stored before the bounds change, so client sizes read while the form resizes already use the
    // new frame.
    FBorderStyle = Value;
    TWinControl::SetBounds(Left(), Top(), static_cast<Integer>(Outer), static_cast<Integer>(OuterHeight));
    Changed(TControlChange::ccStyle);
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    if (Value == FBorderIcons)
        return;
    FBorderIcons = Value;
    Changed(TControlChange::ccStyle);
}

void TCustomForm::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    // A move made outside loading tells ApplyPosition to leave the form where it is. A mere resize
    // does not count, nor do positions read from the resource.
    if ((ALeft != Left() || ATop != Top()) && !IsLoading())
        FPlacedByCode = true;
    // A negative size is refused below; a size inside the frame grows to the frame.
    if (AWidth >= 0 && AHeight >= 0) {
        TFrameMetrics M = FrameMetrics(FBorderStyle);
        // With bsSizeable the smallest outer size is 8x30, which leaves a client area of 0x0.
        AWidth = std::max(AWidth, 2 * M.Frame);
        AHeight = std::max(AHeight, 2 * M.Frame + M.Caption);
    }
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomForm::SetLeft(Integer Value) {
    // Unlike SetBounds, this counts as placing the form even when Value equals the current
    // position.
    if (!IsLoading())
        FPlacedByCode = true;
    TWinControl::SetBounds(Value, Top(), Width(), Height());
}

void TCustomForm::SetTop(Integer Value) {
    if (!IsLoading())
        FPlacedByCode = true;
    TWinControl::SetBounds(Left(), Value, Width(), Height());
}

void TCustomForm::SetActiveControl(TWinControl* Value) {
    // Null is accepted and clears the active control. While loading, the reference is stored
    // without looking at the control's parents.
    if (Value && !IsLoading() && GetParentForm(Value) != this)
        throw EInvalidOperation(u"Invalid ActiveControl: " + Value->DisplayName() + u" is not on " +
                                DisplayName());
    FActiveControl = Value;
}

void TCustomForm::SetModalResult(TModalResult Value) {
    if (Value == FModalResult)
        return;
    FModalResult = Value;
    // This notification is how a widget set running the modal loop learns of the new result;
    // setting the same value again sends nothing.
    Changed(TControlChange::ccModalResult);
}

void TCustomForm::SetVisible(bool Value) {
    if (Value == Visible())
        return;
    // The base call comes first, so the handlers run with Visible already changed. An exception
    // from OnShow leaves the form visible.
    TWinControl::SetVisible(Value);
    if (Value)
        FOnShow(this);
    else
        FOnHide(this);
}

void TCustomForm::SetParent(TWinControl* AParent) {
    // Null still passes, so detaching a form is harmless.
    if (AParent)
        throw EInvalidOperation(u"Form " + DisplayName() + u" cannot be placed in another control");
    TWinControl::SetParent(AParent);
}

void TCustomForm::ApplyPosition() {
    // Called by ShowModal while the form is hidden. A position chosen by code wins over the
    // Position property.
    if (FPlacedByCode)
        return;
    TControl* Around = nullptr;
    switch (FPosition) {
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter:
        break;
    case TPosition::poMainFormCenter:
    case TPosition::poOwnerFormCenter:
        // Both values look at the owner and use it only if it is a visible form; otherwise Around
        // stays null and the form is centred on the screen.
        if (Owner() && Owner()->InheritsFrom(TCustomForm::StaticClass()) &&
            static_cast<TCustomForm*>(Owner())->Visible())
            Around = static_cast<TCustomForm*>(Owner());
        break;
    default:
        // The remaining values, such as poDesigned, keep the current bounds.
        return;
    }
    Integer L, T;
    if (Around) {
        // With an owner at 100 that is 600 wide, a 320 wide form goes to 100 + 280 / 2 = 240. A
        // form larger than its owner overhangs it on both sides.
        L = Around->Left() + (Around->Width() - Width()) / 2;
        T = Around->Top() + (Around->Height() - Height()) / 2;
    } else {
        L = (Screen->Width() - Width()) / 2;
        T = (Screen->Height() - Height()) / 2;
    }
    // Going past the form's own SetBounds keeps FPlacedByCode clear, so the form is centred again
    // the next time it is shown modally.
    TWinControl::SetBounds(L, T, Width(), Height());
}

void TCustomForm::FocusFirstControl() {
    // An active control set by the resource or by code is kept as long as it can take the focus.
    if (FActiveControl && FActiveControl->CanFocus())
        return;
    FActiveControl = nullptr;
    // The first control in tab order that takes the focus, depth first, as the platform picks it.
    auto Find = [](auto& Self, const TWinControl* Parent) -> TWinControl* {
        for (TWinControl* W : Parent->TabList()) {
            // Skips the whole branch, since nothing inside a hidden or disabled parent can take
            // the focus.
            if (!W->Visible() || !W->Enabled())
                continue;
            // A tab stop is chosen before the controls inside it; a container that is not one is
            // searched in turn.
            if (W->TabStop())
                return W;
            if (TWinControl* Inner = Self(Self, W))
                return Inner;
        }
        return nullptr;
    };
    // The form itself is not a candidate. When nothing qualifies, the active control stays null.
    FActiveControl = Find(Find, this);
}

Integer TCustomForm::ShowModal() {
    // FModal is tested as well because a form can be hidden while its modal loop is still running,
    // and must not start a second one.
    if (Visible() || FModal)
        throw EInvalidOperation(u"Cannot make a visible window modal (" + DisplayName() + u")");
    // Clears the result of an earlier run, which would otherwise still be set when the new loop
    // starts.
    FModalResult = mrNone;
    ApplyPosition();

    // Whatever ends the loop, the form leaves the modal state and is hidden again.
    class TModalScope {
    public:
        explicit TModalScope(TCustomForm& Form) : FForm(Form) {
            FForm.FModal = true;
            Screen->FModalForms.push_back(&FForm);
        }
        ~TModalScope() {
            auto& Modal = Screen->FModalForms;
            // Removed by address instead of popped, so it works wherever the form stands in the
            // list.
            Modal.erase(std::remove(Modal.begin(), Modal.end(), &FForm), Modal.end());
            FForm.FModal = false;
            if (FForm.Visible()) {
                // Only reached when the loop ends by an exception; a second one from OnHide cannot
                // propagate while the first unwinds, so it is reported instead.
                try {
                    FForm.SetVisible(false);
                } catch (const Exception& E) {
                    Application->HandleException(E);
                }
            }
        }
        TModalScope(const TModalScope&) = delete;
        TModalScope& operator=(const TModalScope&) = delete;

    private:
        TCustomForm& FForm;
    };

    // Entered before the form is shown, so an exception from OnShow or FocusFirstControl also
    // undoes the modal state.
    TModalScope Modal(*this);
    SetVisible(true);
    FocusFirstControl();
    WidgetSet().ShowModal(*this);
    // The form is still marked modal while OnHide runs. If that handler throws, Visible is already
    // false, so the scope does not hide the form a second time.
    SetVisible(false);
    // Read after OnHide, so a handler can still change what the caller receives.
    return FModalResult;
}

void TCustomForm::Close() {
    // The handler may change Action. caNone keeps the form open; the other values are treated
    // alike here.
    TCloseAction Action = TCloseAction::caHide;
    FOnClose(this, Action);
    if (Action == TCloseAction::caNone)
        return;
    // A modal form is not hidden here: the result ends the loop and ShowModal does the hiding.
    // This replaces a different result that the OnClose handler has set.
    if (FModal)
        SetModalResult(mrCancel);
    else
        Hide();
}

// Searches depth first in the order the controls entered their parents, not in tab order, and asks
// a control before its children. With two controls answering the same key, the first one found
// gets the click.
TControl* TCustomForm::FindDialogKeyControl(TDialogKey Key) const {
    auto Find = [&](auto& Self, const TWinControl* Parent) -> TControl* {
        for (Integer I = 0; I < Parent->ControlCount(); ++I) {
            TControl* C = Parent->Controls(I);
            if (C->AnswersDialogKey(Key))
                return C;
            // Only windowed controls hold children, and the class test makes the cast below valid.
            if (C->InheritsFrom(TWinControl::StaticClass()))
                if (TControl* Inner = Self(Self, static_cast<TWinControl*>(C)))
                    return Inner;
        }
        return nullptr;
    };
    return Find(Find, this);
}

void TCustomForm::UserPressReturn() {
    CheckUserAction();
    TControl* C = FindDialogKeyControl(TDialogKey::dkReturn);
    if (!C)
        throw EUserAction(DisplayName() + u" has no default button");
    // Clicking through UserClick lets the button apply its own checks, so a disabled default
    // button refuses Return as it refuses the mouse.
    C->UserClick();
}

void TCustomForm::UserPressEscape() {
    CheckUserAction();
    TControl* C = FindDialogKeyControl(TDialogKey::dkEscape);
    if (!C)
        throw EUserAction(DisplayName() + u" has no cancel button");
    C->UserClick();
}

void TCustomForm::UserClose() {
    CheckUserAction();
    // OnClose can still keep the form open, so returning from here does not mean that it has
    // closed.
    Close();
}

void TCustomForm::CheckUserAction() const {
    if (!Visible())
        throw EUserAction(DisplayName() + u" is not showing");
    if (!Enabled())
        throw EUserAction(DisplayName() + u" is disabled");
    // While another form is the active one, this form refuses input and the message names the form
    // in front. With no active form the check passes.
    TCustomForm* Active = Screen->ActiveForm();
    if (Active && Active != this)
        throw EUserAction(DisplayName() + u" is behind the modal dialog " + Active->DisplayName());
}

void TCustomForm::ControlLeaving(TControl* Control) {
    // Control may be half destroyed: compare addresses only.
    for (const TControl* C = FActiveControl; C; C = C->Parent())
        if (C == Control) {
            FActiveControl = nullptr;
            return;
        }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove)
        return;
    // Covers a component that is being removed, so the form does not keep a pointer to it.
    if (AComponent == FActiveControl)
        FActiveControl = nullptr;
    // A published field naming a component that goes away is cleared, as the platform does.
    for (const TFieldInfo* Field : GetFieldList(ClassType()))
        if (Field->Get(this) == AComponent)
            Field->Set(this, nullptr);
}

// TForm

TClass TForm::StaticClass() {
    return DefineClass<TForm>("TForm", &FormPublished);
}

// TApplication

TClass TApplication::StaticClass() {
    return DefineClass<TApplication>("TApplication");
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

void TApplication::ProcessMessages() {
    WidgetSet().ProcessMessages();
}

void TApplication::HandleException(const Exception& E) {
    // EAbort and its descendants end an operation silently, so neither the handler nor a message
    // box sees them.
    if (E.InheritsFrom(EAbort::StaticClass()))
        return;
    // An assigned handler replaces the standard message; it does not run in addition to it.
    if (FOnException)
        FOnException(this, E);
    else
        ShowException(E);
}

void TApplication::ShowException(const Exception& E) {
    WidgetSet().ShowException(E);
}

// TScreen

namespace {

// Published so that a host can show the screen's state as it shows a control's.
const TPropInfo ScreenProps[] = {
    Property<&TScreen::Cursor, &TScreen::SetCursor>("Cursor", &TypeInfoCursor),
    Property<&TScreen::Width, &TScreen::SetWidth>("Width"),
    Property<&TScreen::Height, &TScreen::SetHeight>("Height"),
    Property<&TScreen::PixelsPerInch>("PixelsPerInch"),
};
// PixelsPerInch is listed with a getter alone, so it can be shown but not set through the table.
const TPublishedTable ScreenPublished{ScreenProps};

} // namespace

TClass TScreen::StaticClass() {
    return DefineClass<TScreen>("TScreen", &ScreenPublished);
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

void TScreen::SetCursor(TCursor Value) {
    if (Value == FCursor)
        return;
    FCursor = Value;
    WidgetSet().ScreenCursorChanged(Value);
}

void TScreen::SetWidth(Integer Value) {
    if (Value < 0)
        throw EInvalidOperation(u"Screen width cannot be negative (" + IntToStr(Value) + u")");
    // Forms already placed do not move; ApplyPosition reads the new size the next time it centres
    // a form on the screen.
    FWidth = Value;
}

void TScreen::SetHeight(Integer Value) {
    if (Value < 0)
        throw EInvalidOperation(u"Screen height cannot be negative (" + IntToStr(Value) + u")");
    FHeight = Value;
}

// Attaching the class library's module creates the two global objects, and registers the form
// class by name for the form reader (every unit registers its own classes); detaching undoes both.
namespace {

const TUnitClasses FormsClasses{TForm::StaticClass()};

struct TClassLibraryModule {
    TClassLibraryModule() {
        // The owning pointer is released into the global, so the destructor below has to free the
        // object.
        Application = Create<TApplication>(nullptr).release();
        Screen = Create<TScreen>(nullptr).release();
    }
    ~TClassLibraryModule() {
        // Application goes first: forms it owns are destroyed with it, and their destructors still
        // use Screen. The pointers are cleared after Free, so code that runs during the teardown
        // can still reach them.
        Application->Free();
        Application = nullptr;
        Screen->Free();
        Screen = nullptr;
    }
    TClassLibraryModule(const TClassLibraryModule&) = delete;
    TClassLibraryModule& operator=(const TClassLibraryModule&) = delete;
};

// The last object defined here, so it is constructed after the tables and class registration above
// and destroyed before them.
const TClassLibraryModule ClassLibraryModule;

} // namespace
