// A folder of a test's own under the system's temporary folder, removed with all it holds when the
// object goes, so that tests running at the same time never meet in one file. POSIX (mkdtemp): the
// tests that use it do not build for Windows.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

class TTempFolder {
public:
    explicit TTempFolder(const std::string& Prefix = "cr-test") {
        std::string Template = (std::filesystem::temp_directory_path() / (Prefix + "-XXXXXX")).string();
        if (!mkdtemp(Template.data()))
            throw std::runtime_error("cannot make a temporary folder from " + Template);
        FPath = Template;
    }
    ~TTempFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(FPath, Ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // The path of Name inside the folder, as bytes: a file name need not be valid UTF-8.
    std::string File(const std::string& Name) const { return (FPath / Name).string(); }
    // Writes Content to the file Name in the folder and returns its path.
    std::string Write(const std::string& Name, const std::string& Content) const {
        const std::string Path = File(Name);
        std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
        Out << Content;
        Out.close();
        if (!Out)
            throw std::runtime_error("cannot write " + Path);
        return Path;
    }

private:
    std::filesystem::path FPath;
};
