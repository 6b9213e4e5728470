// How the environment tests set a variable of the process past the run-time library, the way the
// system's own programs would: os/Environment.cpp (the C library's byte strings) and
// os/win32/Environment.cpp (the UTF-16 environment of Windows).
#pragma once

namespace TestOs {

// Sets the variable Name of this process to Utf8Value (UTF-8).
void SetVariable(const char* Name, const char* Utf8Value);

} // namespace TestOs
