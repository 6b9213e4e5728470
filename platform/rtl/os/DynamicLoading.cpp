#include "os/DynamicLoading.h"

#include "os/Files.h"

#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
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

// Reads Size bytes at Offset; false on a short read or an error.
bool ReadAt(int Fd, void* Buffer, size_t Size, std::uint64_t Offset) {
    auto* Out = static_cast<char*>(Buffer);
    while (Size > 0) {
        ssize_t Got = pread(Fd, Out, Size, static_cast<off_t>(Offset));
        if (Got <= 0)
            return false;
        Out += Got;
        Size -= static_cast<size_t>(Got);
        Offset += static_cast<std::uint64_t>(Got);
    }
    return true;
}

std::string Bytes(std::uint64_t N) {
    return std::to_string(N) + (N == 1 ? " byte" : " bytes");
}

// The loader maps the segments of a library without looking at the file's size, and touching a page
// that lies beyond the end of the file raises SIGBUS in the process. So the headers are checked
// first: returns an empty string when the file may be handed to the loader, else why it may not.
// Only a regular file is opened at all: opening a named pipe waits for a writer, and opening a device
// may act on it. A path that cannot be looked up (a missing file, a loop of symbolic links) is left
// to the loader, which reports it.
std::string CheckElfFile(const std::string& Path) {
    std::string Refusal;
    int Fd = OpenRegularFile(Path, Refusal);
    if (Fd < 0)
        return Refusal;
    struct TCloser {
        int Fd;
        ~TCloser() { close(Fd); }
    } Closer{Fd};
    struct stat Status {};
    if (fstat(Fd, &Status) != 0)
        return "the file cannot be read";
    const auto FileSize = static_cast<std::uint64_t>(Status.st_size);
    const std::string HasBytes = " but the file has " + Bytes(FileSize);

    unsigned char Ident[EI_NIDENT] = {};
    if (FileSize < SELFMAG || !ReadAt(Fd, Ident, SELFMAG, 0) || std::memcmp(Ident, ELFMAG, SELFMAG) != 0)
        return "the file is not an ELF shared object";
    ElfW(Ehdr) Header{};
    if (FileSize < sizeof Header)
        return "the file is truncated: its ELF header takes " + Bytes(sizeof Header) + HasBytes;
    if (!ReadAt(Fd, &Header, sizeof Header, 0))
        return "the file cannot be read";
    // This process's own image tells the class, byte order and machine that a library must have.
    Dl_info Own{};
    const auto* OwnHeader = dladdr(reinterpret_cast<const void*>(&CheckElfFile), &Own) && Own.dli_fbase
                                ? static_cast<const ElfW(Ehdr)*>(Own.dli_fbase)
                                : nullptr;
    if (OwnHeader &&
        (Header.e_ident[EI_CLASS] != OwnHeader->e_ident[EI_CLASS] ||
         Header.e_ident[EI_DATA] != OwnHeader->e_ident[EI_DATA] || Header.e_machine != OwnHeader->e_machine))
        return "the file is not an ELF shared object for this process's class, byte order and machine";
    if (Header.e_type != ET_DYN)
        return "the file is not an ELF shared object";
    if (Header.e_phentsize != sizeof(ElfW(Phdr)) || Header.e_phnum == 0)
        return "the file is not an ELF shared object: its program header table is malformed";
    const std::uint64_t TableEnd =
        static_cast<std::uint64_t>(Header.e_phoff) + std::uint64_t{Header.e_phnum} * sizeof(ElfW(Phdr));
    if (Header.e_phoff > FileSize || TableEnd > FileSize)
        return "the file is truncated: its program headers end at byte " + std::to_string(TableEnd) +
               HasBytes;
    for (unsigned I = 0; I < Header.e_phnum; ++I) {
        ElfW(Phdr) Segment{};
        if (!ReadAt(Fd, &Segment, sizeof Segment, Header.e_phoff + std::uint64_t{I} * sizeof Segment))
            return "the file cannot be read";
        if (Segment.p_type != PT_LOAD)
            continue;
        const std::uint64_t Offset = Segment.p_offset;
        const std::uint64_t Size = Segment.p_filesz;
        if (Offset > FileSize || Size > FileSize - Offset)
            return "the file is truncated: loadable segment " + std::to_string(I) + " ends at byte " +
                   std::to_string(Offset + Size) + HasBytes;
    }
    return {};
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
    // A bare name left is one that the loader looks for along its own paths, not the file of that name
    // in the current folder, so there is no file to check.
    std::string Refusal = Path.find('/') == std::string::npos ? std::string() : CheckElfFile(Path);
    if (!Refusal.empty()) {
        Error = std::move(Refusal);
        return nullptr;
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
