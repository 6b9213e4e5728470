/*
 * Routes each request to open something by a process-wide mode: on to the system implementation,
 * to a recording sink, or straight to a failure code. Mode, sink, opener and grace period share
 * one settings object, which the setters change and ShellExecuteW consults at each call.
 * TShellModeScope uses the same setters to swap mode and sink temporarily.
 */
#include "ShellAPI.h"

#include "ShellControl.h"
#include "SysUtils.h"
#include "os/SystemShell.h"

namespace {

// Any value above 32 counts as success for ShellExecuteSucceeded.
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

} // namespace

HINSTANCE ShellExecuteW(HWND Wnd, const char16_t* Operation, const char16_t* File, const char16_t* Parameters,
                        const char16_t* Directory, Integer ShowCmd) {
    TShellSettings& S = Settings();
    switch (S.Mode) {
    case TShellMode::smRecord:
        // The record is a temporary, so a sink that keeps it must copy it.
        if (S.Sink)
            S.Sink(TShellCall{Wnd, Text(Operation), Text(File), Text(Parameters), Text(Directory), ShowCmd});
        return Succeeded;
    case TShellMode::smFail:
        return SE_ERR_NOASSOC;
    case TShellMode::smSystem:
        break;
    }
    return Cr::Os::SystemShellExecute(Wnd, Operation, File, Parameters, Directory, ShowCmd);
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

const TShellSink& ShellSink() {
    return Settings().Sink;
}

// The old pair is saved in the initialiser list, before the body overwrites it.
TShellModeScope::TShellModeScope(TShellMode Mode, TShellSink Sink)
    : FPreviousMode(ShellMode()), FPreviousSink(ShellSink()) {
    SetShellMode(Mode);
    SetShellSink(std::move(Sink));
}

TShellModeScope::~TShellModeScope() {
    SetShellSink(std::move(FPreviousSink));
    SetShellMode(FPreviousMode);
}

void SetShellOpener(std::string Program) {
    Settings().Opener = std::move(Program);
}

std::string ShellOpener() {
    if (!Settings().Opener.empty())
        return Settings().Opener;
    UnicodeString FromEnvironment = GetEnvironmentVariable(u"CR_SHELL_OPENER");
    if (!FromEnvironment.empty())
        return UnicodeToUtf8(FromEnvironment);
    return "xdg-open";
}

// A negative period is stored as zero.
void SetShellOpenerGracePeriod(std::chrono::milliseconds Period) {
    Settings().Grace =
        Period < std::chrono::milliseconds::zero() ? std::chrono::milliseconds::zero() : Period;
}

std::chrono::milliseconds ShellOpenerGracePeriod() {
    return Settings().Grace;
}
