// The temporary folders of the tests on Windows: a folder of a unique name in GetTempPathW's folder,
// and its removal through the Win32 calls, which also take away read-only files.
#include "TempFolder.h"
#include "os/win32/SystemMessage.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace CrTest {

namespace {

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
