// The Windows shell's ShellExecuteW, and the settings of its stand-in: how it opens a web address
// (the desktop's opener), and whether it opens anything at all (the IDE stand-in can record the calls
// instead, or make every call fail).
#pragma once

#include "System.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// A window handle. The stand-in has no windows of the shell's kind; the handle is passed through.
using HWND = void*;
// ShellExecuteW's result. On the platform it is an instance handle whose value tells success from
// failure: above 32 the call succeeded, 32 or less it is one of the error codes below. Here it is the
// integer itself, so that the platform's comparison with 32 reads the same.
using HINSTANCE = std::intptr_t;

// The error results.
constexpr HINSTANCE SE_ERR_OUTOFMEMORY = 0; // the system ran out of resources
constexpr HINSTANCE SE_ERR_FNF = 2;         // the file, or the program that opens it, was not found
constexpr HINSTANCE SE_ERR_PNF = 3;         // the directory was not found
constexpr HINSTANCE SE_ERR_ACCESSDENIED = 5;
constexpr HINSTANCE SE_ERR_OOM = 8;
constexpr HINSTANCE SE_ERR_BADFORMAT = 11; // the program is no executable
constexpr HINSTANCE SE_ERR_NOASSOC = 31;   // nothing is associated with the file for that verb

// ShellExecuteW's show modes.
constexpr Integer SW_HIDE = 0;
constexpr Integer SW_SHOWNORMAL = 1;
constexpr Integer SW_SHOW = 5;

// Whether a ShellExecuteW result is a success.
constexpr bool ShellExecuteSucceeded(HINSTANCE Result) {
    return Result > 32;
}

// Carries out Operation ("open"; null stands for the default verb, which is "open") on File.
//
// In the system mode, the stand-in opens web addresses (http:// or https://, the scheme in any letter
// case) and nothing else: it starts the opener (see SetShellOpener) with the address as its one
// argument, in Directory when one is given, and never through a command interpreter, so no character
// of the address is interpreted. Parameters, Wnd and ShowCmd are ignored: the opener decides how
// the page is shown. The result is 42 once the opener is running or has finished with exit status 0.
// The errors: SE_ERR_FNF for a null or empty File or an opener that does not exist, SE_ERR_PNF for
// a Directory that does not exist, SE_ERR_ACCESSDENIED or SE_ERR_BADFORMAT for an opener that cannot
// be run, SE_ERR_NOASSOC for another verb, for a File that is no web address and for an opener that
// ends with another exit status (or by a signal) within the grace period.
//
// On Windows the system mode is the system's own ShellExecuteW, with the system's answers; the opener
// settings below are not used there.
//
// The record mode starts nothing, hands the call to the sink and returns 42; the fail mode starts
// nothing and returns SE_ERR_NOASSOC.
HINSTANCE ShellExecuteW(HWND Wnd, const char16_t* Operation, const char16_t* File, const char16_t* Parameters,
                        const char16_t* Directory, Integer ShowCmd);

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
