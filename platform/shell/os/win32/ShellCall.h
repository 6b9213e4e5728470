// The shell stand-in's thin seam to the system's ShellExecuteW, in plain C++ types: <windows.h> and
// ShellAPI.h both declare HWND, HINSTANCE and the SE_ERR_ and SW_ constants. Windows build only.
#pragma once

#include <cstdint>

namespace Cr::Os::Win32 {

// ShellExecuteW of shell32.dll; the result is the instance value it returns, as an integer.
std::intptr_t CallShellExecute(void* Wnd, const char16_t* Operation, const char16_t* File,
                               const char16_t* Parameters, const char16_t* Directory, int ShowCmd);

} // namespace Cr::Os::Win32
