// The C++ source of a module's resource table and module registration, and its depfile.
#pragma once

#include "Script.h"

#include <string>

// The generated source: the resources as internal-linkage arrays, the table exported once through
// the C function CrModuleResources, and the module's registration. ModuleName is the file name of the
// module as built.
std::string EmitModuleSource(const TScript& Script, const std::string& ModuleName, const std::string& Origin);
// A depfile in the make syntax that Ninja reads: Output depends on every input of the script.
std::string EmitDepfile(const std::string& Output, const std::vector<std::string>& Inputs);
