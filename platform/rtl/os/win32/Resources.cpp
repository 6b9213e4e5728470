#include "os/Resources.h"

#include "System.h"

#include "os/win32/Win32.h"

#include <string>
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

namespace {

bool SameText(std::string_view A, std::string_view B) {
    if (A.size() != B.size())
        return false;
    for (size_t I = 0; I < A.size(); ++I) {
        auto Upper = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; };
        if (Upper(A[I]) != Upper(B[I]))
            return false;
    }
    return true;
}

std::string TypeText(const Win32::TImageResource& Resource) {
    switch (Resource.TypeId) {
    case 0:
        return Win32::Narrow(Resource.TypeName);
    case 2:
        return "BITMAP";
    case 6:
        return "STRING";
    case 10:
        return "RCDATA";
    default:
        return "#" + std::to_string(Resource.TypeId);
    }
}

} // namespace

// The image's resources. Its string tables number their strings, so a string takes the name of the
// table's entry of its number; an empty slot that the table does not name is no string.
std::vector<TResourceListing> ListResources(HMODULE Instance, const TResourceTable& Table) {
    std::vector<TResourceListing> Image;
    for (const Win32::TImageResource& Resource : Win32::ImageResources(const_cast<void*>(Instance))) {
        TResourceListing Item{TypeText(Resource), {}, Resource.Size};
        if (Resource.TypeId == 6) {
            // A string slot, numbered from 0.
            for (Cardinal I = 0; I < Table.Count && Item.Name.empty(); ++I)
                if (std::string_view(Table.Entries[I].Type) == "STRING" &&
                    Table.Entries[I].Id == Resource.NameId)
                    Item.Name = Table.Entries[I].Name;
            if (Item.Name.empty() && Resource.Size == 0)
                continue;
            if (Item.Name.empty())
                Item.Name = "#" + std::to_string(Resource.NameId);
        } else {
            Item.Name =
                Resource.NameId ? "#" + std::to_string(Resource.NameId) : Win32::Narrow(Resource.Name);
        }
        Image.push_back(std::move(Item));
    }
    std::vector<TResourceListing> Out;
    std::vector<bool> Taken(Image.size(), false);
    for (Cardinal I = 0; I < Table.Count; ++I)
        for (size_t K = 0; K < Image.size(); ++K)
            if (!Taken[K] && SameText(Image[K].Type, Table.Entries[I].Type) &&
                SameText(Image[K].Name, Table.Entries[I].Name)) {
                Taken[K] = true;
                Out.push_back(Image[K]);
                break;
            }
    for (size_t K = 0; K < Image.size(); ++K)
        if (!Taken[K])
            Out.push_back(Image[K]);
    return Out;
}

} // namespace Cr::Os
