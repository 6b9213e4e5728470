#include "Windows.h"

namespace {

bool SameAsciiText(std::string_view A, std::string_view B) {
    if (A.size() != B.size())
        return false;
    for (size_t I = 0; I < A.size(); ++I) {
        char X = A[I], Y = B[I];
        if (X >= 'a' && X <= 'z')
            X = static_cast<char>(X - ('a' - 'A'));
        if (Y >= 'a' && Y <= 'z')
            Y = static_cast<char>(Y - ('a' - 'A'));
        if (X != Y)
            return false;
    }
    return true;
}

} // namespace

HRSRC FindResource(HMODULE Module, std::string_view Name, std::string_view Type) {
    const TLibModule* Lib = FindModule(Module);
    if (!Lib || !Lib->Resources)
        return nullptr;
    const TResourceTable& Table = *Lib->Resources;
    for (Cardinal I = 0; I < Table.Count; ++I) {
        const TResourceEntry& Entry = Table.Entries[I];
        if (SameAsciiText(Entry.Type, Type) && SameAsciiText(Entry.Name, Name))
            return &Entry;
    }
    return nullptr;
}

const Byte* LoadResource(HMODULE, HRSRC Resource) {
    return Resource ? Resource->Data : nullptr;
}

Cardinal SizeofResource(HMODULE, HRSRC Resource) {
    return Resource ? Resource->Size : 0;
}

std::optional<std::span<const Byte>> FindResourceData(HMODULE Module, std::string_view Name,
                                                      std::string_view Type) {
    HRSRC Resource = FindResource(Module, Name, Type);
    if (!Resource)
        return std::nullopt;
    return std::span<const Byte>(LoadResource(Module, Resource), SizeofResource(Module, Resource));
}
