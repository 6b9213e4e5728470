#include "os/Resources.h"

namespace Cr::Os {

// The resource compiler's table carries the bytes: an empty resource still has a non-null pointer.
std::optional<std::span<const std::uint8_t>> ResourceBytes(HMODULE, const TResourceEntry& Entry) {
    if (!Entry.Data)
        return std::nullopt;
    return std::span<const std::uint8_t>(Entry.Data, Entry.Size);
}

// The table is the module's resources.
std::vector<TResourceListing> ListResources(HMODULE, const TResourceTable& Table) {
    std::vector<TResourceListing> Out;
    for (std::uint32_t I = 0; I < Table.Count; ++I)
        Out.push_back({Table.Entries[I].Type, Table.Entries[I].Name, Table.Entries[I].Size});
    return Out;
}

} // namespace Cr::Os
