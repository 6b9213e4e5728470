// What designhost's tests expect of Windows: its loader's messages, its folder separator, UTF-16
// file names.
#include "os/PlatformCases.h"

#include "HostProcess.h"

#include <algorithm>
#include <filesystem>

namespace TestOs {

std::vector<TLoadErrorCase> UnloadablePackages(const TTempFolder& Folder, const std::string& Image) {
    // The COFF header's Machine field, behind the "PE\0\0" that e_lfanew points to: x86-64.
    const size_t Header = static_cast<unsigned char>(Image[0x3C]) | static_cast<unsigned char>(Image[0x3D])
                                                                        << 8;
    std::string OtherMachine = Image;
    OtherMachine.replace(Header + 4, 2, "\x64\x86");
    const std::string Directory = Folder.File("folder.bpl");
    std::filesystem::create_directory(Directory);
    return {
        {"NoSuchPackage.bpl", "Module not found"},
        {Folder.Write("empty.bpl", ""), "Bad EXE format"},
        {Folder.Write("truncated.bpl", Image.substr(0, 20000)), "Bad EXE format"},
        {Folder.Write("not_a_module.bpl", "this is no module\n"), "Bad EXE format"},
        {Folder.Write("foreign.bpl", OtherMachine), "Bad EXE format"},
        {Directory, "Access denied"},
    };
}

std::vector<std::string> UnreadableScripts() {
    return {};
}

// Windows names files in UTF-16: no file name holds bytes of no valid UTF-8.
const bool FileNamesAreBytes = false;

// A package path with Windows's own separator, from the root of the current drive.
std::vector<TPackageNameCase> PlatformPackageNames() {
    std::string Backslashed = HostBinDir() + "/" + TestPackage;
    std::replace(Backslashed.begin(), Backslashed.end(), '/', '\\');
    return {{Backslashed, 0, "file: " + Backslashed + "\n"}};
}

} // namespace TestOs
