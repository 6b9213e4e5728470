// The module list, the module of an address, and resource strings.
#include "Modules.h"

#include "Codecs.h"
#include "Windows.h"
#include "os/DynamicLoading.h"

#include <algorithm>
#include <mutex>

namespace {

struct TModuleList {
    std::mutex Lock;
    std::vector<const TLibModule*> Items;
};

// Modules register from their static constructors and unregister from their destructors, in any
// order relative to this library's own; the list is therefore never destroyed.
TModuleList& Modules() {
    static TModuleList* List = new TModuleList;
    return *List;
}

} // namespace

TModuleRegistration::TModuleRegistration(HMODULE* Instance, const char* Name, const TResourceTable* Resources)
    : FInstance(Instance), FModule{Cr::Os::InstanceOfAddress(Instance), Name, Resources} {
    *FInstance = FModule.Instance;
    RegisterModule(&FModule);
}

TModuleRegistration::~TModuleRegistration() {
    UnregisterModule(&FModule);
    *FInstance = nullptr;
}

void RegisterModule(const TLibModule* Module) {
    if (!Module || !Module->Instance)
        return;
    TModuleList& List = Modules();
    std::lock_guard Guard(List.Lock);
    if (std::find(List.Items.begin(), List.Items.end(), Module) == List.Items.end())
        List.Items.push_back(Module);
}

void UnregisterModule(const TLibModule* Module) {
    TModuleList& List = Modules();
    std::lock_guard Guard(List.Lock);
    std::erase(List.Items, Module);
}

std::vector<const TLibModule*> EnumModules() {
    TModuleList& List = Modules();
    std::lock_guard Guard(List.Lock);
    return List.Items;
}

const TLibModule* FindModule(HMODULE Instance) {
    if (!Instance)
        return nullptr;
    TModuleList& List = Modules();
    std::lock_guard Guard(List.Lock);
    for (const TLibModule* Module : List.Items)
        if (Module->Instance == Instance)
            return Module;
    return nullptr;
}

HMODULE FindHInstance(const void* Address) {
    HMODULE Instance = Cr::Os::InstanceOfAddress(Address);
    return FindModule(Instance) ? Instance : nullptr;
}

// A metaclass is a static object of the module whose unit defines the class, so the module that
// holds the metaclass is the module of the class.
HMODULE FindClassHInstance(TClass Class) {
    return Class ? FindHInstance(Class) : nullptr;
}

UnicodeString LoadResString(const TResStringRec* Rec) {
    if (!Rec || !Rec->Identifier)
        throw EResNotFound(u"Resource string record is nil");
    std::string Name = Cr::Codec::AsciiUpper(Rec->Identifier);
    HMODULE Instance = Rec->Module ? *Rec->Module : nullptr;
    const TLibModule* Module = FindModule(Instance);
    if (!Module)
        throw EResNotFound("Resource string " + Name + " not found: its record names no registered module");
    auto Data = FindResourceData(Instance, Name, RT_STRING);
    if (!Data)
        throw EResNotFound("Resource string " + Name + " not found in module " + Module->Name);
    if (Data->size() % 2 != 0)
        throw EResNotFound("Resource string " + Name + " in module " + Module->Name +
                           " is not UTF-16 text: it has an odd number of bytes");
    return Cr::Codec::DecodeUtf16Le(*Data);
}
