// The resource functions of the Windows API, over the module list's resource tables, and
// SecureZeroMemory. Resource types
// are named by text here ("RCDATA"), where the platform uses small integer identifiers.
#pragma once

#include "ModuleList.h"
#include "System.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// A found resource; null stands for "not found".
using HRSRC = const TResourceEntry*;

inline constexpr std::string_view RT_RCDATA = "RCDATA";
inline constexpr std::string_view RT_BITMAP = "BITMAP";
inline constexpr std::string_view RT_STRING = "STRING";

// The resource of that type and name in the module, both compared without regard to case; null
// when the module is not in the module list or holds no such resource.
HRSRC FindResource(HMODULE Module, std::string_view Name, std::string_view Type);
// The resource's bytes; they stay valid as long as the module is loaded. Null for a null resource.
const Byte* LoadResource(HMODULE Module, HRSRC Resource);
Cardinal SizeofResource(HMODULE Module, HRSRC Resource);

// FindResource and LoadResource in one: the resource's bytes, or nothing when it is absent.
std::optional<std::span<const Byte>> FindResourceData(HMODULE Module, std::string_view Name,
                                                      std::string_view Type);

// Every resource that the module holds, with its size: the resource table's entries on Linux, the
// resources of the module's image on Windows (EnumResourceTypesW and EnumResourceNamesW; a string is
// named after the table's entry of its number). In the order of the module's resource script, then
// what the script does not name in the image's order. Empty when the module is not in the module list.
std::vector<TResourceListing> ListResources(HMODULE Module);

// Fills Length bytes at Destination with zeros in a way the compiler may not leave out, even when the
// memory is freed right after: for secrets that must not outlive their use.
void SecureZeroMemory(void* Destination, std::size_t Length);
