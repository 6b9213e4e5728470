/*
 * Implements the standard controls' state and behaviour without drawing anything: a setter stores
 * its value and, where the change is rendered, reports what kind of change it was through Changed.
 * Tables of getter and setter pairs publish the properties by name, and a static object at the end
 * registers the classes for the form reader. Text and selection set in code take different paths
 * from the User... methods, which first check that a person could act and then fire the events.
 * The combo box keeps its list, index and text in step through SelectIndex, and holds back an
 * index read from a form until Loaded, when the items are there.
 */
#include "StdCtrls.h"

#include "Forms.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "UnitScopes.h"

namespace {

// The order must match the enumerators of TComboBoxStyle: position 2 is csDropDownList, whose
// value is 2.
const char* const ComboBoxStyleNames[] = {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                          "csOwnerDrawVariable"};

// An entry ties a getter and a setter to the name under which the property is published. The name
// is a separate string, so renaming a C++ method does not rename the property. Color also passes
// its type info explicitly.
const TPropInfo LabelProps[] = {
    Property<&TLabel::Alignment, &TLabel::SetAlignment>("Alignment"),
    Property<&TLabel::AutoSize, &TLabel::SetAutoSize>("AutoSize"),
    Property<&TLabel::Caption, &TLabel::SetCaption>("Caption"),
    Property<&TLabel::Color, &TLabel::SetColor>("Color", &TypeInfoColor),
    Property<&TLabel::Enabled, &TLabel::SetEnabled>("Enabled"),
    Property<&TLabel::FocusControl, &TLabel::SetFocusControl>("FocusControl"),
    Property<&TLabel::Font, &TLabel::SetFont>("Font"),
    Property<&TLabel::ParentColor, &TLabel::SetParentColor>("ParentColor"),
    Property<&TLabel::ParentFont, &TLabel::SetParentFont>("ParentFont"),
    Property<&TLabel::ShowAccelChar, &TLabel::SetShowAccelChar>("ShowAccelChar"),
    Property<&TLabel::Transparent, &TLabel::SetTransparent>("Transparent"),
    Property<&TLabel::WordWrap, &TLabel::SetWordWrap>("WordWrap"),
    Property<&TLabel::OnClick, &TLabel::SetOnClick>("OnClick"),
    Property<&TLabel::OnMouseMove, &TLabel::SetOnMouseMove>("OnMouseMove"),
};
const TPublishedTable LabelPublished{LabelProps};

const TPropInfo EditProps[] = {
    Property<&TEdit::AutoSize, &TEdit::SetAutoSize>("AutoSize"),
    Property<&TEdit::BorderStyle, &TEdit::SetBorderStyle>("BorderStyle"),
    Property<&TEdit::Color, &TEdit::SetColor>("Color", &TypeInfoColor),
    Property<&TEdit::Ctl3D, &TEdit::SetCtl3D>("Ctl3D"),
    Property<&TEdit::Enabled, &TEdit::SetEnabled>("Enabled"),
    Property<&TEdit::Font, &TEdit::SetFont>("Font"),
    Property<&TEdit::MaxLength, &TEdit::SetMaxLength>("MaxLength"),
    Property<&TEdit::ParentColor, &TEdit::SetParentColor>("ParentColor"),
    Property<&TEdit::ParentCtl3D, &TEdit::SetParentCtl3D>("ParentCtl3D"),
    Property<&TEdit::ParentFont, &TEdit::SetParentFont>("ParentFont"),
    Property<&TEdit::ReadOnly, &TEdit::SetReadOnly>("ReadOnly"),
    Property<&TEdit::Text, &TEdit::SetText>("Text"),
    Property<&TEdit::OnChange, &TEdit::SetOnChange>("OnChange"),
    Property<&TEdit::OnClick, &TEdit::SetOnClick>("OnClick"),
    Property<&TEdit::OnMouseMove, &TEdit::SetOnMouseMove>("OnMouseMove"),
};
const TPublishedTable EditPublished{EditProps};

const TPropInfo ComboBoxProps[] = {
    Property<&TComboBox::Color, &TComboBox::SetColor>("Color", &TypeInfoColor),
    Property<&TComboBox::Ctl3D, &TComboBox::SetCtl3D>("Ctl3D"),
    Property<&TComboBox::DropDownCount, &TComboBox::SetDropDownCount>("DropDownCount"),
    Property<&TComboBox::Enabled, &TComboBox::SetEnabled>("Enabled"),
    Property<&TComboBox::Font, &TComboBox::SetFont>("Font"),
    Property<&TComboBox::ItemHeight, &TComboBox::SetItemHeight>("ItemHeight"),
    Property<&TComboBox::ItemIndex, &TComboBox::SetItemIndex>("ItemIndex"),
    Property<&TComboBox::Items, &TComboBox::SetItems>("Items"),
    Property<&TComboBox::ParentColor, &TComboBox::SetParentColor>("ParentColor"),
    Property<&TComboBox::ParentCtl3D, &TComboBox::SetParentCtl3D>("ParentCtl3D"),
    Property<&TComboBox::ParentFont, &TComboBox::SetParentFont>("ParentFont"),
    Property<&TComboBox::Style, &TComboBox::SetStyle>("Style"),
    Property<&TComboBox::Text, &TComboBox::SetText>("Text"),
    Property<&TComboBox::OnChange, &TComboBox::SetOnChange>("OnChange"),
    Property<&TComboBox::OnClick, &TComboBox::SetOnClick>("OnClick"),
};
const TPublishedTable ComboBoxPublished{ComboBoxProps};

const TPropInfo ButtonProps[] = {
    Property<&TButton::Cancel, &TButton::SetCancel>("Cancel"),
    Property<&TButton::Caption, &TButton::SetCaption>("Caption"),
    Property<&TButton::Default, &TButton::SetDefault>("Default"),
    Property<&TButton::Enabled, &TButton::SetEnabled>("Enabled"),
    Property<&TButton::Font, &TButton::SetFont>("Font"),
    Property<&TButton::ModalResult, &TButton::SetModalResult>("ModalResult"),
    Property<&TButton::ParentFont, &TButton::SetParentFont>("ParentFont"),
    Property<&TButton::OnClick, &TButton::SetOnClick>("OnClick"),
    Property<&TButton::OnMouseMove, &TButton::SetOnMouseMove>("OnMouseMove"),
};
const TPublishedTable ButtonPublished{ButtonProps};

// The index of the item whose text is exactly Text, or -1. A person picks by what is shown, so the
// match is case-sensitive, unlike TStrings::IndexOf.
Integer ExactIndex(const TStrings& Items, std::u16string_view Text) {
    // The scan runs upwards, so of several items with the same text the first wins: "b" in {"a",
    // "b", "b"} gives 1. An empty list gives -1.
    for (Integer I = 0; I < Items.Count(); ++I)
        if (Items.Get(I) == Text)
            return I;
    return -1;
}

// Marks that no ItemIndex was read. It cannot be -1, because -1 is itself an index that can be
// set, meaning no selection.
constexpr Integer NoPendingIndex = -2;

} // namespace

PTypeInfo TypeInfoOf<TComboBoxStyle>::Get() {
    // A function-local static is built on the first call, so the pointer stays the same afterwards
    // and can be asked for while other static objects are still being initialised.
    static const TTypeInfo Info{TTypeKind::tkEnumeration, "TComboBoxStyle", ComboBoxStyleNames};
    return &Info;
}

// TLabel

TClass TLabel::StaticClass() {
    return DefineClass<TLabel>("TLabel", &LabelPublished);
}

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    InitControl(65, 13, clBtnFace, true);
}

void TLabel::SetFocusControl(TWinControl* Value) {
    FFocusControl = Value;
    // Without this request the label could keep a pointer to a freed control; Notification is
    // where the answer arrives.
    if (Value)
        Value->FreeNotification(this);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    // Comparing with the current pointer means that the removal of a control the label pointed to
    // earlier changes nothing.
    if (Operation == TOperation::opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TLabel::SetShowAccelChar(bool Value) {
    if (Value == FShowAccelChar)
        return;
    FShowAccelChar = Value;
    // Reported as a text change although Caption is the same, because DisplayCaption now gives a
    // different result.
    Changed(TControlChange::ccText);
}

void TLabel::SetWordWrap(bool Value) {
    if (Value == FWordWrap)
        return;
    FWordWrap = Value;
    Changed(TControlChange::ccStyle);
}

void TLabel::SetAlignment(TAlignment Value) {
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    Changed(TControlChange::ccStyle);
}

UnicodeString TLabel::DisplayCaption() const {
    UnicodeString Text = Caption();
    if (!FShowAccelChar)
        return Text;
    UnicodeString Out;
    // A mark is dropped only when a character follows it, and that character is copied without
    // being examined. So "A&&B&" becomes "A&B&": the pair yields one '&', and the last '&' has
    // nothing to mark and stays.
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == u'&' && I + 1 < Text.size())
            ++I; // "&X" draws X underlined; "&&" draws one '&'
        Out.push_back(Text[I]);
    }
    return Out;
}

char16_t TLabel::AccelChar() const {
    if (!FShowAccelChar)
        return 0;
    UnicodeString Text = Caption();
    // Testing I + 1 against the size keeps Text[I + 1] in range and copes with an empty caption,
    // where size() - 1 would wrap around.
    for (std::size_t I = 0; I + 1 < Text.size(); ++I) {
        if (Text[I] != u'&')
            continue;
        char16_t C = Text[I + 1];
        // Only a to z are converted, by the fixed ASCII distance of 32: 'x' (120) becomes 'X'
        // (88). Digits and other letters come back as they are.
        if (C != u'&')
            return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - 32) : C;
        // Steps over the second '&' of a pair, which would otherwise be taken for a mark: "R&&D
        // &x" gives 'X', not 'D'.
        ++I;
    }
    return 0;
}

// TEdit

TClass TEdit::StaticClass() {
    return DefineClass<TEdit>("TEdit", &EditPublished);
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    InitControl(121, 21, clWindow, false);
    FTabStop = true;
}

void TEdit::SetReadOnly(bool Value) {
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    Changed(TControlChange::ccStyle);
}

void TEdit::SetMaxLength(Integer Value) {
    if (Value < 0)
        throw EInvalidOperation(u"MaxLength of " + DisplayName() + u" cannot be negative (" +
                                IntToStr(Value) + u")");
    // Only stores the limit. Text already in the edit stays whole, and UserType applies the limit
    // to the next entry.
    FMaxLength = Value;
}

void TEdit::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    Changed(TControlChange::ccStyle);
}

void TEdit::SetTextValue(const UnicodeString& Value) {
    // This test also ends recursion when an OnChange handler sets Text. If a handler trims,
    // setting " a" fires it, its own assignment of "a" fires it again, and the second assignment
    // of "a" stops here.
    if (Value == GetText())
        return;
    TWinControl::SetTextValue(Value);
    // The text that a form resource states is the edit's initial state, not a change: handlers are
    // not bound yet, or bound to a form whose controls are still being read.
    if (!IsLoading())
        Change();
}

void TEdit::Change() {
    FOnChange(this);
}

void TEdit::UserType(const UnicodeString& Text) {
    CheckUserAction();
    if (FReadOnly)
        throw EUserAction(DisplayName() + u" is read-only");
    UnicodeString Typed = Text;
    // With a MaxLength of 5, "abcdefg" is entered as "abcde". Testing for more than 0 first makes
    // 0 mean no limit and keeps the cast from seeing a negative value.
    if (FMaxLength > 0 && Typed.size() > static_cast<std::size_t>(FMaxLength))
        Typed.resize(static_cast<std::size_t>(FMaxLength));
    // Calls the base class directly, since TEdit::SetTextValue would skip equal text and fire
    // Change itself, making two events out of one entry.
    TWinControl::SetTextValue(Typed);
    Change();
}

// TComboBox

class TComboBox::TItems : public TStringList {};

TClass TComboBox::StaticClass() {
    return DefineClass<TComboBox>("TComboBox", &ComboBoxPublished);
}

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), FItems(Create<TItems>()) {
    InitControl(145, 21, clWindow, false);
    FTabStop = true;
    // Replaces the field's initial -1, which Loaded would take for an index that was read, and so
    // would clear the text.
    FPendingItemIndex = NoPendingIndex;
    FItems->OnChange = TNotifyEvent::Bind<&TComboBox::ItemsChangedHandler>(this);
}

TComboBox::~TComboBox() {
    // FItems is destroyed only after this body has run, so unbinding first keeps a late
    // notification from reaching a combo box that is partly gone.
    FItems->OnChange = {};
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
    if (Value == FStyle)
        return;
    // Stored before the check below, because HasEditBox reads FStyle.
    FStyle = Value;
    // Without an edit box the text is the selected item's: a typed text that is no item goes, as
    // when the list is read from a form file (Loaded).
    if (!IsLoading() && !HasEditBox())
        SelectIndex(ExactIndex(*FItems, GetText()));
    Changed(TControlChange::ccStyle);
}

bool TComboBox::HasEditBox() const {
    return FStyle == TComboBoxStyle::csDropDown || FStyle == TComboBoxStyle::csSimple;
}

TStrings* TComboBox::Items() const {
    return FItems.get();
}

void TComboBox::SetItems(TStrings* Value) {
    // Fills the box's own list instead of adopting Value, so the OnChange binding made in the
    // constructor stays in force.
    FItems->Assign(Value);
}

void TComboBox::ItemsChangedHandler(TObject*) {
    // With index 2 selected, shrinking the list to two items clears the selection and the text. If
    // the index is still in range, a list without typing takes the text now at that index, while
    // an edit box keeps what it holds.
    if (!IsLoading() && FItemIndex >= FItems->Count())
        SelectIndex(-1);
    else if (FItemIndex >= 0 && !HasEditBox())
        TWinControl::SetTextValue(FItems->Get(FItemIndex));
    Changed(TControlChange::ccItems);
}

void TComboBox::SelectIndex(Integer Value) {
    // The range is checked before anything is stored, so a refused index leaves selection and text
    // as they were.
    if (Value < -1 || Value >= FItems->Count())
        throw EStringListError(u"List index out of bounds (" + IntToStr(Value) + u") in " + DisplayName() +
                               u", which has " + IntToStr(FItems->Count()) + u" items");
    bool Moved = Value != FItemIndex;
    FItemIndex = Value;
    // The base class is called on purpose: in a list without typing, TComboBox::SetTextValue would
    // come back to SelectIndex without end. The text is written even when the index did not move,
    // and -1 empties it.
    TWinControl::SetTextValue(Value >= 0 ? FItems->Get(Value) : UnicodeString());
    if (Moved)
        Changed(TControlChange::ccItemIndex);
}

void TComboBox::SetItemIndex(Integer Value) {
    if (IsLoading()) {
        FPendingItemIndex = Value;
        return;
    }
    // Returning early keeps typed text: with "abc" typed and no item selected, setting -1 again
    // must not reach SelectIndex, which would clear the box. An index out of range goes on so that
    // it raises.
    if (Value == FItemIndex && Value >= -1 && Value < FItems->Count())
        return;
    SelectIndex(Value);
}

void TComboBox::SetItemHeight(Integer Value) {
    if (Value <= 0)
        throw EInvalidOperation(u"ItemHeight of " + DisplayName() + u" must be positive (" + IntToStr(Value) +
                                u")");
    if (Value == FItemHeight)
        return;
    FItemHeight = Value;
    Changed(TControlChange::ccStyle);
}

void TComboBox::SetTextValue(const UnicodeString& Value) {
    // During loading the items may not have been read yet, so the text is kept as it is and Loaded
    // matches it against the list.
    if (IsLoading() || HasEditBox()) {
        TWinControl::SetTextValue(Value);
        return;
    }
    SelectIndex(ExactIndex(*FItems, Value));
}

void TComboBox::Change() {
    FOnChange(this);
}

void TComboBox::Loaded() {
    TWinControl::Loaded();
    // The pending index is taken and reset before it is applied, so it is used up even if
    // SelectIndex raises. It takes precedence over a text that was read, which SelectIndex
    // overwrites with the item's.
    Integer Pending = FPendingItemIndex;
    FPendingItemIndex = NoPendingIndex;
    if (Pending != NoPendingIndex)
        SelectIndex(Pending);
    else if (!HasEditBox())
        SelectIndex(ExactIndex(*FItems, GetText()));
}

void TComboBox::UserSelect(const UnicodeString& ItemText) {
    CheckUserAction();
    Integer Index = ExactIndex(*FItems, ItemText);
    if (Index < 0)
        throw EUserAction(DisplayName() + u" has no item '" + ItemText + u"'");
    SelectIndex(Index);
    // The events come after the selection is stored, so handlers read the new ItemIndex and Text.
    // They fire even when the picked item was already selected.
    Click();
    Change();
}

void TComboBox::UserType(const UnicodeString& Text) {
    CheckUserAction();
    if (!HasEditBox())
        throw EUserAction(DisplayName() + u" is a drop-down list without typing");
    Integer Index = ExactIndex(*FItems, Text);
    // The index is set here and not through SelectIndex, which would erase typed text that matches
    // no item. With items "One" and "Two", typing "Two" selects 1, while "two" gives -1 and stays
    // in the box.
    if (Index != FItemIndex) {
        FItemIndex = Index;
        Changed(TControlChange::ccItemIndex);
    }
    TWinControl::SetTextValue(Text);
    Change();
}

// TButton

TClass TButton::StaticClass() {
    return DefineClass<TButton>("TButton", &ButtonPublished);
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    InitControl(75, 25, clBtnFace, false);
    FTabStop = true;
}

void TButton::SetDefault(bool Value) {
    if (Value == FDefault)
        return;
    FDefault = Value;
    Changed(TControlChange::ccStyle);
}

bool TButton::AnswersDialogKey(TDialogKey Key) const {
    return Key == TDialogKey::dkReturn ? FDefault : FCancel;
}

void TButton::Click() {
    // A button with mrNone leaves the form's result alone, and one without a parent form just runs
    // the click. The result is set first because the base Click follows it.
    if (FModalResult != mrNone)
        if (TCustomForm* Form = GetParentForm(this))
            Form->SetModalResult(FModalResult);
    TWinControl::Click();
}

// The form reader creates this unit's controls by class name while the class library is loaded.
namespace {

// Stands last because static objects in one unit are built in order of definition: the published
// tables that the StaticClass calls point to are ready by then.
const TUnitClasses StdCtrlsClasses{TLabel::StaticClass(), TEdit::StaticClass(), TComboBox::StaticClass(),
                                   TButton::StaticClass()};

} // namespace
