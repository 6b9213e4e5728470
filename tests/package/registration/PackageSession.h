// One design session with the package, as the IDE has it when a developer installs the package, uses
// each of its three dialogs and removes the package again: load, register, open and close each
// dialog through the editors the package registered, unregister, unload. The load-cycle test and the
// resident-memory benchmark (bench/) repeat it.
#pragma once

#include "SysUtils.h"

#include <array>
#include <string>

struct TPackageSessionReport {
    // The package's 33-byte key buffer right after the load and after the symmetric key dialog.
    std::array<Byte, 33> KeyBufferAtLoad{};
    std::array<Byte, 33> KeyBufferAfterGeneration{};
    // The three dialogs' classes, in the order they opened and closed.
    std::string Dialogs;
};

// Runs one session on the package file PackageFile. Raises what the package or the platform raises.
TPackageSessionReport RunPackageSession(const std::string& PackageFile);

// Whether any mapping of a file whose name ends in Name is in this process's address space.
bool IsMapped(const std::string& Name);
