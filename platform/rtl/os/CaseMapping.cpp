#include "os/CaseMapping.h"

#include <unicode/uchar.h>

namespace Cr::Os {

char32_t SimpleUpperCase(char32_t CodePoint) {
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(CodePoint)));
}

} // namespace Cr::Os
