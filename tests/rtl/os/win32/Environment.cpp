// The Windows environment holds UTF-16: the value is stored through the C library's wide call.
#include "os/Environment.h"

#include "System.h"

#include <cstdlib>

namespace TestOs {

void SetVariable(const char* Name, const char* Utf8Value) {
    const UnicodeString N = Utf8ToUnicode(Name), V = Utf8ToUnicode(Utf8Value);
    _wputenv_s(reinterpret_cast<const wchar_t*>(N.c_str()), reinterpret_cast<const wchar_t*>(V.c_str()));
}

} // namespace TestOs
