// The system's own text for a Win32 error code, for the Windows test helpers' messages and
// expectations: asked of FormatMessageW directly, not of the run-time library under test.
#pragma once

#include <cstdint>
#include <string>

namespace CrTest {

// The message in UTF-8 without its line break, inserts such as %1 as they stand; "error N" where the
// system has no text for Code.
std::string SystemMessage(std::uint32_t Code);

} // namespace CrTest
