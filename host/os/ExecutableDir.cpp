// The one operating-system call behind ExecutableDir: Linux names the running executable in /proc.
#include "HostPaths.h"

#include <filesystem>

namespace Host {

std::string ExecutableDir() {
    std::error_code Error;
    std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", Error);
    if (Error)
        return ".";
    return Exe.parent_path().string();
}

} // namespace Host
