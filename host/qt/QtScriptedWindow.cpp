/*
 * Carries out a script's window actions by sending synthetic mouse and key events through QTest to
 * the main QWindow, so that Qt does the hit testing, and answers the script's questions by reading
 * the widgets. Points on the design surface or on a button are mapped to main window coordinates
 * first. The constructor sets hooks on the main window and an event filter on the application, so
 * a QApplication must exist and the main window must outlive this object. Failures come back as
 * false or as a TMenuChoice, or are thrown as EScriptError when the window is not shown or no
 * picture can be taken.
 */
#include "QtScriptedWindow.h"

#include "DesignSurface.h"
#include "MainWindow.h"
#include "QtWidgetSet.h"
#include "ScriptError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest/QTest>

#include <cstdlib>
#include <filesystem>

namespace Host {

namespace {

// The explicit length keeps zero bytes inside the string and needs no terminator.
QString QtText(const std::string& Bytes) {
    return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
}

std::string QtBytes(const QString& Text) {
    return Text.toUtf8().toStdString();
}

// A menu's or an entry's text as a person reads it: without the accelerator's '&'.
QString Plain(QString Text) {
    // Text is a copy, so the action keeps its own text. Every '&' goes: "&Save" gives "Save", and
    // a doubled "&&" vanishes as well.
    return Text.remove(QLatin1Char('&'));
}

// Starts from no modifier and adds one flag for each key held, so Shift with Ctrl gives both
// flags.
Qt::KeyboardModifiers QtModifiers(TModifierKeys Keys) {
    Qt::KeyboardModifiers Out;
    if (Keys.Shift)
        Out |= Qt::ShiftModifier;
    if (Keys.Ctrl)
        Out |= Qt::ControlModifier;
    if (Keys.Alt)
        Out |= Qt::AltModifier;
    return Out;
}

Qt::Key QtKey(const TKeyPress& Press) {
    switch (Press.Key) {
    case TScriptKey::skCharacter:
        // Digits sort below 'A' in ASCII, which tells the two ranges apart: 'C' gives Key_A + 2
        // and '7' gives Key_0 + 7. Character must be a digit or an upper case letter, since a
        // lower case one would be counted from 'A' and miss the letter keys.
        return Press.Character >= 'A' ? Qt::Key(Qt::Key_A + (Press.Character - 'A'))
                                      : Qt::Key(Qt::Key_0 + (Press.Character - '0'));
    case TScriptKey::skFunction:
        // Function counts from 1, so 5 gives Key_F1 + 4, which is F5.
        return Qt::Key(Qt::Key_F1 + (Press.Function - 1));
    case TScriptKey::skReturn:
        return Qt::Key_Return;
    case TScriptKey::skEnter:
        return Qt::Key_Enter;
    case TScriptKey::skEscape:
        return Qt::Key_Escape;
    case TScriptKey::skTab:
        return Qt::Key_Tab;
    case TScriptKey::skBackspace:
        return Qt::Key_Backspace;
    case TScriptKey::skDelete:
        return Qt::Key_Delete;
    case TScriptKey::skInsert:
        return Qt::Key_Insert;
    case TScriptKey::skHome:
        return Qt::Key_Home;
    case TScriptKey::skEnd:
        return Qt::Key_End;
    case TScriptKey::skPageUp:
        return Qt::Key_PageUp;
    case TScriptKey::skPageDown:
        return Qt::Key_PageDown;
    case TScriptKey::skLeft:
        return Qt::Key_Left;
    case TScriptKey::skRight:
        return Qt::Key_Right;
    case TScriptKey::skUp:
        return Qt::Key_Up;
    case TScriptKey::skDown:
        return Qt::Key_Down;
    case TScriptKey::skSpace:
        return Qt::Key_Space;
    case TScriptKey::skMenu:
        return Qt::Key_Menu;
    }
    // The switch has no default label, so a compiler can warn when an enumerator is added without
    // a key here.
    return Qt::Key_unknown;
}

// windowHandle is null until the widget has a native window, so acting too early ends in a script
// error and not in a null dereference.
QWindow& MainQWindow(TMainWindow& Window) {
    if (!Window.windowHandle())
        throw EScriptError("the main window is not shown");
    return *Window.windowHandle();
}

// Where Widget's point is in the main window's coordinates.
QPoint InWindow(TMainWindow& Window, QWidget& Widget, QPoint Point) {
    return Widget.mapTo(&Window, Point);
}

} // namespace

// The error hook stays in the main window and holds Out by reference, so Out must live as long as
// that window can show an error.
TQtScriptedWindow::TQtScriptedWindow(TMainWindow& Window, TTranscript& Out) : FWindow(Window) {
    FWindow.AskToSave = [] { return TMainWindow::TSaveAnswer::saDiscard; };
    FWindow.ShowError = [&Out](const QString& Message) { Out.Line("error shown: " + QtBytes(Message)); };
    // A filter on the application object also sees the events of widgets created later, such as a
    // dialog that is yet to open.
    qApp->installEventFilter(this);
}

// Each path returns false, so the event still reaches its receiver: the filter watches and blocks
// nothing.
bool TQtScriptedWindow::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::Show || !OnModalShown)
        return false;
    // Show events come for child widgets and for objects that are no widgets too; a modal
    // top-level widget is what counts as a loop starting.
    auto* Widget = qobject_cast<QWidget*>(Watched);
    if (!Widget || !Widget->isWindow() || !Widget->isModal())
        return false;
    // The widget set reports the modal loops of the forms it shows itself.
    auto* Set = dynamic_cast<TQtWidgetSet*>(&WidgetSet());
    // Windows of the widget set are left out so that one loop is not reported twice. If the widget
    // set is of another kind, the cast gives null and the window is reported from here.
    if (!Set || !Set->ShowsWindow(Widget))
        OnModalShown();
    return false;
}

TDesigner& TQtScriptedWindow::Designer() {
    return FWindow.Designer();
}

// Goes through the pages in order and clicks the first button whose tool tip equals ClassName
// exactly; false means that no page has one.
bool TQtScriptedWindow::ClickPalette(const std::string& ClassName) {
    QTabWidget& Tabs = *FWindow.PaletteTabs();
    for (int Page = 0; Page < Tabs.count(); ++Page)
        for (QToolButton* Button : Tabs.widget(Page)->findChildren<QToolButton*>())
            if (Button->toolTip() == QtText(ClassName)) {
                Tabs.setCurrentIndex(Page);
                // The page change must take effect before the click, which goes to a point of the
                // main window and would otherwise hit the page shown before.
                QApplication::processEvents();
                QTest::mouseClick(&MainQWindow(FWindow), Qt::LeftButton, {},
                                  InWindow(FWindow, *Button, Button->rect().center()));
                return true;
            }
    return false;
}

void TQtScriptedWindow::Press(int X, int Y, TModifierKeys Keys) {
    QTest::mouseClick(&MainQWindow(FWindow), Qt::LeftButton, QtModifiers(Keys),
                      InWindow(FWindow, *FWindow.DesignSurface(), QPoint(X, Y)));
}

bool TQtScriptedWindow::RightClick(TComponent& Component, const std::string& Entry) {
    QPoint At =
        InWindow(FWindow, *FWindow.DesignSurface(), FWindow.IconRect(Component).topLeft() + IconBox.center());
    // The menu runs its own loop inside the press; the entry is chosen once it is up.
    bool Chosen = false;
    // Armed before the press: once the menu is open, mousePress does not return, and nothing else
    // here would choose an entry or close the menu.
    QTimer::singleShot(50, this, [&Chosen, Wanted = QtText(Entry)] {
        auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!Menu)
            return;
        for (QAction* Action : Menu->actions())
            if (!Action->isSeparator() && Plain(Action->text()) == Wanted) {
                Chosen = true;
                // Return triggers the menu's active action, so the wanted entry has to be made
                // active first.
                Menu->setActiveAction(Action);
                QTest::keyClick(Menu, Qt::Key_Return);
                return;
            }
        // With no matching entry the menu is closed, so that its loop ends, the press returns and
        // the result is false.
        Menu->close();
    });
    QTest::mousePress(&MainQWindow(FWindow), Qt::RightButton, {}, At);
    QTest::mouseRelease(&MainQWindow(FWindow), Qt::RightButton, {}, At);
    return Chosen;
}

void TQtScriptedWindow::Drag(TComponent& Component, int DX, int DY, TModifierKeys Keys) {
    QPoint Delta(DX, DY);
    Qt::KeyboardModifiers Mods = QtModifiers(Keys);
    QWindow& W = MainQWindow(FWindow);
    QPoint From =
        InWindow(FWindow, *FWindow.DesignSurface(), FWindow.IconRect(Component).topLeft() + QPoint(5, 5));
    // The move goes in two steps, through the midpoint. With an icon at 40,60 and a delta of
    // 10,-4, the press is at 45,65 on the surface, the moves go to 50,63 and 55,61, and the
    // release is at 55,61.
    QTest::mousePress(&W, Qt::LeftButton, Mods, From);
    QTest::mouseMove(&W, From + Delta / 2);
    QTest::mouseMove(&W, From + Delta);
    QTest::mouseRelease(&W, Qt::LeftButton, Mods, From + Delta);
}

void TQtScriptedWindow::Key(const TKeyPress& Press) {
    // The focused window comes first, so keys reach an open dialog; the main window is used when
    // no window of the application has the focus.
    QWindow* Target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : &MainQWindow(FWindow);
    QTest::keyClick(Target, QtKey(Press), QtModifiers(Press.Modifiers));
}

// Entry is matched as a prefix and the first match wins, so "Save" also finds "Save As..." if that
// comes first. EntryShown is written just for a disabled entry.
TMenuChoice TQtScriptedWindow::Menu(const std::string& Menu, const std::string& Entry,
                                    std::string& EntryShown) {
    for (QAction* Top : FWindow.menuBar()->actions()) {
        if (!Top->menu() || Plain(Top->text()) != QtText(Menu))
            continue;
        // The menu is not popped up, so the signal is sent by hand for slots that update the
        // entries before they are shown.
        emit Top->menu()->aboutToShow();
        for (QAction* Action : Top->menu()->actions())
            if (!Action->isSeparator() && Plain(Action->text()).startsWith(QtText(Entry))) {
                if (!Action->isEnabled()) {
                    EntryShown = QtBytes(Plain(Action->text()));
                    return TMenuChoice::mcDisabled;
                }
                // A person cannot reach the menu bar of a window that a modal dialog blocks.
                if (QWidget* Modal = QApplication::activeModalWidget(); !Modal || Modal == &FWindow)
                    Action->trigger();
                // The result is the same when a modal dialog kept the entry from being triggered.
                return TMenuChoice::mcTriggered;
            }
        return TMenuChoice::mcNoEntry;
    }
    return TMenuChoice::mcNoMenu;
}

void TQtScriptedWindow::Minimise() {
    // As a person asks the window manager to: the request goes to it, which decides.
    QWidget* Target = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &FWindow;
    Target->showMinimized();
}

void TQtScriptedWindow::Snap(const std::string& FileName) {
    // The X server's own picture of the screen (Xvfb -fbdir), which shows what the window manager
    // and every popup look like; CR_FRAMEBUFFER names its file.
    const char* FrameBuffer = std::getenv("CR_FRAMEBUFFER");
    if (!FrameBuffer || !*FrameBuffer)
        throw EScriptError("snap needs CR_FRAMEBUFFER, the X server's frame buffer file (Xvfb -fbdir)");
    // Lets pending repaints go out before the picture is copied.
    QApplication::processEvents();
    // With an error code, copy_file reports a failed copy here, and the script gets it as an
    // EScriptError with its reason.
    std::error_code Error;
    std::filesystem::copy_file(FrameBuffer, FileName, std::filesystem::copy_options::overwrite_existing,
                               Error);
    if (Error)
        throw EScriptError("cannot copy the frame buffer to \"" + FileName + "\": " + Error.message());
}

TPoint TQtScriptedWindow::IconPlace(TComponent& Component) {
    QRect R = FWindow.IconRect(Component);
    return TPoint{R.x(), R.y()};
}

bool TQtScriptedWindow::IconSelected(TComponent& Component) {
    return FWindow.IsSelected(Component);
}

std::string TQtScriptedWindow::Title() {
    return QtBytes(FWindow.windowTitle());
}

TClass TQtScriptedWindow::PendingClass() {
    return FWindow.PendingClass();
}

// The main window is listed even while hidden, the others when visible or minimised. The order is
// that of topLevelWidgets, which Qt leaves open.
std::vector<TShownWindow> TQtScriptedWindow::Windows() {
    std::vector<TShownWindow> Shown;
    for (QWidget* W : QApplication::topLevelWidgets())
        if (W == &FWindow || W->isVisible() || W->isMinimized())
            Shown.push_back({QtBytes(W->windowTitle()), W == &FWindow, W->isMinimized(),
                             W == QApplication::activeModalWidget()});
    return Shown;
}

// With this object as the timer's context, Then is dropped if the object is destroyed before the
// time is up.
void TQtScriptedWindow::Later(int Milliseconds, std::function<void()> Then) {
    QTimer::singleShot(Milliseconds, this, std::move(Then));
}

void TQtScriptedWindow::Close(int Status) {
    FWindow.close();
    // Closing the window does not carry a status, so the event loop is ended explicitly with this
    // one.
    QApplication::exit(Status);
}

} // namespace Host
