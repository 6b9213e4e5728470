/*
 * Runs a script against the main window one line at a time, driven by zero or short timers in the
 * Qt event loop. Start queues the first Step; each Step reads a line from the session, tries it in
 * the table of window commands, and otherwise hands it to the session, which works on the window's
 * own designer. FPace carries the delay to the next line, while FDone and FStatus hold the
 * outcome. A failed command throws EScriptError, which Step writes with its line number before
 * Finish cancels open dialogs, closes the window and ends the event loop.
 */
#include "WindowScript.h"

#include "DesignSurface.h"
#include "MainWindow.h"
#include "QtWidgetSet.h"
#include "ScriptError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace Host {

namespace {

// Built from pointer and length, so an empty argument or one with a zero byte inside converts
// whole.
QString Text(const std::string& Bytes) {
    return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
}

std::string Bytes(const QString& Text) {
    return Text.toUtf8().toStdString();
}

// A menu's or an entry's text as a person reads it: without the accelerator's '&'.
QString Plain(QString Text) {
    return Text.remove(QLatin1Char('&'));
}

// The whole text must be a decimal integer that fits an int. "-12" is read, while "", "12px", "+5"
// and a number out of range are refused, with What naming the argument in the message.
int Number(const std::string& Text, const char* What) {
    int Value = 0;
    auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // from_chars stops without an error at the first character it cannot use, so the end is
    // checked as well: for "12px" it stops at 'p'.
    if (Error != std::errc() || End != Text.data() + Text.size())
        throw EScriptError(std::string(What) + " must be an integer, not \"" + Text + "\"");
    return Value;
}

// Reads the words from index From to the end; the names are case sensitive and repeating one
// changes nothing. For "drag Button1 8 0 shift ctrl", From is 3 and both flags are set.
Qt::KeyboardModifiers Modifiers(const std::vector<std::string>& Args, size_t From) {
    Qt::KeyboardModifiers Out;
    for (size_t I = From; I < Args.size(); ++I) {
        if (Args[I] == "shift")
            Out |= Qt::ShiftModifier;
        else if (Args[I] == "ctrl")
            Out |= Qt::ControlModifier;
        else if (Args[I] == "alt")
            Out |= Qt::AltModifier;
        else
            throw EScriptError("unknown modifier \"" + Args[I] + "\" (shift, ctrl, alt)");
    }
    return Out;
}

} // namespace

// The two numbers are the fewest and the most arguments, not counting the command's name: press
// takes X and Y and up to three modifiers, hence 2 to 5. The usage text appears in the message for
// a wrong count. A name that is not listed here goes to the session.
const TWindowScript::TCommand TWindowScript::CommandTable[] = {
    {"palette", "CLASS", 1, 1, &TWindowScript::Palette},
    {"press", "X Y [shift|ctrl|alt...]", 2, 5, &TWindowScript::Press},
    {"rightclick", "NAME ENTRY", 2, 2, &TWindowScript::RightClick},
    {"drag", "NAME DX DY [shift|ctrl|alt...]", 3, 6, &TWindowScript::Drag},
    {"key", "KEYS", 1, 1, &TWindowScript::Key},
    {"menu", "MENU ENTRY", 2, 2, &TWindowScript::Menu},
    {"icons", "", 0, 0, &TWindowScript::Icons},
    {"title", "", 0, 0, &TWindowScript::Title},
    {"pending", "", 0, 0, &TWindowScript::Pending},
    {"wait", "MILLISECONDS", 1, 1, &TWindowScript::Wait},
    {"minimise", "", 0, 0, &TWindowScript::Minimise},
    {"windows", "", 0, 0, &TWindowScript::Windows},
    {"snap", "FILE", 1, 1, &TWindowScript::Snap},
};

TWindowScript::TWindowScript(TMainWindow& Window, std::istream& Script, TTranscript& Out)
    : FWindow(Window), FOut(Out),
      FSession(std::make_unique<TScriptSession>(Script, Out, &Window.Designer())) {
    // The script answers no question the window would ask a person: unsaved changes are dropped
    // when the window closes at the end.
    FWindow.AskToSave = [] { return TMainWindow::TSaveAnswer::saDiscard; };
    // The hook holds this object, so the window must not show an error after the object is gone.
    FWindow.ShowError = [this](const QString& Message) { FOut.Line("error shown: " + Bytes(Message)); };
}

TWindowScript::~TWindowScript() = default;

void TWindowScript::Start() {
    // The first line runs once the event loop does, so Start can be called before it and returns
    // at once.
    QTimer::singleShot(0, this, [this] { Step(); });
}

// Handles one line and queues the next call, so that the event loop can paint and deliver events
// between lines. It can be entered again from a dialog's loop while an outer call is still inside
// Dispatch.
void TWindowScript::Step() {
    // A step may still be queued when the script has finished; it must not read another line.
    if (FDone)
        return;
    try {
        TScriptSession::TLine Line;
        if (!FSession->NextLine(Line)) {
            // A script may not end inside a dialog: this is reported as an error, so the status is
            // 1, and Finish then cancels the dialog.
            if (TCustomForm* Open = Screen->ActiveForm())
                throw EScriptError("the script ended while dialog " + UnicodeToUtf8(Open->Name()) +
                                   " is open");
            Finish(0);
            return;
        }
        // Reset for each line, so that a wait delays just the line after it.
        FPace = 0;
        if (RunWindowCommand(Line)) {
            QTimer::singleShot(FPace, this, [this] { Step(); });
        } else {
            // The next line is due before this one runs: if this one opens a modal dialog, the next
            // ones run in the dialog's loop.
            QTimer::singleShot(0, this, [this] { Step(); });
            FSession->Dispatch(Line, Screen->ActiveForm());
        }
    } catch (const EScriptError& E) {
        // Caught inside the step that failed, so a script error in a dialog's loop does not pass
        // through the outer calls that opened the dialog.
        FOut.Error("error: line " + std::to_string(FSession->LineNumber()) + ": " + E.Text());
        Finish(1);
    }
}

// Calls itself through a timer until no dialog is open. With two dialogs open after an error, the
// first call stores status 1 and cancels the inner one, a later call cancels the outer one, and
// the last closes the window and exits with 1.
void TWindowScript::Finish(int Status) {
    // The first status stands: later calls find FDone set and cannot replace it.
    if (!FDone) {
        FDone = true;
        FStatus = Status;
    }
    // Every open dialog is cancelled, innermost first; the main loop ends once none is left.
    if (TCustomForm* Open = Screen->ActiveForm()) {
        Open->SetModalResult(mrCancel);
        // The dialog's loop must get control back to end, so the next round is queued and not run
        // here.
        QTimer::singleShot(0, this, [this] { Finish(FStatus); });
        return;
    }
    FWindow.close();
    QApplication::exit(FStatus);
}

// Returns false for a name not in the table, which leaves the line to the session. A wrong count
// or a failing command throws instead. Line must hold at least one word, the command's name.
bool TWindowScript::RunWindowCommand(const TScriptSession::TLine& Line) {
    const std::string& Name = Line.Args[0];
    for (const TCommand& Command : CommandTable) {
        if (Name != Command.Name)
            continue;
        // The name is not counted: "press 5" gives 1, which is below 2, and the message says
        // "press takes 2 to 5 arguments".
        const size_t Given = Line.Args.size() - 1;
        if (Given < Command.MinArgs || Given > Command.MaxArgs)
            throw EScriptError(
                "wrong argument count: " + Name + " takes " + std::to_string(Command.MinArgs) +
                (Command.MinArgs == Command.MaxArgs ? std::string()
                                                    : " to " + std::to_string(Command.MaxArgs)) +
                " arguments (" + Name + " " + Command.Usage + "), not " + std::to_string(Given));
        // Commands get their arguments without the name, so Args[0] is the first argument in each
        // of them.
        std::vector<std::string> Args(Line.Args.begin() + 1, Line.Args.end());
        (this->*Command.Run)(Args);
        return true;
    }
    return false;
}

namespace {

// A native window exists once the widget has been shown; before that there is nothing to send
// events to.
QWindow& MainQWindow(TMainWindow& Window) {
    if (!Window.windowHandle())
        throw EScriptError("the main window is not shown");
    return *Window.windowHandle();
}

// Where Widget's point is in the main window's coordinates.
QPoint InWindow(TMainWindow& Window, QWidget& Widget, QPoint Point) {
    return Widget.mapTo(&Window, Point);
}

// The form itself is refused along with unknown names, since the callers need a component with an
// icon on the surface.
TComponent& Component(TMainWindow& Window, const std::string& Name) {
    TComponent* Found = Window.Designer().GetComponent(Utf8ToUnicode(Name));
    if (!Found || Window.IsForm(*Found))
        throw EScriptError("unknown component \"" + Name + "\" on the design surface");
    return *Found;
}

} // namespace

// The class is matched against the tool tips in full; the first button found is clicked, and none
// at all is a script error.
void TWindowScript::Palette(const std::vector<std::string>& Args) {
    QTabWidget& Tabs = *FWindow.PaletteTabs();
    for (int Page = 0; Page < Tabs.count(); ++Page)
        for (QToolButton* Button : Tabs.widget(Page)->findChildren<QToolButton*>())
            if (Button->toolTip() == Text(Args[0])) {
                Tabs.setCurrentIndex(Page);
                // Without this the button's page might not be in front yet when the click arrives
                // at its place in the main window.
                QApplication::processEvents();
                QTest::mouseClick(&MainQWindow(FWindow), Qt::LeftButton, {},
                                  InWindow(FWindow, *Button, Button->rect().center()));
                return;
            }
    throw EScriptError("no palette button for \"" + Args[0] + "\"");
}

// X and Y count from the design surface's top left corner and are mapped to the main window for
// the click.
void TWindowScript::Press(const std::vector<std::string>& Args) {
    QPoint At(Number(Args[0], "X"), Number(Args[1], "Y"));
    QTest::mouseClick(&MainQWindow(FWindow), Qt::LeftButton, Modifiers(Args, 2),
                      InWindow(FWindow, *FWindow.DesignSurface(), At));
}

void TWindowScript::RightClick(const std::vector<std::string>& Args) {
    TComponent& Target = Component(FWindow, Args[0]);
    QPoint At =
        InWindow(FWindow, *FWindow.DesignSurface(), FWindow.IconRect(Target).topLeft() + IconBox.center());
    // The menu runs its own loop inside the press; the entry is chosen once it is up.
    bool Chosen = false;
    // Step has set FPace to 0 before the command, so the delay is 50 ms. The timer must be started
    // before the press, which returns after the menu has closed.
    QTimer::singleShot(FPace + 50, this, [&Chosen, Entry = Text(Args[1])] {
        auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!Menu)
            return;
        for (QAction* Action : Menu->actions())
            if (!Action->isSeparator() && Plain(Action->text()) == Entry) {
                Chosen = true;
                // The key press acts on the active action, so this has to come before it.
                Menu->setActiveAction(Action);
                QTest::keyClick(Menu, Qt::Key_Return);
                return;
            }
        // Ends the menu's loop when nothing matches; otherwise the press below would not return.
        Menu->close();
    });
    QTest::mousePress(&MainQWindow(FWindow), Qt::RightButton, {}, At);
    QTest::mouseRelease(&MainQWindow(FWindow), Qt::RightButton, {}, At);
    // Chosen is still false both when no menu came up and when the menu lacks the entry, so both
    // give this message.
    if (!Chosen)
        throw EScriptError("the context menu of " + Args[0] + " has no entry \"" + Args[1] + "\"");
}

// All arguments are read before the press, so a bad number or modifier cannot leave the button
// held down.
void TWindowScript::Drag(const std::vector<std::string>& Args) {
    TComponent& Target = Component(FWindow, Args[0]);
    QPoint Delta(Number(Args[1], "DX"), Number(Args[2], "DY"));
    Qt::KeyboardModifiers Mods = Modifiers(Args, 3);
    QWindow& W = MainQWindow(FWindow);
    QPoint From =
        InWindow(FWindow, *FWindow.DesignSurface(), FWindow.IconRect(Target).topLeft() + QPoint(5, 5));
    QTest::mousePress(&W, Qt::LeftButton, Mods, From);
    // The halfway point gives the surface a move before the final one: a delta of 20,10 moves by
    // 10,5 and then by 20,10.
    QTest::mouseMove(&W, From + Delta / 2);
    QTest::mouseMove(&W, From + Delta);
    QTest::mouseRelease(&W, Qt::LeftButton, Mods, From + Delta);
}

void TWindowScript::Key(const std::vector<std::string>& Args) {
    QKeySequence Sequence = QKeySequence::fromString(Text(Args[0]));
    // One key with its modifiers is allowed: "Ctrl+Z" counts 1, while "Ctrl+K, Ctrl+C" is a
    // sequence of 2 and is refused.
    if (Sequence.isEmpty() || Sequence.count() != 1)
        throw EScriptError("\"" + Args[0] + "\" is no key (Ctrl+Z, Shift+Right, Del, ...)");
    QKeyCombination Combination = Sequence[0];
    // A focused dialog gets the key; the main window is the fallback when nothing has the focus.
    QWindow* Target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : &MainQWindow(FWindow);
    QTest::keyClick(Target, Combination.key(), Combination.keyboardModifiers());
}

// The menu's name must match in full, the entry's just from its start, so "Open" finds "Open...".
// The first match decides, even if it is disabled.
void TWindowScript::Menu(const std::vector<std::string>& Args) {
    for (QAction* Top : FWindow.menuBar()->actions()) {
        if (!Top->menu() || Plain(Top->text()) != Text(Args[0]))
            continue;
        // Sent by hand because the menu does not open here, and slots on this signal may set which
        // entries are enabled.
        emit Top->menu()->aboutToShow();
        for (QAction* Action : Top->menu()->actions())
            if (!Action->isSeparator() && Plain(Action->text()).startsWith(Text(Args[1]))) {
                if (!Action->isEnabled())
                    throw EScriptError("the entry \"" + Bytes(Plain(Action->text())) + "\" is disabled");
                Action->trigger();
                return;
            }
        throw EScriptError("the " + Args[0] + " menu has no entry \"" + Args[1] + "\"");
    }
    throw EScriptError("no menu \"" + Args[0] + "\"");
}

// Writes one line for each component in the form's own order, such as "icon Button1 at 40,60
// selected".
void TWindowScript::Icons(const std::vector<std::string>&) {
    TForm& Form = FWindow.Designer().Form();
    for (Integer I = 0; I < Form.ComponentCount(); ++I) {
        TComponent& C = *Form.Components(I);
        QRect R = FWindow.IconRect(C);
        FOut.Line("icon " + UnicodeToUtf8(C.Name()) + " at " + std::to_string(R.x()) + "," +
                  std::to_string(R.y()) + (FWindow.IsSelected(C) ? " selected" : ""));
    }
}

void TWindowScript::Title(const std::vector<std::string>&) {
    FOut.Line("title " + Bytes(FWindow.windowTitle()));
}

void TWindowScript::Pending(const std::vector<std::string>&) {
    // The class is null when none is pending, which is written as "none".
    TClass Class = FWindow.PendingClass();
    FOut.Line("pending " + (Class ? std::string(Class->ClassName()) : std::string("none")));
}

void TWindowScript::Wait(const std::vector<std::string>& Args) {
    // Does not block: it stores the delay that Step uses for the next line, so the event loop goes
    // on meanwhile. A negative number counts as 0.
    FPace = std::max(0, Number(Args[0], "MILLISECONDS"));
}

void TWindowScript::Minimise(const std::vector<std::string>&) {
    // As a person asks the window manager to: the request goes to it, which decides.
    QWidget* Target = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : &FWindow;
    if (!Target)
        throw EScriptError("no window to minimise");
    Target->showMinimized();
}

void TWindowScript::Windows(const std::vector<std::string>&) {
    // The main window first, then the others by title: Qt keeps its top-level windows in no order.
    std::vector<QWidget*> Shown;
    for (QWidget* W : QApplication::topLevelWidgets())
        if (W != &FWindow && (W->isVisible() || W->isMinimized()))
            Shown.push_back(W);
    // Sorting by title keeps the transcript the same from run to run, except among windows with
    // equal titles, whose order is left open.
    std::sort(Shown.begin(), Shown.end(),
              [](QWidget* A, QWidget* B) { return A->windowTitle() < B->windowTitle(); });
    // Added after the sort, so the main window leads whatever its title is, and is listed even
    // when hidden.
    Shown.insert(Shown.begin(), &FWindow);
    for (QWidget* W : Shown)
        FOut.Line("window \"" + Bytes(W->windowTitle()) + "\" " +
                  (W->isMinimized() ? "minimised" : "normal") +
                  (W == QApplication::activeModalWidget() ? " modal" : ""));
}

void TWindowScript::Snap(const std::vector<std::string>& Args) {
    // The X server's own picture of the screen (Xvfb -fbdir), which shows what the window manager
    // and every popup look like; CR_FRAMEBUFFER names its file.
    const char* FrameBuffer = std::getenv("CR_FRAMEBUFFER");
    if (!FrameBuffer || !*FrameBuffer)
        throw EScriptError("snap needs CR_FRAMEBUFFER, the X server's frame buffer file (Xvfb -fbdir)");
    // Pending events are handled first, so that changes made by the line before can be drawn.
    QApplication::processEvents();
    std::error_code Error;
    // An existing file is overwritten, and a failure comes back in Error, so Step can report it
    // with the script's line number.
    std::filesystem::copy_file(FrameBuffer, Args[0], std::filesystem::copy_options::overwrite_existing,
                               Error);
    if (Error)
        throw EScriptError("cannot copy the frame buffer to \"" + Args[0] + "\": " + Error.message());
}

} // namespace Host
