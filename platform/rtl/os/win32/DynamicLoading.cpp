// Dynamic loading on Windows: LoadLibraryW, GetProcAddress, FreeLibrary. A module's handle is its load
// address, so the library handle and the instance are the same value.
#include "os/DynamicLoading.h"

#include "os/win32/Win32.h"

namespace Cr::Os {

namespace {

// The folder of the module that holds this code, with a trailing separator, or empty.
std::u16string OwnFolder() {
    std::u16string Path =
        Win32::ModuleFileName(Win32::ModuleOfAddress(reinterpret_cast<const void*>(&OwnFolder)));
    size_t Slash = Path.find_last_of(u"\\/");
    return Slash == std::u16string::npos ? std::u16string() : Path.substr(0, Slash + 1);
}

} // namespace

// LoadLibraryW looks for a bare name beside the program first; the folder beside the run-time library
// is tried before that, as on Linux, so that a program elsewhere finds the packages of its build.
TLibraryHandle OpenLibrary(const std::string& FileName, std::string& Error) {
    std::u16string Path = Win32::Widen(FileName);
    if (Path.find_first_of(u"\\/:") == std::u16string::npos) {
        std::u16string Beside = OwnFolder() + Path;
        if (Win32::FileExists(Beside))
            Path = Beside;
    }
    void* Module = Win32::OpenModule(Path, Error);
    if (!Module && Error.empty())
        Error = "the system gave no reason";
    return Module;
}

TLibraryHandle OpenLoadedLibrary(HMODULE Instance) {
    if (!Instance || Win32::ModuleOfAddress(Instance) != Instance)
        return nullptr;
    std::u16string Path = Win32::ModuleFileName(const_cast<void*>(Instance));
    if (Path.empty())
        return nullptr;
    std::string Ignored;
    void* Module = Win32::OpenModule(Path, Ignored);
    if (Module && Module != Instance) {
        Win32::CloseModule(Module);
        return nullptr;
    }
    return Module;
}

void CloseLibrary(TLibraryHandle Handle) {
    if (Handle)
        Win32::CloseModule(Handle);
}

void* LibrarySymbol(TLibraryHandle Handle, const char* Name) {
    if (!Handle || !Name)
        return nullptr;
    void* Address = Win32::ModuleSymbol(Handle, Name);
    // A forwarded export resolves into another module; it is not this library's own.
    if (!Address || InstanceOfAddress(Address) != LibraryInstance(Handle))
        return nullptr;
    return Address;
}

HMODULE LibraryInstance(TLibraryHandle Handle) {
    return Handle;
}

HMODULE InstanceOfAddress(const void* Address) {
    return Address ? Win32::ModuleOfAddress(Address) : nullptr;
}

} // namespace Cr::Os
