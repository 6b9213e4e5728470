// The Windows widget set: the class library's forms as the platform's own windows. A form is a
// top-level window of its border style, each windowed control the system's control of its kind
// (BUTTON, EDIT, COMBOBOX, the common controls' status bar) or, for panels and other containers, a
// child window of the widget set's own; labels, bevels and images are drawn on their parent's
// surface, as the platform's class library draws them. This is the only code that creates windows;
// the class library talks to it through TWidgetSet only. Windows build only.
#pragma once

#include "Forms.h"
#include "SysUtils.h"
#include "WidgetSet.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TComboBox;

namespace Cr::Win32Backend {
class TFormWindows;
class TEventSink;
} // namespace Cr::Win32Backend

// A drawing of a form's client area: 0xFFRRGGBB pixels, top row first.
struct TFormPicture {
    Integer Width = 0;
    Integer Height = 0;
    std::vector<std::uint32_t> Pixels;
};

// A person's input reaches the controls through their user actions only: a button's click
// notification is UserClick, a change of an edit's text TEdit::UserType with the whole new text, a
// choice from a combo box's list TComboBox::UserSelect, a click or mouse move over a graphic control
// UserClick or UserMouseMove on it. An Exception that a handler lets through goes to
// Application->HandleException and the dialog stays open; anything else ends the innermost ShowModal
// with it.
//
// The modal loop also lets the headless widget set's user act (HeadlessWidgetSet.h), between
// dispatching the windows' messages: a scripted session or a test is then the person, and acts
// through the windows (ScriptInput). What the widget set shows is also told to the hooks installed
// on the headless widget set (the dialogs opening and closing, messages, exceptions, the cursor),
// so that a session records the same transcript whichever widget set runs.
class TWin32WidgetSet : public TWidgetSet {
public:
    TWin32WidgetSet();
    ~TWin32WidgetSet() override;
    TWin32WidgetSet(const TWin32WidgetSet&) = delete;
    TWin32WidgetSet& operator=(const TWin32WidgetSet&) = delete;

    // Makes the form's windows, shows them at the form's position, disables every other window of
    // the application (the owner among them), and dispatches messages until the form's ModalResult
    // is set; then enables the other windows again and destroys the form's windows. With a user of
    // the headless widget set installed, the user acts whenever no message waits; a user with
    // nothing more to do closes the dialog with the system menu, as the headless widget set does.
    Integer ShowModal(TCustomForm& Form) override;
    void ProcessMessages() override;
    // The system's message box, owned by the active form's window (else the main window), titled
    // with the application's title.
    void ShowMessage(const UnicodeString& Text) override;
    // The system's message box with the stop icon and the exception's message, as the platform's
    // application object shows an exception.
    void ShowException(const Exception& E) override;
    void ControlChanged(TControl& Control, TControlChange Change) override;
    void ControlDestroying(TControl& Control) override;
    void ScreenCursorChanged(TCursor Cursor) override;

    // The window of a form or windowed control (an HWND), or null while it has none.
    void* Window(const TControl& Control) const;
    // The window a graphic control is drawn on: its parent's.
    void* SurfaceWindow(const TControl& Control) const;

    // Called with each message box's window once it shows, in place of the default: with a user
    // installed, the box is read and its OK button pressed; otherwise a person dismisses it.
    void SetMessageBoxWatcher(std::function<void(void* Box)> Watcher);

    // A window of the application that the widget set did not make (a host's main window, an HWND):
    // the owner of a dialog that opens while no other form is shown, so that the dialog stays above
    // it and the system disables it while the dialog is modal, and of a message box shown while no
    // form is active. Null: such a dialog has no owner.
    void SetMainWindow(void* Window) { FMainWindow = Window; }
    void* MainWindow() const { return FMainWindow; }

    // The form's client area as the system draws it, with every child. Raises EInvalidOperation
    // when the form is not shown by this widget set.
    TFormPicture Capture(const TCustomForm& Form) const;

    // An error that a window procedure caught and that must end the action that led to it (a
    // script's error inside a nested dialog): raised here, once.
    void RaisePending();

private:
    friend class Cr::Win32Backend::TEventSink;
    struct TModalLoop {
        TCustomForm* Form;
        bool FormGone = false;
    };

    Cr::Win32Backend::TFormWindows* FindView(const TControl* Form) const;
    Cr::Win32Backend::TFormWindows* ViewOf(const TControl& Control) const;
    Cr::Win32Backend::TFormWindows& OpenView(TCustomForm& Form);
    void CloseView(const TControl* Form);
    void* OwnerWindow(const TCustomForm& Form) const;
    void Run(const std::function<void()>& Action);
    void Report(const Exception& E);
    void Keep(std::exception_ptr Error);
    void ShowBox(const UnicodeString& Text, bool Error);

    std::unique_ptr<Cr::Win32Backend::TEventSink> FSink;
    std::unordered_map<const TControl*, std::unique_ptr<Cr::Win32Backend::TFormWindows>> FViews;
    std::vector<TModalLoop*> FLoops;
    std::exception_ptr FPendingError;
    std::function<void(void*)> FBoxWatcher;
    void* FMainWindow = nullptr;
};

// The session of a host with the Windows widget set: installs it in place of the current widget set
// for the object's lifetime and takes the screen's size from the system.
class TWin32Application {
public:
    TWin32Application();
    ~TWin32Application();
    TWin32Application(const TWin32Application&) = delete;
    TWin32Application& operator=(const TWin32Application&) = delete;

    TWin32WidgetSet& WidgetSet() const { return *FWidgetSet; }

private:
    std::unique_ptr<TWin32WidgetSet> FWidgetSet;
    TWidgetSet* FPrevious;
};

// The PNG file of a picture: 8-bit RGB, the image data stored without compression.
std::string EncodePng(const TFormPicture& Picture);

// A person's actions through the windows of the widget set's forms, as a script or a test takes them:
// each first checks that a person could take it (the control's own check, which raises EUserAction
// when not), then delivers the input to the control's window as the system would, so that it comes
// back through the window's notification. A refused action raises the control's own EUserAction.
namespace ScriptInput {
void Click(TWin32WidgetSet& Set, TControl& Control);
void Type(TWin32WidgetSet& Set, TControl& Control, const UnicodeString& Text);
void Select(TWin32WidgetSet& Set, TComboBox& Combo, const UnicodeString& Item);
void MouseMove(TWin32WidgetSet& Set, TControl& Control, Integer X, Integer Y);
} // namespace ScriptInput
