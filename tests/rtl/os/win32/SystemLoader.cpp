// The package-loading tests' questions to the Windows loader, and PE files it must refuse. The
// expected causes are the system's own messages for the error codes that LoadLibraryW sets.
#include "os/SystemLoader.h"
#include "os/win32/SystemMessage.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace TestOs {

const char* const ProgramName = "test_rtl.exe";
const bool HoldsOddSizeString = false;

namespace {

std::wstring Wide(const std::string& Text) {
    std::wstring Out(Text.size(), L'\0');
    const int Size = MultiByteToWideChar(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Out.data(),
                                         static_cast<int>(Out.size()));
    Out.resize(Size > 0 ? static_cast<size_t>(Size) : 0);
    return Out;
}

// The system's message for Code with the file that it is about in place of its insert %1.
std::string SystemMessage(DWORD Code, const std::string& File = {}) {
    std::string Message = CrTest::SystemMessage(Code);
    if (const size_t At = Message.find("%1"); At != std::string::npos)
        Message.replace(At, 2, File);
    return Message;
}

std::uint32_t Le(const std::string& Image, size_t At, int Size) {
    std::uint32_t Value = 0;
    for (int I = Size - 1; I >= 0; --I)
        Value = Value << 8 | static_cast<unsigned char>(Image.at(At + I));
    return Value;
}

} // namespace

bool IsLoaded(const std::string& File) {
    return GetModuleHandleW(Wide(File).c_str()) != nullptr;
}

std::filesystem::path FolderOfModule(const void* Address) {
    HMODULE Module = nullptr;
    EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   static_cast<LPCWSTR>(Address), &Module));
    wchar_t Path[MAX_PATH * 4] = {};
    EXPECT_GT(GetModuleFileNameW(Module, Path, MAX_PATH * 4), 0u);
    return std::filesystem::path(Path).parent_path();
}

std::string MissingFileReason() {
    return SystemMessage(ERROR_MOD_NOT_FOUND);
}

std::vector<TUnloadableFile> UnloadableFiles(const std::filesystem::path& Folder, const std::string& Image) {
    std::vector<TUnloadableFile> Files;
    // The PE headers: the DOS header's e_lfanew names the signature, the file header follows it, then
    // the optional header and the section table.
    const std::uint32_t PeHeader = Le(Image, 0x3C, 4);
    const std::uint32_t Sections = Le(Image, PeHeader + 6, 2);
    const std::uint32_t SectionTable = PeHeader + 24 + Le(Image, PeHeader + 20, 2);
    // Where the raw data of the last section that the loader keeps ends: the debugging information
    // after it is discardable.
    std::uint32_t RawEnd = 0;
    for (std::uint32_t I = 0; I < Sections; ++I) {
        const std::uint32_t Section = SectionTable + 40 * I;
        if (!(Le(Image, Section + 36, 4) & IMAGE_SCN_MEM_DISCARDABLE))
            RawEnd = std::max(RawEnd, Le(Image, Section + 20, 4) + Le(Image, Section + 16, 4));
    }
    EXPECT_EQ(Image.substr(PeHeader, 4), std::string("PE\0\0", 4));
    EXPECT_EQ(Le(Image, PeHeader + 4, 2), 0x14Cu); // IMAGE_FILE_MACHINE_I386

    auto Machine = [&](std::uint16_t Value) {
        std::string Copy = Image;
        Copy[PeHeader + 4] = static_cast<char>(Value & 0xFF);
        Copy[PeHeader + 5] = static_cast<char>(Value >> 8);
        return Copy;
    };
    auto Damaged = [&](const char* What, const std::string& Content, DWORD Code) {
        const std::filesystem::path Own = Folder / std::to_string(Files.size());
        std::filesystem::create_directory(Own);
        const std::string Path = (Own / "CrTestGood.bpl").string();
        std::ofstream(Path, std::ios::binary | std::ios::trunc) << Content;
        Files.push_back({What, Path, SystemMessage(Code, Path)});
    };
    Damaged("empty", "", ERROR_BAD_EXE_FORMAT);
    Damaged("cut inside the DOS header", Image.substr(0, 40), ERROR_BAD_EXE_FORMAT);
    Damaged("cut inside the PE headers", Image.substr(0, PeHeader + 30), ERROR_BAD_EXE_FORMAT);
    Damaged("cut inside the section table", Image.substr(0, SectionTable + 50), ERROR_BAD_EXE_FORMAT);
    Damaged("cut after 2000 bytes", Image.substr(0, 2000), ERROR_BAD_EXE_FORMAT);
    Damaged("cut after 10000 bytes", Image.substr(0, 10000), ERROR_BAD_EXE_FORMAT);
    Damaged("cut one byte short of its last loaded section", Image.substr(0, RawEnd - 1),
            ERROR_BAD_EXE_FORMAT);
    Damaged("text", "not a library\n", ERROR_BAD_EXE_FORMAT);
    Damaged("a 64-bit module", Machine(0x8664), ERROR_BAD_EXE_FORMAT); // IMAGE_FILE_MACHINE_AMD64
    Damaged("another machine", Machine(0x1C4), ERROR_BAD_EXE_FORMAT);  // IMAGE_FILE_MACHINE_ARMNT

    const std::string Directory = (Folder / "folder.bpl").string();
    std::filesystem::create_directory(Directory);
    Files.push_back({"a folder", Directory, SystemMessage(ERROR_ACCESS_DENIED, Directory)});
    Files.push_back({"a missing file", (Folder / "missing.bpl").string(),
                     SystemMessage(ERROR_MOD_NOT_FOUND, (Folder / "missing.bpl").string())});
    return Files;
}

} // namespace TestOs
