/*
 * Plays a script against a main window from inside that window's event loop. Each Step reads one
 * line, runs it as a window command from the table or hands it to the session, and queues the next
 * Step instead of looping, so that a modal dialog's own loop can carry the script on. FRunning and
 * its NextScheduled flag keep a single chain of steps going across such nested loops. A script
 * error or the end of the script leads to Finish, which cancels the open dialogs before it closes
 * the window.
 */
#include "WindowScript.h"

#include "PropertyText.h"
#include "ScriptError.h"

#include <algorithm>
#include <utility>

namespace Host {

namespace {

// Reads modifiers from index From to the end. Order and repeats do not matter, and no arguments
// left means no modifier held.
TModifierKeys ModifierArguments(const std::vector<std::string>& Args, size_t From) {
    TModifierKeys Keys;
    for (size_t I = From; I < Args.size(); ++I) {
        if (Args[I] == "shift")
            Keys.Shift = true;
        else if (Args[I] == "ctrl")
            Keys.Ctrl = true;
        else if (Args[I] == "alt")
            Keys.Alt = true;
        else
            throw EScriptError("unknown modifier \"" + Args[I] + "\" (shift, ctrl, alt)");
    }
    return Keys;
}

int WindowNumber(const std::string& Text, const char* What) {
    return static_cast<int>(TScriptSession::ParseInteger(Text, What));
}

} // namespace

// WindowCommand checks the argument counts before a handler runs, so the handlers index Args
// without checking. The counts leave out the command's name: press takes two coordinates and up to
// three modifiers, hence 2 to 5.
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

// The session works on the window's own designer, so session lines and window commands act on the
// same form and selection. The callbacks capture this object, which must therefore outlive them.
TWindowScript::TWindowScript(TScriptedWindow& Window, std::istream& Script, TTranscript& Out)
    : FWindow(Window), FOut(Out),
      FSession(std::make_unique<TScriptSession>(Script, Out, &Window.Designer())) {
    // A window command that opens a dialog (a menu entry, a context menu's verb) is still running
    // while the dialog is up: the next line is due in the dialog's loop.
    FSession->OnDialogOpening = [this] {
        // With no window command running there is nothing to do, since Step has queued the next
        // line before dispatching. The flag makes a second notice for the same command harmless.
        if (FRunning && !FRunning->NextScheduled) {
            FRunning->NextScheduled = true;
            FWindow.Later(0, [this] { Step(); });
        }
    };
    FWindow.OnModalShown = FSession->OnDialogOpening;
}

TWindowScript::~TWindowScript() = default;

void TWindowScript::Start() {
    FWindow.Later(0, [this] { Step(); });
}

void TWindowScript::Step() {
    // Dispatched lines queue their successor first, so a step can still arrive after an error has
    // ended the script; it must not read on.
    if (FDone)
        return;
    try {
        TScriptSession::TLine Line;
        if (!FSession->NextLine(Line)) {
            if (TCustomForm* Open = Screen->ActiveForm())
                // A message box's form has no name: its caption names it as a person sees it.
                throw EScriptError("the script ended while dialog " +
                                   (Open->Name().empty() ? QuoteBytes(UnicodeToUtf8(Open->Caption()))
                                                         : UnicodeToUtf8(Open->Name())) +
                                   " is open");
            Finish(0);
            return;
        }
        // A pause lasts for one line only: "wait 500" sets this to 500 for the step queued after
        // it, and the next line starts from 0 again.
        FPace = 0;
        if (const TCommand* Command = WindowCommand(Line)) {
            TRunningCommand Running;
            // Window commands nest when a dialog opened by one runs further steps in its loop. The
            // destructor puts the outer command back even when the handler throws, so FRunning
            // never points at a Running that has gone out of scope.
            struct TScope {
                TRunningCommand*& Slot;
                TRunningCommand* Outer;
                ~TScope() { Slot = Outer; }
            } Scope{FRunning, std::exchange(FRunning, &Running)};
            std::vector<std::string> Args(Line.Args.begin() + 1, Line.Args.end());
            (this->*Command->Run)(Args);
            // If a dialog opened meanwhile, its notice has already queued a step; a second one
            // here would start a parallel chain reading the same script.
            if (!Running.NextScheduled)
                FWindow.Later(FPace, [this] { Step(); });
        } else {
            // The next line is due before this one runs: if this one opens a modal dialog, the next
            // ones run in the dialog's loop.
            FWindow.Later(0, [this] { Step(); });
            FSession->Dispatch(Line, Screen->ActiveForm());
        }
    } catch (const EScriptError& E) {
        FOut.Error("error: line " + std::to_string(FSession->LineNumber()) + ": " + E.Text());
        Finish(1);
    }
}

// The first status stays: an error raised while the dialogs unwind cannot replace it.
void TWindowScript::Finish(int Status) {
    if (!FDone) {
        FDone = true;
        FStatus = Status;
    }
    // Every open dialog is cancelled, innermost first; the main loop ends once none is left.
    if (TCustomForm* Open = Screen->ActiveForm()) {
        // One dialog is cancelled per pass. Queuing the next pass lets this dialog's loop return
        // before the one beneath it is looked at.
        Open->SetModalResult(mrCancel);
        FWindow.Later(0, [this] { Finish(FStatus); });
        return;
    }
    FWindow.Close(FStatus);
}

// Null is no error here: Step then passes the line to the session. A name found in this table is
// therefore never seen by the session. Args[0] exists because NextLine skips empty lines.
const TWindowScript::TCommand* TWindowScript::WindowCommand(const TScriptSession::TLine& Line) {
    const std::string& Name = Line.Args[0];
    for (const TCommand& Command : CommandTable)
        if (Name == Command.Name) {
            TScriptSession::CheckArgumentCount(Name, Command.Usage, Command.MinArgs, Command.MaxArgs,
                                               Line.Args.size() - 1);
            return &Command;
        }
    return nullptr;
}

// The designer can find the form by name too, but it is refused because the callers work on a
// component's icon.
TComponent& TWindowScript::Component(const std::string& Name) {
    TDesigner& Designer = FWindow.Designer();
    TComponent* Found = Designer.GetComponent(Utf8ToUnicode(Name));
    if (!Found || Found == &Designer.Form())
        throw EScriptError("unknown component \"" + Name + "\" on the design surface");
    return *Found;
}

void TWindowScript::Palette(const std::vector<std::string>& Args) {
    if (!FWindow.ClickPalette(Args[0]))
        throw EScriptError("no palette button for \"" + Args[0] + "\"");
}

void TWindowScript::Press(const std::vector<std::string>& Args) {
    FWindow.Press(WindowNumber(Args[0], "X"), WindowNumber(Args[1], "Y"), ModifierArguments(Args, 2));
}

void TWindowScript::RightClick(const std::vector<std::string>& Args) {
    if (!FWindow.RightClick(Component(Args[0]), Args[1]))
        throw EScriptError("the context menu of " + Args[0] + " has no entry \"" + Args[1] + "\"");
}

void TWindowScript::Drag(const std::vector<std::string>& Args) {
    TComponent& Target = Component(Args[0]);
    FWindow.Drag(Target, WindowNumber(Args[1], "DX"), WindowNumber(Args[2], "DY"),
                 ModifierArguments(Args, 3));
}

void TWindowScript::Key(const std::vector<std::string>& Args) {
    std::optional<TKeyPress> Press = ParseKeyPress(Args[0]);
    if (!Press)
        throw EScriptError("\"" + Args[0] + "\" is no key (Ctrl+Z, Shift+Right, Del, ...)");
    FWindow.Key(*Press);
}

void TWindowScript::Menu(const std::vector<std::string>& Args) {
    // The window fills this in, and it is used only to name a disabled entry in the error.
    std::string Shown;
    switch (FWindow.Menu(Args[0], Args[1], Shown)) {
    case TMenuChoice::mcTriggered:
        return;
    case TMenuChoice::mcNoMenu:
        throw EScriptError("no menu \"" + Args[0] + "\"");
    case TMenuChoice::mcNoEntry:
        throw EScriptError("the " + Args[0] + " menu has no entry \"" + Args[1] + "\"");
    case TMenuChoice::mcDisabled:
        throw EScriptError("the entry \"" + Shown + "\" is disabled");
    }
}

void TWindowScript::Icons(const std::vector<std::string>&) {
    TForm& Form = FWindow.Designer().Form();
    for (Integer I = 0; I < Form.ComponentCount(); ++I) {
        TComponent& C = *Form.Components(I);
        // Place and selection are asked of the window, not the designer, so a line such as "icon
        // Button1 at 16,24 selected" reports the window's own view.
        const TPoint At = FWindow.IconPlace(C);
        FOut.Line("icon " + UnicodeToUtf8(C.Name()) + " at " + std::to_string(At.X) + "," +
                  std::to_string(At.Y) + (FWindow.IconSelected(C) ? " selected" : ""));
    }
}

void TWindowScript::Title(const std::vector<std::string>&) {
    FOut.Line("title " + FWindow.Title());
}

void TWindowScript::Pending(const std::vector<std::string>&) {
    TClass Class = FWindow.PendingClass();
    FOut.Line("pending " + (Class ? std::string(Class->ClassName()) : std::string("none")));
}

void TWindowScript::Wait(const std::vector<std::string>& Args) {
    // Nothing blocks here: Step uses the value as the delay of the next step, so the window's loop
    // keeps running meanwhile. A negative number counts as 0.
    FPace = std::max(0, WindowNumber(Args[0], "MILLISECONDS"));
}

void TWindowScript::Minimise(const std::vector<std::string>&) {
    FWindow.Minimise();
}

void TWindowScript::Windows(const std::vector<std::string>&) {
    // The main window first, then the others by title: the toolkits keep their windows in no order
    // that both share.
    std::vector<TShownWindow> Shown = FWindow.Windows();
    std::stable_sort(Shown.begin(), Shown.end(), [](const TShownWindow& A, const TShownWindow& B) {
        // Titles are compared only between windows with the same Main flag, and the stable sort
        // leaves windows with equal titles in the order the toolkit gave.
        return A.Main != B.Main ? A.Main : A.Title < B.Title;
    });
    for (const TShownWindow& W : Shown)
        FOut.Line("window \"" + W.Title + "\" " + (W.Minimised ? "minimised" : "normal") +
                  (W.Modal ? " modal" : ""));
}

void TWindowScript::Snap(const std::vector<std::string>& Args) {
    FWindow.Snap(Args[0]);
}

} // namespace Host
