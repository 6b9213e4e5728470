// Where a module's resources are read from. The module's table (TResourceEntry) names every resource;
// on Linux the table also holds the bytes, on Windows the module's image does (its resource section,
// read with FindResourceW, LoadResource, LockResource, SizeofResource and LoadStringW).
#pragma once

#include "ModuleList.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Cr::Os {

// The bytes of Entry, a resource of the module at Instance; they stay valid as long as the module
// is loaded. Nothing when the module does not hold them.
std::optional<std::span<const std::uint8_t>> ResourceBytes(HMODULE Instance, const TResourceEntry& Entry);

// Every resource of the module at Instance, whose resource table is Table: the table's entries in
// order, where the module holds them, then the resources that the table does not name.
std::vector<TResourceListing> ListResources(HMODULE Instance, const TResourceTable& Table);

} // namespace Cr::Os
