// What designhost's tests expect of Linux: its loader's messages, its kinds of file, byte file names.
#include "os/PlatformCases.h"

#include "HostProcess.h"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

namespace TestOs {

std::vector<TLoadErrorCase> UnloadablePackages(const TTempFolder& Folder, const std::string& Image) {
    std::string OtherMachine = Image;
    OtherMachine[18] = char(22); // e_machine: S/390
    const std::string Pipe = Folder.File("pipe.bpl");
    if (mkfifo(Pipe.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the named pipe " + Pipe);
    const std::string Loop = Folder.File("loop.bpl");
    std::filesystem::create_symlink(Loop, Loop);
    const std::string Directory = Folder.File("folder.bpl");
    std::filesystem::create_directory(Directory);
    return {
        {"NoSuchPackage.bpl", "No such file"},
        {Folder.Write("empty.bpl", ""), "the file is not an ELF shared object"},
        {Folder.Write("truncated.bpl", Image.substr(0, 20000)), "the file is truncated: loadable segment "},
        {Folder.Write("not_elf.bpl", "this is no shared object\n"), "the file is not an ELF shared object"},
        {Folder.Write("foreign.bpl", OtherMachine),
         "not an ELF shared object for this process's class, byte order and machine"},
        {Directory, "the file is a directory, not a regular file"},
        {Pipe, "the file is a named pipe, not a regular file"},
        {Loop, "Too many levels of symbolic links"},
        {"/dev/null", "the file is a character device, not a regular file"},
    };
}

// A file that opens and then fails to read, with the error the session stops with.
std::vector<std::string> UnreadableScripts() {
    return {"/proc/self/mem"};
}

// A file name is bytes, valid UTF-8 or not.
const bool FileNamesAreBytes = true;

// A backslash is a character of a file name here, so a name with one is still a bare name.
std::vector<TPackageNameCase> PlatformPackageNames() {
    return {{"bin\\CrTestDesign.bpl", 1, "error: Cannot load package './bin\\CrTestDesign.bpl'"}};
}

} // namespace TestOs
