// The environment on Windows: GetEnvironmentVariableW.
#include "os/Environment.h"

#include <windows.h>

namespace Cr::Os {

std::optional<std::u16string> EnvironmentVariable(const std::u16string& Name) {
    const auto* WideName = reinterpret_cast<const wchar_t*>(Name.c_str());
    std::u16string Value(64, u'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        DWORD Size = GetEnvironmentVariableW(WideName, reinterpret_cast<wchar_t*>(Value.data()),
                                             static_cast<DWORD>(Value.size()));
        if (Size == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND)
                return std::nullopt;
            return std::u16string();
        }
        // Too small a buffer gives the size needed, terminator included; otherwise the length.
        if (Size < Value.size()) {
            Value.resize(Size);
            return Value;
        }
        Value.resize(Size);
    }
}

} // namespace Cr::Os
