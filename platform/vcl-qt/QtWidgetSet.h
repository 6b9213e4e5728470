// The Qt 6 widget set: real windows for the class library's forms, and pictures of forms for
// screenshots. Nothing outside this folder includes Qt for the controls' sake; a host installs the
// widget set once (TQtApplication) and the class library talks to it through TWidgetSet only.
#pragma once

#include "Forms.h"
#include "WidgetSet.h"

#include <QImage>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QApplication;
class QEventLoop;
class QWidget;
class QWindow;

namespace Cr::QtBackend {
class TQtFormView;
class TQtWidgetSetSink;
} // namespace Cr::QtBackend

// A screenshot that could not be made or written; the message names the form or file and the cause.
CR_DECLARE_EXCEPTION(EScreenshotError, Exception);

// Mirrors every form that is shown with a Qt window: the form's client area is the window's, each
// control a child widget at its bounds. Needs a QApplication for its whole lifetime.
//
// A person's input reaches the controls through their user actions (a click is UserClick, an edit
// is TEdit::UserType with the whole new text, choosing an item is TComboBox::UserSelect, moving the
// mouse is UserMouseMove in client coordinates), so the controls enforce what a person can do, as
// with the headless widget set. An Exception that a handler lets through goes to
// Application->HandleException and the dialog stays open; anything else ends the innermost
// ShowModal with it.
class TQtWidgetSet : public TWidgetSet {
public:
    // Raises EInvalidOperation when the process has no QApplication.
    TQtWidgetSet();
    ~TQtWidgetSet() override;
    TQtWidgetSet(const TQtWidgetSet&) = delete;
    TQtWidgetSet& operator=(const TQtWidgetSet&) = delete;

    // Shows the form's window as an application-modal window at the form's outer position, runs a
    // Qt event loop until the form's ModalResult is set, then closes the window. The loop is
    // reported to the headless widget set's hooks (OnModalBegin, OnModalEnd) as the other widget
    // sets report theirs, but for the message dialog of ShowMessage and ShowException. The window is
    // transient for the window it blocks (the innermost modal form's, or else the active window,
    // or else a visible top-level window such as the host's main window), has no minimise box, and
    // comes forward whenever a person activates a window it blocks.
    Integer ShowModal(TCustomForm& Form) override;
    void ProcessMessages() override;
    // The platform's message dialog (QtMessageDialog.h), titled with the application's title, shown
    // modally; reported to OnShowMessage (OnShowException below) before it shows.
    void ShowMessage(const UnicodeString& Text) override;
    // The message dialog with the stop icon and "ClassName: Message".
    void ShowException(const Exception& E) override;
    // Also shows a form that becomes visible outside ShowModal, as a window that is not modal, and
    // closes it when the form is hidden.
    void ControlChanged(TControl& Control, TControlChange Change) override;
    void ControlDestroying(TControl& Control) override;
    // Any cursor other than crDefault becomes the application's override cursor until crDefault.
    void ScreenCursorChanged(TCursor Cursor) override;

    // The window that shows Form, or null while this widget set does not show it.
    QWidget* FormWindow(const TCustomForm& Form) const;
    // The widget that mirrors Control (a QPushButton, QLineEdit, QComboBox or a painted widget), or
    // null while the control's form is not shown.
    QWidget* ControlWidget(const TControl& Control) const;
    // Whether Window is the window of a form this widget set shows (a message dialog's among them),
    // so that a host can tell its own modal windows from the forms' modal loops, which are reported.
    bool ShowsWindow(const QWidget* Window) const;

private:
    friend class Cr::QtBackend::TQtWidgetSetSink;
    struct TModalLoop {
        TCustomForm* Form;
        QEventLoop* Loop;
        bool FormGone = false;
    };

    Cr::QtBackend::TQtFormView* FindView(const TControl* Form) const;
    QWidget* ModalOwner(const QWidget* Window) const;
    void FocusWindowChanged(QWindow* Focused);
    Cr::QtBackend::TQtFormView& OpenView(TCustomForm& Form);
    void CloseView(const TControl* Form);
    void Run(const std::function<void()>& Action);
    void Report(const Exception& E);
    void Keep(std::exception_ptr Error);
    void EndFinishedLoops();
    // Shows the message dialog modally, without reporting its loop.
    void ShowMessageForm(const UnicodeString& Text, bool Error);

    std::unique_ptr<Cr::QtBackend::TQtWidgetSetSink> FSink;
    std::unordered_map<const TControl*, Cr::QtBackend::TQtFormView*> FViews;
    std::vector<TModalLoop*> FLoops;
    std::exception_ptr FPendingError;
    // The message dialogs that are shown, innermost last.
    std::vector<const TCustomForm*> FMessageForms;
    int FRunDepth = 0;
    bool FOverrideCursor = false;
    QMetaObject::Connection FFocusWatch;
};

// The Qt side of a session with real windows, for a host's main(): the QApplication (made from
// Argc and Argv unless the process has one already), a TQtWidgetSet installed in place of the
// current widget set for the object's lifetime, and the Screen's size taken from the primary
// screen. Argc and Argv must outlive the object, as QApplication requires.
class TQtApplication {
public:
    TQtApplication(int& Argc, char** Argv);
    ~TQtApplication();
    TQtApplication(const TQtApplication&) = delete;
    TQtApplication& operator=(const TQtApplication&) = delete;

    QApplication& App() const { return *FApp; }
    TQtWidgetSet& WidgetSet() const { return *FWidgetSet; }
    // Runs Qt's main event loop until the application quits; returns its exit code.
    int Exec();

private:
    std::unique_ptr<QApplication> FOwnedApp;
    QApplication* FApp;
    std::unique_ptr<TQtWidgetSet> FWidgetSet;
    TWidgetSet* FPrevious;
};

// Whether a display is named for Qt: QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY is set and not
// empty.
bool QtDisplayNamed();
// Chooses Qt's offscreen platform for the QApplication made next, unless a display is named.
void UseOffscreenWithoutDisplay();

// The process's QApplication, made on first use when there is none, on the offscreen platform when
// no display is set (neither QT_QPA_PLATFORM, DISPLAY nor WAYLAND_DISPLAY). Raises
// EInvalidOperation when the process made a QCoreApplication or QGuiApplication, on which no widget
// can exist.
QApplication& EnsureQtApplication();

// Draws Form's client area as the Qt widget set shows it, at one pixel per pixel, whichever widget
// set shows the form (the headless one during a scripted session) and whether it is shown or not.
// Makes a QApplication if there is none (EnsureQtApplication). Raises EScreenshotError for a form
// whose client area is empty.
QImage RenderFormImage(TCustomForm& Form);
// Saves Image as a PNG file under exactly the bytes of FileName; raises EScreenshotError naming the
// file and the cause when it cannot be written, leaving any earlier file as it was and no partial
// file behind.
void SaveImageToPng(const QImage& Image, const std::string& FileName);
// Saves RenderFormImage(Form) as SaveImageToPng does.
void RenderFormToPng(TCustomForm& Form, const std::string& FileName);
