// The system mode on Windows: the system's own ShellExecuteW.
#include "os/SystemShell.h"

#include "os/win32/ShellCall.h"

namespace Cr::Os {

HINSTANCE SystemShellExecute(HWND Wnd, const char16_t* Operation, const char16_t* File,
                             const char16_t* Parameters, const char16_t* Directory, Integer ShowCmd) {
    return Win32::CallShellExecute(Wnd, Operation, File, Parameters, Directory, ShowCmd);
}

} // namespace Cr::Os
