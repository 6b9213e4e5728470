// Case mapping of single code points. The Linux build answers from the platform's own case table
// (os/PlatformTables.h); a Windows build puts CharUpperBuff behind the same function.
#pragma once

namespace Cr::Os {

// The upper case of a code point as the platform's CharUpperBuffW gives it: one to one, no special
// casing, and no change for "ſ", "ı" or "ς" (whose capitals are look-alikes of other letters). A code
// point without one maps to itself.
char32_t SimpleUpperCase(char32_t CodePoint);

} // namespace Cr::Os
