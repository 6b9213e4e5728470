// The loader's view on Linux: dl_iterate_phdr lists the loaded ELF modules, dlopen with RTLD_NOLOAD
// opens one that is loaded already.
#include "os/LoadedModules.h"

#include <dlfcn.h>
#include <link.h>

#include <string_view>

namespace CrFake::Os {

namespace {

std::string_view FileNameOf(std::string_view Path) {
    std::size_t Slash = Path.rfind('/');
    return Slash == std::string_view::npos ? Path : Path.substr(Slash + 1);
}

struct TSearch {
    std::string_view FileName;
    std::vector<std::string> Files;
};

int Visit(dl_phdr_info* Info, std::size_t, void* Data) {
    auto* Search = static_cast<TSearch*>(Data);
    std::string_view Path = Info->dlpi_name ? Info->dlpi_name : "";
    if (!Path.empty() && FileNameOf(Path) == Search->FileName)
        Search->Files.emplace_back(Path);
    return 0;
}

} // namespace

std::vector<std::string> LoadedModuleFiles(const std::string& FileName) {
    TSearch Search{FileName, {}};
    dl_iterate_phdr(Visit, &Search);
    return Search.Files;
}

bool ModuleExports(const std::string& File, const char* Symbol) {
    void* Module = dlopen(File.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!Module)
        return false;
    // dlsym looks through the module's dependencies as well: the symbol must lie in the module itself.
    bool Own = false;
    if (void* Address = dlsym(Module, Symbol)) {
        Dl_info Info{};
        Own = dladdr(Address, &Info) != 0 && Info.dli_fname != nullptr && File == Info.dli_fname;
    }
    dlclose(Module);
    return Own;
}

} // namespace CrFake::Os
