// The temporary folders of the tests on POSIX systems: mkdtemp in the system's temporary folder.
#include "TempFolder.h"

#include <cstdlib>
#include <system_error>

namespace CrTest {

std::filesystem::path MakeTempFolder(const std::string& Prefix) {
    std::string Template = (std::filesystem::temp_directory_path() / (Prefix + "-XXXXXX")).string();
    if (!mkdtemp(Template.data()))
        throw std::runtime_error("cannot make a temporary folder from " + Template);
    return Template;
}

void RemoveFolderTree(const std::filesystem::path& Folder) noexcept {
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
}

} // namespace CrTest
