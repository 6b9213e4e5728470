// What the package-loading tests ask the system's loader directly, past the run-time library, the
// files it cannot load, and what the test program's image holds. One file a system: os/SystemLoader.cpp
// (Linux, the dynamic loader and ELF files) and os/win32/SystemLoader.cpp (Windows, PE files).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace TestOs {

// The test program's module name: its file name as built.
extern const char* const ProgramName;

// Whether the test program carries the STRING resource SODDSIZE, three bytes that are no UTF-16 text.
// No string table of a Windows image can hold it (tests/rtl/CMakeLists.txt).
extern const bool HoldsOddSizeString;

// Whether the system's loader holds the module File (a path, or a file name of a module beside the
// run-time library), whoever loaded it.
bool IsLoaded(const std::string& File);

// The folder of the module whose image holds Address.
std::filesystem::path FolderOfModule(const void* Address);

// What the loader's message for a package file that does not exist says.
std::string MissingFileReason();

// A path that LoadPackage must refuse, and how its message goes on after "Cannot load package
// 'PATH': " (the start of the rest: a loader's message may go on with details of its own).
struct TUnloadableFile {
    std::string What;
    std::string Path;
    std::string Cause;
};

// Files of this system's module format that are damaged, files that are no module at all, and paths
// that lead to no file, made in Folder (which the caller removes) from Image, the bytes of a good
// package module. A damaged copy keeps the good package's file name (CrTestGood.bpl), each in a folder
// of its own, so that the loader could mistake it for the good one.
std::vector<TUnloadableFile> UnloadableFiles(const std::filesystem::path& Folder, const std::string& Image);

} // namespace TestOs
