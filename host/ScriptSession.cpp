/*
 * Runs a script against a form designer and writes what happens to a transcript. Run reads a line,
 * Dispatch finds its command in the table, checks the argument count and whether a dialog has to
 * be open, and calls the handler. While a dialog is open, Act takes the next lines from the same
 * stream, so a design command can still be running while later lines are carried out. Both readers
 * share the line number, which is how an error names the right line. A script error ends the run
 * with status 1, while an exception that a package raises inside AsTheIde is reported and the
 * script goes on.
 */
#include "ScriptSession.h"

#include "PropertyText.h"
#include "QtBridge.h"
#include "RecorderScope.h"
#include "ScriptError.h"
#include "ScriptLexer.h"
#include "SessionWidgets.h"
#include "ShellControl.h"
#include "StdCtrls.h"

#include "DesignRegistry.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include <charconv>
#include <limits>

namespace Host {

// Any number of arguments.
constexpr size_t Many = std::numeric_limits<size_t>::max();

// Each row holds the name, the usage text for error messages, the least and greatest argument
// count without the command itself, whether the command needs an open dialog, and the handler.
// Handlers index their arguments without a check, so the least count must cover what they read.
// Names must be unique, because Dispatch would take the last match.
const TScriptSession::TCommand TScriptSession::CommandTable[] = {
    {"drop", "CLASS", 1, 1, false, &TScriptSession::Drop},
    {"verbs", "NAME", 1, 1, false, &TScriptSession::Verbs},
    {"verb", "NAME I", 2, 2, false, &TScriptSession::Verb},
    {"property", "NAME|* PROP", 2, 2, false, &TScriptSession::Property},
    {"edit", "NAME|* PROP", 2, 2, false, &TScriptSession::EditProperty},
    {"set", "NAME|* PROP VALUE", 3, 3, false, &TScriptSession::SetProperty},
    {"screen", "W H", 2, 2, false, &TScriptSession::ScreenSize},
    {"shell", "system|record|fail", 1, 1, false, &TScriptSession::Shell},
    {"delete", "NAME", 1, 1, false, &TScriptSession::Delete},
    {"move", "NAME X Y", 3, 3, false, &TScriptSession::Move},
    {"new", "", 0, 0, false, &TScriptSession::New},
    {"save", "FILE", 1, 1, false, &TScriptSession::Save},
    {"open", "FILE", 1, 1, false, &TScriptSession::Open},
    {"selection", "NAME...", 0, Many, false, &TScriptSession::Selection},
    {"copy", "", 0, 0, false, &TScriptSession::Copy},
    {"cut", "", 0, 0, false, &TScriptSession::Cut},
    {"paste", "[FILE]", 0, 1, false, &TScriptSession::Paste},
    {"undo", "", 0, 0, false, &TScriptSession::Undo},
    {"redo", "", 0, 0, false, &TScriptSession::Redo},
    {"select", "CONTROL TEXT", 2, 2, true, &TScriptSession::Select},
    {"type", "CONTROL TEXT", 2, 2, true, &TScriptSession::Type},
    {"click", "CONTROL", 1, 1, true, &TScriptSession::Click},
    {"mouse", "CONTROL X Y", 3, 3, true, &TScriptSession::Mouse},
    {"show", "CONTROL PROP", 2, 2, true, &TScriptSession::Show},
    {"dump", "", 0, 0, true, &TScriptSession::Dump},
    {"screenshot", "FILE", 1, 1, true, &TScriptSession::Screenshot},
};

std::span<const TScriptSession::TCommand> TScriptSession::Commands() {
    return CommandTable;
}

// A decimal integer with an optional sign, '+' or '-'.
Integer TScriptSession::ParseInteger(const std::string& Text, const char* What) {
    std::string_view Digits = Text;
    // std::from_chars accepts '-' but no '+', so a plus sign is dropped first: "+5" is read as
    // "5". In "+-5" it stays, and the text is refused instead of being read as -5.
    if (Digits.starts_with('+') && !Digits.substr(1).starts_with('-'))
        Digits.remove_prefix(1);
    Integer Value = 0;
    auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value);
    // On overflow std::from_chars still moves past all the digits. An End at the end of the text
    // therefore means a well-formed number that is too large, while a long number followed by
    // letters falls through to the error below.
    if (!Digits.empty() && End == Digits.data() + Digits.size() && Error == std::errc::result_out_of_range)
        throw EScriptError(std::string(What) + " " + QuoteBytes(Text) + " is out of range (" +
                           std::to_string(std::numeric_limits<Integer>::min()) + " to " +
                           std::to_string(std::numeric_limits<Integer>::max()) + ")");
    // A number with something after it, such as "12px", parses without an error code, and only End
    // shows that it stopped at the 'p'.
    if (Digits.empty() || Error != std::errc() || End != Digits.data() + Digits.size())
        throw EScriptError(std::string(What) + " must be an integer, not " + QuoteBytes(Text));
    return Value;
}

void TScriptSession::CheckArgumentCount(const std::string& Name, const char* Usage, size_t MinArgs,
                                        size_t MaxArgs, size_t Given) {
    if (Given >= MinArgs && Given <= MaxArgs)
        return;
    const std::string Min = std::to_string(MinArgs), Max = std::to_string(MaxArgs);
    // Counts 1 and 1 give "1 argument", 3 and 3 give "3 arguments", 0 and 1 give "0 or 1
    // arguments", and a wider range gives "to".
    const std::string Takes = MinArgs == MaxArgs       ? Min + (MinArgs == 1 ? " argument" : " arguments")
                              : MaxArgs == MinArgs + 1 ? Min + " or " + Max + " arguments"
                                                       : Min + " to " + Max + " arguments";
    // A command that takes no arguments has nothing to show as usage, so the part in brackets is
    // left out.
    throw EScriptError("wrong argument count: " + Name + " takes " + Takes +
                       (MaxArgs ? std::string(" (") + Name + " " + Usage + ")" : "") + ", not " +
                       std::to_string(Given));
}

namespace {

std::string Name(const TComponent& Component) {
    return UnicodeToUtf8(Component.Name());
}

// The control's own refusal (disabled, hidden, read-only, no such item) is the script's fault.
template <class F> void UserAction(F&& Action) {
    // Only EUserAction is turned into a script error. Whatever else the action raises passes
    // through here and through Dispatch to the caller of Act.
    try {
        Action();
    } catch (const EUserAction& E) {
        throw EScriptError(UnicodeToUtf8(E.Message()));
    }
}

} // namespace

// Everything the session changes in the platform for its lifetime: the headless widget set's hooks,
// the application's exception handler and the shell's mode and sink.
class TScriptSession::THooks : public TObject {
public:
    // The recorders and the shell sink are made while the members are being initialised, and their
    // lambdas keep this object's address.
    THooks(TTranscript& Out, std::function<void()>& OnDialogOpening)
        : FOut(Out), FOnDialogOpening(OnDialogOpening), FRecorders(Recorders()),
          FShell(ShellMode(), ShellRecorder()) {}
    // A copy would carry lambdas that still point at the first object, hence no copying.
    THooks(const THooks&) = delete;
    THooks& operator=(const THooks&) = delete;

    // The IDE reports an exception by its class and message.
    void ApplicationException(TObject* /*Sender*/, const Exception& E) {
        FOut.Line("exception " + std::string(E.ClassName()) + ": " + UnicodeToUtf8(E.Message()));
    }

private:
    TRecorders Recorders() {
        TRecorders R;
        R.OnShowMessage = [this](const UnicodeString& Text) {
            // The transcript line comes before the callback, so what the callback writes follows
            // the message it belongs to. The same order holds for a modal dialog below.
            FOut.Line("message " + QuoteText(Text));
            DialogOpening();
        };
        R.OnModalBegin = [this](TCustomForm& Form) {
            FOut.Line("dialog " + Name(Form) + " opened");
            DialogOpening();
        };
        R.OnModalEnd = [this](TCustomForm& Form, TModalResult Result) {
            FOut.Line("dialog " + Name(Form) + " closed, modal result " + std::to_string(Result));
        };
        R.OnException = TExceptionEvent::Bind<&THooks::ApplicationException>(this);
        return R;
    }
    TShellSink ShellRecorder() {
        return [this](const TShellCall& Call) {
            FOut.Line("shell " + UnicodeToUtf8(Call.Operation) + " " + QuoteText(Call.File) + " " +
                      QuoteText(Call.Parameters) + " " + QuoteText(Call.Directory) + " " +
                      std::to_string(Call.ShowCmd));
        };
    }

    void DialogOpening() {
        // The reference is tested at each call, so a callback that the session's owner sets or
        // replaces after construction is the one used. An empty one is skipped.
        if (FOnDialogOpening)
            FOnDialogOpening();
    }

    // The two references stand before the scopes because members are built in declaration order,
    // and the hooks installed by the scopes use both.
    TTranscript& FOut;
    std::function<void()>& FOnDialogOpening;
    // The shell's mode stays what it was until a "shell" command changes it; the scope puts back the
    // mode and the sink that were set before the session.
    TRecorderScope FRecorders;
    TShellModeScope FShell;
};

// A designer is created only when the caller passes none. FOwnDesigner thus also records who owns
// it, and the destructor goes by that.
TScriptSession::TScriptSession(std::istream& Script, TTranscript& Out, TDesigner* Designer)
    : FScript(Script), FOut(Out), FOwnDesigner(Designer ? nullptr : std::make_unique<TDesigner>()),
      FDesigner(Designer ? *Designer : *FOwnDesigner), FHooks(Create<THooks>(Out, OnDialogOpening)) {}

// The hooks are a member and outlive this body, so a message shown while the components are being
// cleared still reaches the transcript.
TScriptSession::~TScriptSession() {
    // The dropped components are the package's classes: they go before the package does. Another's
    // designer is its owner's to clear.
    if (FOwnDesigner)
        FDesigner.Clear();
}

int TScriptSession::Run() {
    // Makes this session the headless user until Run returns, so that Act supplies the actions
    // while a dialog is open.
    THeadlessUserScope User(*this);
    try {
        TLine Line;
        while (NextLine(Line))
            Dispatch(Line, nullptr);
    } catch (const EScriptError& E) {
        // FLineNumber is the line read last, also when Act read it inside a dialog. An error there
        // is thus reported with the dialog's line, not with that of the design command that opened
        // it.
        FOut.Error("error: line " + std::to_string(FLineNumber) + ": " + E.Text());
        return 1;
    }
    return 0;
}

// Carries out one line per call. The end of the script is normal in Run but an error here, because
// nothing would be left to close the dialog. Failures leave by exception, so the result is true
// whenever it returns.
bool TScriptSession::Act(TCustomForm& Form) {
    TLine Line;
    if (!NextLine(Line))
        throw EScriptError("the script ended while dialog " + Name(Form) + " is open");
    Dispatch(Line, &Form);
    return true;
}

namespace {

// A script line may carry a long text (a pass phrase to type), but a script that is no text, such as
// a device of endless zero bytes, must not take all of memory before its first line ends.
constexpr size_t MaxScriptLineBytes = size_t{64} << 20;

// std::getline, bounded: false at the end of the script (or a read error, which leaves the stream
// bad); a longer line is a script error.
bool ReadScriptLine(std::istream& Script, std::string& Text) {
    Text.clear();
    char Piece[1 << 16];
    for (;;) {
        // This form of get stores at most one byte less than the buffer, adds a NUL and leaves the
        // line end in the stream.
        Script.get(Piece, sizeof Piece, '\n');
        // gcount gives the number of bytes read, so NUL bytes within the line are kept instead of
        // cutting it short.
        Text.append(Piece, static_cast<size_t>(Script.gcount()));
        // The limit is tested after each piece, so the text can pass it by less than one buffer
        // before the error is raised.
        if (Text.size() > MaxScriptLineBytes)
            throw EScriptError("the line is longer than " + std::to_string(MaxScriptLineBytes >> 20) +
                               " MiB");
        if (Script.bad())
            return false;
        // A last line without a line end still counts as a line. With nothing collected, the
        // script is over.
        if (Script.eof())
            return !Text.empty();
        // An empty piece sets failbit: the line end is next.
        if (Script.fail())
            Script.clear();
        // The piece ended either at a line end or because the buffer was full. A line of 70000
        // bytes comes as 65535 and then 4465 bytes, and only after the second is the line end
        // next.
        if (Script.peek() == '\n') {
            Script.get();
            return true;
        }
    }
}

} // namespace

// Gives the next line that holds a command, passing over empty and comment-only lines, which still
// count. Run and Act both read through here and so continue where the other stopped.
bool TScriptSession::NextLine(TLine& Line) {
    std::string Text;
    // The number counts before the line is read, so that a line too long to read is named.
    while ((++FLineNumber, ReadScriptLine(FScript, Text))) {
        Line.Number = FLineNumber;
        // An editor may start a UTF-8 file with a byte-order mark; it is no part of the first command.
        if (FLineNumber == 1 && Text.starts_with("\xEF\xBB\xBF"))
            Text.erase(0, 3);
        Line.Args = TokenizeScriptLine(Text);
        if (!Line.Args.empty())
            return true;
    }
    // A read error ends the reading as the end of the file does; the script has not ended, and the
    // line that could not be read is the one named.
    if (FScript.bad())
        throw EScriptError("cannot read the script");
    // Takes back the count for the line that was not there. After a script of three lines the
    // number goes from 4 to 3, so an error about the script's end names its last line.
    --FLineNumber;
    return false;
}

void TScriptSession::Dispatch(const TLine& Line, TCustomForm* Dialog) {
    // This local hides the function of the same name, which is why the message below calls it as
    // Host::Name.
    const std::string& Name = Line.Args[0];
    const TCommand* Command = nullptr;
    for (const TCommand& C : Commands())
        if (Name == C.Name)
            Command = &C;
    if (!Command)
        throw EScriptError("unknown command " + QuoteBytes(Name));
    CheckArgumentCount(Name, Command->Usage, Command->MinArgs, Command->MaxArgs, Line.Args.size() - 1);
    if (Command->OnDialog && !Dialog)
        throw EScriptError(Name + " acts on a dialog, and no dialog is open");
    if (!Command->OnDialog && Dialog)
        throw EScriptError(Name + " is a design command, and dialog " + Host::Name(*Dialog) + " is open");
    // Set anew for each line. The checks above ensure that it is not null for a dialog command, so
    // those handlers use it without a test. An action that opens another dialog lets nested lines
    // change it, so a handler must read it before such an action.
    FDialog = Dialog;
    // Leaves out the command name, so that Args[0] is the first argument in the handlers.
    std::vector<std::string> Args(Line.Args.begin() + 1, Line.Args.end());
    (this->*Command->Run)(Args);
}

// Runs package code for a design command and sorts what it raises. EScriptError must be caught
// first: it is a std::exception too, and the last handler would report it as the package's and let
// the script go on. Lines run by Act inside a dialog raise it through here as well.
template <class F> void TScriptSession::AsTheIde(F&& Body) {
    try {
        Body();
    } catch (const EScriptError&) {
        throw;
    } catch (const EDesignRefusal& E) {
        // The designer's own refusal is the script's fault, not the package's.
        throw EScriptError(UnicodeToUtf8(E.Message()));
    } catch (const std::exception& E) {
        ReportException(E);
    }
}

void TScriptSession::ReportException(const std::exception& E) {
    // A platform exception goes through the application's handler, which the hooks have pointed at
    // ApplicationException, so it appears as "exception Class: message". Other C++ exceptions
    // carry no such class name and are written directly.
    if (auto* Ex = dynamic_cast<const Exception*>(&E))
        Application->HandleException(*Ex);
    else
        FOut.Line(std::string("exception: ") + E.what());
}

TComponent& TScriptSession::DesignComponent(const std::string& Name) {
    TComponent* Component = FDesigner.GetComponent(Utf8ToUnicode(Name));
    if (!Component)
        throw EScriptError("unknown component " + QuoteBytes(Name) + " on " + Host::Name(FDesigner.Form()));
    return *Component;
}

TControl& TScriptSession::DialogControl(const std::string& Name) {
    UnicodeString Wanted = Utf8ToUnicode(Name);
    // The dialog's own name stands for the form itself and is compared without regard to case.
    if (SameText(Wanted, FDialog->Name()))
        return *FDialog;
    // The cast also gives null for a component that is no control, so a non-visual component is
    // reported as missing, like an unknown name.
    auto* Control = dynamic_cast<TControl*>(FDialog->FindComponent(Wanted));
    if (!Control)
        throw EScriptError("dialog " + Host::Name(*FDialog) + " has no control " + QuoteBytes(Name));
    return *Control;
}

// Design commands

void TScriptSession::Drop(const std::vector<std::string>& Args) {
    // The class is looked up outside AsTheIde, as a wrong name is the script's error. What the
    // component raises while being dropped is the package's, and then no "dropped" line is
    // written.
    TClass Class = Palette().FindComponentClass(Args[0]);
    if (!Class)
        throw EScriptError("unknown palette class " + QuoteBytes(Args[0]));
    AsTheIde([&] { FOut.Line("dropped " + Name(*FDesigner.Drop(Class))); });
}

void TScriptSession::Verbs(const std::vector<std::string>& Args) {
    TComponent& Component = DesignComponent(Args[0]);
    AsTheIde([&] {
        TOwned<TComponentEditor> Editor = GetComponentEditor(&Component, &FDesigner);
        // The numbers printed run from 0 to Count - 1 and are the indexes that the "verb" command
        // takes.
        Integer Count = Editor->GetVerbCount();
        for (Integer I = 0; I < Count; ++I)
            FOut.Line("verb " + std::to_string(I) + ": " + UnicodeToUtf8(Editor->GetVerb(I)));
    });
}

void TScriptSession::Verb(const std::vector<std::string>& Args) {
    TComponent& Component = DesignComponent(Args[0]);
    // The index goes to the editor as it is, also outside 0 .. GetVerbCount() - 1, where the IDE
    // offers no menu item: a script can then check how the editor treats it.
    Integer Index = ParseInteger(Args[1], "the verb index");
    AsTheIde([&] {
        TOwned<TComponentEditor> Editor = GetComponentEditor(&Component, &FDesigner);
        // A verb that opens a modal dialog does not return until the dialog closes, and the script
        // lines in between run through Act.
        Editor->ExecuteVerb(Index);
    });
}

TScriptSession::TPropertyTarget TScriptSession::PropertyTarget(const std::string& Who) {
    // The list returned is never empty: either it holds the one named component, or an empty
    // selection has raised an error. Callers rely on this when they take the front element.
    if (Who != "*")
        return {{&DesignComponent(Who)}, Who};
    if (FDesigner.Selection().empty())
        throw EScriptError("\"*\" stands for the selection, and nothing is selected");
    return {FDesigner.Selection(), Who};
}

TInspectorRow TScriptSession::InspectorRow(const TPropertyTarget& Target, const std::string& Path) {
    return FDesigner.InspectorRow(std::span<TComponent* const>(Target.Components), Path);
}

void TScriptSession::Property(const std::vector<std::string>& Args) {
    TPropertyTarget Target = PropertyTarget(Args[0]);
    // An unknown property is a script error; what the editors themselves raise is the package's.
    AsTheIde([&] {
        TInspectorRow Row = InspectorRow(Target, Args[1]);
        // The label is "*" for a selection and otherwise the component's own name. The path is the
        // one the row reports, not the argument as typed.
        std::string Prefix =
            (Target.Label == "*" ? Target.Label : Name(*Target.Components.front())) + "." + Row.Path();
        UnicodeString Value = Row.Value();
        FOut.Line(Prefix + " = " + QuoteText(Value));
        FOut.Line(Prefix + " attributes = " + HexText(Row.Attributes().Bits(), 4));
    });
}

void TScriptSession::EditProperty(const std::vector<std::string>& Args) {
    TPropertyTarget Target = PropertyTarget(Args[0]);
    AsTheIde([&] { FDesigner.EditRow(InspectorRow(Target, Args[1])); });
}

void TScriptSession::SetProperty(const std::vector<std::string>& Args) {
    TPropertyTarget Target = PropertyTarget(Args[0]);
    AsTheIde([&] {
        TInspectorRow Row = InspectorRow(Target, Args[1]);
        UnicodeString Value = Utf8ToUnicode(Args[2]);
        // Only a name that can be typed gets the special message below. A refusal for another row
        // is turned into a script error by AsTheIde.
        if (!Row.IsName() || !Row.CanType()) {
            FDesigner.SetRowValue(Row, Value);
            return;
        }
        try {
            FDesigner.SetRowValue(Row, Value);
        } catch (const EDesignRefusal& E) {
            // This is already a script error, so AsTheIde passes it on unchanged with both the old
            // and the wanted name in it.
            throw EScriptError("cannot rename " + Name(*Target.Components.front()) + " to " +
                               QuoteBytes(Args[2]) + ": " + UnicodeToUtf8(E.Message()));
        }
    });
}

void TScriptSession::ScreenSize(const std::vector<std::string>& Args) {
    Integer Width = ParseInteger(Args[0], "the screen width");
    Integer Height = ParseInteger(Args[1], "the screen height");
    // Both numbers are parsed and checked before either is set, so a bad height leaves the width
    // as it was. Zero is accepted.
    if (Width < 0 || Height < 0)
        throw EScriptError("the screen size cannot be negative");
    Screen->SetWidth(Width);
    Screen->SetHeight(Height);
}

void TScriptSession::Shell(const std::vector<std::string>& Args) {
    // The mode words are matched exactly, so "Record" is an unknown mode.
    if (Args[0] == "system")
        SetShellMode(TShellMode::smSystem);
    else if (Args[0] == "record")
        SetShellMode(TShellMode::smRecord);
    else if (Args[0] == "fail")
        SetShellMode(TShellMode::smFail);
    else
        throw EScriptError("unknown shell mode " + QuoteBytes(Args[0]) + " (system, record or fail)");
}

void TScriptSession::Delete(const std::vector<std::string>& Args) {
    TComponent& Component = DesignComponent(Args[0]);
    // The name is copied now because the component must not be used once the designer has deleted
    // it.
    std::string Deleted = Name(Component);
    try {
        FDesigner.Delete(Component);
    } catch (const EDesignError& E) {
        throw EScriptError("cannot delete " + Deleted + ": " + UnicodeToUtf8(E.Message()));
    }
    FOut.Line("deleted " + Deleted);
}

void TScriptSession::Move(const std::vector<std::string>& Args) {
    TComponent& Component = DesignComponent(Args[0]);
    Integer X = ParseInteger(Args[1], "X");
    Integer Y = ParseInteger(Args[2], "Y");
    try {
        FDesigner.Move(Component, X, Y);
    } catch (const EDesignError& E) {
        throw EScriptError("cannot move " + Name(Component) + ": " + UnicodeToUtf8(E.Message()));
    }
    // The coordinates printed are those asked for, not a position read back from the component.
    FOut.Line("moved " + Name(Component) + " to " + std::to_string(X) + "," + std::to_string(Y));
}

void TScriptSession::New(const std::vector<std::string>& /*Args*/) {
    FDesigner.New();
    FOut.Line("new form " + Name(FDesigner.Form()));
}

void TScriptSession::Save(const std::vector<std::string>& Args) {
    try {
        FDesigner.Save(Args[0]);
    } catch (const Exception& E) {
        throw EScriptError("cannot save " + QuoteBytes(Args[0]) + ": " + UnicodeToUtf8(E.Message()));
    }
    FOut.Line("saved " + QuoteBytes(Args[0]));
}

void TScriptSession::Open(const std::vector<std::string>& Args) {
    try {
        FDesigner.Open(Args[0]);
    } catch (const Exception& E) {
        throw EScriptError("cannot open " + QuoteBytes(Args[0]) + ": " + UnicodeToUtf8(E.Message()));
    }
    TForm& Form = FDesigner.Form();
    FOut.Line("opened " + QuoteBytes(Args[0]) + ": form " + Name(Form) + ", " +
              std::to_string(Form.ComponentCount()) +
              (Form.ComponentCount() == 1 ? " component" : " components"));
    // Lists the components in the order the form holds them, one indented line each, after the
    // line with their count.
    for (Integer I = 0; I < Form.ComponentCount(); ++I) {
        const TComponent& Component = *Form.Components(I);
        TPoint At = DesignPosition(Component);
        FOut.Line("  " + Name(Component) + " " + std::string(Component.ClassName()) + " at " +
                  std::to_string(At.X) + "," + std::to_string(At.Y));
    }
}

namespace {

// The names of components, blank-separated, or "nothing".
std::string NameList(std::span<TComponent* const> Components) {
    std::string Out;
    for (const TComponent* Component : Components)
        Out += (Out.empty() ? "" : " ") + Name(*Component);
    return Out.empty() ? "nothing" : Out;
}

} // namespace

void TScriptSession::Selection(const std::vector<std::string>& Args) {
    std::vector<TComponent*> Components;
    // All names are looked up before the designer is called, so one unknown name leaves the
    // selection untouched. Without arguments the designer gets an empty list.
    for (const std::string& Arg : Args)
        Components.push_back(&DesignComponent(Arg));
    try {
        FDesigner.Select(Components);
    } catch (const EDesignRefusal& E) {
        throw EScriptError("cannot select " + NameList(Components) + ": " + UnicodeToUtf8(E.Message()));
    }
    // Reports the selection as the designer now holds it, not the arguments.
    FOut.Line("selected " + NameList(FDesigner.Selection()));
}

void TScriptSession::Copy(const std::vector<std::string>& /*Args*/) {
    try {
        // FClipboard is the session's own text. When the copy fails the assignment does not
        // happen, and the former content stays available to "paste".
        FClipboard = FDesigner.CopySelection();
    } catch (const Exception& E) {
        throw EScriptError("cannot copy: " + UnicodeToUtf8(E.Message()));
    }
    FOut.Line("copied " + NameList(FDesigner.Selection()));
}

void TScriptSession::Cut(const std::vector<std::string>& /*Args*/) {
    // The names are collected before the cut, which removes the components they are read from.
    std::string Names = NameList(FDesigner.Selection());
    try {
        FClipboard = FDesigner.CutSelection();
    } catch (const Exception& E) {
        throw EScriptError("cannot cut: " + UnicodeToUtf8(E.Message()));
    }
    FOut.Line("cut " + Names);
}

void TScriptSession::Paste(const std::vector<std::string>& Args) {
    // A file named in the arguments replaces this local copy only, so a later "paste" without a
    // file still gives what was last copied or cut.
    std::string Text = FClipboard;
    std::string Source = "clipboard";
    if (!Args.empty()) {
        Source = Args[0];
        try {
            Text = ReadFormFile(Args[0]);
        } catch (const Exception& E) {
            throw EScriptError("cannot paste " + QuoteBytes(Args[0]) + ": " + UnicodeToUtf8(E.Message()));
        }
    } else if (Text.empty()) {
        // Reached only without a file name, so pasting from a file works with an empty clipboard.
        throw EScriptError("cannot paste: the clipboard is empty");
    }
    std::vector<TComponent*> Pasted;
    try {
        Pasted = FDesigner.Paste(Text, Source);
    } catch (const Exception& E) {
        throw EScriptError("cannot paste: " + UnicodeToUtf8(E.Message()));
    }
    FOut.Line("pasted " + NameList(Pasted));
}

void TScriptSession::Undo(const std::vector<std::string>& /*Args*/) {
    // The step is named before it is undone, because afterwards UndoName speaks of the step before
    // it. An empty name means that there is no step.
    std::string Step = FDesigner.UndoName();
    if (Step.empty())
        throw EScriptError("nothing to undo");
    try {
        FDesigner.Undo();
    } catch (const Exception& E) {
        throw EScriptError("cannot undo " + Step + ": " + UnicodeToUtf8(E.Message()));
    }
    FOut.Line("undone " + Step);
}

void TScriptSession::Redo(const std::vector<std::string>& /*Args*/) {
    // Read before the call for the same reason as in Undo: redoing the step moves on to the next
    // one.
    std::string Step = FDesigner.RedoName();
    if (Step.empty())
        throw EScriptError("nothing to redo");
    try {
        FDesigner.Redo();
    } catch (const Exception& E) {
        throw EScriptError("cannot redo " + Step + ": " + UnicodeToUtf8(E.Message()));
    }
    FOut.Line("redone " + Step);
}

// Dialog commands

void TScriptSession::Select(const std::vector<std::string>& Args) {
    auto* Combo = dynamic_cast<TComboBox*>(&DialogControl(Args[0]));
    if (!Combo)
        throw EScriptError(EscapeBytes(Args[0]) + " is no drop-down list");
    UnicodeString Text = Utf8ToUnicode(Args[1]);
    bool Listed = false;
    // The item must equal the whole text; part of an item does not count. Checking here lets the
    // error name both the item and the list.
    for (Integer I = 0; I < Combo->Items()->Count(); ++I)
        Listed = Listed || Combo->Items()->Get(I) == Text;
    if (!Listed)
        throw EScriptError("no item " + QuoteBytes(Args[1]) + " in " + Name(*Combo));
    UserAction([&] { SessionSelect(*Combo, Text); });
}

void TScriptSession::Type(const std::vector<std::string>& Args) {
    TControl& Control = DialogControl(Args[0]);
    UnicodeString Text = Utf8ToUnicode(Args[1]);
    // Text can go into an edit control or into a combo box that has an edit box. A combo box with
    // a plain list is refused, and "select" serves for that.
    if (dynamic_cast<TEdit*>(&Control))
        UserAction([&] { SessionType(Control, Text); });
    else if (auto* Combo = dynamic_cast<TComboBox*>(&Control); Combo && Combo->HasEditBox())
        UserAction([&] { SessionType(Control, Text); });
    else
        throw EScriptError(EscapeBytes(Args[0]) + " is no edit box");
}

void TScriptSession::Click(const std::vector<std::string>& Args) {
    TControl& Control = DialogControl(Args[0]);
    UserAction([&] { SessionClick(Control); });
}

void TScriptSession::Mouse(const std::vector<std::string>& Args) {
    TControl& Control = DialogControl(Args[0]);
    Integer X = ParseInteger(Args[1], "X");
    Integer Y = ParseInteger(Args[2], "Y");
    // The coordinates are passed on without a range check here.
    UserAction([&] { SessionMouse(Control, X, Y); });
}

void TScriptSession::Show(const std::vector<std::string>& Args) {
    // "Screen" is tested before the dialog's controls, so a control with exactly this name cannot
    // be shown by this command.
    if (Args[0] == "Screen") {
        // The screen object publishes nothing; a script sees the three properties a dialog uses.
        Integer Value = 0;
        if (Args[1] == "Cursor")
            Value = Screen->Cursor();
        else if (Args[1] == "Width")
            Value = Screen->Width();
        else if (Args[1] == "Height")
            Value = Screen->Height();
        else
            throw EScriptError("Screen has no property " + EscapeBytes(Args[1]) +
                               " (Cursor, Width or Height)");
        FOut.Line("Screen." + Args[1] + " = " + std::to_string(Value));
        return;
    }
    TControl& Control = DialogControl(Args[0]);
    TPropertyRef Ref = ResolveProperty(&Control, Args[1]);
    FOut.Line(Name(Control) + "." + Args[1] + " = " + FormatProperty(Ref));
}

void TScriptSession::Dump(const std::vector<std::string>& /*Args*/) {
    // The form comes first, then those of its components that are controls, in the form's
    // component order and not by parent. Non-visual components are passed over.
    DumpControl(*FDialog);
    for (Integer I = 0; I < FDialog->ComponentCount(); ++I)
        if (auto* Control = dynamic_cast<TControl*>(FDialog->Components(I)))
            DumpControl(*Control);
}

void TScriptSession::DumpControl(const TControl& Control) {
    // The properties a person sees or acts on, each printed where the control's class publishes it.
    static const char* const Shown[] = {
        "Caption", "Text",  "SimpleText", "Items",      "ItemIndex", "Style",       "ReadOnly", "Enabled",
        "Visible", "Color", "Font.Color", "Font.Style", "Default",   "ModalResult", "Shape",
    };
    const bool IsForm = &Control == FDialog;
    std::string Line = IsForm ? "" : "  ";
    Line += Control.Name().empty() ? "(unnamed)" : Name(Control);
    Line += " " + std::string(Control.ClassName());
    // The parent is named only when it is not the dialog itself, so a control without "in" sits
    // directly on the form.
    if (!IsForm && Control.Parent() && Control.Parent() != FDialog)
        Line += " in " + UnicodeToUtf8(Control.Parent()->DisplayName());
    // Where a widget set shows the control in a window of its own, the bounds and the text are the
    // window's, so that a dump shows what a person sees.
    const std::optional<TShownState> Window = ShownState(Control);
    const TShownState Bounds =
        Window ? *Window : TShownState{Control.Left(), Control.Top(), Control.Width(), Control.Height(), {}};
    Line += " " + std::to_string(Bounds.Left) + "," + std::to_string(Bounds.Top) + "," +
            std::to_string(Bounds.Width) + "," + std::to_string(Bounds.Height);
    if (IsForm)
        Line +=
            " client " + std::to_string(Control.ClientWidth()) + "x" + std::to_string(Control.ClientHeight());
    bool HasCaption = false;
    for (const char* Prop : Shown) {
        std::string_view P = Prop;
        // A control with a caption does not get its text printed too. This works only because
        // "Caption" stands before "Text" in the list above.
        if (P == "Text" && HasCaption)
            continue;
        // Only the first part of a path is looked up in the class: "Font.Color" asks for "Font".
        // Without a dot, find gives npos and the whole name is used.
        std::string_view First = P.substr(0, P.find('.'));
        if (!GetPropInfo(Control.ClassType(), First))
            continue;
        HasCaption = HasCaption || P == "Caption";
        // The window's text takes the place of the property only where the window reports one.
        // Otherwise the property's value is printed below.
        if ((P == "Caption" || P == "Text") && Window && Window->Text) {
            Line += " " + std::string(P) + "=" + QuoteText(*Window->Text);
            continue;
        }
        // ResolveProperty takes a non-const control, hence the cast; the reference is only used to
        // format the value.
        TPropertyRef Ref = ResolveProperty(const_cast<TControl*>(&Control), P);
        Line += " " + std::string(P) + "=" + FormatProperty(Ref);
    }
    FOut.Line(Line);
}

void TScriptSession::Screenshot(const std::vector<std::string>& Args) {
    try {
        // The session's widget set gets the first try. When it returns false, the Qt bridge draws
        // the form, and its exception when Qt is not built in becomes a script error below.
        if (!SaveSessionScreenshot(*FDialog, Args[0]))
            SaveFormScreenshot(*FDialog, Args[0]);
    } catch (const std::exception& E) {
        throw EScriptError("cannot save a screenshot of " + Name(*FDialog) + " to " + QuoteBytes(Args[0]) +
                           ": " + E.what());
    }
}

} // namespace Host
