// The forms unit: forms with modal display and form resources, the application object and the
// screen object.
#pragma once

#include "Classes.h"
#include "Controls.h"

#include <vector>

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
template <> struct TypeInfoOf<TFormBorderStyle> { static PTypeInfo Get(); };
enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TFlagSet<TBorderIcon>;
template <> struct TypeInfoOf<TBorderIcons> { static PTypeInfo Get(); };
enum class TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
template <> struct TypeInfoOf<TPosition> { static PTypeInfo Get(); };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = TEvent<TObject* /*Sender*/, TCloseAction& /*Action*/>;
template <> struct TypeInfoOf<TCloseEvent> { static PTypeInfo Get(); };

// The window frame around a form's client area, by border style. The stand-in fixes the metrics of
// the classic desktop: no frame for bsNone; a 3-pixel frame for bsSingle, bsDialog and bsToolWindow
// and a 4-pixel sizing frame for bsSizeable and bsSizeToolWin; a 22-pixel caption bar, 18 pixels
// for the tool-window styles. The outer width is the client width plus two frames, the outer height
// the client height plus two frames and the caption bar.
struct TFrameMetrics {
    Integer Frame = 0;
    Integer Caption = 0;
};
TFrameMetrics FrameMetrics(TFormBorderStyle Style);

class TCustomForm : public TWinControl {
    CR_DECLARE_CLASS(TCustomForm, TWinControl)
public:
    // Creates a form that reads its form resource once constructed (see AfterConstruction).
    explicit TCustomForm(TComponent* AOwner);
    // Creates a form without reading any resource ("CreateNew"): for forms built in code.
    TCustomForm(TComponent* AOwner, Integer Dummy);
    ~TCustomForm() override;

    // A form of a class derived from TForm reads the RCDATA resource named after its class in upper
    // case from the module holding the class (InitInheritedComponent), raising EResNotFound
    // ("Resource TFRMFOO not found") when there is none; TForm itself and forms made with CreateNew
    // read nothing. OnCreate fires afterwards, when the controls exist and the published fields
    // are filled.
    void AfterConstruction() override;
    // Fires OnDestroy. The owner's freeing and class references call it; code that deletes a form
    // itself calls it first when the form has an OnDestroy handler.
    void BeforeDestruction() override;

    // The client area: ClientWidth = Width - 2 frames, ClientHeight = Height - 2 frames - caption
    // (see FrameMetrics). Setting the client size sets the outer size.
    Integer ClientWidth() const override;
    Integer ClientHeight() const override;
    void SetClientWidth(Integer Value);
    void SetClientHeight(Integer Value);
    TPoint ClientOrigin() const override;

    // Changing the border style keeps the client size and changes the outer size.
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    // How ShowModal places the form; see ShowModal.
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    // Whether code moved the form (Left, Top or SetBounds) after its resource was read.
    bool PlacedByCode() const { return FPlacedByCode; }
    // The outer size is never smaller than the frame (a Height of 21 with a 30-pixel frame becomes
    // 30), so that the client size, 0 then, gives the outer size back.
    void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

    // Settings of the form resource that the stand-in keeps without acting on them: the screen is
    // fixed at 96 pixels per inch, so nothing is scaled.
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
    Integer PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
    Integer TextHeight() const { return FTextHeight; }
    void SetTextHeight(Integer Value) { FTextHeight = Value; }
    bool Scaled() const { return FScaled; }
    void SetScaled(bool Value) { FScaled = Value; }

    // The control that has the focus while the form is active; cleared when it goes away. Setting
    // a control that is not on this form raises EInvalidOperation.
    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Value);

    TModalResult ModalResult() const { return FModalResult; }
    // Ends the modal loop when the form is modal and Value is not mrNone.
    void SetModalResult(TModalResult Value);
    bool Modal() const { return FModal; }

    // Shows the form modally and returns its modal result. Raises EInvalidOperation ("Cannot make a
    // visible window modal") when the form is already visible or modal. Sets ModalResult to mrNone,
    // places the form by Position, makes it visible (OnShow), hands it to the widget set's modal
    // loop, which returns once ModalResult is set, and hides it again (OnHide), also when the loop
    // ends by an exception.
    //
    // Placement: poScreenCenter and poDesktopCenter centre the outer frame on Screen,
    // poMainFormCenter and poOwnerFormCenter on the owner when that is a visible form (else on
    // Screen), with the platform's integer division; poDesigned and the default modes keep the
    // position as it is (the stand-in has no window manager to choose one). The centring modes do
    // not apply when code placed the form after its resource was read (PlacedByCode): a form that
    // places itself in OnCreate states where it wants to be, and the designed default must not
    // override that.
    Integer ShowModal();
    // Closes the form as its system menu would. OnClose runs first with caHide; caNone keeps the
    // form open. A modal form then gets the modal result mrCancel, which ends ShowModal; any other
    // form is hidden (caFree hides it too: freeing is its owner's job in the stand-in).
    void Close();

    // Keyboard actions of a person on the form: Return clicks the default button, Escape the cancel
    // button; each raises EUserAction when the form has no such button that a person can click.
    void UserPressReturn();
    void UserPressEscape();
    // A person closes the window (the system menu's Close, the caption's close box).
    void UserClose();
    // The form itself takes user actions only while it is visible and enabled.
    void CheckUserAction() const override;

    TNotifyEvent OnCreate() const { return FOnCreate; }
    void SetOnCreate(TNotifyEvent Value) { FOnCreate = Value; }
    TNotifyEvent OnDestroy() const { return FOnDestroy; }
    void SetOnDestroy(TNotifyEvent Value) { FOnDestroy = Value; }
    TNotifyEvent OnShow() const { return FOnShow; }
    void SetOnShow(TNotifyEvent Value) { FOnShow = Value; }
    TNotifyEvent OnHide() const { return FOnHide; }
    void SetOnHide(TNotifyEvent Value) { FOnHide = Value; }
    TCloseEvent OnClose() const { return FOnClose; }
    void SetOnClose(TCloseEvent Value) { FOnClose = Value; }

    void SetVisible(bool Value) override;
    void SetParent(TWinControl* AParent) override;

    // Whether the form is reading its own resource in AfterConstruction.
    bool ReadingResource() const { return FReadingResource; }
    // Placing the form from code: marks it PlacedByCode even when the value is the current one.
    void SetLeft(Integer Value);
    void SetTop(Integer Value);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TWinControl;
    void ApplyPosition();
    void ControlLeaving(TControl* Control);
    void FocusFirstControl();
    // The first control of the form's tree that answers Key, or nullptr.
    TControl* FindDialogKeyControl(TDialogKey Key) const;

    bool FCreateNew = false;
    bool FReadingResource = false;
    bool FPlacedByCode = false;
    bool FModal = false;
    bool FDestroyFired = false;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons FBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize};
    TPosition FPosition = TPosition::poDesigned;
    bool FOldCreateOrder = false;
    Integer FPixelsPerInch = 96;
    Integer FTextHeight = 13;
    bool FScaled = true;
    TWinControl* FActiveControl = nullptr;
    TModalResult FModalResult = mrNone;
    TNotifyEvent FOnCreate;
    TNotifyEvent FOnDestroy;
    TNotifyEvent FOnShow;
    TNotifyEvent FOnHide;
    TCloseEvent FOnClose;
};

// The form class that form units derive from.
class TForm : public TCustomForm {
    CR_DECLARE_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
    TForm(TComponent* AOwner, Integer Dummy) : TCustomForm(AOwner, Dummy) {}
};

using TExceptionEvent = TEvent<TObject* /*Sender*/, const Exception& /*E*/>;

// The application object: the owner of the dialogs, the message pump and the last stop of an
// exception that no handler caught.
class TApplication : public TComponent {
    CR_DECLARE_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);

    // Lets the widget set process pending input and repaint.
    void ProcessMessages();
    // Reports an exception that reached the modal loop: to OnException when the host installed
    // one, else to the widget set's ShowException. EAbort is silent, as on the platform.
    void HandleException(const Exception& E);
    void ShowException(const Exception& E);

    TExceptionEvent OnException() const { return FOnException; }
    void SetOnException(TExceptionEvent Value) { FOnException = Value; }
    const UnicodeString& Title() const { return FTitle; }
    void SetTitle(const UnicodeString& Value) { FTitle = Value; }
    const UnicodeString& ExeName() const { return FExeName; }
    void SetExeName(const UnicodeString& Value) { FExeName = Value; }

private:
    TExceptionEvent FOnException;
    UnicodeString FTitle;
    UnicodeString FExeName;
};

// The screen object: the application-wide cursor and the desktop's size, published as Cursor, Width,
// Height and PixelsPerInch.
class TScreen : public TComponent {
    CR_DECLARE_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner);

    // crDefault (0) normally, crHourGlass (-11) while busy; a change is passed to the widget set.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The desktop in pixels, 1024 x 768 unless the host or a test sets another; not negative
    // (EInvalidOperation otherwise).
    Integer Width() const { return FWidth; }
    void SetWidth(Integer Value);
    Integer Height() const { return FHeight; }
    void SetHeight(Integer Value);
    Integer PixelsPerInch() const { return 96; }
    // The innermost modal form that is open, or null. While one is open a person can act on no
    // other form.
    TCustomForm* ActiveForm() const { return FModalForms.empty() ? nullptr : FModalForms.back(); }

private:
    friend class TCustomForm;
    std::vector<TCustomForm*> FModalForms;
    TCursor FCursor = crDefault;
    Integer FWidth = 1024;
    Integer FHeight = 768;
};

// Created when the class library's module is attached to the process, freed when it is detached.
extern TApplication* Application;
extern TScreen* Screen;
