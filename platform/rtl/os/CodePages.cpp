#include "os/CodePages.h"

#include "SysUtils.h"
#include "os/PlatformTables.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

namespace Cr::Os {

namespace {

using Tables::TBestFit;
using Tables::TMultiByteTables;
using Tables::TSingleByteTables;

constexpr Cardinal CP_ACP = 0;
constexpr Cardinal CP_OEMCP = 1;
constexpr Cardinal CP_UTF8 = 65001;

// The OEM code page that the platform pairs with each ANSI code page (for 1252 the one of the United
// States). An ANSI code page not named here is its own partner.
struct TOemPartner {
    Cardinal Ansi, Oem;
};
constexpr TOemPartner OemPartners[] = {{1250, 852}, {1251, 866}, {1252, 437}, {1253, 737},
                                       {1254, 857}, {1255, 862}, {1256, 720}, {1257, 775}};

// CP_ACP is the stand-in's default code page, CP_OEMCP its OEM partner.
Cardinal Resolve(Cardinal CodePage) {
    if (CodePage == CP_ACP)
        return DefaultSystemCodePage();
    if (CodePage == CP_OEMCP) {
        Cardinal Ansi = DefaultSystemCodePage();
        for (const TOemPartner& P : OemPartners)
            if (P.Ansi == Ansi)
                return P.Oem;
        return Ansi;
    }
    return CodePage;
}

const TSingleByteTables* FindSingleByte(Cardinal CodePage) {
    for (const TSingleByteTables& T : Tables::SingleByteTables)
        if (T.CodePage == CodePage)
            return &T;
    return nullptr;
}

const TMultiByteTables* FindMultiByte(Cardinal CodePage) {
    for (const TMultiByteTables& T : Tables::MultiByteTables)
        if (T.CodePage == CodePage)
            return &T;
    return nullptr;
}

const TBestFit* FindBestFit(std::span<const TBestFit> BestFit, char16_t Unit) {
    auto It = std::lower_bound(BestFit.begin(), BestFit.end(), Unit,
                               [](const TBestFit& E, char16_t U) { return E.Unit < U; });
    return It != BestFit.end() && It->Unit == Unit ? &*It : nullptr;
}

void AppendPacked(std::string& Out, std::uint16_t Bytes) {
    if (Bytes > 0xFF)
        Out.push_back(static_cast<char>(Bytes >> 8));
    Out.push_back(static_cast<char>(Bytes & 0xFF));
}

// A single-byte code page from its tables alone: a unit is its best fit, else the lowest byte that
// reads as it, else '?'. Each unit of a surrogate pair is a unit of its own.
std::string FromSingleByte(std::u16string_view Text, const TSingleByteTables& T) {
    // The bytes by the unit they read as, the lower byte first where two read alike: a long text
    // looks each unit up in a few steps instead of walking the 256 bytes.
    struct TByUnit {
        char16_t Unit;
        unsigned char Byte;
    };
    std::array<TByUnit, 256> ByUnit;
    for (int B = 0; B < 256; ++B)
        ByUnit[B] = {T.Bytes[B], static_cast<unsigned char>(B)};
    std::stable_sort(ByUnit.begin(), ByUnit.end(),
                     [](const TByUnit& A, const TByUnit& B) { return A.Unit < B.Unit; });

    std::string Out;
    Out.reserve(Text.size());
    for (char16_t Unit : Text) {
        if (const TBestFit* Fit = FindBestFit(T.BestFit, Unit)) {
            AppendPacked(Out, Fit->Bytes);
            continue;
        }
        auto It = std::lower_bound(ByUnit.begin(), ByUnit.end(), Unit,
                                   [](const TByUnit& E, char16_t U) { return E.Unit < U; });
        Out.push_back(It != ByUnit.end() && It->Unit == Unit ? static_cast<char>(It->Byte) : '?');
    }
    return Out;
}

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
    std::string Name = CodePage == CP_UTF8 ? std::string("UTF-8") : "windows-" + std::to_string(CodePage);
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

[[noreturn]] void RaiseFailed(UErrorCode Status, Cardinal CodePage) {
    throw EConvertError("Conversion with code page " + std::to_string(CodePage) +
                        " failed: " + u_errorName(Status));
}

// What the platform writes for each UTF-16 unit that the code page lacks: '?', so a pair gives two, and
// nothing is dropped (the converter's own callback skips format characters such as U+200B). UTF-8
// writes an unpaired surrogate as U+FFFD.
constexpr std::string_view QuestionMark = "?";
constexpr std::string_view Utf8Replacement = "\xEF\xBF\xBD";

void SubstituteEachUnit(const void* Context, UConverterFromUnicodeArgs* Args, const UChar* /*CodeUnits*/,
                        int32_t Length, UChar32 /*CodePoint*/, UConverterCallbackReason Reason,
                        UErrorCode* Status) {
    if (Reason > UCNV_IRREGULAR)
        return; // reset, close or clone: nothing to write
    *Status = U_ZERO_ERROR;
    const auto* Substitute = static_cast<const std::string_view*>(Context);
    for (int32_t I = 0; I < Length && U_SUCCESS(*Status); ++I)
        ucnv_cbFromUWriteBytes(Args, Substitute->data(), static_cast<int32_t>(Substitute->size()), 0, Status);
}

void ConvertRun(UConverter* Converter, std::u16string_view Run, std::string& Out, Cardinal CodePage) {
    if (Run.empty())
        return;
    std::string Bytes(
        static_cast<size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(Run.size(), ucnv_getMaxCharSize(Converter))), '\0');
    UErrorCode Status = U_ZERO_ERROR;
    Integer Length = ucnv_fromUChars(Converter, Bytes.data(), static_cast<int32_t>(Bytes.size()), Run.data(),
                                     static_cast<int32_t>(Run.size()), &Status);
    if (U_FAILURE(Status))
        RaiseFailed(Status, CodePage);
    Out.append(Bytes, 0, static_cast<size_t>(Length));
}

// The bytes of Unit in a multi-byte code page that its tables decide: a best fit, or the lowest
// single byte that reads as it. The rest are the converter's.
bool FromTables(const TMultiByteTables& T, char16_t Unit, std::string& Out) {
    if (const TBestFit* Fit = FindBestFit(T.BestFit, Unit)) {
        AppendPacked(Out, Fit->Bytes);
        return true;
    }
    if (Unit == Tables::LeadByte)
        return false;
    const char16_t* End = T.Bytes + 256;
    const char16_t* Byte = std::find(T.Bytes, End, Unit);
    if (Byte == End)
        return false;
    Out.push_back(static_cast<char>(Byte - T.Bytes));
    return true;
}

// A multi-byte code page read as the platform reads it: single bytes from the tables; a lead byte
// with the byte after it as one character, the converter's, or the code page's default unit when it
// defines none; a lead byte at the end or before NUL as the default unit.
std::u16string ToMultiByte(std::string_view Text, const TMultiByteTables& T, UConverter* Converter) {
    std::u16string Out;
    Out.reserve(Text.size());
    for (size_t I = 0; I < Text.size();) {
        char16_t Single = T.Bytes[static_cast<unsigned char>(Text[I])];
        if (Single != Tables::LeadByte) {
            Out.push_back(Single);
            ++I;
            continue;
        }
        if (I + 1 == Text.size() || Text[I + 1] == '\0') {
            Out.push_back(T.Default);
            ++I;
            continue;
        }
        UChar Units[4];
        UErrorCode Status = U_ZERO_ERROR;
        int32_t Length = ucnv_toUChars(Converter, Units, 4, Text.data() + I, 2, &Status);
        Out.push_back(U_SUCCESS(Status) && Length == 1 ? Units[0] : T.Default);
        I += 2;
    }
    return Out;
}

} // namespace

Cardinal SystemAnsiCodePage() {
    return 1252;
}

bool CodePageAvailable(Cardinal CodePage) {
    CodePage = Resolve(CodePage);
    return FindSingleByte(CodePage) || OpenConverter(CodePage) != nullptr;
}

std::string FromUnicode(std::u16string_view Text, Cardinal CodePage) {
    CodePage = Resolve(CodePage);
    if (const TSingleByteTables* T = FindSingleByte(CodePage))
        return FromSingleByte(Text, *T);
    TConverter Converter = RequireConverter(CodePage);
    // The converter's tables also hold fallback mappings (a look-alike for a missing character); the
    // platform's look-alikes are its own, in the tables, so the converter's stay off.
    ucnv_setFallback(Converter.get(), false);
    UErrorCode Status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(Converter.get(), SubstituteEachUnit,
                          CodePage == CP_UTF8 ? &Utf8Replacement : &QuestionMark, nullptr, nullptr, &Status);
    if (U_FAILURE(Status))
        RaiseFailed(Status, CodePage);
    const TMultiByteTables* T = FindMultiByte(CodePage);
    std::string Out;
    size_t Start = 0;
    for (size_t I = 0; I < Text.size(); ++I) {
        std::string Override;
        if (!T || !FromTables(*T, Text[I], Override))
            continue;
        ConvertRun(Converter.get(), Text.substr(Start, I - Start), Out, CodePage);
        Out += Override;
        Start = I + 1;
    }
    ConvertRun(Converter.get(), Text.substr(Start), Out, CodePage);
    return Out;
}

std::u16string ToUnicode(std::string_view Text, Cardinal CodePage) {
    CodePage = Resolve(CodePage);
    if (const TSingleByteTables* T = FindSingleByte(CodePage)) {
        std::u16string Out;
        Out.reserve(Text.size());
        for (char Byte : Text)
            Out.push_back(T->Bytes[static_cast<unsigned char>(Byte)]);
        return Out;
    }
    TConverter Converter = RequireConverter(CodePage);
    if (Text.empty())
        return {};
    UErrorCode Status = U_ZERO_ERROR;
    if (const TMultiByteTables* T = FindMultiByte(CodePage)) {
        // A pair the converter does not define is an error here, so that it reads as the default.
        ucnv_setToUCallBack(Converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &Status);
        if (U_FAILURE(Status))
            RaiseFailed(Status, CodePage);
        return ToMultiByte(Text, *T, Converter.get());
    }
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
