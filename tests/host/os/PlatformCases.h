// What designhost's end-to-end tests expect differently of each system: os/PlatformCases.cpp for
// Linux, os/win32/PlatformCases.cpp for Windows. The files that do not load as packages come with
// what each system's loader says of them: the Linux build's loader names the file's kind, the
// Windows loader gives the system's message (in Wine's words). Files that Windows has no kind of (a
// named pipe, a symbolic link loop, a character device) are Linux cases only, and so is the system
// file that opens but cannot be read as a script. The two also split a file name into its folders
// differently, and only Linux names files with bytes of no valid UTF-8.
#pragma once

#include "TempFolder.h"

#include <string>
#include <vector>

namespace TestOs {

// A package that does not load: one error line naming the file and the cause, exit status 1,
// whichever command loads it.
struct TLoadErrorCase {
    std::string Package;
    std::string Cause; // a part of the error line that names the cause
};

// A package named on the command line: a bare name is the file in the current folder, a name with
// its folder that file. Begin: how the output starts.
struct TPackageNameCase {
    std::string Name;
    int Status;
    std::string Begin;
};

// Files that do not load as packages, made in Folder from Image, the bytes of the test package.
std::vector<TLoadErrorCase> UnloadablePackages(const TTempFolder& Folder, const std::string& Image);

// Files that open and then fail to read, each a session stops with an error on.
std::vector<std::string> UnreadableScripts();

// Whether a file name is bytes (valid UTF-8 or not) rather than UTF-16 text.
extern const bool FileNamesAreBytes;

// Package names whose meaning depends on the system's folder separator.
std::vector<TPackageNameCase> PlatformPackageNames();

} // namespace TestOs
