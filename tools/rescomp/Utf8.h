// UTF-8 for the compiler's input files.
#pragma once

#include <string>

// Decodes the code point at Text[I] and advances I past it; false for a malformed sequence, an
// encoded surrogate or a code point above U+10FFFF.
inline bool NextCodePoint(const std::string& Text, size_t& I, char32_t& Cp) {
    auto At = [&](size_t K) { return static_cast<unsigned char>(Text[K]); };
    unsigned char C = At(I);
    int Extra = C < 0x80 ? 0 : (C & 0xE0) == 0xC0 ? 1 : (C & 0xF0) == 0xE0 ? 2 : (C & 0xF8) == 0xF0 ? 3 : -1;
    if (Extra < 0 || I + static_cast<size_t>(Extra) >= Text.size())
        return false;
    Cp = Extra == 0 ? C : C & (0x3F >> Extra);
    for (int K = 1; K <= Extra; ++K) {
        if ((At(I + K) & 0xC0) != 0x80)
            return false;
        Cp = Cp << 6 | (At(I + K) & 0x3F);
    }
    static const char32_t Min[] = {0, 0x80, 0x800, 0x10000};
    if (Cp < Min[Extra] || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF))
        return false;
    I += static_cast<size_t>(Extra) + 1;
    return true;
}

inline void AppendUtf8(std::string& Out, char32_t Cp) {
    if (Cp < 0x80) {
        Out += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
        Out += static_cast<char>(0xC0 | (Cp >> 6));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
        Out += static_cast<char>(0xE0 | (Cp >> 12));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Cp >> 18));
        Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Cp & 0x3F));
    }
}
