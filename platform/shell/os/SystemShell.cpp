// The system mode on Linux: web addresses go to the desktop's opener, started without a shell.
#include "os/SystemShell.h"

#include "ShellControl.h"
#include "SysUtils.h"
#include "os/Process.h"

#include <cerrno>

namespace Cr::Os {

namespace {

// ShellExecuteW reports success as a value above 32, and its SE_ERR_ codes lie at or below that.
constexpr HINSTANCE Succeeded = 42;

UnicodeString Text(const char16_t* S) {
    return S ? UnicodeString(S) : UnicodeString();
}

bool StartsWithNoCase(std::u16string_view S, std::u16string_view Prefix) {
    return S.size() >= Prefix.size() && SameText(S.substr(0, Prefix.size()), Prefix);
}

bool IsWebAddress(std::u16string_view File) {
    return StartsWithNoCase(File, u"http://") || StartsWithNoCase(File, u"https://");
}

// These errors come from starting the opener and say nothing about the address; EACCES, for
// example, gives SE_ERR_ACCESSDENIED.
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
    // Tested before the launch: a missing directory would otherwise come back as ENOENT and be
    // reported as SE_ERR_FNF. An empty one keeps the current directory.
    if (!Dir.empty() && !IsDirectory(Dir))
        return SE_ERR_PNF;
    // This can block for the whole grace period. An opener still running after it has Ended false,
    // which counts as success.
    TLaunchResult Launch = LaunchProcess(ShellOpener(), {UnicodeToUtf8(File)}, Dir, ShellOpenerGracePeriod());
    if (Launch.Error != 0)
        return ResultOfStartError(Launch.Error);
    // An opener that gives up at once found nothing to open the address with.
    if (Launch.Ended && Launch.ExitStatus != 0)
        return SE_ERR_NOASSOC;
    return Succeeded;
}

} // namespace

HINSTANCE SystemShellExecute(HWND, const char16_t* Operation, const char16_t* File, const char16_t*,
                             const char16_t* Directory, Integer) {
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

} // namespace Cr::Os
