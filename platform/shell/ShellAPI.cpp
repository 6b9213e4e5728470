#include "ShellAPI.h"

#include "SysUtils.h"
#include "os/Process.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr HINSTANCE Succeeded = 42;

struct TShellSettings {
    TShellMode Mode = TShellMode::smSystem;
    TShellSink Sink;
    std::string Opener;
    std::chrono::milliseconds Grace{2000};
};

TShellSettings& Settings() {
    static TShellSettings S;
    return S;
}

UnicodeString Text(const char16_t* S) {
    return S ? UnicodeString(S) : UnicodeString();
}

bool StartsWithNoCase(std::u16string_view S, std::u16string_view Prefix) {
    return S.size() >= Prefix.size() && SameText(S.substr(0, Prefix.size()), Prefix);
}

bool IsWebAddress(std::u16string_view File) {
    return StartsWithNoCase(File, u"http://") || StartsWithNoCase(File, u"https://");
}

HINSTANCE ResultOfStartError(int Error) {
    switch (Error) {
    case ENOENT:
    case ENOTDIR:
        return SE_ERR_FNF;
    case EACCES:
    case EPERM:
        return SE_ERR_ACCESSDENIED;
    case ENOMEM:
    case EAGAIN:
        return SE_ERR_OOM;
    case ENOEXEC:
        return SE_ERR_BADFORMAT;
    default:
        return SE_ERR_NOASSOC;
    }
}

HINSTANCE OpenWebAddress(const UnicodeString& File, const UnicodeString& Directory) {
    std::string Dir = UnicodeToUtf8(Directory);
    if (!Dir.empty() && !Cr::Os::IsDirectory(Dir))
        return SE_ERR_PNF;
    std::string Opener = ShellOpener();
    Cr::Os::TLaunchResult Launch =
        Cr::Os::LaunchProcess(Opener, {UnicodeToUtf8(File)}, Dir, Settings().Grace);
    if (Launch.Error != 0)
        return ResultOfStartError(Launch.Error);
    // An opener that gives up at once found nothing to open the address with.
    if (Launch.Ended && Launch.ExitStatus != 0)
        return SE_ERR_NOASSOC;
    return Succeeded;
}

} // namespace

HINSTANCE ShellExecuteW(HWND Wnd, const char16_t* Operation, const char16_t* File, const char16_t* Parameters,
                        const char16_t* Directory, Integer ShowCmd) {
    TShellSettings& S = Settings();
    switch (S.Mode) {
    case TShellMode::smRecord:
        if (S.Sink)
            S.Sink(TShellCall{Wnd, Text(Operation), Text(File), Text(Parameters), Text(Directory), ShowCmd});
        return Succeeded;
    case TShellMode::smFail:
        return SE_ERR_NOASSOC;
    case TShellMode::smSystem:
        break;
    }
    UnicodeString Verb = Text(Operation);
    UnicodeString Target = Text(File);
    if (Target.empty())
        return SE_ERR_FNF;
    if (!Verb.empty() && !SameText(Verb, u"open"))
        return SE_ERR_NOASSOC;
    if (!IsWebAddress(Target))
        return SE_ERR_NOASSOC;
    return OpenWebAddress(Target, Text(Directory));
}

void SetShellMode(TShellMode Mode) {
    Settings().Mode = Mode;
}

TShellMode ShellMode() {
    return Settings().Mode;
}

void SetShellSink(TShellSink Sink) {
    Settings().Sink = std::move(Sink);
}

void SetShellOpener(std::string Program) {
    Settings().Opener = std::move(Program);
}

std::string ShellOpener() {
    if (!Settings().Opener.empty())
        return Settings().Opener;
    if (std::string FromEnvironment = Cr::Os::EnvironmentVariable("CR_SHELL_OPENER");
        !FromEnvironment.empty())
        return FromEnvironment;
    return "xdg-open";
}

void SetShellOpenerGracePeriod(std::chrono::milliseconds Period) {
    Settings().Grace =
        Period < std::chrono::milliseconds::zero() ? std::chrono::milliseconds::zero() : Period;
}

std::chrono::milliseconds ShellOpenerGracePeriod() {
    return Settings().Grace;
}
