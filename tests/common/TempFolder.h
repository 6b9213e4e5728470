// A folder of a test's own under the system's temporary folder, removed with all it holds when the
// object goes, so that tests running at the same time never meet in one file. Making and removing
// the folder are the operating system's part (os/TempFolder.cpp, os/win32/TempFolder.cpp).
#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace CrTest {

// Makes a new folder, named Prefix and a unique suffix, in the system's temporary folder and returns
// its path; throws std::runtime_error when none can be made.
std::filesystem::path MakeTempFolder(const std::string& Prefix);
// Removes Folder and everything in it, read-only files too; what cannot be removed stays, silently.
void RemoveFolderTree(const std::filesystem::path& Folder) noexcept;

// A file name in UTF-8 as a path: the standard library would read a narrow name in the ANSI code
// page on Windows. On Linux the bytes stay as they are.
inline std::filesystem::path Utf8Path(const std::string& Name) {
    return std::filesystem::path(std::u8string(Name.begin(), Name.end()));
}

} // namespace CrTest

class TTempFolder {
public:
    explicit TTempFolder(const std::string& Prefix = "cr-test") : FPath(CrTest::MakeTempFolder(Prefix)) {}
    ~TTempFolder() { CrTest::RemoveFolderTree(FPath); }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // The path of Name inside the folder, in UTF-8 as the programs under test take file names; on
    // Linux a name is bytes and need not be valid UTF-8. The folders are joined with '/' on every
    // platform (Windows takes it too), so that a path written into a script or a transcript reads
    // the same in both builds and holds no backslash to escape.
    std::string File(const std::string& Name) const {
        const std::u8string Path = (FPath / CrTest::Utf8Path(Name)).generic_u8string();
        return std::string(Path.begin(), Path.end());
    }
    // Writes Content to the file Name in the folder and returns its path.
    std::string Write(const std::string& Name, const std::string& Content) const {
        const std::string Path = File(Name);
        std::ofstream Out(CrTest::Utf8Path(Path), std::ios::binary | std::ios::trunc);
        Out << Content;
        Out.close();
        if (!Out)
            throw std::runtime_error("cannot write " + Path);
        return Path;
    }

private:
    std::filesystem::path FPath;
};
