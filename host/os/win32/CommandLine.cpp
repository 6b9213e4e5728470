// The command line on Windows: the C run time splits the wide command line as it splits the narrow
// one for argv (__wgetmainargs, without wildcards), and the arguments are handed on in UTF-8. Folders
// are separated by '/' or '\', and a drive letter names a folder too.
#include "HostPaths.h"

#include <windows.h>

#include <stdexcept>

extern "C" {
// The C run time's own startup call, which <internal.h> of the run time's sources declares.
struct TCrtStartupInfo {
    int NewMode;
};
int __cdecl __wgetmainargs(int* Count, wchar_t*** Values, wchar_t*** Environment, int ExpandWildcards,
                           TCrtStartupInfo* StartupInfo);
}

namespace Host {

namespace {

std::string Utf8(const wchar_t* Text) {
    int Bytes = WideCharToMultiByte(CP_UTF8, 0, Text, -1, nullptr, 0, nullptr, nullptr);
    if (Bytes <= 0)
        return {};
    std::string Out(static_cast<size_t>(Bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text, -1, Out.data(), Bytes, nullptr, nullptr);
    Out.pop_back(); // the terminating NUL
    return Out;
}

} // namespace

std::vector<std::string> CommandLineArguments(int, char**) {
    int Count = 0;
    wchar_t** Values = nullptr;
    wchar_t** Environment = nullptr;
    TCrtStartupInfo StartupInfo{0};
    if (__wgetmainargs(&Count, &Values, &Environment, 0, &StartupInfo) < 0 || Values == nullptr)
        throw std::runtime_error("cannot read the command line");
    std::vector<std::string> Args;
    for (int I = 1; I < Count; ++I)
        Args.push_back(Utf8(Values[I]));
    return Args;
}

bool NamesItsFolder(const std::string& File) {
    return File.find_first_of("/\\") != std::string::npos || (File.size() >= 2 && File[1] == ':');
}

} // namespace Host
