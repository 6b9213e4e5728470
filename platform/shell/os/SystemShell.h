// What ShellExecuteW does in the system mode. On Linux the stand-in opens web addresses with the
// desktop's opener (the rules are ShellExecuteW's in ShellAPI.h); on Windows the system's own
// ShellExecuteW answers.
#pragma once

#include "ShellAPI.h"

namespace Cr::Os {

// Operation and File are as ShellExecuteW got them, null included.
HINSTANCE SystemShellExecute(HWND Wnd, const char16_t* Operation, const char16_t* File,
                             const char16_t* Parameters, const char16_t* Directory, Integer ShowCmd);

} // namespace Cr::Os
