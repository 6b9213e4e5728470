// The small codecs that the run-time library, the class library, designhost and the resource compiler
// all need: ASCII case, UTF-8 and UTF-16, hexadecimal digits, little-endian integers and the
// headers of a device-independent bitmap. Header-only and standard C++ only, so that rescomp, which
// runs before any module is built, decodes and writes exactly as the modules read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Cr::Codec {

// ASCII case: a to z only, whatever the locale. Resource names, class names and the names the
// platform compares without regard to case go through these, never through the locale's tables.
template <class TChar> constexpr TChar AsciiUpperChar(TChar C) {
    return C >= TChar('a') && C <= TChar('z') ? static_cast<TChar>(C - (TChar('a') - TChar('A'))) : C;
}

namespace Detail {

template <class TChar> std::basic_string<TChar> AsciiUpper(std::basic_string_view<TChar> Text) {
    std::basic_string<TChar> Out(Text);
    for (TChar& C : Out)
        C = AsciiUpperChar(C);
    return Out;
}

template <class TChar>
constexpr bool AsciiSameText(std::basic_string_view<TChar> A, std::basic_string_view<TChar> B) {
    if (A.size() != B.size())
        return false;
    for (std::size_t I = 0; I < A.size(); ++I)
        if (AsciiUpperChar(A[I]) != AsciiUpperChar(B[I]))
            return false;
    return true;
}

} // namespace Detail

inline std::string AsciiUpper(std::string_view Text) {
    return Detail::AsciiUpper(Text);
}

inline std::u16string AsciiUpper(std::u16string_view Text) {
    return Detail::AsciiUpper(Text);
}

constexpr bool AsciiSameText(std::string_view A, std::string_view B) {
    return Detail::AsciiSameText(A, B);
}

constexpr bool AsciiSameText(std::u16string_view A, std::u16string_view B) {
    return Detail::AsciiSameText(A, B);
}

// Hexadecimal digits as the platform writes them, upper case: HexDigit is the digit of Value's low
// four bits; AppendHex appends the lowest Digits (1 to 16) digits of Value to Out (a std::string or
// a std::u16string), the most significant first, leading zeros included.
constexpr char HexDigit(unsigned Value) {
    return "0123456789ABCDEF"[Value & 0xF];
}

template <class TString> void AppendHex(TString& Out, std::uint64_t Value, int Digits) {
    for (int Shift = 4 * (Digits - 1); Shift >= 0; Shift -= 4)
        Out += static_cast<typename TString::value_type>(HexDigit(static_cast<unsigned>(Value >> Shift)));
}

// The value of a hexadecimal digit (either case), or -1.
constexpr int HexDigitValue(char32_t C) {
    if (C >= U'0' && C <= U'9')
        return static_cast<int>(C - U'0');
    if (C >= U'a' && C <= U'f')
        return static_cast<int>(C - U'a' + 10);
    if (C >= U'A' && C <= U'F')
        return static_cast<int>(C - U'A' + 10);
    return -1;
}

// Decodes the UTF-8 sequence at Text[I] into Cp and advances I past it. False, with I and Cp
// unchanged, for a malformed or cut-off sequence, an overlong form, an encoded surrogate or a code
// point above U+10FFFF: the strict reading, under which every valid text has exactly one decoding.
inline bool NextUtf8(std::string_view Text, std::size_t& I, char32_t& Cp) {
    if (I >= Text.size())
        return false;
    auto At = [&](std::size_t K) { return static_cast<unsigned char>(Text[K]); };
    unsigned char Lead = At(I);
    int Extra = Lead < 0x80             ? 0
                : (Lead & 0xE0) == 0xC0 ? 1
                : (Lead & 0xF0) == 0xE0 ? 2
                : (Lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    if (Extra < 0 || Text.size() - I <= static_cast<std::size_t>(Extra))
        return false;
    char32_t Code = Extra == 0 ? Lead : Lead & (0x3F >> Extra);
    for (int K = 1; K <= Extra; ++K) {
        if ((At(I + K) & 0xC0) != 0x80)
            return false;
        Code = Code << 6 | (At(I + K) & 0x3F);
    }
    static constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};
    if (Code < Least[Extra] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
        return false;
    Cp = Code;
    I += static_cast<std::size_t>(Extra) + 1;
    return true;
}

// Appends the UTF-8 form of Cp, which must be at most U+10FFFF (a surrogate is written as the
// three bytes it would take; callers that must not emit one replace it first).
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

constexpr bool IsSurrogate(char32_t C) {
    return C >= 0xD800 && C <= 0xDFFF;
}

// Reads the code point at Text[I] and advances I past it: a surrogate pair as the one code point it
// encodes, any other unit, an unpaired surrogate too, as itself.
constexpr char32_t NextUtf16(std::u16string_view Text, std::size_t& I) {
    char32_t C = Text[I++];
    if (C >= 0xD800 && C <= 0xDBFF && I < Text.size() && Text[I] >= 0xDC00 && Text[I] <= 0xDFFF)
        return 0x10000 + ((C - 0xD800) << 10) + (char32_t(Text[I++]) - 0xDC00);
    return C;
}

// Appends Cp as one UTF-16 unit, or as a surrogate pair above U+FFFF.
inline void AppendUtf16(std::u16string& Out, char32_t Cp) {
    if (Cp >= 0x10000) {
        Cp -= 0x10000;
        Out += static_cast<char16_t>(0xD800 + (Cp >> 10));
        Out += static_cast<char16_t>(0xDC00 + (Cp & 0x3FF));
    } else {
        Out += static_cast<char16_t>(Cp);
    }
}

// The UTF-16 units of little-endian byte pairs; an odd last byte is not part of any unit, so callers
// that must refuse it check the size first.
inline std::u16string DecodeUtf16Le(std::span<const std::uint8_t> Bytes) {
    std::u16string Text;
    Text.reserve(Bytes.size() / 2);
    for (std::size_t I = 0; I + 1 < Bytes.size(); I += 2)
        Text += static_cast<char16_t>(Bytes[I] | (Bytes[I + 1] << 8));
    return Text;
}

// Little-endian integers at Bytes[At]; the caller has checked that they lie within Bytes.
inline std::uint16_t GetU16Le(std::span<const std::uint8_t> Bytes, std::size_t At) {
    return static_cast<std::uint16_t>(Bytes[At] | (Bytes[At + 1] << 8));
}

inline std::uint32_t GetU32Le(std::span<const std::uint8_t> Bytes, std::size_t At) {
    return std::uint32_t(Bytes[At]) | std::uint32_t(Bytes[At + 1]) << 8 | std::uint32_t(Bytes[At + 2]) << 16 |
           std::uint32_t(Bytes[At + 3]) << 24;
}

inline void PutU16Le(std::vector<std::uint8_t>& Out, std::uint16_t Value) {
    Out.push_back(static_cast<std::uint8_t>(Value));
    Out.push_back(static_cast<std::uint8_t>(Value >> 8));
}

inline void PutU32Le(std::vector<std::uint8_t>& Out, std::uint32_t Value) {
    for (int Shift = 0; Shift < 32; Shift += 8)
        Out.push_back(static_cast<std::uint8_t>(Value >> Shift));
}

// Device-independent bitmaps: the 14-byte file header, then the 40-byte info header, the colour
// table (blue, green, red, 0 per entry) and the rows, bottom-up, each padded to 4 bytes.
constexpr std::uint32_t BitmapFileHeaderSize = 14;
constexpr std::uint32_t BitmapInfoHeaderSize = 40;
// The widest and tallest bitmap that TBitmap reads, and so the largest that rescomp writes.
constexpr std::int32_t MaxBitmapSide = 32768;

// The bytes of one row of pixels.
constexpr std::uint32_t BitmapStride(std::int32_t Width, int BitCount) {
    return static_cast<std::uint32_t>(((static_cast<std::int64_t>(Width) * BitCount + 31) / 32) * 4);
}

struct TBitmapInfo {
    std::int32_t Width = 0;
    std::int32_t Height = 0; // positive: the rows are stored bottom-up
    std::uint16_t BitCount = 0;
    std::uint32_t ImageSize = 0;  // the bytes of all rows
    std::uint32_t ColorsUsed = 0; // the entries of the colour table that follows
};

// An uncompressed info header with no resolution and every colour important.
inline void PutBitmapInfoHeader(std::vector<std::uint8_t>& Out, const TBitmapInfo& Info) {
    PutU32Le(Out, BitmapInfoHeaderSize);
    PutU32Le(Out, static_cast<std::uint32_t>(Info.Width));
    PutU32Le(Out, static_cast<std::uint32_t>(Info.Height));
    PutU16Le(Out, 1); // planes
    PutU16Le(Out, Info.BitCount);
    PutU32Le(Out, 0); // no compression
    PutU32Le(Out, Info.ImageSize);
    PutU32Le(Out, 0); // pixels per metre, across
    PutU32Le(Out, 0); // and down
    PutU32Le(Out, Info.ColorsUsed);
    PutU32Le(Out, 0); // important colours: all
}

// The file header of a bitmap file of FileSize bytes whose rows start OffBits bytes in.
inline void PutBitmapFileHeader(std::vector<std::uint8_t>& Out, std::uint32_t FileSize,
                                std::uint32_t OffBits) {
    Out.push_back('B');
    Out.push_back('M');
    PutU32Le(Out, FileSize);
    PutU32Le(Out, 0); // reserved
    PutU32Le(Out, OffBits);
}

// A graphic as a form stores it in Picture.Data: the length and name of its class, the byte count of
// its file, the file.
inline void PutGraphicData(std::vector<std::uint8_t>& Out, std::string_view ClassName,
                           std::span<const std::uint8_t> File) {
    Out.reserve(Out.size() + 1 + ClassName.size() + 4 + File.size());
    Out.push_back(static_cast<std::uint8_t>(ClassName.size()));
    Out.insert(Out.end(), ClassName.begin(), ClassName.end());
    PutU32Le(Out, static_cast<std::uint32_t>(File.size()));
    Out.insert(Out.end(), File.begin(), File.end());
}

} // namespace Cr::Codec
