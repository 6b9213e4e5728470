// A log that the test packages write to and the tests read. It lives in its own library, which the
// test program keeps loaded, so that what a package logs while it is unloaded is still there.
#pragma once

#include <string>

void TraceEvent(const std::string& Event);
// Everything logged since the last call, events separated by blanks.
std::string TakeTrace();
// An address inside the trace library's image: its log. (The address of one of its functions, taken in
// another module, is that module's import stub on Windows, not the library's code.)
const void* TraceLibraryAddress();
