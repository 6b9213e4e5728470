// The controls unit of the class library: the control base classes with their bounds, parent,
// visibility, colour and font, cursors, modal results, and the user actions through which a person
// (a headless test or script user, or a widget set forwarding real input) acts on a control.
#pragma once

#include "Classes.h"
#include "Graphics.h"
#include "System.h"
#include "WidgetSet.h"

#include <memory>
#include <vector>

class TWinControl;
class TCustomForm;

// The two keys by which a dialog is answered without the mouse: Return for its default action,
// Escape for its cancel action (TCustomForm::UserPressReturn, UserPressEscape).
enum class TDialogKey { dkReturn, dkEscape };

// Refusal of a user action: the control is disabled, hidden (itself or a parent), read-only, or has
// no such item. The message names the control and the reason ("btnGenerate is disabled").
CR_DECLARE_EXCEPTION(EUserAction, Exception);

// Cursors (TCursor is declared in WidgetSet.h). Forms write a control's cursor by constant.
PTypeInfo TypeInfoCursor();
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// The result of a modal form: mrNone while it is open, anything else ends ShowModal.
using TModalResult = Integer;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;
constexpr TModalResult mrClose = 11;

enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TFlagSet<TShiftStateItem>;
template <> struct TypeInfoOf<TShiftState> { static PTypeInfo Get(); };

// OnMouseMove: the sender, the keys and buttons held, and the point in the sender's client
// coordinates.
using TMouseMoveEvent = TEvent<TObject* /*Sender*/, TShiftState /*Shift*/, Integer /*X*/, Integer /*Y*/>;
template <> struct TypeInfoOf<TMouseMoveEvent> { static PTypeInfo Get(); };

// How a control sits in its parent's client area. Aligned controls are laid out in the order top,
// bottom, left, right, client; within each group in the order they entered the parent.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
template <> struct TypeInfoOf<TAlign> { static PTypeInfo Get(); };

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
template <> struct TypeInfoOf<TAlignment> { static PTypeInfo Get(); };

// The border of an edit box or a panel (forms have TFormBorderStyle, in Forms.h).
enum class TBorderStyle { bsNone, bsSingle };
template <> struct TypeInfoOf<TBorderStyle> { static PTypeInfo Get(); };

class TControl : public TComponent {
    CR_DECLARE_CLASS(TControl, TComponent)
public:
    explicit TControl(TComponent* AOwner);
    // Leaves the parent (which is told), tells the widget set, then leaves the owner.
    ~TControl() override;

    // Bounds, in the parent's client coordinates (a form's: on the screen, of its outer frame).
    Integer Left() const { return FLeft; }
    void SetLeft(Integer Value);
    Integer Top() const { return FTop; }
    void SetTop(Integer Value);
    Integer Width() const { return FWidth; }
    void SetWidth(Integer Value);
    Integer Height() const { return FHeight; }
    void SetHeight(Integer Value);
    // Every bounds change goes through here. A negative width or height raises EInvalidOperation.
    // An aligned control is placed again by its parent afterwards.
    virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
    TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }

    // The client area; a control's is its whole rectangle, a form's lies inside its frame.
    virtual Integer ClientWidth() const { return FWidth; }
    virtual Integer ClientHeight() const { return FHeight; }
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
    // Where the client area's top-left corner lies on the screen.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint Point) const;

    TWinControl* Parent() const { return FParent; }
    // Moves the control into another parent's child list (null: none). A control cannot be its own
    // parent or the parent of one of its parents (EInvalidOperation), nor can a form have one.
    virtual void SetParent(TWinControl* AParent);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and so is every parent up to a visible form (a form is only shown while it is
    // visible); what a person can see.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    // Enabled, and so is every parent: what a person can act on.
    bool EffectivelyEnabled() const;

    // The background colour. ParentColor makes the control take its parent's colour, now and
    // whenever the parent's changes; setting Color clears ParentColor, as on the platform.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    // The font, owned by the control. ParentFont makes it follow the parent's font; changing any
    // font property clears ParentFont, as on the platform.
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value);
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    // The control's text: what a label, button, panel or form shows as its caption and what an edit
    // box holds. Both names reach the same text, as on the platform.
    UnicodeString Caption() const { return GetText(); }
    void SetCaption(const UnicodeString& Value) { SetText(Value); }
    UnicodeString Text() const { return GetText(); }
    void SetText(const UnicodeString& Value) { SetTextValue(Value); }

    const UnicodeString& Hint() const { return FHint; }
    void SetHint(const UnicodeString& Value) { FHint = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

    TNotifyEvent OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }
    TMouseMoveEvent OnMouseMove() const { return FOnMouseMove; }
    void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = Value; }

    // User actions. Each first checks that a person could take it (CheckUserAction) and raises
    // EUserAction when not; then the control reacts as it does to real input. An exception that an
    // event handler raises is not caught here: it reaches whoever drives the modal loop, which
    // passes it to Application->HandleException, so the dialog stays open.
    //
    // A click with the left mouse button.
    virtual void UserClick();
    // The mouse moving over the control, to (X, Y) in its client coordinates, which must lie inside
    // it.
    void UserMouseMove(Integer X, Integer Y, TShiftState Shift = {});

    // Whether the form clicks this control for Key: a default button answers Return, a cancel
    // button Escape. No other control answers either.
    virtual bool AnswersDialogKey(TDialogKey Key) const;

    // Raises EUserAction unless the control is showing and effectively enabled.
    virtual void CheckUserAction() const;
    // The name user-action errors call the control by: its Name, or "(unnamed TLabel)".
    UnicodeString DisplayName() const;

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    // The form reader nests a control in a TWinControl, which becomes its parent; anything else
    // raises EInvalidOperation.
    void SetParentComponent(TComponent* Value) override;
    void Loaded() override;

protected:
    // The reactions to input; derived classes extend them. Click fires OnClick; MouseMove fires
    // OnMouseMove.
    virtual void Click();
    virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);

    virtual UnicodeString GetText() const { return FText; }
    // Stores the text and tells the widget set when it differs. TEdit and TComboBox extend it.
    virtual void SetTextValue(const UnicodeString& Value);

    // Tells the widget set that a rendered property changed.
    void Changed(TControlChange What);
    // Called when the parent's colour or font changed, or the control got another parent.
    virtual void ParentColorChanged();
    virtual void ParentFontChanged();
    // The control's font changed: tells the widget set and passes the font on to children.
    virtual void FontChanged();
    // A reading component or one of its owners is still being loaded from a form resource.
    bool IsLoading() const;
    // The aligned controls of the parent must be placed again.
    void RequestAlign();
    // The initial size and colour, set by a constructor before anyone is told about the control.
    void InitControl(Integer AWidth, Integer AHeight, TColor AColor, bool AParentColor,
                     TAlign AAlign = TAlign::alNone);

private:
    friend class TWinControl;
    friend class TCustomForm;
    void FontChangedHandler(TObject* Sender);
    void AdoptColor(TColor Value);
    void SetBoundsRaw(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);

    Integer FLeft = 0;
    Integer FTop = 0;
    Integer FWidth = 0;
    Integer FHeight = 0;
    TWinControl* FParent = nullptr;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = false;
    TOwned<TFont> FFont;
    bool FParentFont = true;
    bool FFollowingParentFont = false;
    UnicodeString FText;
    UnicodeString FHint;
    bool FShowHint = false;
    TCursor FCursor = crDefault;
    TAlign FAlign = TAlign::alNone;
    bool FTransparent = false;
    TNotifyEvent FOnClick;
    TMouseMoveEvent FOnMouseMove;
};

// A control that can hold other controls and take part in the tab order.
class TWinControl : public TControl {
    CR_DECLARE_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    // Destroys every child control first (whoever owns it), newest first.
    ~TWinControl() override;

    Integer ControlCount() const { return static_cast<Integer>(FControls.size()); }
    void GetChildren(std::vector<TComponent*>& Children) const override {
        Children.insert(Children.end(), FControls.begin(), FControls.end());
    }
    // Children in the order they entered; raises EInvalidOperation for a bad index.
    TControl* Controls(Integer Index) const;
    // Whether Control is this control or lies inside it, at any depth.
    bool ContainsControl(const TControl* Control) const;
    // The child control at (X, Y) of the client area that a person would hit: the last visible one
    // entered whose bounds hold the point, or null.
    TControl* ControlAtPos(TPoint Point) const;

    // The position among the parent's windowed children in tab order, 0 first. Setting it moves the
    // control there (clamped to the list) and renumbers its siblings; while a form resource is being
    // read the value is kept and the list is sorted by the read values once loading ends, as on the
    // platform, so the order of the resource does not matter.
    Integer TabOrder() const { return FTabOrder; }
    void SetTabOrder(Integer Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    // The windowed children in tab order.
    const std::vector<TWinControl*>& TabList() const { return FTabList; }

    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool Value);

    // Places every aligned child (see TAlign) in the client area.
    void AlignControls();
    // The area aligned children share; a panel's excludes its bevels and border.
    virtual TRect AlignRect() const { return ClientRect(); }

    // Whether the control can take the keyboard focus: showing, effectively enabled, and on a form.
    bool CanFocus() const;
    // Makes the control its form's active control; raises EInvalidOperation when it cannot take
    // the focus ("Cannot focus a disabled or invisible window").
    void SetFocus();
    bool Focused() const;

    void Loaded() override;

protected:
    void FontChanged() override;

    bool FTabStop = false;

private:
    friend class TControl;
    void InsertControl(TControl* Control);
    void RemoveControl(TControl* Control);
    // Gives the tab list's controls from From on their places as their tab orders.
    void RenumberTabs(std::size_t From = 0);
    void FixupTabList();
    void Ctl3DChanged();

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    Integer FTabOrder = -1;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FAligning = false;
    bool FDestroying = false;
};

// A control without a window of its own: labels, bevels, images.
class TGraphicControl : public TControl {
    CR_DECLARE_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
};

// The form a control lies on: the top-most parent when that is a form, else null.
TCustomForm* GetParentForm(const TControl* Control);
