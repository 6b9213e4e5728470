// Dynamic loading of modules: the run-time library's one door to the system's dynamic loader. A
// Windows build puts LoadLibrary, GetProcAddress, FreeLibrary and GetModuleHandleEx behind the same
// functions.
#pragma once

#include "ModuleList.h"

#include <string>

namespace Cr::Os {

// A library opened by OpenLibrary; every successful open is balanced by one CloseLibrary.
using TLibraryHandle = void*;

// Opens a library with all its symbols bound at once and kept out of the global scope. A file name
// without a folder is looked for beside the run-time library first, then where the system looks.
// Returns null and sets Error to the loader's own message when the library cannot be loaded.
TLibraryHandle OpenLibrary(const std::string& FileName, std::string& Error);
// Opens another reference to a module that is already loaded, the main program included, or returns
// null when Instance is not the load address of a loaded module.
TLibraryHandle OpenLoadedLibrary(HMODULE Instance);
void CloseLibrary(TLibraryHandle Handle);

// The address of the symbol exported under Name by the library itself, never one that the lookup
// finds in a library it depends on; null when the library does not export it.
void* LibrarySymbol(TLibraryHandle Handle, const char* Name);
// The load address of the opened library.
HMODULE LibraryInstance(TLibraryHandle Handle);
// The load address of the module whose image holds Address, or null.
HMODULE InstanceOfAddress(const void* Address);

} // namespace Cr::Os
