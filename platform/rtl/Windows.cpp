/*
 * Finds resources in a module's table, hands out their bytes and overwrites memory with zeros. A
 * lookup yields a pointer to the table's own entry, which the byte and size functions pass to the
 * system layer. Wiping reads one atomic observer pointer, which scope objects install and restore.
 */
#include "Windows.h"

#include "TypInfo.h"
#include "host/WipeObserver.h"
#include "os/Resources.h"

#include <atomic>

HRSRC FindResource(HMODULE Module, std::string_view Name, std::string_view Type) {
    const TLibModule* Lib = FindModule(Module);
    if (!Lib || !Lib->Resources)
        return nullptr;
    const TResourceTable& Table = *Lib->Resources;
    // Entries are tried in table order, so the first of two equal ones wins.
    for (Cardinal I = 0; I < Table.Count; ++I) {
        const TResourceEntry& Entry = Table.Entries[I];
        if (SameIdent(Entry.Type, Type) && SameIdent(Entry.Name, Name))
            return &Entry;
    }
    return nullptr;
}

const Byte* LoadResource(HMODULE Module, HRSRC Resource) {
    auto Bytes = Resource ? Cr::Os::ResourceBytes(Module, *Resource) : std::nullopt;
    return Bytes ? Bytes->data() : nullptr;
}

Cardinal SizeofResource(HMODULE Module, HRSRC Resource) {
    auto Bytes = Resource ? Cr::Os::ResourceBytes(Module, *Resource) : std::nullopt;
    return Bytes ? static_cast<Cardinal>(Bytes->size()) : 0;
}

std::optional<std::span<const Byte>> FindResourceData(HMODULE Module, std::string_view Name,
                                                      std::string_view Type) {
    HRSRC Resource = FindResource(Module, Name, Type);
    if (!Resource)
        return std::nullopt;
    return Cr::Os::ResourceBytes(Module, *Resource);
}

std::vector<TResourceListing> ListResources(HMODULE Module) {
    const TLibModule* Lib = FindModule(Module);
    return Lib ? Cr::Os::ListResources(Module, *Lib->Resources) : std::vector<TResourceListing>();
}

namespace {

std::atomic<TWipeObserver*> WipeObserver{nullptr};

} // namespace

// FObserver is declared before FPrevious, so it is fully built before the exchange publishes its
// address.
TWipeObserverScope::TWipeObserverScope(TWipeObserver Observer)
    : FObserver(std::move(Observer)), FPrevious(WipeObserver.exchange(&FObserver)) {}

TWipeObserverScope::~TWipeObserverScope() {
    // Scopes must end in reverse order of creation, or this restores a pointer to a destroyed
    // observer.
    WipeObserver.store(FPrevious);
}

void SecureZeroMemory(void* Destination, std::size_t Length) {
    // The observer runs before the loop, as afterwards only zeros would be left to show.
    if (TWipeObserver* Observer = WipeObserver.load(); Observer && *Observer)
        (*Observer)(std::span<const Byte>(static_cast<const Byte*>(Destination), Length));
    // Stores through a volatile pointer are observable behaviour: none of them is optimised away.
    volatile Byte* Out = static_cast<volatile Byte*>(Destination);
    for (std::size_t I = 0; I < Length; ++I)
        Out[I] = 0;
}
