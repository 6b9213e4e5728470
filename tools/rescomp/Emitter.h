// The C++ source of a module's resource table and module registration, and its depfile.
#pragma once

#include "Script.h"

#include <cstdint>
#include <string>
#include <vector>

using Cardinal = std::uint32_t;

// The string-table identifier of each resource, in the script's order: the STRING resources are
// numbered from 1 in the order they are written, every other resource gets 0.
std::vector<Cardinal> StringIds(const TScript& Script);

// The generated source: the resources as internal-linkage arrays, the table exported once through
// the C function CrModuleResources, and the module's registration. ModuleName is the file name of the
// module as built. With DataInImage (the Windows build) the table lists the resources without their
// bytes, which the module's image carries (EmitRcScript).
std::string EmitModuleSource(const TScript& Script, const std::string& ModuleName, const std::string& Origin,
                             bool DataInImage = false);

// The script for the Windows resource compiler (windres) that puts the same resources into the
// module's image: RCDATA and BITMAP resources under their names, the bytes in data files named
// RcFile.N.bin and RcFile.N.bmp, and the STRING resources in a string table under StringIds.
struct TRcScript {
    struct TDataFile {
        std::string Name;
        TBytes Bytes;
    };
    std::string Text;
    std::vector<TDataFile> Files;
};
TRcScript EmitRcScript(const TScript& Script, const std::string& RcFile, const std::string& Origin);
// A depfile in the make syntax that Ninja reads: Output depends on every input of the script.
std::string EmitDepfile(const std::string& Output, const std::vector<std::string>& Inputs);
