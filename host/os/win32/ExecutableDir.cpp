// The one operating-system call behind ExecutableDir on Windows: GetModuleFileNameW of the program.
// HostPaths.h declares nothing that <windows.h> declares.
#include "HostPaths.h"

#include <windows.h>

#include <filesystem>

namespace Host {

std::string ExecutableDir() {
    std::wstring Path(MAX_PATH, L'\0');
    for (;;) {
        DWORD Got = GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
        if (Got == 0)
            return ".";
        if (Got < Path.size()) {
            Path.resize(Got);
            break;
        }
        Path.resize(Path.size() * 2);
    }
    // The host joins names with '/', which Windows takes as well; the folder is handed on in UTF-8.
    std::u8string Folder = std::filesystem::path(Path).parent_path().generic_u8string();
    return std::string(Folder.begin(), Folder.end());
}

} // namespace Host
