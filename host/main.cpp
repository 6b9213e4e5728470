// designhost: the IDE stand-in that loads a design-time package so that a person, or a script, can
// use it. See README.md for the command line and the script language.
#include "Codecs.h"
#include "DesignPackage.h"
#include "HostPaths.h"
#include "InfoReport.h"
#include "QtBridge.h"
#include "ScriptSession.h"
#include "SessionWidgets.h"
#include "Transcript.h"

#include "Windows.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Host;

const char* const Usage =
    "usage:\n"
    "  designhost info     [PACKAGE]\n"
    "  designhost resource [PACKAGE] TYPE NAME      (TYPE: RCDATA, BITMAP or STRING)\n"
    "  designhost run      [PACKAGE] SCRIPT|-\n"
    "  designhost gui      [PACKAGE] [FORMFILE] [--screenshot FILE | --script SCRIPT|-]\n"
    "                      (FORMFILE: a .dfm file)\n"
    "PACKAGE defaults to Cr208vd120.bpl beside designhost.";

// Marks a mistake in the command line, which main answers with the usage text and exit code 2
// instead of 1.
class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A package named on the command line is a file: a bare name means the one in the current folder,
// never one the dynamic loader would look for on its search path.
std::string PackageArgument(const std::vector<std::string>& Args, size_t PositionalCount, size_t Required) {
    // Required is the number of arguments without the package, so an equal count means it was left
    // out. For "resource" that is 2: two arguments select the default package, and with three
    // Args[0] is the package. Callers check the count first.
    if (PositionalCount == Required)
        return DefaultPackagePath();
    const std::string& Name = Args[0];
    // A bare "My.bpl" becomes "./My.bpl"; a name that has a folder is used as it is.
    return NamesItsFolder(Name) ? Name : "./" + Name;
}

int Info(const std::vector<std::string>& Args, TTranscript& Out) {
    if (Args.size() > 1)
        throw EUsage("info takes at most one argument");
    std::string File = PackageArgument(Args, Args.size(), 0);
    TDesignPackage Package(File);
    WriteInfoReport(Package, Out);
    return 0;
}

int Resource(const std::vector<std::string>& Args, TTranscript& Out) {
    if (Args.size() < 2 || Args.size() > 3)
        throw EUsage("resource takes [PACKAGE] TYPE NAME");
    std::string File = PackageArgument(Args, Args.size(), 2);
    // Type and name are counted from the end, so they are found with or without a package in
    // front: of three arguments they are 1 and 2.
    std::string Type = Args[Args.size() - 2];
    const std::string& Name = Args[Args.size() - 1];
    // Lets "bitmap" match RT_BITMAP. The usage error below still shows the type as it was typed.
    Type = Cr::Codec::AsciiUpper(Type);
    if (Type != RT_RCDATA && Type != RT_BITMAP && Type != RT_STRING)
        throw EUsage("unknown resource type " + Args[Args.size() - 2] + " (RCDATA, BITMAP or STRING)");
    TDesignPackage Package(File, TDesignPackage::TLoadMode::lmResourcesOnly);
    auto Data = FindResourceData(Package.Module(), Name, Type);
    if (!Data) {
        // Goes to the error stream, so output redirected to a file gets no text in place of the
        // data.
        Out.Error("error: " + File + " has no " + Type + " resource named " + Name);
        return 1;
    }
    Out.Bytes(Data->data(), Data->size());
    return 0;
}

// Opens the script named on the command line into File, unless it is "-" (standard input); false
// once it has said why it cannot.
bool OpenScript(const std::string& ScriptName, std::ifstream& File, TTranscript& Out) {
    if (ScriptName == "-")
        return true;
    // A folder opens as a stream that fails at its first read; it is no script.
    std::error_code Ignored;
    if (std::filesystem::is_directory(FilePath(ScriptName), Ignored)) {
        Out.Error("error: cannot open script " + ScriptName + ": " + std::strerror(EISDIR));
        return false;
    }
    // As bytes, like standard input: Windows's text mode would end the script at a Ctrl-Z byte.
    File.open(FilePath(ScriptName), std::ios::binary);
    if (!File) {
        Out.Error("error: cannot open script " + ScriptName + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

int Run(const std::vector<std::string>& Args, TTranscript& Out) {
    if (Args.empty() || Args.size() > 2)
        throw EUsage("run takes [PACKAGE] SCRIPT|-");
    std::string File = PackageArgument(Args, Args.size(), 1);
    const std::string& ScriptName = Args.back();
    std::ifstream ScriptFile;
    if (!OpenScript(ScriptName, ScriptFile, Out))
        return 1;
    TDesignPackage Package(File);
    TQtSessionScope Qt;
    TSessionWidgets Widgets;
    TScriptSession Session(ScriptName == "-" ? std::cin : ScriptFile, Out);
    return Session.Run();
}

int Gui(const std::vector<std::string>& Args, TTranscript& Out) {
    std::vector<std::string> Positional;
    TMainWindowOptions Options;
    // A form file is told from a package by its extension, in any letter case.
    auto IsFormFile = [](const std::string& Name) {
        return Name.size() > 4 && Cr::Codec::AsciiUpper(Name.substr(Name.size() - 4)) == ".DFM";
    };
    std::optional<std::string> ScriptName;
    for (size_t I = 0; I < Args.size(); ++I) {
        if (Args[I] == "--script") {
            if (I + 1 >= Args.size())
                throw EUsage("--script needs a file name, or - for standard input");
            ScriptName = Args[++I];
        } else if (Args[I] == "--screenshot") {
            if (I + 1 >= Args.size())
                throw EUsage("--screenshot needs a file name");
            Options.ScreenshotFile = Args[++I];
        } else if (IsFormFile(Args[I])) {
            if (Options.FormFile)
                throw EUsage("gui takes at most one form file");
            Options.FormFile = Args[I];
        } else {
            Positional.push_back(Args[I]);
        }
    }
    if (Positional.size() > 1)
        throw EUsage("gui takes at most one package");
    if (!MainWindowAvailable())
        throw std::runtime_error("this designhost was built without Qt (CR_WITH_QT=OFF); use info or run");
    if (ScriptName && Options.ScreenshotFile)
        throw EUsage("gui takes --script or --screenshot, not both");
    std::string File = PackageArgument(Positional, Positional.size(), 0);
    std::ifstream ScriptFile;
    if (ScriptName) {
        if (!OpenScript(*ScriptName, ScriptFile, Out))
            return 1;
        Options.Script = *ScriptName == "-" ? static_cast<std::istream*>(&std::cin) : &ScriptFile;
        Options.Out = &Out;
    }
    TDesignPackage Package(File);
    return RunMainWindow(Package, Options);
}

} // namespace

int main(int argc, char** argv) {
    UseBinaryStandardStreams();
    TTranscript Out;
    std::vector<std::string> Args;
    try {
        Args = CommandLineArguments(argc, argv);
    } catch (const std::exception& E) {
        Out.Error(std::string("error: ") + E.what());
        return 1;
    }
    if (Args.empty()) {
        Out.Error(Usage);
        return 2;
    }
    std::string Command = Args[0];
    Args.erase(Args.begin());
    if (Command == "--help" || Command == "-h" || Command == "help") {
        Out.Line(Usage);
        return 0;
    }
    try {
        if (Command == "info")
            return Info(Args, Out);
        if (Command == "resource")
            return Resource(Args, Out);
        if (Command == "run")
            return Run(Args, Out);
        if (Command == "gui")
            return Gui(Args, Out);
        throw EUsage("unknown command " + Command);
    } catch (const EUsage& E) {
        Out.Error(std::string("designhost: ") + E.what() + "\n" + Usage);
        return 2;
    } catch (const Exception& E) {
        Out.Error("error: " + UnicodeToUtf8(E.Message()));
        return 1;
    } catch (const std::exception& E) {
        Out.Error(std::string("error: ") + E.what());
        return 1;
    }
}
