// The package-loading tests' questions to the dynamic loader, and ELF files it must not be handed.
#include "os/SystemLoader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>

namespace TestOs {

const char* const ProgramName = "test_rtl";
const bool HoldsOddSizeString = true;

namespace {

// Where the last loadable segment of an ELF image ends in the file.
size_t EndOfLoadableSegments(const std::string& Image) {
    ElfW(Ehdr) Header;
    std::memcpy(&Header, Image.data(), sizeof Header);
    size_t End = 0;
    for (unsigned I = 0; I < Header.e_phnum; ++I) {
        ElfW(Phdr) Segment;
        std::memcpy(&Segment, Image.data() + Header.e_phoff + I * sizeof Segment, sizeof Segment);
        if (Segment.p_type == PT_LOAD)
            End = std::max<size_t>(End, Segment.p_offset + Segment.p_filesz);
    }
    return End;
}

} // namespace

bool IsLoaded(const std::string& File) {
    // The loader opens a path to compare its file with those it holds, and opening a named pipe waits
    // for a writer; a path that leads to no regular file is no loaded module.
    struct stat Status {};
    if (File.find('/') != std::string::npos && (stat(File.c_str(), &Status) != 0 || !S_ISREG(Status.st_mode)))
        return false;
    void* Handle = dlopen(File.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (Handle)
        dlclose(Handle);
    return Handle != nullptr;
}

std::filesystem::path FolderOfModule(const void* Address) {
    Dl_info Info{};
    EXPECT_NE(dladdr(Address, &Info), 0);
    return std::filesystem::path(Info.dli_fname ? Info.dli_fname : "").parent_path();
}

std::string MissingFileReason() {
    return "No such file";
}

std::vector<TUnloadableFile> UnloadableFiles(const std::filesystem::path& Folder, const std::string& Image) {
    EXPECT_GT(Image.size(), sizeof(ElfW(Ehdr)));
    std::vector<TUnloadableFile> Files;
    auto Patched = [&](size_t Offset, char Value) {
        std::string Copy = Image;
        Copy[Offset] = Value;
        return Copy;
    };
    auto Damaged = [&](const char* What, const std::string& Content, const std::string& Cause) {
        const std::filesystem::path Own = Folder / std::to_string(Files.size());
        std::filesystem::create_directory(Own);
        const std::string Path = (Own / "CrTestGood.bpl").string();
        std::ofstream(Path, std::ios::binary | std::ios::trunc) << Content;
        Files.push_back({What, Path, Cause});
    };
    const size_t LoadEnd = EndOfLoadableSegments(Image);
    Damaged("cut inside the ELF header", Image.substr(0, 40),
            "the file is truncated: its ELF header takes 64 bytes but the file has 40 bytes");
    Damaged("cut inside the program headers", Image.substr(0, 100),
            "the file is truncated: its program headers end at byte ");
    Damaged("cut after 2000 bytes", Image.substr(0, 2000), "the file is truncated: loadable segment ");
    Damaged("cut after 10000 bytes", Image.substr(0, 10000), "the file is truncated: loadable segment ");
    Damaged("cut one byte short of its last segment", Image.substr(0, LoadEnd - 1),
            "the file is truncated: loadable segment ");
    Damaged("empty", "", "the file is not an ELF shared object");
    Damaged("text", "not a library\n", "the file is not an ELF shared object");
    Damaged("another class", Patched(EI_CLASS, ELFCLASS32),
            "the file is not an ELF shared object for this process");
    Damaged("another byte order", Patched(EI_DATA, ELFDATA2MSB),
            "the file is not an ELF shared object for this process");
    Damaged("another machine", Patched(offsetof(ElfW(Ehdr), e_machine), char(EM_S390)),
            "the file is not an ELF shared object for this process");
    Damaged("a program", Patched(offsetof(ElfW(Ehdr), e_type), ET_EXEC),
            "the file is not an ELF shared object");

    // Paths that lead to no ELF file. A named pipe, a loop of symbolic links and a device are no
    // files a Windows build can be handed.
    const std::string Directory = (Folder / "folder.bpl").string();
    std::filesystem::create_directory(Directory);
    Files.push_back({"a folder", Directory, "the file is a directory, not a regular file"});
    const std::string Missing = (Folder / "missing.bpl").string();
    Files.push_back({"a missing file", Missing, Missing + ": cannot open shared object file: No such file"});
    const std::string Pipe = (Folder / "pipe.bpl").string();
    EXPECT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
    Files.push_back({"a named pipe", Pipe, "the file is a named pipe, not a regular file"});
    const std::string Loop = (Folder / "loop.bpl").string();
    std::filesystem::create_symlink(Loop, Loop);
    Files.push_back({"a loop of symbolic links", Loop,
                     Loop + ": cannot open shared object file: Too many levels of symbolic links"});
    Files.push_back({"a device", "/dev/null", "the file is a character device, not a regular file"});
    return Files;
}

} // namespace TestOs
