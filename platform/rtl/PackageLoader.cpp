// LoadPackage and UnloadPackage: a package module's life in the IDE's process.
#include "SysUtils.h"
#include "Windows.h"
#include "os/DynamicLoading.h"

#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <optional>

namespace {

using TProc = void (*)();

struct TLoadedPackage {
    std::vector<Cr::Os::TLibraryHandle> Handles; // one for every LoadPackage not yet unloaded
    TProc Finalize = nullptr;
};

// Package loading is serialised: a package's Initialize and Finalize may load or unload others.
struct TPackageRegistry {
    std::recursive_mutex Lock;
    std::map<HMODULE, TLoadedPackage> Loaded;
};

TPackageRegistry& Registry() {
    static TPackageRegistry State;
    return State;
}

// Closes the library on every path out unless the loader keeps it.
class TLibraryGuard {
public:
    explicit TLibraryGuard(Cr::Os::TLibraryHandle Handle) : FHandle(Handle) {}
    ~TLibraryGuard() { Cr::Os::CloseLibrary(FHandle); }
    TLibraryGuard(const TLibraryGuard&) = delete;
    TLibraryGuard& operator=(const TLibraryGuard&) = delete;
    Cr::Os::TLibraryHandle Get() const { return FHandle; }
    Cr::Os::TLibraryHandle Release() { return std::exchange(FHandle, nullptr); }

private:
    Cr::Os::TLibraryHandle FHandle;
};

std::string HexCardinal(Cardinal Value) {
    char Text[11];
    std::snprintf(Text, sizeof Text, "0x%08X", static_cast<unsigned>(Value));
    return Text;
}

std::string ModuleKind(Cardinal Flags) {
    switch (Flags & pfModuleTypeMask) {
    case pfExeModule:
        return "an application";
    case pfLibraryModule:
        return "a library";
    default:
        return "an unknown kind of module";
    }
}

std::string DescribeModule(HMODULE Module) {
    if (const TLibModule* Lib = FindModule(Module))
        return std::string("Module '") + Lib->Name + "'";
    char Text[32];
    std::snprintf(Text, sizeof Text, "%p", Module);
    return std::string("The module at ") + Text;
}

// The module's PACKAGEINFO, or nothing when it has none; Name introduces a malformed one's error.
std::optional<TPackageInfo> ReadPackageInfo(HMODULE Module, const std::string& Name) {
    auto Data = FindResourceData(Module, "PACKAGEINFO", RT_RCDATA);
    if (!Data)
        return std::nullopt;
    try {
        return ParsePackageInfo(*Data);
    } catch (const EPackageError& E) {
        throw EPackageError(Utf8ToUnicode(Name + " has a malformed PACKAGEINFO: ") + E.Message());
    }
}

// The exception that a package's Initialize or Finalize is raising (call it in a catch handler) as one
// that outlives the package. The raised object may lean on the package's code: its class's virtual
// table and destructor where the package holds its own copy of them (every module of the Windows
// build does, and names even the run-time library's destructors through import stubs of its own),
// and unloading the package unmaps them. So an exception of a class that another module defines is
// copied by that module's code; one of a class of the package itself, or no Exception at all,
// becomes an EPackageError that names the package, the exception's class and its message.
std::exception_ptr Detached(HMODULE Package, const std::string& Name, const char* Procedure) {
    const std::string Raised = Name + " raised ";
    const std::string In = " in " + std::string(Procedure);
    try {
        throw;
    } catch (const Exception& E) {
        TClass Class = E.ClassType();
        if (Class && Class->CanRaiseCopy() && Cr::Os::InstanceOfAddress(Class) != Package) {
            try {
                Class->RaiseCopy(E);
            } catch (...) {
                return std::current_exception();
            }
        }
        return std::make_exception_ptr(
            EPackageError(Utf8ToUnicode(Raised + std::string(E.ClassName()) + In + ": ") + E.Message()));
    } catch (const std::exception& E) {
        return std::make_exception_ptr(EPackageError(Raised + "an exception" + In + ": " + E.what()));
    } catch (...) {
        return std::make_exception_ptr(EPackageError(Raised + "an exception of unknown type" + In));
    }
}

// Runs the package's procedure What (Initialize, Finalize); what it raises comes back detached.
std::exception_ptr RunDetached(TProc Procedure, HMODULE Package, const std::string& Name, const char* What) {
    try {
        Procedure();
    } catch (...) {
        return Detached(Package, Name, What);
    }
    return nullptr;
}

} // namespace

HMODULE LoadPackage(const std::string& FileName) {
    TPackageRegistry& State = Registry();
    std::lock_guard Guard(State.Lock);
    std::string Error;
    TLibraryGuard Library(Cr::Os::OpenLibrary(FileName, Error));
    if (!Library.Get())
        throw EPackageError("Cannot load package '" + FileName + "': " + Error);
    HMODULE Instance = Cr::Os::LibraryInstance(Library.Get());
    if (auto It = State.Loaded.find(Instance); It != State.Loaded.end()) {
        It->second.Handles.push_back(Library.Release());
        return Instance;
    }

    const std::string Quoted = "'" + FileName + "'";
    auto Export = [&](const char* Name) {
        void* Address = Cr::Os::LibrarySymbol(Library.Get(), Name);
        if (!Address)
            throw EPackageError(Quoted + " is not a package: it does not export " + Name);
        return Address;
    };
    auto Initialize = reinterpret_cast<TProc>(Export("Initialize"));
    auto Finalize = reinterpret_cast<TProc>(Export("Finalize"));
    Export("GetPackageInfoTable");

    if (!FindModule(Instance))
        throw EPackageError(Quoted + " is not a package: it has no module registration");
    std::optional<TPackageInfo> Info = ReadPackageInfo(Instance, Quoted);
    if (!Info)
        throw EPackageError(Quoted + " is not a package: it has no PACKAGEINFO resource");
    if ((Info->Flags & pfModuleTypeMask) != pfPackageModule)
        throw EPackageError(Quoted + " is not a package: its PACKAGEINFO flags " + HexCardinal(Info->Flags) +
                            " mark " + ModuleKind(Info->Flags));

    // The library guard closes the package while the detached exception propagates.
    if (std::exception_ptr Failure = RunDetached(Initialize, Instance, Quoted, "Initialize"))
        std::rethrow_exception(Failure);
    State.Loaded[Instance] = TLoadedPackage{{Library.Release()}, Finalize};
    return Instance;
}

void UnloadPackage(HMODULE Module) {
    TPackageRegistry& State = Registry();
    std::lock_guard Guard(State.Lock);
    auto It = State.Loaded.find(Module);
    if (It == State.Loaded.end())
        throw EPackageError(DescribeModule(Module) + " is not a package that LoadPackage loaded");
    TLibraryGuard Library(It->second.Handles.back());
    It->second.Handles.pop_back();
    if (!It->second.Handles.empty())
        return;
    TProc Finalize = It->second.Finalize;
    State.Loaded.erase(It);
    const std::string Name = DescribeModule(Module);
    if (std::exception_ptr Failure = RunDetached(Finalize, Module, Name, "Finalize"))
        std::rethrow_exception(Failure);
}

TPackageInfo GetPackageInfo(HMODULE Module) {
    std::string Name = DescribeModule(Module);
    std::optional<TPackageInfo> Info = ReadPackageInfo(Module, Name);
    if (!Info)
        throw EPackageError(Name + " has no PACKAGEINFO resource");
    return *Info;
}

void* GetPackageProc(HMODULE Module, const char* Symbol) {
    {
        TPackageRegistry& State = Registry();
        std::lock_guard Guard(State.Lock);
        if (auto It = State.Loaded.find(Module); It != State.Loaded.end())
            return Cr::Os::LibrarySymbol(It->second.Handles.front(), Symbol);
    }
    TLibraryGuard Library(Cr::Os::OpenLoadedLibrary(Module));
    return Cr::Os::LibrarySymbol(Library.Get(), Symbol);
}
