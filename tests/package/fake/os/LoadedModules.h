// The dynamic loader's view of the test program, for the check that the fake runtime is the module
// the package is bound to. These functions speak in plain C++ types: the Windows file includes
// <windows.h>, whose names collide with the stand-in's headers, and no header of the stand-in.
#pragma once

#include <string>
#include <vector>

namespace CrFake::Os {

// The files of the loaded modules whose file name, without its folder, is FileName (compared without
// regard to case on Windows), in the loader's order. Paths are UTF-8, in the system's own form.
std::vector<std::string> LoadedModuleFiles(const std::string& FileName);

// Whether the loaded module of that file exports Symbol itself (not through a module it depends
// on). False when no module of that file is loaded.
bool ModuleExports(const std::string& File, const char* Symbol);

} // namespace CrFake::Os
