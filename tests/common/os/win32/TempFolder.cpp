// The temporary folders of the tests on Windows: a folder of a unique name in GetTempPathW's folder,
// and its removal through the Win32 calls, which also take away read-only files.
#include "TempFolder.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace CrTest {

namespace {

std::string SystemMessage(DWORD Code) {
    wchar_t* Text = nullptr;
    DWORD Units = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
    std::string Message = "error " + std::to_string(Code);
    if (Units > 0) {
        std::filesystem::path AsPath(std::wstring(Text, Units));
        std::u8string Utf8 = AsPath.u8string();
        Message.assign(Utf8.begin(), Utf8.end());
        while (!Message.empty() &&
               (Message.back() == '\n' || Message.back() == '\r' || Message.back() == '.'))
            Message.pop_back();
    }
    LocalFree(Text);
    return Message;
}

void RemoveTree(const std::wstring& Folder) {
    WIN32_FIND_DATAW Entry;
    HANDLE Find = FindFirstFileW((Folder + L"\\*").c_str(), &Entry);
    if (Find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring Name = Entry.cFileName;
            if (Name == L"." || Name == L"..")
                continue;
            const std::wstring Path = Folder + L"\\" + Name;
            // A link to a folder is removed as the link; what it points to stays.
            if ((Entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(Entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                RemoveTree(Path);
            } else if (Entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveDirectoryW(Path.c_str());
            } else {
                if (Entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                    SetFileAttributesW(Path.c_str(), Entry.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
                DeleteFileW(Path.c_str());
            }
        } while (FindNextFileW(Find, &Entry));
        FindClose(Find);
    }
    RemoveDirectoryW(Folder.c_str());
}

} // namespace

std::filesystem::path MakeTempFolder(const std::string& Prefix) {
    std::wstring Base(MAX_PATH + 1, L'\0');
    DWORD Units = GetTempPathW(static_cast<DWORD>(Base.size()), Base.data());
    if (Units == 0 || Units > Base.size()) {
        const DWORD Error = GetLastError();
        throw std::runtime_error("cannot find the temporary folder: " + SystemMessage(Error));
    }
    Base.resize(Units);
    // The process id keeps two test programs apart, the count two folders of one program, and the
    // tick count a program from an earlier one of the same id that left a folder behind.
    static std::atomic<unsigned> Made{0};
    const std::wstring Name =
        std::filesystem::path(Prefix).wstring() + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::wstring Folder =
            Base + Name + std::to_wstring(++Made) + L"-" + std::to_wstring(GetTickCount64() % 100000);
        if (CreateDirectoryW(Folder.c_str(), nullptr))
            return std::filesystem::path(Folder);
        const DWORD Error = GetLastError();
        if (Error != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make a temporary folder in " +
                                     std::filesystem::path(Base).string() + ": " + SystemMessage(Error));
    }
    throw std::runtime_error("cannot make a temporary folder in " + std::filesystem::path(Base).string() +
                             ": every name tried exists");
}

void RemoveFolderTree(const std::filesystem::path& Folder) noexcept {
    try {
        RemoveTree(Folder.wstring());
    } catch (...) {
        // A path that cannot be converted names no folder this program made.
    }
}

} // namespace CrTest
