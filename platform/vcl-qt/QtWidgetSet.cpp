#include "QtWidgetSet.h"

#include "HeadlessWidgetSet.h"
#include "QtFormView.h"
#include "QtLook.h"
#include "QtMessageDialog.h"
#include "os/Files.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

using namespace Cr::QtBackend;

TClass EScreenshotError::StaticClass() {
    return DefineClass<EScreenshotError>("EScreenshotError");
}

namespace Cr::QtBackend {

// The widget set's side of the views: keeps the input sink out of the public interface.
class TQtWidgetSetSink : public TQtInputSink {
public:
    explicit TQtWidgetSetSink(TQtWidgetSet& Owner) : FOwner(Owner) {}
    void Run(const std::function<void()>& Action) override { FOwner.Run(Action); }
    void CloseRequested(TCustomForm& Form) override {
        FOwner.Run([&] { Form.UserClose(); });
    }

private:
    TQtWidgetSet& FOwner;
};

} // namespace Cr::QtBackend

namespace {

QString ApplicationTitle() {
    if (Application && !Application->Title().empty())
        return ToQString(Application->Title());
    if (Application && !Application->ExeName().empty())
        return QFileInfo(ToQString(Application->ExeName())).completeBaseName();
    return QCoreApplication::applicationName();
}

} // namespace

// TQtWidgetSet

TQtWidgetSet::TQtWidgetSet() : FSink(std::make_unique<TQtWidgetSetSink>(*this)) {
    auto* App = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!App)
        throw EInvalidOperation(u"The Qt widget set needs a QApplication");
    FFocusWatch = QObject::connect(App, &QGuiApplication::focusWindowChanged, App,
                                   [this](QWindow* Focused) { FocusWindowChanged(Focused); });
}

TQtWidgetSet::~TQtWidgetSet() {
    QObject::disconnect(FFocusWatch);
    for (auto& [Form, View] : FViews)
        delete View;
    FViews.clear();
    if (FOverrideCursor)
        QGuiApplication::restoreOverrideCursor();
}

TQtFormView* TQtWidgetSet::FindView(const TControl* Form) const {
    auto It = FViews.find(Form);
    return It == FViews.end() ? nullptr : It->second;
}

TQtFormView& TQtWidgetSet::OpenView(TCustomForm& Form) {
    if (TQtFormView* View = FindView(&Form))
        return *View;
    auto* View = new TQtFormView(Form, FSink.get());
    FViews.emplace(&Form, View);
    return *View;
}

void TQtWidgetSet::CloseView(const TControl* Form) {
    auto It = FViews.find(Form);
    if (It == FViews.end())
        return;
    TQtFormView* View = It->second;
    FViews.erase(It);
    // While an action runs, one of the view's widgets may be handling the very signal that led
    // here; the view then goes once control is back in the event loop, detached meanwhile.
    if (FRunDepth > 0) {
        View->Detach();
        View->deleteLater();
    } else {
        delete View;
    }
}

QWidget* TQtWidgetSet::FormWindow(const TCustomForm& Form) const {
    TQtFormView* View = FindView(&Form);
    return View ? View->Window() : nullptr;
}

QWidget* TQtWidgetSet::ControlWidget(const TControl& Control) const {
    for (auto& [Form, View] : FViews)
        if (TQtMirror* M = View->Find(&Control))
            return M->Widget();
    return nullptr;
}

Integer TQtWidgetSet::ShowModal(TCustomForm& Form) {
    TQtFormView& View = OpenView(Form);
    QWidget* Window = View.Window();
    // Modality only takes effect when a window is shown, so a window that is already showing
    // (the form was visible before) is shown again.
    if (Window->isVisible())
        Window->hide();
    Window->setWindowModality(Qt::ApplicationModal);
    // Transient for the window it blocks, so that a window manager keeps it above that window and
    // minimises or restores the two together.
    Window->winId();
    if (QWidget* Owner = ModalOwner(Window); Owner && Owner->windowHandle())
        Window->windowHandle()->setTransientParent(Owner->windowHandle());
    View.FocusFirstControl();
    Window->show();
    Window->raise();
    Window->activateWindow();

    QEventLoop Loop;
    TModalLoop Entry{&Form, &Loop};
    FLoops.push_back(&Entry);
    // On every way out the loop leaves the stack and the window closes; the class library hides
    // the form itself afterwards.
    struct TLoopScope {
        TQtWidgetSet& Self;
        TModalLoop& Entry;
        ~TLoopScope() {
            Self.FLoops.erase(std::find(Self.FLoops.begin(), Self.FLoops.end(), &Entry));
            if (!Entry.FormGone)
                Self.CloseView(Entry.Form);
        }
    } Scope{*this, Entry};

    // A message form's loop is not reported: the form was reported as the message it shows.
    const bool ReportsLoop =
        std::find(FMessageForms.begin(), FMessageForms.end(), &Form) == FMessageForms.end();
    if (ReportsLoop)
        HeadlessWidgetSet().ReportModalBegin(Form);
    while (!Entry.FormGone && !FPendingError && Form.ModalResult() == mrNone)
        Loop.exec(QEventLoop::DialogExec);
    if (FPendingError)
        std::rethrow_exception(std::exchange(FPendingError, nullptr));
    if (Entry.FormGone)
        throw EInvalidOperation(u"The form was destroyed while it was shown modally");
    const TModalResult Result = Form.ModalResult();
    if (ReportsLoop)
        HeadlessWidgetSet().ReportModalEnd(Form, Result);
    return Result;
}

void TQtWidgetSet::ShowMessageForm(const UnicodeString& Text, bool Error) {
    TOwned<TForm> Form = CreateMessageDialog(Text, FromQString(ApplicationTitle()),
                                             Error ? TMessageKind::mkError : TMessageKind::mkMessage);
    FMessageForms.push_back(Form.get());
    struct TScope {
        std::vector<const TCustomForm*>& Forms;
        ~TScope() { Forms.pop_back(); }
    } Scope{FMessageForms};
    Form->ShowModal();
}

bool TQtWidgetSet::ShowsWindow(const QWidget* Window) const {
    for (auto& [Form, View] : FViews)
        if (View->Window() == Window)
            return true;
    return false;
}

QWidget* TQtWidgetSet::ModalOwner(const QWidget* Window) const {
    for (auto It = FLoops.rbegin(); It != FLoops.rend(); ++It)
        if (TQtFormView* View = FindView((*It)->Form); View && View->Window() && View->Window() != Window)
            return View->Window();
    auto Eligible = [&](QWidget* W) {
        return W && W != Window && W->isWindow() && W->isVisible() && W->windowType() != Qt::Popup &&
               W->windowType() != Qt::ToolTip && W->windowType() != Qt::SplashScreen;
    };
    if (QWidget* Active = QApplication::activeWindow(); Eligible(Active))
        return Active;
    for (QWidget* W : QApplication::topLevelWidgets())
        if (Eligible(W))
            return W;
    return nullptr;
}

// While a modal loop runs, every window but the innermost modal one (and what belongs to it: its
// drop-down lists, the dialogs it opens) is blocked. A person who activates a blocked window (a
// click on it, the window manager's task list) gets the modal window brought forward, restored if
// it was minimised.
void TQtWidgetSet::FocusWindowChanged(QWindow* Focused) {
    if (FLoops.empty() || !Focused)
        return;
    TQtFormView* View = FindView(FLoops.back()->Form);
    QWidget* Modal = View ? View->Window() : nullptr;
    // A modal window shown after it (a dialog of the host's own) is not blocked either.
    if (!Modal || !Modal->windowHandle() || Focused == QGuiApplication::modalWindow())
        return;
    for (const QWindow* W = Focused; W; W = W->transientParent())
        if (W == Modal->windowHandle() || W->type() == Qt::Popup || W->type() == Qt::ToolTip)
            return;
    QPointer<QWidget> Target(Modal);
    QTimer::singleShot(0, Modal, [Target] {
        if (!Target)
            return;
        if (Target->isMinimized())
            Target->setWindowState(Target->windowState() & ~Qt::WindowMinimized);
        Target->raise();
        Target->activateWindow();
    });
}

void TQtWidgetSet::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TQtWidgetSet::ShowMessage(const UnicodeString& Text) {
    HeadlessWidgetSet().ReportMessage(Text);
    ShowMessageForm(Text, false);
}

void TQtWidgetSet::ShowException(const Exception& E) {
    HeadlessWidgetSet().ReportException(E);
    ShowMessageForm(Utf8ToUnicode(E.ClassName()) + u": " + E.Message(), true);
}

void TQtWidgetSet::ControlChanged(TControl& Control, TControlChange Change) {
    if (auto* Form = dynamic_cast<TCustomForm*>(&Control)) {
        if (Change == TControlChange::ccModalResult) {
            EndFinishedLoops();
            return;
        }
        if (Change == TControlChange::ccVisible) {
            // ShowModal opens the window of a modal form itself; any other form is shown without
            // modality while it is visible.
            const bool InLoop = std::any_of(FLoops.begin(), FLoops.end(),
                                            [&](const TModalLoop* L) { return L->Form == Form; });
            if (Form->Visible() && !Form->Modal() && !FindView(Form)) {
                TQtFormView& View = OpenView(*Form);
                View.FocusFirstControl();
                View.Window()->show();
            } else if (!Form->Visible() && !InLoop) {
                CloseView(Form);
            }
            return;
        }
    }
    for (auto& [Form, View] : FViews)
        View->ControlChanged(Control, Change);
}

void TQtWidgetSet::ControlDestroying(TControl& Control) {
    // Only the control's identity may be used here: its derived parts are gone.
    for (TModalLoop* L : FLoops)
        if (L->Form == &Control && !L->FormGone) {
            L->FormGone = true;
            L->Loop->quit();
        }
    if (FindView(&Control)) {
        CloseView(&Control);
        return;
    }
    for (auto& [Form, View] : FViews)
        View->ControlDestroying(Control);
}

void TQtWidgetSet::ScreenCursorChanged(TCursor Cursor) {
    if (Cursor == crDefault) {
        if (FOverrideCursor)
            QGuiApplication::restoreOverrideCursor();
        FOverrideCursor = false;
        return;
    }
    const QCursor Shape(ToQtCursorShape(Cursor));
    if (FOverrideCursor)
        QGuiApplication::changeOverrideCursor(Shape);
    else
        QGuiApplication::setOverrideCursor(Shape);
    FOverrideCursor = true;
}

void TQtWidgetSet::Run(const std::function<void()>& Action) {
    ++FRunDepth;
    try {
        Action();
    } catch (const Exception& E) {
        Report(E);
    } catch (...) {
        Keep(std::current_exception());
    }
    --FRunDepth;
    EndFinishedLoops();
}

void TQtWidgetSet::Report(const Exception& E) {
    try {
        if (Application)
            Application->HandleException(E);
        else
            ShowException(E);
    } catch (...) {
        Keep(std::current_exception());
    }
}

// An error that is not an Exception ends the innermost modal loop and leaves its ShowModal. Outside
// any modal loop there is nobody to hand it to, so it is reported as the application reports an
// exception, rather than unwinding through Qt.
void TQtWidgetSet::Keep(std::exception_ptr Error) {
    if (!FLoops.empty()) {
        if (!FPendingError)
            FPendingError = Error;
        FLoops.back()->Loop->quit();
        return;
    }
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& X) {
        Report(Exception(std::string_view(X.what())));
    } catch (...) {
        Report(Exception(u"An unknown error reached the Qt event loop"));
    }
}

void TQtWidgetSet::EndFinishedLoops() {
    for (TModalLoop* L : FLoops)
        if (!L->FormGone && L->Form->ModalResult() != mrNone)
            L->Loop->quit();
}

// TQtApplication

TQtApplication::TQtApplication(int& Argc, char** Argv) {
    FApp = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!FApp) {
        if (QCoreApplication::instance())
            throw EInvalidOperation(u"The Qt widget set needs a QApplication, not a QCoreApplication");
        FOwnedApp = std::make_unique<QApplication>(Argc, Argv);
        FApp = FOwnedApp.get();
    }
    FWidgetSet = std::make_unique<TQtWidgetSet>();
    if (QScreen* Primary = QGuiApplication::primaryScreen()) {
        Screen->SetWidth(Primary->geometry().width());
        Screen->SetHeight(Primary->geometry().height());
    }
    FPrevious = SetWidgetSet(FWidgetSet.get());
}

TQtApplication::~TQtApplication() {
    SetWidgetSet(FPrevious);
}

int TQtApplication::Exec() {
    return QApplication::exec();
}

// Free functions

bool QtDisplayNamed() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void UseOffscreenWithoutDisplay() {
    if (!QtDisplayNamed())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QApplication& EnsureQtApplication() {
    if (auto* App = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *App;
    if (QCoreApplication::instance())
        throw EInvalidOperation(u"The Qt widget set needs a QApplication, not a QCoreApplication");
    UseOffscreenWithoutDisplay();
    // Never destroyed: at exit Qt's own globals, some made long after the application, are gone
    // before any static of ours could delete it, and the process's end reclaims it anyway. A host
    // that wants an orderly end owns its application through TQtApplication instead.
    static int Argc = 1;
    static char Name[] = "vclqt";
    static char* Argv[] = {Name, nullptr};
    static QApplication* const Owned = [] {
        auto* App = new QApplication(Argc, Argv);
        App->setQuitOnLastWindowClosed(false);
        return App;
    }();
    return *Owned;
}

QImage RenderFormImage(TCustomForm& Form) {
    if (Form.ClientWidth() <= 0 || Form.ClientHeight() <= 0)
        throw EScreenshotError(u"Cannot draw " + Form.DisplayName() + u": its client area is empty");
    EnsureQtApplication();
    TQtFormView View(Form, nullptr);
    return View.Render();
}

void SaveImageToPng(const QImage& Image, const std::string& FileName) {
    // Encoded in memory and written under the name's own bytes: a QString would turn bytes that are
    // no valid UTF-8 into other characters, and so name another file.
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "png");
    QString Cause;
    if (!Writer.write(Image))
        Cause = Writer.errorString();
    else if (std::string Failure =
                 Cr::Os::WriteFileReplacing(FileName, {Png.constData(), static_cast<size_t>(Png.size())});
             !Failure.empty())
        Cause = QString::fromLocal8Bit(Failure);
    if (!Cause.isEmpty())
        throw EScreenshotError(u"Cannot write the screenshot \"" + Utf8ToUnicode(FileName) + u"\": " +
                               FromQString(Cause));
}

void RenderFormToPng(TCustomForm& Form, const std::string& FileName) {
    SaveImageToPng(RenderFormImage(Form), FileName);
}
