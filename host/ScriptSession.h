// The run command: a scripted, headless design session. The script's lines are design commands on
// the design form until one of them opens a modal dialog; from then on the session is the headless
// widget set's user, and each line is one action on the innermost open dialog, until it closes.
#pragma once

#include "Designer.h"
#include "HeadlessWidgetSet.h"
#include "Transcript.h"

#include <functional>
#include <istream>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Host {

class TScriptSession : public THeadlessUser {
public:
    // Script is read line by line as the session goes, so that standard input can drive it. The
    // session has a designer of its own, or works on Designer, which a window owns and shows.
    TScriptSession(std::istream& Script, TTranscript& Out, TDesigner* Designer = nullptr);
    ~TScriptSession() override;
    TScriptSession(const TScriptSession&) = delete;
    TScriptSession& operator=(const TScriptSession&) = delete;

    // Runs the script to its end. Returns 0, or 1 after a script error, which has been reported as
    // "error: line N: cause" on the error stream.
    int Run();

    // One line of the script on the open dialog.
    bool Act(TCustomForm& Form) override;

    struct TLine {
        int Number = 0;
        std::vector<std::string> Args; // the command and its arguments
    };

    // One command of the script language. A design command runs with no dialog open; a dialog
    // command runs on the innermost open dialog.
    struct TCommand {
        const char* Name;
        const char* Usage; // the arguments, as the error messages and README name them
        size_t MinArgs;    // arguments after the command's name: from MinArgs to MaxArgs
        size_t MaxArgs;
        bool OnDialog;
        void (TScriptSession::*Run)(const std::vector<std::string>& Args);
    };

    // The command table, in the order README lists it.
    static std::span<const TCommand> Commands();

    // The script one line at a time, for a front end that runs it from its own event loop: the next
    // line that is not empty (false at the end), then the line on Dialog (null for a design
    // command). A script error raises EScriptError; LineNumber is the last line read.
    bool NextLine(TLine& Line);
    void Dispatch(const TLine& Line, TCustomForm* Dialog);
    int LineNumber() const { return FLineNumber; }
    // Called when a dialog or a message box is about to run its modal loop, whoever opened it.
    std::function<void()> OnDialogOpening;

    // What every script command checks of its arguments, with the errors' texts: an integer (What
    // names it), and the number of arguments after the command's Name.
    static Integer ParseInteger(const std::string& Text, const char* What);
    static void CheckArgumentCount(const std::string& Name, const char* Usage, size_t MinArgs, size_t MaxArgs,
                                   size_t Given);

private:
    static const TCommand CommandTable[];

    // Design commands.
    void Drop(const std::vector<std::string>& Args);
    void Verbs(const std::vector<std::string>& Args);
    void Verb(const std::vector<std::string>& Args);
    void Property(const std::vector<std::string>& Args);
    void EditProperty(const std::vector<std::string>& Args);
    void SetProperty(const std::vector<std::string>& Args);
    void ScreenSize(const std::vector<std::string>& Args);
    void Shell(const std::vector<std::string>& Args);
    void Delete(const std::vector<std::string>& Args);
    void Move(const std::vector<std::string>& Args);
    void New(const std::vector<std::string>& Args);
    void Save(const std::vector<std::string>& Args);
    void Open(const std::vector<std::string>& Args);
    void Selection(const std::vector<std::string>& Args);
    void Copy(const std::vector<std::string>& Args);
    void Cut(const std::vector<std::string>& Args);
    void Paste(const std::vector<std::string>& Args);
    void Undo(const std::vector<std::string>& Args);
    void Redo(const std::vector<std::string>& Args);
    // Dialog commands.
    void Select(const std::vector<std::string>& Args);
    void Type(const std::vector<std::string>& Args);
    void Click(const std::vector<std::string>& Args);
    void Mouse(const std::vector<std::string>& Args);
    void Show(const std::vector<std::string>& Args);
    void Dump(const std::vector<std::string>& Args);
    void Screenshot(const std::vector<std::string>& Args);

    // Runs package code as the IDE does: an exception the package lets through is reported as the
    // IDE reports it and the session goes on; a script error passes.
    template <class F> void AsTheIde(F&& Body);
    void ReportException(const std::exception& E);

    TComponent& DesignComponent(const std::string& Name);
    TControl& DialogControl(const std::string& Name);
    // What a property command reaches: the named component, or for "*" the selected components,
    // whose common rows the inspector shows. Label names them in the transcript.
    struct TPropertyTarget {
        std::vector<TComponent*> Components;
        std::string Label;
    };
    TPropertyTarget PropertyTarget(const std::string& Who);
    // The inspector's row of a property path (Font.Color) of the target's components.
    TInspectorRow InspectorRow(const TPropertyTarget& Target, const std::string& Path);
    void DumpControl(const TControl& Control);

    std::istream& FScript;
    TTranscript& FOut;
    std::unique_ptr<TDesigner> FOwnDesigner; // null when the session works on another's
    TDesigner& FDesigner;
    // What copy and cut put on the session's clipboard, for paste.
    std::string FClipboard;
    TCustomForm* FDialog = nullptr; // the dialog the current line acts on
    int FLineNumber = 0;            // the last line read
    class THooks;
    TOwned<THooks> FHooks;
};

} // namespace Host
