#include "os/Resources.h"

#include "os/win32/Win32.h"

#include <string_view>

namespace Cr::Os {

// The image's resource section holds the bytes; the table's entry gives the type, the name and, for
// a string, its identifier in the string table.
std::optional<std::span<const Byte>> ResourceBytes(HMODULE Instance, const TResourceEntry& Entry) {
    void* Module = const_cast<void*>(Instance);
    const std::string_view Type = Entry.Type;
    if (Type == "STRING") {
        std::size_t Units = 0;
        const char16_t* Text = Win32::StringResource(Module, Entry.Id, Units);
        if (!Text)
            return std::nullopt;
        return std::span<const Byte>(reinterpret_cast<const Byte*>(Text), 2 * Units);
    }
    const Win32::TResourceType Kind =
        Type == "BITMAP" ? Win32::TResourceType::Bitmap : Win32::TResourceType::RcData;
    std::uint32_t Size = 0;
    const void* Data = Win32::ResourceData(Module, Win32::Widen(Entry.Name), Kind, Size);
    if (!Data)
        return std::nullopt;
    return std::span<const Byte>(static_cast<const Byte*>(Data), Size);
}

} // namespace Cr::Os
