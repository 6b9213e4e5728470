/*
 * Carries UTF-8 names into std::filesystem::path and back through char8_t strings, so the
 * platform's narrow encoding takes no part in the conversion.
 */
#include "HostPaths.h"

namespace Host {

std::filesystem::path FilePath(const std::string& Utf8) {
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

std::string BareFileName(const std::string& Utf8) {
    std::u8string Name = FilePath(Utf8).filename().u8string();
    return std::string(Name.begin(), Name.end());
}

std::string DefaultPackagePath() {
    return ExecutableDir() + "/Cr208vd120.bpl";
}

} // namespace Host
