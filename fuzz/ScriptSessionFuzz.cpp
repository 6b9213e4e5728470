// Whole scripted design sessions on the real package, loaded once as designhost loads it. Each input
// is a script; the session runs it to its end or to a script error. Commands that would touch the
// world outside the process (the real shell, files: shell, screenshot, save, open) are left out of
// the script, and the shell records its calls.
#include "DesignPackage.h"
#include "ScriptLexer.h"
#include "ScriptSession.h"
#include "ShellControl.h"
#include "Transcript.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

std::string PackageFile() {
    char Path[4096];
    ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path - 1);
    if (Length <= 0)
        std::abort();
    std::string Exe(Path, static_cast<size_t>(Length));
    return Exe.substr(0, Exe.rfind('/') + 1) + "Cr208vd120.bpl";
}

bool TouchesTheWorld(std::string_view Line) {
    try {
        std::vector<std::string> Args = Host::TokenizeScriptLine(Line);
        if (Args.empty())
            return false;
        const std::string& Command = Args[0];
        return Command == "shell" || Command == "screenshot" || Command == "save" || Command == "open";
    } catch (const Host::EScriptError&) {
        return false; // the session reports it as a script error
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Kept for the whole run, as the IDE keeps a package loaded.
    static std::unique_ptr<Host::TDesignPackage> Package =
        std::make_unique<Host::TDesignPackage>(PackageFile());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
    std::string_view Input(reinterpret_cast<const char*>(Data), Size);
    std::string Script;
    while (!Input.empty()) {
        size_t End = Input.find('\n');
        std::string_view Line = Input.substr(0, End);
        if (!TouchesTheWorld(Line))
            Script.append(Line) += '\n';
        Input.remove_prefix(End == std::string_view::npos ? Input.size() : End + 1);
    }
    static std::FILE* Sink = std::fopen("/dev/null", "w");
    Host::TTranscript Out(Sink, Sink);
    std::istringstream In(Script);
    Host::TScriptSession Session(In, Out);
    SetShellMode(TShellMode::smRecord);
    int Status = Session.Run();
    if (Status != 0 && Status != 1)
        std::abort();
    return 0;
}
