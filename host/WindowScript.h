// gui --script: a script run against the main window, the same on every front end. Its lines are
// those of `designhost run`, carried out on the window's own designer, plus the window's commands,
// which act as a person's mouse and keys do, through the window system's input path (so that a modal
// dialog blocks them as it blocks a person), and print what the window shows. The language, its
// errors and its transcript live here; what the commands need of a window is TScriptedWindow, which
// each front end implements over its toolkit.
#pragma once

#include "ScriptKeys.h"
#include "ScriptSession.h"
#include "Transcript.h"

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Host {

// What the answer of a menu entry was.
enum class TMenuChoice { mcTriggered, mcNoMenu, mcNoEntry, mcDisabled };

// A top-level window as `windows` lists it.
struct TShownWindow {
    std::string Title;
    bool Main = false;
    bool Minimised = false;
    bool Modal = false; // the modal dialog that blocks the others
};

// What a script's window commands need of a main window. The input methods act as a person's mouse
// and keys through the window system: they return once the input is on its way, and the window has
// handled it by the time the next line runs (the front end's Later runs after the input that is
// waiting). A failure that is the front end's own (no display, a file that cannot be written) is an
// EScriptError with its cause.
class TScriptedWindow {
public:
    virtual ~TScriptedWindow() = default;

    // Set by the script: a front end whose widget set does not tell the session that a dialog or
    // message box is about to run its modal loop calls it when it shows one.
    std::function<void()> OnModalShown;

    virtual TDesigner& Designer() = 0;

    // Clicks the palette button of the class of that name (its tool tip); false when there is none.
    virtual bool ClickPalette(const std::string& ClassName) = 0;
    // A left click at (X, Y) of the design surface, whose origin is the form's client area's.
    virtual void Press(int X, int Y, TModifierKeys Keys) = 0;
    // A right-click on the component's icon, then a click on the context menu's entry of that text (as
    // a person reads it, without the accelerator's &); false when the menu has no such entry, and the
    // menu is closed then.
    virtual bool RightClick(TComponent& Component, const std::string& Entry) = 0;
    // A left-button drag of the component's icon by (DX, DY), from a point inside its box.
    virtual void Drag(TComponent& Component, int DX, int DY, TModifierKeys Keys) = 0;
    // A press and release of Key on the window that has the keyboard focus.
    virtual void Key(const TKeyPress& Key) = 0;
    // The entry of the menu bar's menu Menu whose text starts with Entry. Disabled names the entry as
    // shown, in EntryShown.
    virtual TMenuChoice Menu(const std::string& Menu, const std::string& Entry, std::string& EntryShown) = 0;
    // Asks the window system to minimise the modal dialog, else the main window, as a person does.
    virtual void Minimise() = 0;
    // Saves a picture of what a person sees in FileName.
    virtual void Snap(const std::string& FileName) = 0;

    // What the window shows: an icon's top-left corner on the design surface and whether it shows as
    // selected, the main window's title, the class of the palette button that is down (null: none),
    // the top-level windows that are shown or minimised.
    virtual TPoint IconPlace(TComponent& Component) = 0;
    virtual bool IconSelected(TComponent& Component) = 0;
    virtual std::string Title() = 0;
    virtual TClass PendingClass() = 0;
    virtual std::vector<TShownWindow> Windows() = 0;

    // Runs Then from the event loop, Milliseconds from now, once the input and the other events
    // waiting now have been handled; from a modal dialog's loop as well.
    virtual void Later(int Milliseconds, std::function<void()> Then) = 0;
    // Closes the main window and ends the application's event loop with Status.
    virtual void Close(int Status) = 0;
};

class TWindowScript {
public:
    TWindowScript(TScriptedWindow& Window, std::istream& Script, TTranscript& Out);
    ~TWindowScript();
    TWindowScript(const TWindowScript&) = delete;
    TWindowScript& operator=(const TWindowScript&) = delete;

    // Runs the script from the event loop, one line each time control returns to it, so that a line
    // that opens a modal dialog leaves the lines after it to run inside that dialog's loop. When the
    // script ends (or a line fails: "error: line N: cause"), every dialog is cancelled and the
    // window is closed with the script's status.
    void Start();
    int Status() const { return FStatus; }

    // The window's commands, as README lists them.
    struct TCommand {
        const char* Name;
        const char* Usage;
        size_t MinArgs;
        size_t MaxArgs;
        void (TWindowScript::*Run)(const std::vector<std::string>& Args);
    };

private:
    static const TCommand CommandTable[];

    void Step();
    void Finish(int Status);
    // The window command of the line, its arguments counted; null for a line of run's language.
    const TCommand* WindowCommand(const TScriptSession::TLine& Line);
    TComponent& Component(const std::string& Name);

    void Palette(const std::vector<std::string>& Args);
    void Press(const std::vector<std::string>& Args);
    void RightClick(const std::vector<std::string>& Args);
    void Drag(const std::vector<std::string>& Args);
    void Key(const std::vector<std::string>& Args);
    void Menu(const std::vector<std::string>& Args);
    void Icons(const std::vector<std::string>& Args);
    void Title(const std::vector<std::string>& Args);
    void Pending(const std::vector<std::string>& Args);
    void Wait(const std::vector<std::string>& Args);
    void Minimise(const std::vector<std::string>& Args);
    void Windows(const std::vector<std::string>& Args);
    void Snap(const std::vector<std::string>& Args);

    TScriptedWindow& FWindow;
    TTranscript& FOut;
    std::unique_ptr<TScriptSession> FSession;
    int FStatus = 0;
    bool FDone = false;
    // The milliseconds before the next line: a person's pace, which a window manager needs to
    // answer what a line asked of it.
    int FPace = 0;
    // The window command that is running, the innermost one while a dialog it opened runs lines.
    struct TRunningCommand {
        bool NextScheduled = false;
    };
    TRunningCommand* FRunning = nullptr;
};

} // namespace Host
