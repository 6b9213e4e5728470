#include "os/DynamicLoading.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace Cr::Os {

namespace {

// The folder of the module that holds this code, with a trailing '/', or empty.
std::string OwnFolder() {
    Dl_info Info{};
    if (!dladdr(reinterpret_cast<const void*>(&OwnFolder), &Info) || !Info.dli_fname)
        return {};
    std::string Path = Info.dli_fname;
    size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

} // namespace

// The loader would search a bare name along the calling module's run path, but which module counts
// as the caller is not reliable (a sanitizer's wrapper of dlopen is one), so the folder beside the
// run-time library is tried explicitly first.
TLibraryHandle OpenLibrary(const std::string& FileName, std::string& Error) {
    std::string Path = FileName;
    if (FileName.find('/') == std::string::npos) {
        std::string Beside = OwnFolder() + FileName;
        if (access(Beside.c_str(), F_OK) == 0)
            Path = Beside;
    }
    dlerror();
    void* Handle = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!Handle) {
        const char* Message = dlerror();
        Error = Message ? Message : "the dynamic loader gave no reason";
    }
    return Handle;
}

TLibraryHandle OpenLoadedLibrary(HMODULE Instance) {
    Dl_info Info{};
    if (!Instance || !dladdr(Instance, &Info) || Info.dli_fbase != Instance)
        return nullptr;
    // The main program has no file name that the loader knows it by; its handle is the null name's.
    void* Main = dlopen(nullptr, RTLD_LAZY);
    if (Main && LibraryInstance(Main) == Instance)
        return Main;
    if (Main)
        dlclose(Main);
    return dlopen(Info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
}

void CloseLibrary(TLibraryHandle Handle) {
    if (Handle)
        dlclose(Handle);
}

void* LibrarySymbol(TLibraryHandle Handle, const char* Name) {
    if (!Handle || !Name)
        return nullptr;
    void* Address = dlsym(Handle, Name);
    // dlsym also searches the libraries that this one depends on; a symbol found there is not this
    // library's export.
    if (!Address || InstanceOfAddress(Address) != LibraryInstance(Handle))
        return nullptr;
    return Address;
}

HMODULE LibraryInstance(TLibraryHandle Handle) {
    link_map* Map = nullptr;
    if (!Handle || dlinfo(Handle, RTLD_DI_LINKMAP, &Map) != 0 || !Map)
        return nullptr;
    // The dynamic section lies inside the library's image, so it names the library's load address.
    return InstanceOfAddress(Map->l_ld);
}

HMODULE InstanceOfAddress(const void* Address) {
    Dl_info Info{};
    if (!Address || !dladdr(Address, &Info))
        return nullptr;
    return Info.dli_fbase;
}

} // namespace Cr::Os
