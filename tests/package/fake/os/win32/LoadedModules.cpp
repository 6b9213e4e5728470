// The loader's view on Windows: the Tool Help snapshot lists the loaded modules, GetModuleHandleW
// finds one by its file and GetProcAddress reads its export table.
#include "os/LoadedModules.h"

#include <windows.h>

#include <tlhelp32.h>

namespace CrFake::Os {

namespace {

std::wstring Wide(const std::string& Utf8) {
    int Units = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), nullptr, 0);
    std::wstring Text(static_cast<std::size_t>(Units > 0 ? Units : 0), L'\0');
    if (Units > 0)
        MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), Text.data(), Units);
    return Text;
}

std::string Utf8(const std::wstring& Text) {
    int Bytes = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0,
                                    nullptr, nullptr);
    std::string Out(static_cast<std::size_t>(Bytes > 0 ? Bytes : 0), '\0');
    if (Bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), Bytes,
                            nullptr, nullptr);
    return Out;
}

// The module's file, not limited to MAX_PATH as the snapshot's copy is.
std::wstring FileOfModule(HMODULE Module) {
    std::wstring Path(MAX_PATH, L'\0');
    for (;;) {
        DWORD Length = GetModuleFileNameW(Module, Path.data(), static_cast<DWORD>(Path.size()));
        if (Length == 0)
            return {};
        if (Length < Path.size()) {
            Path.resize(Length);
            return Path;
        }
        Path.resize(Path.size() * 2);
    }
}

bool SameName(const std::wstring& A, const std::wstring& B) {
    return CompareStringOrdinal(A.c_str(), static_cast<int>(A.size()), B.c_str(), static_cast<int>(B.size()),
                                TRUE) == CSTR_EQUAL;
}

} // namespace

std::vector<std::string> LoadedModuleFiles(const std::string& FileName) {
    std::vector<std::string> Files;
    HANDLE Snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    if (Snapshot == INVALID_HANDLE_VALUE)
        return Files;
    std::wstring Wanted = Wide(FileName);
    MODULEENTRY32W Entry{};
    Entry.dwSize = sizeof Entry;
    for (BOOL More = Module32FirstW(Snapshot, &Entry); More; More = Module32NextW(Snapshot, &Entry))
        if (SameName(Entry.szModule, Wanted))
            Files.push_back(Utf8(FileOfModule(Entry.hModule)));
    CloseHandle(Snapshot);
    return Files;
}

bool ModuleExports(const std::string& File, const char* Symbol) {
    // A full path names that file's module, never another one loaded under the same file name.
    HMODULE Module = GetModuleHandleW(Wide(File).c_str());
    if (!Module)
        return false;
    FARPROC Address = GetProcAddress(Module, Symbol);
    // A forwarded export resolves into another module: it is not this module's own.
    HMODULE Holder = nullptr;
    return Address &&
           GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              reinterpret_cast<LPCWSTR>(Address), &Holder) &&
           Holder == Module;
}

} // namespace CrFake::Os
