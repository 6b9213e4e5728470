// Case mapping on Windows: CharUpperBuffW, the system's own case table.
#include "os/CaseMapping.h"

#include "os/win32/Win32.h"

namespace Cr::Os {

char32_t SimpleUpperCase(char32_t CodePoint) {
    std::u16string Units;
    if (CodePoint < 0x10000) {
        Units.push_back(static_cast<char16_t>(CodePoint));
    } else if (CodePoint <= 0x10FFFF) {
        Units.push_back(static_cast<char16_t>(0xD800 + ((CodePoint - 0x10000) >> 10)));
        Units.push_back(static_cast<char16_t>(0xDC00 + ((CodePoint - 0x10000) & 0x3FF)));
    } else {
        return CodePoint;
    }
    Win32::UpperCaseInPlace(Units);
    if (Units.size() == 1)
        return Units[0];
    if (Units[0] >= 0xD800 && Units[0] < 0xDC00 && Units[1] >= 0xDC00 && Units[1] < 0xE000)
        return 0x10000 + ((char32_t(Units[0]) - 0xD800) << 10) + (char32_t(Units[1]) - 0xDC00);
    return CodePoint;
}

} // namespace Cr::Os
