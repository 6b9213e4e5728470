// The text routines of SysUtils: integer conversion, case mapping and code pages.
#include "SysUtils.h"

#include "Codecs.h"

#include "os/CaseMapping.h"
#include "os/CodePages.h"

#include <atomic>
#include <cstdint>
#include <limits>

namespace {

int DigitValue(char16_t C, int Base) {
    int Value = Cr::Codec::HexDigitValue(C);
    return Value < Base ? Value : -1;
}

// The platform's integer syntax. Hexadecimal digits are read as a 32-bit pattern, as the platform
// reads them: "$FFFFFFFF" is -1 and "$80000000" is the smallest Integer; a pattern wider than 32
// bits is out of range. A sign before a hexadecimal number negates that pattern ("-$10" is -16).
// Decimal numbers must lie within the Integer range.
bool ParseInteger(std::u16string_view Text, Integer& Value) {
    size_t I = 0;
    while (I < Text.size() && Text[I] <= u' ')
        ++I;
    bool Negative = false;
    if (I < Text.size() && (Text[I] == u'-' || Text[I] == u'+')) {
        Negative = Text[I] == u'-';
        ++I;
    }
    int Base = 10;
    if (I < Text.size() && Text[I] == u'$') {
        Base = 16;
        ++I;
    } else if (I + 1 < Text.size() && Text[I] == u'0' && (Text[I + 1] == u'x' || Text[I + 1] == u'X')) {
        Base = 16;
        I += 2;
    }
    if (I == Text.size())
        return false;
    const std::uint64_t Limit = Base == 16 ? 0xFFFFFFFFu : (Negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t Magnitude = 0;
    for (; I < Text.size(); ++I) {
        int Digit = DigitValue(Text[I], Base);
        if (Digit < 0)
            return false;
        Magnitude = Magnitude * static_cast<unsigned>(Base) + static_cast<unsigned>(Digit);
        if (Magnitude > Limit)
            return false;
    }
    std::uint32_t Bits = static_cast<std::uint32_t>(Magnitude);
    if (Negative)
        Bits = 0u - Bits;
    Value = static_cast<Integer>(Bits);
    return true;
}

std::atomic<Cardinal> SystemCodePage{0}; // 0 until set: the system's own

} // namespace

bool TryStrToInt(std::u16string_view Text, Integer& Value) {
    return ParseInteger(Text, Value);
}

Integer StrToIntDef(std::u16string_view Text, Integer Default) {
    Integer Value;
    return ParseInteger(Text, Value) ? Value : Default;
}

Integer StrToInt(std::u16string_view Text) {
    Integer Value;
    if (!ParseInteger(Text, Value))
        throw EConvertError(u"'" + UnicodeString(Text) + u"' is not a valid integer value");
    return Value;
}

UnicodeString IntToStr(Int64 Value) {
    std::string Digits = std::to_string(Value);
    return UnicodeString(Digits.begin(), Digits.end());
}

// Upper-case digits, at least Digits of them; a negative value is written as its 64-bit two's
// complement, as the platform's Int64 overload does.
UnicodeString IntToHex(Int64 Value, int Digits) {
    const std::uint64_t Bits = static_cast<std::uint64_t>(Value);
    int Needed = 1;
    while (Needed < 16 && Bits >> 4 * Needed != 0)
        ++Needed;
    UnicodeString Out;
    if (Digits > Needed)
        Out.append(static_cast<size_t>(Digits - Needed), u'0');
    Cr::Codec::AppendHex(Out, Bits, Needed);
    return Out;
}

// Code point by code point, so the length never changes: a surrogate pair maps as the one code
// point it encodes, an unpaired surrogate stays as it is.
UnicodeString AnsiUpperCase(std::u16string_view Text) {
    UnicodeString Out;
    Out.reserve(Text.size());
    for (size_t I = 0; I < Text.size();) {
        char32_t Cp = Cr::Codec::NextUtf16(Text, I);
        char32_t Upper = Cr::Codec::IsSurrogate(Cp) ? Cp : Cr::Os::SimpleUpperCase(Cp);
        // No mapping between the planes exists today; should one come, the length stays all the same.
        if ((Cp < 0x10000) != (Upper < 0x10000) || Upper > 0x10FFFF)
            Upper = Cp;
        Cr::Codec::AppendUtf16(Out, Upper);
    }
    return Out;
}

UnicodeString UpperCase(std::u16string_view Text) {
    return Cr::Codec::AsciiUpper(Text);
}

bool SameText(std::u16string_view A, std::u16string_view B) {
    return Cr::Codec::AsciiSameText(A, B);
}

Cardinal DefaultSystemCodePage() {
    Cardinal CodePage = SystemCodePage.load();
    return CodePage != 0 ? CodePage : Cr::Os::SystemAnsiCodePage();
}

void SetDefaultSystemCodePage(Cardinal CodePage) {
    // 0 and 1 name the default and its OEM partner; they cannot be the default themselves.
    if (CodePage <= 1 || !Cr::Os::CodePageAvailable(CodePage))
        throw EConvertError("No mapping for code page " + std::to_string(CodePage));
    SystemCodePage.store(CodePage);
}

// Code page 0 (CP_ACP) is the default code page, also where the host has set one other than the
// system's; 1 (CP_OEMCP) is left to the system.
AnsiString UnicodeToAnsi(std::u16string_view Text, Cardinal CodePage) {
    return Cr::Os::FromUnicode(Text, CodePage == 0 ? DefaultSystemCodePage() : CodePage);
}

UnicodeString AnsiToUnicode(std::string_view Text, Cardinal CodePage) {
    return Cr::Os::ToUnicode(Text, CodePage == 0 ? DefaultSystemCodePage() : CodePage);
}
