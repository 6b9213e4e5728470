#include "os/CodePages.h"

#include "SysUtils.h"
#include "os/PlatformTables.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <vector>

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

// Writes each unit of Text in a code page: as its best fit where it has one, else as Other(Out, Unit)
// writes it.
template <class TOther>
std::string WriteUnits(std::u16string_view Text, std::span<const TBestFit> BestFit, TOther&& Other) {
    std::string Out;
    Out.reserve(Text.size());
    for (char16_t Unit : Text)
        if (const TBestFit* Fit = FindBestFit(BestFit, Unit))
            AppendPacked(Out, Fit->Bytes);
        else
            Other(Out, Unit);
    return Out;
}

// A single-byte code page from its tables: a unit is its best fit, else the lowest byte that reads as
// it, else the code page's missing byte. Each unit of a surrogate pair is a unit of its own.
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

    return WriteUnits(Text, T.BestFit, [&](std::string& Out, char16_t Unit) {
        auto It = std::lower_bound(ByUnit.begin(), ByUnit.end(), Unit,
                                   [](const TByUnit& E, char16_t U) { return E.Unit < U; });
        Out.push_back(static_cast<char>(It != ByUnit.end() && It->Unit == Unit ? It->Byte : T.Missing));
    });
}

// What a multi-byte code page writes for each unit without a best fit: the lowest single byte or
// pair that reads as it, packed as in TBestFit, or 0 for none. Made on the first conversion with the
// code page (a text in a code page is converted once, a pass phrase, but the tables are large).
struct TWritten {
    std::vector<std::uint16_t> Bytes = std::vector<std::uint16_t>(0x10000, 0);
};

TWritten MakeWritten(const TMultiByteTables& T) {
    TWritten W;
    for (int B = 0; B < 256; ++B) {
        const char16_t Unit = T.Bytes[B];
        // A lead byte reads as nothing by itself; LeadByte only marks it.
        if (Unit != Tables::LeadByte && W.Bytes[Unit] == 0)
            W.Bytes[Unit] = static_cast<std::uint16_t>(B == 0 ? 0x100 : B);
    }
    const char16_t* Unit = T.Pairs.Units;
    for (int Lead = 0; Lead < 256; ++Lead) {
        if (T.Bytes[Lead] != Tables::LeadByte)
            continue;
        for (int Trail = T.Pairs.FirstTrail; Trail <= T.Pairs.LastTrail; ++Trail, ++Unit)
            if (*Unit != T.Default && W.Bytes[*Unit] == 0)
                W.Bytes[*Unit] = static_cast<std::uint16_t>(Lead * 256 + Trail);
    }
    return W;
}

const TWritten& WrittenOf(const TMultiByteTables& T) {
    static std::mutex Lock;
    static std::vector<std::pair<const TMultiByteTables*, std::unique_ptr<TWritten>>> Made;
    std::lock_guard Guard(Lock);
    for (const auto& [Tables, Written] : Made)
        if (Tables == &T)
            return *Written;
    Made.emplace_back(&T, std::make_unique<TWritten>(MakeWritten(T)));
    return *Made.back().second;
}

std::string FromMultiByte(std::u16string_view Text, const TMultiByteTables& T) {
    const TWritten& W = WrittenOf(T);
    return WriteUnits(Text, T.BestFit, [&](std::string& Out, char16_t Unit) {
        const std::uint16_t Bytes = W.Bytes[Unit];
        if (Bytes == 0x100)
            Out.push_back('\0');
        else if (Bytes != 0)
            AppendPacked(Out, Bytes);
        else
            Out.push_back('?');
    });
}

// A multi-byte code page read as the platform reads it: single bytes from the tables; a lead byte
// with the byte after it as one unit of the pairs, or the code page's default unit outside them; a
// lead byte at the end or before NUL as the default unit.
std::u16string ToMultiByte(std::string_view Text, const TMultiByteTables& T) {
    // The row of each lead byte in the pairs.
    std::array<int, 256> Row{};
    for (int B = 0, Next = 0; B < 256; ++B)
        Row[B] = T.Bytes[B] == Tables::LeadByte ? Next++ : -1;
    const int Width = T.Pairs.LastTrail - T.Pairs.FirstTrail + 1;
    std::u16string Out;
    Out.reserve(Text.size());
    for (size_t I = 0; I < Text.size();) {
        const auto Byte = static_cast<unsigned char>(Text[I]);
        if (Row[Byte] < 0) {
            Out.push_back(T.Bytes[Byte]);
            ++I;
            continue;
        }
        if (I + 1 == Text.size() || Text[I + 1] == '\0') {
            Out.push_back(T.Default);
            ++I;
            continue;
        }
        const auto Trail = static_cast<unsigned char>(Text[I + 1]);
        Out.push_back(Trail >= T.Pairs.FirstTrail && Trail <= T.Pairs.LastTrail
                          ? T.Pairs.Units[Row[Byte] * Width + (Trail - T.Pairs.FirstTrail)]
                          : T.Default);
        I += 2;
    }
    return Out;
}

// UTF-8, the one code page without tables, is the converter library's.
struct TConverterCloser {
    void operator()(UConverter* Converter) const { ucnv_close(Converter); }
};
using TConverter = std::unique_ptr<UConverter, TConverterCloser>;

TConverter OpenUtf8() {
    UErrorCode Status = U_ZERO_ERROR;
    TConverter Converter(ucnv_open("UTF-8", &Status));
    if (U_FAILURE(Status) || !Converter)
        throw EConvertError("Conversion with code page 65001 failed: " + std::string(u_errorName(Status)));
    return Converter;
}

[[noreturn]] void RaiseFailed(UErrorCode Status) {
    throw EConvertError("Conversion with code page 65001 failed: " + std::string(u_errorName(Status)));
}

// What the platform writes for an unpaired surrogate in UTF-8: U+FFFD, one for each unit.
void SubstituteEachUnit(const void* /*Context*/, UConverterFromUnicodeArgs* Args, const UChar* /*CodeUnits*/,
                        int32_t Length, UChar32 /*CodePoint*/, UConverterCallbackReason Reason,
                        UErrorCode* Status) {
    if (Reason > UCNV_IRREGULAR)
        return; // reset, close or clone: nothing to write
    *Status = U_ZERO_ERROR;
    static constexpr char Replacement[] = "\xEF\xBF\xBD";
    for (int32_t I = 0; I < Length && U_SUCCESS(*Status); ++I)
        ucnv_cbFromUWriteBytes(Args, Replacement, 3, 0, Status);
}

std::string FromUtf8Converter(std::u16string_view Text) {
    if (Text.empty())
        return {};
    TConverter Converter = OpenUtf8();
    UErrorCode Status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(Converter.get(), SubstituteEachUnit, nullptr, nullptr, nullptr, &Status);
    if (U_FAILURE(Status))
        RaiseFailed(Status);
    std::string Bytes(static_cast<size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(Text.size(), 3)), '\0');
    Integer Length = ucnv_fromUChars(Converter.get(), Bytes.data(), static_cast<int32_t>(Bytes.size()),
                                     Text.data(), static_cast<int32_t>(Text.size()), &Status);
    if (U_FAILURE(Status))
        RaiseFailed(Status);
    Bytes.resize(static_cast<size_t>(Length));
    return Bytes;
}

// What does not decode reads as U+FFFD, one for each maximal subpart of an ill-formed sequence.
std::u16string ToUtf8Converter(std::string_view Text) {
    if (Text.empty())
        return {};
    TConverter Converter = OpenUtf8();
    UErrorCode Status = U_ZERO_ERROR;
    // One byte never yields more than two UTF-16 units (a four-byte sequence yields two).
    std::u16string Out(Text.size() * 2, u'\0');
    Integer Length = ucnv_toUChars(Converter.get(), Out.data(), static_cast<int32_t>(Out.size()), Text.data(),
                                   static_cast<int32_t>(Text.size()), &Status);
    if (U_FAILURE(Status))
        RaiseFailed(Status);
    Out.resize(static_cast<size_t>(Length));
    return Out;
}

[[noreturn]] void RaiseNoMapping(Cardinal CodePage) {
    throw EConvertError("No mapping for code page " + std::to_string(CodePage));
}

} // namespace

Cardinal SystemAnsiCodePage() {
    return 1252;
}

bool CodePageAvailable(Cardinal CodePage) {
    CodePage = Resolve(CodePage);
    return CodePage == CP_UTF8 || FindSingleByte(CodePage) || FindMultiByte(CodePage);
}

std::string FromUnicode(std::u16string_view Text, Cardinal CodePage) {
    CodePage = Resolve(CodePage);
    if (const TSingleByteTables* T = FindSingleByte(CodePage))
        return FromSingleByte(Text, *T);
    if (const TMultiByteTables* T = FindMultiByte(CodePage))
        return FromMultiByte(Text, *T);
    if (CodePage == CP_UTF8)
        return FromUtf8Converter(Text);
    RaiseNoMapping(CodePage);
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
    if (const TMultiByteTables* T = FindMultiByte(CodePage))
        return ToMultiByte(Text, *T);
    if (CodePage == CP_UTF8)
        return ToUtf8Converter(Text);
    RaiseNoMapping(CodePage);
}

} // namespace Cr::Os
