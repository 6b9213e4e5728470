// The settings of the shell stand-in, for the IDE stand-in and the tests only (a package calls
// ShellExecuteW and nothing else): how it opens a web address (the desktop's opener), and whether it
// opens anything at all (the host can record the calls instead, or make every call fail).
#pragma once

#include "ShellAPI.h"

#include <chrono>
#include <functional>
#include <string>

enum class TShellMode { smSystem, smRecord, smFail };

// The mode for every later call; smSystem at start.
void SetShellMode(TShellMode Mode);
TShellMode ShellMode();

// One call as the record mode hands it on. A null string argument arrives as the empty string.
struct TShellCall {
    HWND Wnd = nullptr;
    UnicodeString Operation;
    UnicodeString File;
    UnicodeString Parameters;
    UnicodeString Directory;
    Integer ShowCmd = 0;
};
using TShellSink = std::function<void(const TShellCall&)>;

// The sink of the record mode; an empty sink drops the calls (they still succeed).
void SetShellSink(TShellSink Sink);
const TShellSink& ShellSink();

// The program that opens web addresses: a path, or a name looked up on PATH. The empty string (the
// setting at start) defers to the environment variable CR_SHELL_OPENER, read at each call, and where
// that is unset or empty, to "xdg-open".
void SetShellOpener(std::string Program);
// The opener the next call would start.
std::string ShellOpener();

// How long ShellExecuteW waits for the opener to finish before it reports success and leaves the
// opener running. An opener that ends within that time is judged by its exit status; one still
// running afterwards is reaped in the background when it ends. 2 seconds at start.
void SetShellOpenerGracePeriod(std::chrono::milliseconds Period);
std::chrono::milliseconds ShellOpenerGracePeriod();

// Puts the shell in Mode with Sink for its lifetime; the destructor puts back the mode and the sink
// that were set before, so that scopes nest.
class TShellModeScope {
public:
    TShellModeScope(TShellMode Mode, TShellSink Sink);
    ~TShellModeScope();
    TShellModeScope(const TShellModeScope&) = delete;
    TShellModeScope& operator=(const TShellModeScope&) = delete;

private:
    TShellMode FPreviousMode;
    TShellSink FPreviousSink;
};
