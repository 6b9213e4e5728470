// Case mapping on Windows: CharUpperBuffW, the system's own case table.
#include "os/CaseMapping.h"

#include "Codecs.h"

#include "os/win32/Win32.h"

namespace Cr::Os {

char32_t SimpleUpperCase(char32_t CodePoint) {
    if (CodePoint > 0x10FFFF)
        return CodePoint;
    std::u16string Units;
    Cr::Codec::AppendUtf16(Units, CodePoint);
    Win32::UpperCaseInPlace(Units);
    size_t I = 0;
    char32_t Upper = Cr::Codec::NextUtf16(Units, I);
    // One code point for one, or none at all.
    return I == Units.size() && !Cr::Codec::IsSurrogate(Upper) ? Upper : CodePoint;
}

} // namespace Cr::Os
