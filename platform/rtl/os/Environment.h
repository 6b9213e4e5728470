// The process's environment. Plain C++ types only, so that the Windows variant may include
// <windows.h>.
#pragma once

#include <optional>
#include <string>

namespace Cr::Os {

// The value of the environment variable Name, or nothing when it is not set.
std::optional<std::u16string> EnvironmentVariable(const std::u16string& Name);

} // namespace Cr::Os
