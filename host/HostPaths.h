// Where the host finds things on disk, how it reads its command line and how it talks to its
// standard streams.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Host {

// The folder that holds the running designhost executable, without a trailing slash.
std::string ExecutableDir();

// Makes standard input, output and error carry bytes unchanged: transcripts end their lines with LF
// and `resource` writes the resource's bytes as they are, on every platform (Windows would otherwise
// turn LF into CR LF on the way out). Called once, first thing.
void UseBinaryStandardStreams();

// The program's arguments after its name, in UTF-8, from main's Count and Values. Windows hands a
// program its command line in UTF-16, which the C run time's argv gives in the ANSI code page, so
// there the arguments are taken from the wide command line instead.
std::vector<std::string> CommandLineArguments(int Count, char** Values);

// Whether a file named on the command line names its folder as well: one with a '/' does, and on
// Windows one with a '\' or a drive ("C:") too; a bare name is the one in the current folder.
bool NamesItsFolder(const std::string& File);

// The path of a file named in UTF-8, as the standard library's files take it (on Windows a narrow
// name would be read in the ANSI code page).
std::filesystem::path FilePath(const std::string& Utf8);
// The name of a file named in UTF-8, without its folder, in UTF-8.
std::string BareFileName(const std::string& Utf8);

// The package that designhost loads when none is named: Cr208vd120.bpl beside the executable.
std::string DefaultPackagePath();

} // namespace Host
