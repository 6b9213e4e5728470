// The Windows shell's ShellExecuteW. The stand-in's settings (how it opens a web address, and whether
// it opens anything at all) are for the host and the tests only: host/ShellControl.h.
#pragma once

#include "System.h"

#include <cstdint>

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
// case) and nothing else: it starts the opener (see SetShellOpener in host/ShellControl.h) with the address as its one
// argument, in Directory when one is given, and never through a command interpreter, so no character
// of the address is interpreted. Parameters, Wnd and ShowCmd are ignored: the opener decides how
// the page is shown. The result is 42 once the opener is running or has finished with exit status 0.
// The errors: SE_ERR_FNF for a null or empty File or an opener that does not exist, SE_ERR_PNF for
// a Directory that does not exist, SE_ERR_ACCESSDENIED or SE_ERR_BADFORMAT for an opener that cannot
// be run, SE_ERR_NOASSOC for another verb, for a File that is no web address and for an opener that
// ends with another exit status (or by a signal) within the grace period.
//
// On Windows the system mode is the system's own ShellExecuteW, with the system's answers; the opener
// settings are not used there.
//
// The record mode starts nothing, hands the call to the sink and returns 42; the fail mode starts
// nothing and returns SE_ERR_NOASSOC. The host chooses the mode (host/ShellControl.h).
HINSTANCE ShellExecuteW(HWND Wnd, const char16_t* Operation, const char16_t* File, const char16_t* Parameters,
                        const char16_t* Directory, Integer ShowCmd);
