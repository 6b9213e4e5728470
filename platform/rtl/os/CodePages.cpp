#include "os/CodePages.h"

#include "SysUtils.h"

#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

namespace Cr::Os {

namespace {

struct TConverterCloser {
    void operator()(UConverter* Converter) const { ucnv_close(Converter); }
};
using TConverter = std::unique_ptr<UConverter, TConverterCloser>;

// Whether a converter of this kind maps each character to a fixed byte sequence, with no shift
// state carried from one character to the next. Only such code pages are offered: the stateful ones
// (UTF-7, the ISO-2022 families, HZ, shifted EBCDIC) hold escape sequences whose length depends on
// the text around each character, which the platform's own conversions of a pass phrase do not
// produce either.
bool IsStateless(UConverterType Type) {
    switch (Type) {
    case UCNV_SBCS:
    case UCNV_DBCS:
    case UCNV_MBCS:
    case UCNV_LATIN_1:
    case UCNV_US_ASCII:
    case UCNV_UTF8:
        return true;
    default:
        return false;
    }
}

// The converter library names the platform's code pages "windows-<number>"; 65001 is UTF-8 there.
// Code pages of 16 or 32-bit units (1200, 12000, ...) are not 8-bit code pages and are refused, and
// so are the stateful ones.
TConverter OpenConverter(Cardinal CodePage) {
    std::string Name = CodePage == 65001 ? std::string("UTF-8") : "windows-" + std::to_string(CodePage);
    UErrorCode Status = U_ZERO_ERROR;
    TConverter Converter(ucnv_open(Name.c_str(), &Status));
    if (U_FAILURE(Status) || !Converter || ucnv_getMinCharSize(Converter.get()) != 1 ||
        !IsStateless(ucnv_getType(Converter.get())))
        return nullptr;
    return Converter;
}

TConverter RequireConverter(Cardinal CodePage) {
    TConverter Converter = OpenConverter(CodePage);
    if (!Converter)
        throw EConvertError("No mapping for code page " + std::to_string(CodePage));
    return Converter;
}

// The converter's own substituting callback writes nothing for a default-ignorable character that
// the code page lacks (U+200B, U+2069, ...); the platform writes '?' for it as for any other.
void SubstituteEveryCharacter(const void*, UConverterFromUnicodeArgs* Args, const UChar*, int32_t, UChar32,
                              UConverterCallbackReason Reason, UErrorCode* Status) {
    if (Reason > UCNV_IRREGULAR)
        return; // reset, close or clone: nothing to write
    *Status = U_ZERO_ERROR;
    ucnv_cbFromUWriteSub(Args, 0, Status);
}

[[noreturn]] void RaiseFailed(UErrorCode Status, Cardinal CodePage) {
    throw EConvertError("Conversion with code page " + std::to_string(CodePage) +
                        " failed: " + u_errorName(Status));
}

} // namespace

Cardinal SystemAnsiCodePage() {
    return 1252;
}

bool CodePageAvailable(Cardinal CodePage) {
    return OpenConverter(CodePage) != nullptr;
}

std::string FromUnicode(std::u16string_view Text, Cardinal CodePage) {
    TConverter Converter = RequireConverter(CodePage);
    // The converter's tables also hold fallback mappings (a look-alike for a missing character);
    // the platform substitutes instead, so they stay off. The callback substitutes once for each
    // unmappable code point and once for each unpaired surrogate.
    ucnv_setFallback(Converter.get(), false);
    UErrorCode Status = U_ZERO_ERROR;
    ucnv_setSubstChars(Converter.get(), "?", 1, &Status);
    if (U_FAILURE(Status))
        RaiseFailed(Status, CodePage);
    ucnv_setFromUCallBack(Converter.get(), SubstituteEveryCharacter, nullptr, nullptr, nullptr, &Status);
    if (U_FAILURE(Status))
        RaiseFailed(Status, CodePage);
    if (Text.empty())
        return {};
    std::string Out(
        static_cast<size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(Text.size(), ucnv_getMaxCharSize(Converter.get()))),
        '\0');
    Integer Length = ucnv_fromUChars(Converter.get(), Out.data(), static_cast<int32_t>(Out.size()),
                                     Text.data(), static_cast<int32_t>(Text.size()), &Status);
    if (U_FAILURE(Status))
        RaiseFailed(Status, CodePage);
    Out.resize(static_cast<size_t>(Length));
    return Out;
}

std::u16string ToUnicode(std::string_view Text, Cardinal CodePage) {
    TConverter Converter = RequireConverter(CodePage);
    if (Text.empty())
        return {};
    UErrorCode Status = U_ZERO_ERROR;
    // One byte never yields more than two UTF-16 units (a four-byte UTF-8 sequence yields two).
    std::u16string Out(Text.size() * 2, u'\0');
    Integer Length = ucnv_toUChars(Converter.get(), Out.data(), static_cast<int32_t>(Out.size()), Text.data(),
                                   static_cast<int32_t>(Text.size()), &Status);
    if (U_FAILURE(Status))
        RaiseFailed(Status, CodePage);
    Out.resize(static_cast<size_t>(Length));
    return Out;
}

} // namespace Cr::Os
