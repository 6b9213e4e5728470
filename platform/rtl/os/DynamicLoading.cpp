#include "os/DynamicLoading.h"

#include <dlfcn.h>
#include <link.h>

namespace Cr::Os {

TLibraryHandle OpenLibrary(const std::string& FileName, std::string& Error) {
    dlerror();
    void* Handle = dlopen(FileName.c_str(), RTLD_NOW | RTLD_LOCAL);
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
