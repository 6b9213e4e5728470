// gui --script: a script run against the main window. Its lines are those of `designhost run`,
// carried out on the window's own designer, plus the window's commands, which act as a person's
// mouse and keys do, through the window system's input path (so that a modal dialog blocks them as
// it blocks a person).
#pragma once

#include "ScriptSession.h"
#include "Transcript.h"

#include <QObject>

#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace Host {

class TMainWindow;

class TWindowScript : public QObject {
public:
    TWindowScript(TMainWindow& Window, std::istream& Script, TTranscript& Out);
    ~TWindowScript() override;

    // Runs the script from the event loop, one line each time control returns to it, so that a line
    // that opens a modal dialog leaves the lines after it to run inside that dialog's loop. When the
    // script ends (or a line fails: "error: line N: cause"), every dialog is cancelled and the
    // application's event loop ends with Status.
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
    bool RunWindowCommand(const TScriptSession::TLine& Line);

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

    TMainWindow& FWindow;
    TTranscript& FOut;
    std::unique_ptr<TScriptSession> FSession;
    int FStatus = 0;
    bool FDone = false;
    // The milliseconds before the next line: a person's pace, which a window manager needs to
    // answer what a line asked of it.
    int FPace = 0;
};

} // namespace Host
