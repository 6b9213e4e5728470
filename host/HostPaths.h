// Where the host finds things on disk.
#pragma once

#include <string>

namespace Host {

// The folder that holds the running designhost executable, without a trailing slash.
std::string ExecutableDir();

// The package that designhost loads when none is named: Cr208vd120.bpl beside the executable.
std::string DefaultPackagePath();

} // namespace Host
