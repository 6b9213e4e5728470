// This file includes no header of the stand-in but ShellCall.h.
#include "os/win32/ShellCall.h"

#include <windows.h>

#include <shellapi.h>

namespace Cr::Os::Win32 {

std::intptr_t CallShellExecute(void* Wnd, const char16_t* Operation, const char16_t* File,
                               const char16_t* Parameters, const char16_t* Directory, int ShowCmd) {
    auto W = [](const char16_t* S) { return reinterpret_cast<const wchar_t*>(S); };
    HINSTANCE Result =
        ShellExecuteW(static_cast<HWND>(Wnd), W(Operation), W(File), W(Parameters), W(Directory), ShowCmd);
    return reinterpret_cast<std::intptr_t>(Result);
}

} // namespace Cr::Os::Win32
