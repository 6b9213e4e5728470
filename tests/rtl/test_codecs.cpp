/*
 * Checks the conversions in Codecs.h between UTF-8, UTF-16 and code points, ASCII case and hex
 * digits, little-endian integers, and the bytes of bitmap headers and graphic data. The UTF
 * readers take a text and a position that they move past what they read, so a caller loops with
 * one position variable; the writers append to the buffer they are given. Many tests are tables of
 * cases placed around the limits where the encoding or the answer changes.
 */
#include "Codecs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Cr::Codec;
using namespace std::string_view_literals;

// Length is the number of bytes the reader must consume, which can be less than the size of Bytes:
// C3 A9 followed by z gives 2.
struct TUtf8Case {
    std::string_view Bytes;
    bool Valid;
    char32_t Code; // when valid
    size_t Length; // when valid
};

// The strict reading: exactly one decoding for a valid text, every other byte sequence refused.
const TUtf8Case Utf8Cases[] = {
    {"A", true, U'A', 1},
    {"\x7F", true, 0x7F, 1},
    {"\xC2\x80", true, 0x80, 2},
    {"\xC3\xA9z", true, 0xE9, 2},
    {"\xE2\x82\xAC", true, 0x20AC, 3},
    {"\xEF\xBF\xBF", true, 0xFFFF, 3},
    {"\xF0\x9F\x94\x91", true, 0x1F511, 4},
    {"\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
    {"\x80", false, 0, 0},                 // a continuation byte on its own
    {"\xC3", false, 0, 0},                 // cut off
    {"\xE2\x82", false, 0, 0},             // cut off
    {"\xC3\x28", false, 0, 0},             // the second byte is no continuation
    {"\xC0\x80", false, 0, 0},             // overlong NUL
    {"\xC1\xBF", false, 0, 0},             // overlong
    {"\xE0\x80\x80", false, 0, 0},         // overlong
    {"\xF0\x8F\xBF\xBF", false, 0, 0},     // overlong
    {"\xED\xA0\x80", false, 0, 0},         // an encoded surrogate
    {"\xED\xBF\xBF", false, 0, 0},         // an encoded surrogate
    {"\xF4\x90\x80\x80", false, 0, 0},     // above U+10FFFF
    {"\xF8\x88\x80\x80\x80", false, 0, 0}, // five-byte forms do not exist
    {"\xFF", false, 0, 0},
};

TEST(Codecs, NextUtf8ReadsValidSequencesAndRefusesTheRestWithoutMoving) {
    for (const TUtf8Case& Case : Utf8Cases) {
        size_t I = 0;
        char32_t Code = U'?';
        bool Valid = NextUtf8(Case.Bytes, I, Code);
        EXPECT_EQ(Valid, Case.Valid) << testing::PrintToString(std::string(Case.Bytes));
        if (Case.Valid) {
            EXPECT_EQ(Code, Case.Code) << testing::PrintToString(std::string(Case.Bytes));
            EXPECT_EQ(I, Case.Length) << testing::PrintToString(std::string(Case.Bytes));
        } else {
            EXPECT_EQ(I, 0u) << testing::PrintToString(std::string(Case.Bytes));
            EXPECT_EQ(Code, U'?') << testing::PrintToString(std::string(Case.Bytes));
        }
    }
}

TEST(Codecs, NextUtf8ContinuesWhereTheLastSequenceEnded) {
    std::string_view Text = "a\xC3\xA9\xF0\x9F\x94\x91";
    std::vector<char32_t> Codes;
    size_t I = 0;
    char32_t Code = 0;
    while (NextUtf8(Text, I, Code))
        Codes.push_back(Code);
    EXPECT_EQ(I, Text.size());
    EXPECT_EQ(Codes, (std::vector<char32_t>{U'a', 0xE9, 0x1F511}));
}

TEST(Codecs, EncodersWriteEveryLengthOfSequence) {
    struct TCase {
        char32_t Code;
        std::string_view Utf8;
        std::u16string_view Utf16;
    };
    // The cases sit on both sides of the length limits 7F/80 and 7FF/800. Above FFFF, UTF-16
    // splits the code less 10000 hex into two 10-bit halves: 1F511 leaves F511, whose halves 3D
    // and 111 give D83D and DD11.
    const TCase Cases[] = {
        {U'A', "A", u"A"},
        {0x7F, "\x7F", u"\x7F"},
        {0x80, "\xC2\x80", u"\x80"},
        {0x7FF, "\xDF\xBF", u"\x7FF"},
        {0x800, "\xE0\xA0\x80", u"\x800"},
        {0xFFFD, "\xEF\xBF\xBD", u"\xFFFD"},
        {0x10000, "\xF0\x90\x80\x80", u"\xD800\xDC00"},
        {0x1F511, "\xF0\x9F\x94\x91", u"\xD83D\xDD11"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
    };
    for (const TCase& Case : Cases) {
        std::string Utf8;
        AppendUtf8(Utf8, Case.Code);
        EXPECT_EQ(Utf8, Case.Utf8) << std::hex << static_cast<std::uint32_t>(Case.Code);
        std::u16string Utf16;
        AppendUtf16(Utf16, Case.Code);
        EXPECT_EQ(Utf16, Case.Utf16) << std::hex << static_cast<std::uint32_t>(Case.Code);
    }
}

TEST(Codecs, NextUtf16JoinsSurrogatePairsAndPassesUnpairedOnesThrough) {
    struct TCase {
        std::u16string_view Text;
        std::vector<char32_t> Codes;
    };
    const TCase Cases[] = {
        {u"A\u00E9", {U'A', 0xE9}},
        {u"\xD83D\xDD11!", {0x1F511, U'!'}},
        {u"\xDBFF\xDFFF", {0x10FFFF}},
        {u"\xD83D", {0xD83D}},               // a high surrogate at the end
        {u"\xD83Dx", {0xD83D, U'x'}},        // a high surrogate before no low one
        {u"\xDD11\xD83D", {0xDD11, 0xD83D}}, // the pair the wrong way round
        {u"\xD83D\xD83D\xDD11", {0xD83D, 0x1F511}},
    };
    for (const TCase& Case : Cases) {
        std::vector<char32_t> Codes;
        for (size_t I = 0; I < Case.Text.size();)
            Codes.push_back(NextUtf16(Case.Text, I));
        EXPECT_EQ(Codes, Case.Codes) << testing::PrintToString(std::u16string(Case.Text));
    }
}

TEST(Codecs, AsciiCaseTouchesOnlyTheLettersAToZ) {
    // The neighbours of the letter ranges, and letters outside ASCII, stay as they are.
    EXPECT_EQ(AsciiUpper("az@[`{AZ_09"sv), "AZ@[`{AZ_09");
    EXPECT_EQ(AsciiUpper("tcr\xC3\xA9x\xFF"sv), "TCR\xC3\xA9X\xFF");
    EXPECT_EQ(AsciiUpper(u"stra\u00DFe \u0131 i"sv), u"STRA\u00DFE \u0131 I");
    struct TCase {
        std::string_view A, B;
        bool Same;
    };
    // @ and `, [ and {, and the last bytes A9 and 89 differ only in bit 20 hex, as a letter's two
    // cases do, so a comparison that ignored that bit everywhere would call them equal.
    const TCase Cases[] = {
        {"TCrRSA", "tcrrsa", true}, {"", "", true},
        {"a", "A", true},           {"@", "`", false},
        {"[", "{", false},          {"abc", "abd", false},
        {"abc", "ab", false},       {"\xC3\xA9", "\xC3\x89", false},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(AsciiSameText(Case.A, Case.B), Case.Same) << Case.A << " / " << Case.B;
        std::u16string A(Case.A.begin(), Case.A.end()), B(Case.B.begin(), Case.B.end());
        EXPECT_EQ(AsciiSameText(A, B), Case.Same) << Case.A << " / " << Case.B;
    }
}

TEST(Codecs, HexDigitValues) {
    // The neighbours of the three digit ranges give -1, and so does FF10, the fullwidth zero: only
    // ASCII digits count.
    const std::pair<char32_t, int> Cases[] = {
        {U'0', 0},  {U'9', 9},  {U'a', 10}, {U'f', 15}, {U'A', 10}, {U'F', 15}, {U'/', -1},
        {U':', -1}, {U'@', -1}, {U'G', -1}, {U'`', -1}, {U'g', -1}, {U' ', -1}, {0xFF10, -1},
    };
    for (auto [C, Value] : Cases)
        EXPECT_EQ(HexDigitValue(C), Value) << static_cast<std::uint32_t>(C);
}

TEST(Codecs, Utf16LittleEndianPairsAndAnOddLastByte) {
    // Nine bytes make four units; the B left over is dropped.
    const std::uint8_t Bytes[] = {'A', 0, 0x3D, 0xD8, 0x11, 0xDD, 0xAC, 0x20, 'B'};
    EXPECT_EQ(DecodeUtf16Le(Bytes), u"A\xD83D\xDD11\x20AC");
    EXPECT_EQ(DecodeUtf16Le({}), u"");
}

TEST(Codecs, LittleEndianIntegersRoundTrip) {
    std::vector<std::uint8_t> Out;
    PutU16Le(Out, 0xA1B2);
    PutU32Le(Out, 0xC1D2E3F4);
    EXPECT_EQ(Out, (std::vector<std::uint8_t>{0xB2, 0xA1, 0xF4, 0xE3, 0xD2, 0xC1}));
    EXPECT_EQ(GetU16Le(Out, 0), 0xA1B2);
    EXPECT_EQ(GetU32Le(Out, 2), 0xC1D2E3F4u);
}

TEST(Codecs, BitmapRowsArePaddedToFourBytes) {
    struct TCase {
        std::int32_t Width;
        int BitCount;
        std::uint32_t Stride;
    };
    // A row's bits are rounded up to a multiple of 32: 33 pixels of 1 bit take 64 bits, so 8
    // bytes, and 9 pixels of 4 bits are 36 bits, so 8 bytes as well.
    const TCase Cases[] = {
        {1, 1, 4},   {32, 1, 4},  {33, 1, 8},
        {24, 4, 12}, {7, 4, 4},   {9, 4, 8},
        {3, 8, 4},   {3, 24, 12}, {MaxBitmapSide, 32, 131072},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(BitmapStride(Case.Width, Case.BitCount), Case.Stride)
            << Case.Width << " x " << Case.BitCount;
}

TEST(Codecs, BitmapHeadersCarryEachFieldAtItsOffset) {
    std::vector<std::uint8_t> Out;
    PutBitmapFileHeader(Out, 0x01020304, 0x76);
    // 240 is 20 rows of 12 bytes, the stride of 24 pixels at 4 bits. The pixel offset 76 hex above
    // is 118 = 14 + 40 + 16 * 4: both headers and 16 colours of four bytes.
    PutBitmapInfoHeader(Out, {.Width = 24, .Height = 20, .BitCount = 4, .ImageSize = 240, .ColorsUsed = 16});
    const std::vector<std::uint8_t> Expected = {
        'B', 'M', 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0x76, 0, 0, 0, // file header
        40,  0,   0,    0,                                           // info header size
        24,  0,   0,    0,    20,   0,    0, 0,                      // width, height
        1,   0,   4,    0,                                           // planes, bits per pixel
        0,   0,   0,    0,    240,  0,    0, 0,                      // no compression, image size
        0,   0,   0,    0,    0,    0,    0, 0,                      // no resolution
        16,  0,   0,    0,    0,    0,    0, 0,                      // colours used, all important
    };
    EXPECT_EQ(Out, Expected);
    EXPECT_EQ(Out.size(), BitmapFileHeaderSize + BitmapInfoHeaderSize);
}

TEST(Codecs, GraphicDataNamesTheClassAndCountsTheFile) {
    // A byte already there shows that the data is appended. It starts with the length of the name,
    // 7, in one byte, then the name, then the file's size 3 in four bytes, lowest first.
    std::vector<std::uint8_t> Out{0xEE};
    const std::uint8_t File[] = {'B', 'M', 9};
    PutGraphicData(Out, "TBitmap", File);
    EXPECT_EQ(Out, (std::vector<std::uint8_t>{0xEE, 7, 'T', 'B', 'i', 't', 'm', 'a', 'p', 3, 0, 0, 0, 'B',
                                              'M', 9}));
}

} // namespace
