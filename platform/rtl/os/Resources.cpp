#include "os/Resources.h"

namespace Cr::Os {

// The resource compiler's table carries the bytes: an empty resource still has a non-null pointer.
std::optional<std::span<const Byte>> ResourceBytes(HMODULE, const TResourceEntry& Entry) {
    if (!Entry.Data)
        return std::nullopt;
    return std::span<const Byte>(Entry.Data, Entry.Size);
}

} // namespace Cr::Os
