// Case mapping of single code points through the system's Unicode library. A Windows build puts
// CharUpperBuff behind the same function.
#pragma once

namespace Cr::Os {

// The simple (one to one) upper-case mapping of a code point; a code point without one maps to
// itself.
char32_t SimpleUpperCase(char32_t CodePoint);

} // namespace Cr::Os
