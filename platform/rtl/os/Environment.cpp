// The environment on POSIX: names and values are bytes, read as UTF-8.
#include "os/Environment.h"

#include "System.h"

#include <cstdlib>

namespace Cr::Os {

std::optional<std::u16string> EnvironmentVariable(const std::u16string& Name) {
    const char* Value = std::getenv(UnicodeToUtf8(Name).c_str());
    if (!Value)
        return std::nullopt;
    return Utf8ToUnicode(Value);
}

} // namespace Cr::Os
