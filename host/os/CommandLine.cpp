// The command line on POSIX systems: argv holds the arguments' bytes, and '/' separates folders.
#include "HostPaths.h"

namespace Host {

std::vector<std::string> CommandLineArguments(int Count, char** Values) {
    return std::vector<std::string>(Values + 1, Values + Count);
}

bool NamesItsFolder(const std::string& File) {
    return File.find('/') != std::string::npos;
}

} // namespace Host
