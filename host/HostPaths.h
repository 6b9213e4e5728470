// Where the host finds things on disk, and how it talks to its standard streams.
#pragma once

#include <string>

namespace Host {

// The folder that holds the running designhost executable, without a trailing slash.
std::string ExecutableDir();

// Makes standard input, output and error carry bytes unchanged: transcripts end their lines with LF
// and `resource` writes the resource's bytes as they are, on every platform (Windows would otherwise
// turn LF into CR LF on the way out). Called once, first thing.
void UseBinaryStandardStreams();

// The package that designhost loads when none is named: Cr208vd120.bpl beside the executable.
std::string DefaultPackagePath();

} // namespace Host
