/*
 * Implements the state and the tree of visual controls: bounds, parent links, alignment, tab
 * order, and the colour, font and 3-D look that children inherit. Setters store a value and report
 * it to the widget set through Changed; changes that matter to others then run up to the parent's
 * AlignControls or down to children through the ParentColorChanged, ParentFontChanged and
 * Ctl3DChanged calls. A parent keeps its children in FControls and the windowed ones in FTabList
 * as well, and both lists must agree with each child's FParent. While a form is read, tab
 * numbering and alignment are held back and settled in Loaded. The User... methods act for a
 * person and first check that a person could reach the control.
 */
#include "Controls.h"

#include "Forms.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "UnitScopes.h"

#include <algorithm>
#include <string>

TClass EUserAction::StaticClass() {
    return DefineClass<EUserAction>("EUserAction");
}

namespace {

// Children leave mostly newest first (a parent frees them from the end, a designer takes a paste's
// components off its carrier from the end), so a search from the end finds them at once.
template <class T>
typename std::vector<T*>::iterator FindFromTheEnd(std::vector<T*>& List, const TControl* Item) {
    // A reverse iterator's base() lies one past its element, hence the step before it: for the
    // last of three items, rbegin() steps on once and base() then gives index 2. A miss returns
    // end() separately, because rend() cannot be advanced.
    auto It = std::find_if(List.rbegin(), List.rend(), [Item](const T* E) { return E == Item; });
    return It == List.rend() ? List.end() : std::next(It).base();
}

const TIdentMapEntry CursorIdents[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};

const char* const ShiftStateNames[] = {"ssShift", "ssAlt",    "ssCtrl",  "ssLeft",
                                       "ssRight", "ssMiddle", "ssDouble"};
const char* const AlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
const char* const AlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
const char* const BorderStyleNames[] = {"bsNone", "bsSingle"};

// Colour, font and Enabled are not published at this level; a class that wants them in its forms
// lists them in its own table, as the status bar does.
const TPropInfo ControlProps[] = {
    Property<&TControl::Left, &TControl::SetLeft>("Left"),
    Property<&TControl::Top, &TControl::SetTop>("Top"),
    Property<&TControl::Width, &TControl::SetWidth>("Width"),
    Property<&TControl::Height, &TControl::SetHeight>("Height"),
    Property<&TControl::Align, &TControl::SetAlign>("Align"),
    Property<&TControl::Cursor, &TControl::SetCursor>("Cursor", &TypeInfoCursor),
    Property<&TControl::Hint, &TControl::SetHint>("Hint"),
    Property<&TControl::ShowHint, &TControl::SetShowHint>("ShowHint"),
    Property<&TControl::Visible, &TControl::SetVisible>("Visible"),
};
const TPublishedTable ControlPublished{ControlProps};

const TPropInfo WinControlProps[] = {
    Property<&TWinControl::TabOrder, &TWinControl::SetTabOrder>("TabOrder"),
    Property<&TWinControl::TabStop, &TWinControl::SetTabStop>("TabStop"),
};
const TPublishedTable WinControlPublished{WinControlProps};

} // namespace

// The static is built at the first call, and later calls return the same address. The other type
// descriptions below work alike.
PTypeInfo TypeInfoCursor() {
    static const TTypeInfo Info{TTypeKind::tkInteger, "TCursor", {}, CursorIdents};
    return &Info;
}
PTypeInfo TypeInfoOf<TShiftState>::Get() {
    static const TTypeInfo Info{TTypeKind::tkSet, "TShiftState", ShiftStateNames};
    return &Info;
}
PTypeInfo TypeInfoOf<TMouseMoveEvent>::Get() {
    static const TTypeInfo Info{TTypeKind::tkMethod, "TMouseMoveEvent"};
    return &Info;
}
PTypeInfo TypeInfoOf<TAlign>::Get() {
    static const TTypeInfo Info{TTypeKind::tkEnumeration, "TAlign", AlignNames};
    return &Info;
}
PTypeInfo TypeInfoOf<TAlignment>::Get() {
    static const TTypeInfo Info{TTypeKind::tkEnumeration, "TAlignment", AlignmentNames};
    return &Info;
}
PTypeInfo TypeInfoOf<TBorderStyle>::Get() {
    static const TTypeInfo Info{TTypeKind::tkEnumeration, "TBorderStyle", BorderStyleNames};
    return &Info;
}

// Climbs to the root of the parent chain. The result is null for a null control and for a tree
// whose root is not a form; a form without a parent gives itself.
TCustomForm* GetParentForm(const TControl* Control) {
    if (!Control)
        return nullptr;
    const TControl* Top = Control;
    while (Top->Parent())
        Top = Top->Parent();
    if (!Top->InheritsFrom(TCustomForm::StaticClass()))
        return nullptr;
    return static_cast<TCustomForm*>(const_cast<TControl*>(Top));
}

// TControl

TClass TControl::StaticClass() {
    return DefineClass<TControl>("TControl", &ControlPublished);
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(Create<TFont>()) {
    // Changes made directly on the font object arrive here too, so ParentFont and the widget set
    // keep up without going through SetFont.
    FFont->OnChange = TNotifyEvent::Bind<&TControl::FontChangedHandler>(this);
}

TControl::~TControl() {
    // The widget set is told while FParent still stands. RemoveControl, called next, clears it.
    WidgetSet().ControlDestroying(*this);
    if (FParent)
        FParent->RemoveControl(this);
}

// Stores bounds without checking the size or asking the parent to align, which is what
// AlignControls needs when it places children. Only a new size realigns this control's own
// children: their coordinates are relative to it, so a mere move leaves them in place.
void TControl::SetBoundsRaw(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    bool Resized = AWidth != FWidth || AHeight != FHeight;
    if (ALeft == FLeft && ATop == FTop && !Resized)
        return;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    Changed(TControlChange::ccBounds);
    if (Resized && InheritsFrom(TWinControl::StaticClass()))
        static_cast<TWinControl*>(this)->AlignControls();
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
    if (AWidth < 0 || AHeight < 0)
        throw EInvalidOperation(u"Invalid size " + IntToStr(AWidth) + u" x " + IntToStr(AHeight) + u" for " +
                                DisplayName());
    // For an aligned control the parent has the last word. Setting Left to 10 on a visible alTop
    // control stores 10, and the alignment then moves it back to the left edge and full width; a
    // new Height is kept and shifts the siblings.
    SetBoundsRaw(ALeft, ATop, AWidth, AHeight);
    RequestAlign();
}

void TControl::SetLeft(Integer Value) {
    SetBounds(Value, FTop, FWidth, FHeight);
}
void TControl::SetTop(Integer Value) {
    SetBounds(FLeft, Value, FWidth, FHeight);
}
void TControl::SetWidth(Integer Value) {
    SetBounds(FLeft, FTop, Value, FHeight);
}
void TControl::SetHeight(Integer Value) {
    SetBounds(FLeft, FTop, FWidth, Value);
}

// Adds up the offsets along the parent chain. With a root origin of (200, 150), a panel at (10,
// 100) and a control at (8, 40) in it, the result is (218, 290).
TPoint TControl::ClientOrigin() const {
    if (!FParent)
        return {FLeft, FTop};
    TPoint P = FParent->ClientOrigin();
    return {P.X + FLeft, P.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint Point) const {
    TPoint O = ClientOrigin();
    return {O.X + Point.X, O.Y + Point.Y};
}

void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent)
        return;
    // Both checks come before any change, so a refused parent leaves the control where it was. A
    // cycle would make the loops that climb the parent chain run forever.
    if (AParent) {
        if (static_cast<TControl*>(AParent) == this)
            throw EInvalidOperation(u"A control cannot be its own parent (" + DisplayName() + u")");
        if (InheritsFrom(TWinControl::StaticClass()) &&
            static_cast<TWinControl*>(this)->ContainsControl(AParent))
            throw EInvalidOperation(u"Cannot make " + AParent->DisplayName() + u" the parent of " +
                                    DisplayName() + u", which contains it");
    }
    TWinControl* Old = FParent;
    if (Old)
        Old->RemoveControl(this);
    // Must follow RemoveControl, which sets FParent to null.
    FParent = AParent;
    if (AParent)
        AParent->InsertControl(this);
    Changed(TControlChange::ccParent);
    if (AParent) {
        // Takes over the new parent's look. Each call does nothing when the control's matching
        // Parent... flag is off.
        ParentColorChanged();
        ParentFontChanged();
        if (InheritsFrom(TWinControl::StaticClass()))
            static_cast<TWinControl*>(this)->Ctl3DChanged();
    }
    if (FAlign != TAlign::alNone) {
        if (Old)
            Old->AlignControls();
        if (AParent)
            AParent->AlignControls();
    }
}

TComponent* TControl::GetParentComponent() const {
    return FParent;
}

void TControl::SetParentComponent(TComponent* Value) {
    // The check makes the cast below valid. Null passes it and takes the control out of its
    // parent.
    if (Value && !Value->InheritsFrom(TWinControl::StaticClass()))
        throw EInvalidOperation(u"Control " + DisplayName() + u" cannot be placed in " +
                                Utf8ToUnicode(Value->ClassName()) + u" " + Value->Name() +
                                u", which is not a windowed control");
    SetParent(static_cast<TWinControl*>(Value));
}

void TControl::SetVisible(bool Value) {
    if (Value == FVisible)
        return;
    FVisible = Value;
    Changed(TControlChange::ccVisible);
    // AlignControls skips hidden children, so the siblings of an aligned control close the gap or
    // make room again.
    RequestAlign();
}

bool TControl::Showing() const {
    const TControl* C = this;
    for (; C; C = C->FParent) {
        if (!C->FVisible)
            return false;
        // Stops with C on the root, which the last line then tests: a tree that does not end in a
        // form is never showing, even with every control visible.
        if (!C->FParent)
            break;
    }
    return C && C->InheritsFrom(TCustomForm::StaticClass());
}

void TControl::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    Changed(TControlChange::ccEnabled);
}

bool TControl::EffectivelyEnabled() const {
    for (const TControl* C = this; C; C = C->FParent)
        if (!C->FEnabled)
            return false;
    return true;
}

// Changes the colour without touching ParentColor, so it serves both SetColor and inheritance. The
// change runs down the tree through ParentColorChanged and stops at a child that has ParentColor
// off or already has the colour.
void TControl::AdoptColor(TColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    Changed(TControlChange::ccColor);
    if (InheritsFrom(TWinControl::StaticClass()))
        for (TControl* C : static_cast<TWinControl*>(this)->FControls)
            C->ParentColorChanged();
}

void TControl::SetColor(TColor Value) {
    // Assigning the colour the control already has returns before ParentColor is cleared, so the
    // control goes on following its parent.
    if (Value == FColor)
        return;
    FParentColor = false;
    AdoptColor(Value);
}

void TControl::SetParentColor(bool Value) {
    if (Value == FParentColor)
        return;
    FParentColor = Value;
    Changed(TControlChange::ccColor);
    // Switching ParentColor on takes the parent's colour at once; switching it off keeps the
    // present one.
    ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (FParentColor && FParent)
        AdoptColor(FParent->Color());
}

void TControl::SetFont(TFont* Value) {
    // Assigns into the control's own font object instead of replacing it, so the OnChange link
    // made in the constructor stays and the caller keeps its font.
    FFont->Assign(Value);
}

void TControl::SetParentFont(bool Value) {
    if (Value == FParentFont)
        return;
    FParentFont = Value;
    ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || !FParent)
        return;
    // The flag has to be up before Assign: the font's OnChange runs FontChangedHandler, which
    // would otherwise clear ParentFont and end the inheritance.
    TFlagScope Following(FFollowingParentFont);
    FFont->Assign(FParent->Font());
}

void TControl::FontChangedHandler(TObject*) {
    // A change the control makes to follow its parent keeps ParentFont; any other clears it.
    if (!FFollowingParentFont)
        FParentFont = false;
    FontChanged();
}

void TControl::FontChanged() {
    Changed(TControlChange::ccFont);
}

void TControl::SetTextValue(const UnicodeString& Value) {
    if (Value == FText)
        return;
    FText = Value;
    Changed(TControlChange::ccText);
}

void TControl::SetCursor(TCursor Value) {
    if (Value == FCursor)
        return;
    FCursor = Value;
    Changed(TControlChange::ccStyle);
}

void TControl::SetAlign(TAlign Value) {
    if (Value == FAlign)
        return;
    FAlign = Value;
    Changed(TControlChange::ccStyle);
    // RequestAlign would not do here, as it skips a control that has just become alNone, and its
    // siblings must still take up the space it gave back.
    if (FParent)
        FParent->AlignControls();
}

void TControl::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    Changed(TControlChange::ccStyle);
}

UnicodeString TControl::DisplayName() const {
    if (!Name().empty())
        return Name();
    return u"(unnamed " + Utf8ToUnicode(ClassName()) + u")";
}

bool TControl::AnswersDialogKey(TDialogKey) const {
    return false;
}

// Throws the first reason why a person could not act on the control, in the order hidden, not on a
// form, disabled, behind another active form. The nearest hidden or disabled ancestor is the one
// named. Returning normally means that the action may go ahead.
void TControl::CheckUserAction() const {
    if (!FVisible)
        throw EUserAction(DisplayName() + u" is not visible");
    const TControl* Top = this;
    for (const TControl* P = FParent; P; P = P->FParent) {
        if (!P->FVisible) {
            if (P->InheritsFrom(TCustomForm::StaticClass()))
                throw EUserAction(DisplayName() + u" is not visible: its form " + P->DisplayName() +
                                  u" is not showing");
            throw EUserAction(DisplayName() + u" is not visible: its parent " + P->DisplayName() +
                              u" is hidden");
        }
        Top = P;
    }
    if (!Top->InheritsFrom(TCustomForm::StaticClass()))
        throw EUserAction(DisplayName() + u" is not on a form");
    if (!FEnabled)
        throw EUserAction(DisplayName() + u" is disabled");
    for (const TControl* P = FParent; P; P = P->FParent)
        if (!P->FEnabled)
            throw EUserAction(DisplayName() + u" is disabled: its parent " + P->DisplayName() +
                              u" is disabled");
    // With no Screen or no active form, this last check passes. Otherwise the active form must be
    // the root of this control's tree.
    TCustomForm* Active = Screen ? Screen->ActiveForm() : nullptr;
    if (Active && Active != Top)
        throw EUserAction(DisplayName() + u" is on " + Top->DisplayName() + u", behind the modal dialog " +
                          Active->DisplayName());
}

void TControl::UserClick() {
    CheckUserAction();
    Click();
}

void TControl::UserMouseMove(Integer X, Integer Y, TShiftState Shift) {
    CheckUserAction();
    // The right and bottom edges lie outside: at a client width of 100, X may be 0 to 99.
    if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight())
        throw EUserAction(u"(" + IntToStr(X) + u", " + IntToStr(Y) + u") lies outside " + DisplayName() +
                          u" (" + IntToStr(ClientWidth()) + u" x " + IntToStr(ClientHeight()) + u")");
    MouseMove(Shift, X, Y);
}

void TControl::Click() {
    FOnClick(this);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    FOnMouseMove(this, Shift, X, Y);
}

void TControl::Changed(TControlChange What) {
    WidgetSet().ControlChanged(*this, What);
}

// Follows owners, not parents, so a control counts as loading while any owner above it does, even
// before it has a parent. A form that is reading its resource counts too, whether or not csLoading
// is set.
bool TControl::IsLoading() const {
    for (const TComponent* C = this; C; C = C->Owner()) {
        if (C->ComponentState().Contains(TComponentStateItem::csLoading))
            return true;
        if (C->InheritsFrom(TCustomForm::StaticClass()) &&
            static_cast<const TCustomForm*>(C)->ReadingResource())
            return true;
    }
    return false;
}

void TControl::RequestAlign() {
    if (FAlign != TAlign::alNone && FParent)
        FParent->AlignControls();
}

// Sets a class's defaults from its constructor. It goes round the setters, so nothing is reported
// or aligned, and ParentColor stands as given, where SetColor would clear it.
void TControl::InitControl(Integer AWidth, Integer AHeight, TColor AColor, bool AParentColor, TAlign AAlign) {
    FAlign = AAlign;
    FWidth = AWidth;
    FHeight = AHeight;
    FColor = AColor;
    FParentColor = AParentColor;
}

void TControl::Loaded() {
    TComponent::Loaded();
    ParentColorChanged();
    ParentFontChanged();
}

// TWinControl

TClass TWinControl::StaticClass() {
    return DefineClass<TWinControl>("TWinControl", &WinControlPublished);
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    // Set before the children go, so that RemoveControl and AlignControls skip renumbering and
    // realigning for each one that leaves.
    FDestroying = true;
    // Leave the parent's tab order here, while this is still a windowed control; ~TControl takes it
    // out of the parent's child list afterwards.
    if (TWinControl* P = Parent()) {
        auto Tab = FindFromTheEnd(P->FTabList, this);
        if (Tab != P->FTabList.end()) {
            std::size_t At = static_cast<std::size_t>(Tab - P->FTabList.begin());
            P->FTabList.erase(Tab);
            if (!P->FDestroying && !P->IsLoading())
                P->RenumberTabs(At);
        }
    }
    // The loop ends because each child's destructor calls RemoveControl, which takes it out of
    // FControls. Children are freed here whoever owns them.
    while (!FControls.empty())
        FControls.back()->Free();
}

TControl* TWinControl::Controls(Integer Index) const {
    if (Index < 0 || Index >= ControlCount())
        throw EInvalidOperation(u"Control index " + IntToStr(Index) + u" out of bounds (" + DisplayName() +
                                u" has " + IntToStr(ControlCount()) + u")");
    return FControls[static_cast<std::size_t>(Index)];
}

// A control counts as containing itself, since the climb starts at Control.
bool TWinControl::ContainsControl(const TControl* Control) const {
    for (const TControl* C = Control; C; C = C->Parent())
        if (C == this)
            return true;
    return false;
}

TControl* TWinControl::ControlAtPos(TPoint Point) const {
    // Runs backwards so that the child added last wins where two overlap. Only direct children are
    // looked at, and a disabled one is still found.
    for (auto It = FControls.rbegin(); It != FControls.rend(); ++It) {
        TControl* C = *It;
        TRect R = C->BoundsRect();
        if (C->Visible() && Point.X >= R.Left && Point.X < R.Right && Point.Y >= R.Top && Point.Y < R.Bottom)
            return C;
    }
    return nullptr;
}

void TWinControl::InsertControl(TControl* Control) {
    FControls.push_back(Control);
    if (!Control->InheritsFrom(TWinControl::StaticClass()))
        return;
    auto* W = static_cast<TWinControl*>(Control);
    // While a resource is read the tab order it states is kept and sorted out in Loaded; a control
    // without one takes the next place, as it does outside loading.
    bool KeepStated = W->IsLoading() && W->FTabOrder >= 0;
    // Taken before the push, so it is the new entry's index: the fourth windowed child gets 3. A
    // control that comes from another parent arrives with -1 from RemoveControl and so goes last.
    Integer Next = static_cast<Integer>(FTabList.size());
    FTabList.push_back(W);
    if (!KeepStated)
        W->FTabOrder = Next;
}

void TWinControl::RemoveControl(TControl* Control) {
    // The form hears of it while the control is still listed and linked to its parent. Later steps
    // would hide that relation from it.
    if (!FDestroying)
        if (TCustomForm* Form = GetParentForm(this))
            Form->ControlLeaving(Control);
    auto It = FindFromTheEnd(FControls, Control);
    if (It != FControls.end())
        FControls.erase(It);
    // A windowed control that is being destroyed has already left this list in ~TWinControl, so
    // the cast below is reached only for one that is still whole.
    auto Tab = FindFromTheEnd(FTabList, Control);
    if (Tab != FTabList.end()) {
        std::size_t At = static_cast<std::size_t>(Tab - FTabList.begin());
        FTabList.erase(Tab);
        static_cast<TWinControl*>(Control)->FTabOrder = -1;
        if (!FDestroying && !IsLoading())
            RenumberTabs(At);
    }
    Control->FParent = nullptr;
    if (!FDestroying && Control->Align() != TAlign::alNone)
        AlignControls();
}

// Restores the rule that a tab order equals the index in FTabList, from the first place that
// moved. After index 1 of four is removed, the former 2 and 3 become 1 and 2.
void TWinControl::RenumberTabs(std::size_t From) {
    for (std::size_t I = From; I < FTabList.size(); ++I)
        FTabList[I]->FTabOrder = static_cast<Integer>(I);
}

void TWinControl::FixupTabList() {
    // The sort is stable, so children that state the same order keep the order they were added in.
    // Stated orders 2, 0, 0 put the second child first, then the third, then the first; the
    // renumbering makes them 0, 1, 2 and closes gaps.
    std::stable_sort(FTabList.begin(), FTabList.end(),
                     [](const TWinControl* A, const TWinControl* B) { return A->FTabOrder < B->FTabOrder; });
    RenumberTabs();
}

void TWinControl::SetTabOrder(Integer Value) {
    // During loading the siblings may not be there yet, so the number is only stored, for
    // FixupTabList to sort by.
    if (IsLoading() || !Parent()) {
        FTabOrder = Value;
        return;
    }
    auto& List = Parent()->FTabList;
    auto It = std::find(List.begin(), List.end(), this);
    if (It == List.end())
        return;
    // Removed first, so that Value is the final index. Moving A to 2 in A B C D leaves B C D and
    // then gives B C A D.
    List.erase(It);
    // An out-of-range place means the last one, as on the platform.
    std::size_t At = Value < 0 || static_cast<std::size_t>(Value) > List.size()
                         ? List.size()
                         : static_cast<std::size_t>(Value);
    List.insert(List.begin() + static_cast<std::ptrdiff_t>(At), this);
    Parent()->RenumberTabs();
    Changed(TControlChange::ccStyle);
}

void TWinControl::SetTabStop(bool Value) {
    if (Value == FTabStop)
        return;
    FTabStop = Value;
    Changed(TControlChange::ccStyle);
}

void TWinControl::SetCtl3D(bool Value) {
    // Cleared even when the value stays the same, unlike ParentColor in SetColor: any explicit
    // setting ends the following.
    FParentCtl3D = false;
    if (Value == FCtl3D)
        return;
    FCtl3D = Value;
    Changed(TControlChange::ccStyle);
    AlignControls(); // a 3-D border is wider than a flat one
    for (TControl* C : FControls)
        if (C->InheritsFrom(TWinControl::StaticClass()))
            static_cast<TWinControl*>(C)->Ctl3DChanged();
}

void TWinControl::SetParentCtl3D(bool Value) {
    if (Value == FParentCtl3D)
        return;
    FParentCtl3D = Value;
    Ctl3DChanged();
}

// Takes over the parent's setting and passes it on. A control that does not follow, or already
// agrees, ends the descent on its branch.
void TWinControl::Ctl3DChanged() {
    if (!FParentCtl3D || !Parent() || Parent()->FCtl3D == FCtl3D)
        return;
    FCtl3D = Parent()->FCtl3D;
    Changed(TControlChange::ccStyle);
    AlignControls();
    for (TControl* C : FControls)
        if (C->InheritsFrom(TWinControl::StaticClass()))
            static_cast<TWinControl*>(C)->Ctl3DChanged();
}

void TWinControl::FontChanged() {
    // A child that follows assigns this font to its own, whose change event brings it here in
    // turn, so a new font travels down the tree level by level.
    TControl::FontChanged();
    for (TControl* C : FControls)
        C->ParentFontChanged();
}

void TWinControl::AlignControls() {
    // While the control is read, its children's settings come one by one (a size, then Visible or
    // Align): it aligns them once in Loaded, when they are all in place, as the platform does.
    if (FAligning || FDestroying || ComponentState().Contains(TComponentStateItem::csLoading))
        return;
    // Keeps a request that comes back to this control during the placing from starting a second
    // pass over a half-filled rectangle.
    TFlagScope Aligning(FAligning);
    TRect R = AlignRect();
    auto Place = [](TControl* C, Integer L, Integer T, Integer W, Integer H) {
        // Bars can use up more than there is: in a height of 40, bars of 30 and 19 leave -9, and a
        // client child then gets height 0.
        C->SetBoundsRaw(L, T, std::max(W, 0), std::max(H, 0));
    };
    // R is the space still free, and the order decides who gets the corners: top and bottom bars
    // take the full width, left and right ones fit between them. In 300 x 200, a top bar of 30, a
    // bottom bar of 19 and a left one of 80 leave the client child 220 x 151 at (80, 30). Within
    // one kind, list order counts; alNone and alCustom children are left alone.
    for (TAlign A : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient})
        for (TControl* C : FControls) {
            if (C->Align() != A || !C->Visible())
                continue;
            switch (A) {
            case TAlign::alTop:
                Place(C, R.Left, R.Top, R.Width(), C->Height());
                R.Top += C->Height();
                break;
            case TAlign::alBottom:
                Place(C, R.Left, R.Bottom - C->Height(), R.Width(), C->Height());
                R.Bottom -= C->Height();
                break;
            case TAlign::alLeft:
                Place(C, R.Left, R.Top, C->Width(), R.Height());
                R.Left += C->Width();
                break;
            case TAlign::alRight:
                Place(C, R.Right - C->Width(), R.Top, C->Width(), R.Height());
                R.Right -= C->Width();
                break;
            default:
                // R is not reduced here, so several alClient children share the same rectangle.
                Place(C, R.Left, R.Top, R.Width(), R.Height());
                break;
            }
        }
}

bool TWinControl::CanFocus() const {
    return Showing() && EffectivelyEnabled() && GetParentForm(this);
}

void TWinControl::SetFocus() {
    if (!CanFocus())
        throw EInvalidOperation(u"Cannot focus a disabled or invisible window (" + DisplayName() + u")");
    // CanFocus has made sure that there is a form, so the result needs no null check.
    GetParentForm(this)->SetActiveControl(this);
}

// Answers from the form's record of its active control, not from the system's focus, so a control
// on each of several forms can be focused at once.
bool TWinControl::Focused() const {
    TCustomForm* Form = GetParentForm(this);
    return Form && Form->ActiveControl() == this;
}

void TWinControl::Loaded() {
    TControl::Loaded();
    FixupTabList();
    // Comes after the inherited Loaded because AlignControls does nothing while csLoading is set,
    // and settles the sizes and alignments that were read one by one.
    AlignControls();
}

// TGraphicControl

TClass TGraphicControl::StaticClass() {
    return DefineClass<TGraphicControl>("TGraphicControl");
}

// Not being a TWinControl, such a control gets no place in its parent's tab list and has no
// children to align or to pass a look on to.
TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
