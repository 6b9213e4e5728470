// What the run-time library's tests expect differently of the Linux and the Windows build, in one
// place. (The loader's own messages and the files each system cannot load: os/SystemLoader.cpp.)
#pragma once

namespace BuildDifferences {

#if defined(_WIN32)
// The test program's module name, its file name as built.
inline constexpr const char* ProgramName = "test_rtl.exe";
// Whether the test program carries the STRING resource SODDSIZE, three bytes that are no UTF-16 text.
// No string table of a Windows image can hold it (tests/rtl/CMakeLists.txt).
inline constexpr bool HasOddSizeString = false;
#else
inline constexpr const char* ProgramName = "test_rtl";
inline constexpr bool HasOddSizeString = true;
#endif

} // namespace BuildDifferences
