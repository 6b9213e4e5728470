// The environment holds bytes here: a UTF-8 value is stored as it is.
#include "os/Environment.h"

#include <cstdlib>

namespace TestOs {

void SetVariable(const char* Name, const char* Utf8Value) {
    setenv(Name, Utf8Value, 1);
}

} // namespace TestOs
