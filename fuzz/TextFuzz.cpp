// Text conversions and StrToIntDef on any input. The first byte chooses what is tried; the rest is
// the text. StrToIntDef is checked against a reference written here from the platform's rules.
#include "SysUtils.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail() {
    std::abort();
}

std::u16string AsUtf16(std::string_view Bytes) {
    std::u16string Out;
    for (size_t I = 0; I + 1 < Bytes.size(); I += 2)
        Out += static_cast<char16_t>(static_cast<unsigned char>(Bytes[I]) |
                                     static_cast<unsigned char>(Bytes[I + 1]) << 8);
    return Out;
}

bool HasUnpairedSurrogate(std::u16string_view Text) {
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] >= 0xD800 && Text[I] <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
            Text[I + 1] <= 0xDFFF)
            ++I;
        else if (Text[I] >= 0xD800 && Text[I] <= 0xDFFF)
            return true;
    }
    return false;
}

size_t CodePoints(std::u16string_view Text) {
    size_t Count = 0;
    for (size_t I = 0; I < Text.size(); ++I, ++Count)
        if (Text[I] >= 0xD800 && Text[I] <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
            Text[I + 1] <= 0xDFFF)
            ++I;
    return Count;
}

// The platform's integer syntax, read the long way: blanks (every unit up to the space), a sign,
// '$' or 0x for hexadecimal, digits; the value must fit an Integer, or in hexadecimal 32 bits.
std::optional<Integer> ReferenceInteger(std::u16string_view Text) {
    size_t I = 0;
    while (I < Text.size() && Text[I] <= 0x20)
        ++I;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
        Negative = Text[I++] == '-';
    bool Hex = false;
    if (I < Text.size() && Text[I] == '$') {
        Hex = true;
        ++I;
    } else if (I + 1 < Text.size() && Text[I] == '0' && (Text[I + 1] == 'x' || Text[I + 1] == 'X')) {
        Hex = true;
        I += 2;
    }
    std::u16string Digits(Text.substr(I));
    if (Digits.empty())
        return std::nullopt;
    for (char16_t C : Digits) {
        bool Decimal = C >= '0' && C <= '9';
        bool Letter = (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
        if (!Decimal && !(Hex && Letter))
            return std::nullopt;
    }
    size_t First = Digits.find_first_not_of(u'0');
    Digits = First == std::u16string::npos ? u"0" : Digits.substr(First);
    if (Digits.size() > (Hex ? 8u : 10u))
        return std::nullopt;
    unsigned long long Magnitude = 0;
    for (char16_t C : Digits) {
        int D = C <= '9' ? C - '0' : (C | 0x20) - 'a' + 10;
        Magnitude = Magnitude * (Hex ? 16 : 10) + static_cast<unsigned>(D);
    }
    long long Value;
    if (Hex) {
        std::uint32_t Bits = static_cast<std::uint32_t>(Magnitude);
        if (Negative)
            Bits = ~Bits + 1;
        Value = static_cast<std::int32_t>(Bits);
    } else {
        Value = Negative ? -static_cast<long long>(Magnitude) : static_cast<long long>(Magnitude);
        if (Value < INT32_MIN || Value > INT32_MAX)
            return std::nullopt;
    }
    return static_cast<Integer>(Value);
}

void CheckInteger(std::u16string_view Text) {
    std::optional<Integer> Want = ReferenceInteger(Text);
    for (Integer Default : {20, -1}) {
        Integer Got = StrToIntDef(Text, Default);
        if (Want ? Got != *Want : Got != Default)
            Fail();
    }
    Integer Value = 0;
    if (TryStrToInt(Text, Value) != Want.has_value() || (Want && Value != *Want))
        Fail();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
    if (Size == 0)
        return -1;
    const Byte Choice = Data[0];
    std::string_view Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
    static const Cardinal CodePages[] = {1252, 1251, 1250, 932, 936, 949, 950, 65001};
    const Cardinal CodePage = CodePages[(Choice >> 3) % std::size(CodePages)];
    switch (Choice & 7) {
    case 0: { // UTF-8 in: UTF-16 and back again gives the same bytes wherever the UTF-8 was valid
        UnicodeString Text = Utf8ToUnicode(Bytes);
        if (Text.find(u'\xFFFD') == UnicodeString::npos && UnicodeToUtf8(Text) != Bytes)
            Fail();
        break;
    }
    case 1: { // UTF-16 in: UTF-8 and back again, for text without unpaired surrogates
        std::u16string Text = AsUtf16(Bytes);
        std::string Utf8 = UnicodeToUtf8(Text);
        if (!HasUnpairedSurrogate(Text) && Utf8ToUnicode(Utf8) != Text)
            Fail();
        break;
    }
    case 2: { // UTF-16 to a code page: never raises; a single-byte code page drops nothing: at least a
              // byte a character, at most a byte a UTF-16 unit
        std::u16string Text = AsUtf16(Bytes);
        AnsiString Ansi = UnicodeToAnsi(Text, CodePage);
        if ((CodePage == 1252 || CodePage == 1251 || CodePage == 1250) &&
            (Ansi.size() < CodePoints(Text) || Ansi.size() > Text.size()))
            Fail();
        break;
    }
    case 3: { // a code page to UTF-16: never raises; a single-byte code page gives a unit a byte
        UnicodeString Text = AnsiToUnicode(Bytes, CodePage);
        if ((CodePage == 1252 || CodePage == 1251 || CodePage == 1250) && Text.size() != Bytes.size())
            Fail();
        break;
    }
    case 4: { // upper-casing keeps the length
        std::u16string Text = AsUtf16(Bytes);
        UnicodeString Upper = AnsiUpperCase(Text);
        if (Upper.size() != Text.size())
            Fail();
        break;
    }
    case 5: // StrToIntDef on ASCII-ish text, as typed into the iteration box
        CheckInteger(Utf8ToUnicode(Bytes));
        break;
    case 6: // and on any UTF-16 units
        CheckInteger(AsUtf16(Bytes));
        break;
    default: { // the pass phrase's road: upper case, then the ANSI code page
        UnicodeString Upper = AnsiUpperCase(Utf8ToUnicode(Bytes));
        (void)UnicodeToAnsi(Upper, CodePage);
        break;
    }
    }
    return 0;
}
