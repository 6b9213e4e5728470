/*
 * Checks colours, fonts, bitmaps and pictures against values worked out by hand. The helpers nest:
 * InfoHeader begins a DIB, FourBitDib adds a palette and rows, FileOf puts a file header before
 * it, and PictureData puts a class name and byte count before that. Tests that damage this data do
 * so at fixed byte offsets, so a change to the layout of one helper moves the bytes they aim at.
 * The rejection tests load good data first, then require both the expected message and the old
 * content after the failed load.
 */
#include "Graphics.h"
#include "TypInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using testing::HasSubstr;

namespace {

// Little-endian byte building for hand-made bitmap fixtures.
struct TBytes {
    std::vector<Byte> Data;
    // Keeps only the low eight bits, which lets U16 pass V >> 8 without a mask. Each method
    // returns the builder so that calls chain in byte order.
    TBytes& U8(unsigned V) {
        Data.push_back(static_cast<Byte>(V));
        return *this;
    }
    TBytes& U16(unsigned V) { return U8(V & 0xFF).U8(V >> 8); }
    TBytes& U32(Cardinal V) { return U16(V & 0xFFFF).U16(V >> 16); }
    TBytes& Raw(std::initializer_list<unsigned> Bytes) {
        for (unsigned B : Bytes)
            U8(B);
        return *this;
    }
    TBytes& Append(const std::vector<Byte>& More) {
        Data.insert(Data.end(), More.begin(), More.end());
        return *this;
    }
};

// Field offsets from the header's start, used by the rejection test: width 4, height 8, bit count
// 14, compression 16, colours used 32. A negative height is written as its two's complement bits.
TBytes InfoHeader(Integer Width, Integer Height, unsigned BitCount, Cardinal Compression, Cardinal ClrUsed) {
    TBytes H;
    H.U32(40).U32(static_cast<Cardinal>(Width)).U32(static_cast<Cardinal>(Height)).U16(1).U16(BitCount);
    H.U32(Compression).U32(0).U32(2835).U32(2835).U32(ClrUsed).U32(0);
    return H;
}

// A 2 x 2 four-bit DIB: red and white on the top row, white and red below.
std::vector<Byte> FourBitDib() {
    // The palette holds blue, green, red, reserved. Rows are stored bottom up, the high nibble is
    // the left pixel, and each row is padded to four bytes, so 0x10 reads as entry 1, then entry
    // 0.
    TBytes D = InfoHeader(2, 2, 4, 0, 2);
    D.Raw({0x00, 0x00, 0xFF, 0x00}); // 0: red
    D.Raw({0xFF, 0xFF, 0xFF, 0x00}); // 1: white
    D.Raw({0x10, 0, 0, 0});          // bottom row: white, red
    D.Raw({0x01, 0, 0, 0});          // top row: red, white
    return D.Data;
}

// PaletteEntries must match the colour table in Dib, because the pixel offset is computed from it.
// FourBitDib has 56 bytes and 2 entries, giving a file size of 70 and a pixel offset of 14 + 40 +
// 8 = 62.
std::vector<Byte> FileOf(const std::vector<Byte>& Dib, Cardinal PaletteEntries) {
    TBytes F;
    F.Raw({'B', 'M'}).U32(static_cast<Cardinal>(14 + Dib.size())).U32(0).U32(14 + 40 + 4 * PaletteEntries);
    return F.Append(Dib).Data;
}

// For "TBitmap" the length byte is at 0, the name at 1 to 7, the byte count at 8 to 11 and the
// file from 12. The name must fit a one-byte length.
std::vector<Byte> PictureData(const std::vector<Byte>& File, const char* ClassName = "TBitmap") {
    TBytes P;
    P.U8(static_cast<unsigned>(std::strlen(ClassName)));
    for (const char* C = ClassName; *C; ++C)
        P.U8(static_cast<unsigned char>(*C));
    return P.U32(static_cast<Cardinal>(File.size())).Append(File).Data;
}

} // namespace

TEST(Colors, SystemColorsResolveToTheClassicSchemeAndExplicitOnesStay) {
    // Rgb is in TColor order, blue in the high byte and red in the low one, so 0x6A240A is red
    // 0x0A, green 0x24, blue 0x6A. Indexes 25 and 99 have no colour and give black, while clNone
    // passes through unchanged.
    struct TCase {
        TColor Color;
        TColor Rgb;
    } Cases[] = {
        {clBtnFace, 0xC8D0D4}, {clWindow, 0xFFFFFF}, {clWindowText, 0x000000}, {clHighlight, 0x6A240A},
        {clInfoBk, 0xE1FFFF},  {clBlue, 0xFF0000},   {clRed, 0x0000FF},        {clNone, clNone},
        {SystemColor(25), 0},  {SystemColor(99), 0}, {0x123456, 0x123456},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(ColorToRGB(C.Color), C.Rgb) << std::hex << C.Color;
    // A system colour is 0xFF000000 plus its index, here 15 and 5.
    EXPECT_EQ(static_cast<Cardinal>(clBtnFace), 0xFF00000Fu);
    EXPECT_EQ(static_cast<Cardinal>(clWindow), 0xFF000005u);
}

TEST(Colors, TheColorTypeNamesTheFormConstants) {
    PTypeInfo Type = TypeInfoColor();
    EXPECT_STREQ(Type->Name, "TColor");
    Int64 Value = 0;
    ASSERT_TRUE(IdentToOrdinal(Type, "clBtnFace", Value));
    EXPECT_EQ(Value, clBtnFace);
    // Identifiers are looked up without regard to case.
    ASSERT_TRUE(IdentToOrdinal(Type, "CLWINDOWTEXT", Value));
    EXPECT_EQ(Value, clWindowText);
    EXPECT_FALSE(IdentToOrdinal(Type, "clPlaid", Value));
    EXPECT_EQ(GetEnumName(Type, clBlue), "clBlue");
    EXPECT_EQ(GetEnumName(Type, clSilver), "clSilver");
    ASSERT_TRUE(IdentToOrdinal(TypeInfoFontCharset(), "DEFAULT_CHARSET", Value));
    EXPECT_EQ(Value, 1);
}

TEST(Font, SizeAndHeightConvertAtNinetySixPixelsPerInch) {
    // Size is -Height * 72 / 96, rounded to the nearest: -11 gives 8.25, so 8, and -13 gives 9.75,
    // so 10. A positive height gives a negative size.
    struct TCase {
        Integer Height;
        Integer Size;
    } Cases[] = {{-11, 8}, {-13, 10}, {-16, 12}, {-12, 9}, {11, -8}};
    for (const TCase& C : Cases) {
        TFont F;
        F.SetHeight(C.Height);
        EXPECT_EQ(F.Size(), C.Size) << C.Height;
    }
    TFont F;
    // The way back rounds too: 8 * 96 / 72 is 10.67, so -11, and 10 gives 13.33, so -13.
    F.SetSize(8);
    EXPECT_EQ(F.Height(), -11);
    F.SetSize(10);
    EXPECT_EQ(F.Height(), -13);
}

// A size whose height leaves the Integer range is refused and the font keeps its height.
TEST(Font, ASizeWhoseHeightLeavesTheIntegerRangeIsRefused) {
    constexpr Integer Max = std::numeric_limits<Integer>::max();
    constexpr Integer Min = std::numeric_limits<Integer>::min();
    // The last two lie just past the edge: 1610612737 * 4 / 3 is about 2147483649, below Min once
    // negated, and -1610612736 gives 2147483648, one above Max.
    const Integer Refused[] = {Max, Min, 1610612737, -1610612736};
    for (Integer Size : Refused) {
        TFont F;
        try {
            F.SetSize(Size);
            ADD_FAILURE() << Size << ": no exception";
        } catch (const EInvalidOperation& E) {
            EXPECT_THAT(UnicodeToUtf8(E.Message()), HasSubstr("is out of range")) << Size;
        }
        // -11 is the height a new font starts with.
        EXPECT_EQ(F.Height(), -11) << Size;
    }
    // The extremes that fit convert both ways.
    struct TCase {
        // 1610612736 * 4 / 3 is exactly 2147483648, which fits only as the negative Min. Reading
        // that size back negates Min, which a 32-bit Integer cannot hold, so the arithmetic has to
        // be wider.
        Integer Size;
        Integer Height;
    } Fits[] = {{1610612736, Min}, {1610612735, -Max}, {-1610612735, Max}};
    for (const TCase& C : Fits) {
        TFont F;
        F.SetSize(C.Size);
        EXPECT_EQ(F.Height(), C.Height) << C.Size;
        EXPECT_EQ(F.Size(), C.Size) << C.Size;
    }
}

TEST(Font, NotifiesEachRealChangeAndRejectsABadCharset) {
    // Declared before the font, so the object its handler points to outlives it.
    struct TCounter : TObject {
        int N = 0;
        void Count(TObject*) { ++N; }
    } Counter;
    TFont F;
    F.OnChange = TNotifyEvent::Bind<&TCounter::Count>(&Counter);
    F.SetColor(clBlue);
    F.SetColor(clBlue);
    F.SetStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
    // Two, not three: setting the same colour again does not notify.
    EXPECT_EQ(Counter.N, 2);

    // Assigning an equal font is no change; a different one is one change.
    TFont Same;
    Same.Assign(&F);
    F.Assign(&Same);
    EXPECT_EQ(Counter.N, 2);
    TFont Other;
    // Colour and style both differ here, yet the handler runs once for the whole assignment.
    F.Assign(&Other);
    EXPECT_EQ(Counter.N, 3);
    EXPECT_TRUE(F.SameAs(Other));

    // A charset has to fit a byte, so 256 is the first value too large, and the refused call
    // leaves the old one.
    EXPECT_THROW(F.SetCharset(256), EConvertError);
    EXPECT_EQ(F.Charset(), DEFAULT_CHARSET);
}

TEST(Bitmap, ReadsAFourBitDibAndItsPixelsFromTheTop) {
    TBitmap B;
    B.LoadFromDIB(FourBitDib());
    EXPECT_EQ(B.Width(), 2);
    EXPECT_EQ(B.Height(), 2);
    EXPECT_EQ(B.BitCount(), 4);
    ASSERT_EQ(B.Palette().size(), 2u);
    EXPECT_EQ(B.Pixels(0, 0), clRed);
    EXPECT_EQ(B.Pixels(1, 0), clWhite);
    EXPECT_EQ(B.Pixels(0, 1), clWhite);
    EXPECT_EQ(B.Pixels(1, 1), clRed);
    EXPECT_THROW(B.Pixels(2, 0), EInvalidGraphic);
    // Top row first, as opaque ARGB, so red is 0xFFFF0000 here although clRed is 0x0000FF.
    EXPECT_EQ(B.ToARGB32(), (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFF0000}));
}

TEST(Bitmap, ReadsTopDownTwentyFourBitFiles) {
    // Height -2: the first row in the file is the top one.
    TBytes D = InfoHeader(1, -2, 24, 0, 0);
    // Three bytes in blue, green, red order, then one of padding to reach four.
    D.Raw({0xFF, 0x00, 0x00, 0}); // top: blue
    D.Raw({0x00, 0xFF, 0x00, 0}); // bottom: green
    TBitmap B;
    B.LoadFromBytes(FileOf(D.Data, 0));
    EXPECT_EQ(B.Height(), 2);
    EXPECT_EQ(B.Pixels(0, 0), clBlue);
    EXPECT_EQ(B.Pixels(0, 1), clLime);
}

TEST(Bitmap, SavesEveryDepthSoThatLoadingGivesTheSamePixels) {
    // Entries are blue, green, red, reserved: black, blue, green, red. Depth 1 takes only the
    // first two, hence its blue mark.
    std::vector<TRGBQuad> Palette = {{0, 0, 0, 0}, {0xFF, 0, 0, 0}, {0, 0xFF, 0, 0}, {0, 0, 0xFF, 0}};
    for (Integer Depth : {1, 4, 8, 16, 24, 32}) {
        TBitmap B;
        B.SetSize(3, 2, Depth,
                  Depth <= 8 ? std::vector<TRGBQuad>(Palette.begin(), Palette.begin() + (Depth == 1 ? 2 : 4))
                             : std::vector<TRGBQuad>{});
        TColor Mark = Depth == 1 ? clBlue : clRed;
        // The marks sit in opposite corners, so rows written upside down or mirrored would not
        // match. Three pixels a row also make padding necessary, for example 9 bytes padded to 12
        // at 24 bits.
        B.SetPixels(2, 0, Mark);
        B.SetPixels(0, 1, Mark);
        TBitmap Copy;
        Copy.LoadFromBytes(B.SaveToBytes());
        EXPECT_EQ(Copy.BitCount(), Depth);
        for (Integer Y = 0; Y < 2; ++Y)
            for (Integer X = 0; X < 3; ++X)
                EXPECT_EQ(Copy.Pixels(X, Y), B.Pixels(X, Y)) << Depth << " bits at " << X << "," << Y;
        // Comparing the copy with B would also pass if SetPixels did nothing, so one marked and
        // one untouched pixel are checked against known colours.
        EXPECT_EQ(Copy.Pixels(2, 0), Mark) << Depth;
        EXPECT_EQ(Copy.Pixels(0, 0), clBlack) << Depth;
    }
}

TEST(Bitmap, RejectsMalformedDataAndKeepsWhatItHeld) {
    std::vector<Byte> Good = FileOf(FourBitDib(), 2);
    // Overwrites bytes from At on in a fresh copy of Good. Offsets below are 14 for the file
    // header plus the field's place in the info header.
    auto With = [&](std::size_t At, std::initializer_list<unsigned> Bytes) {
        std::vector<Byte> Bad = Good;
        for (unsigned B : Bytes)
            Bad[At++] = static_cast<Byte>(B);
        return Bad;
    };
    // Each case breaks one thing. Four bits allow 16 colours, so 17 is refused, and two rows of
    // four bytes make the 8 of which 7 remain.
    struct TCase {
        const char* What;
        std::vector<Byte> Data;
        const char* Message;
    } Cases[] = {
        {"too short", std::vector<Byte>(Good.begin(), Good.begin() + 10), "file header is cut short"},
        {"no signature", With(0, {'X', 'M'}), "does not start with 'BM'"},
        {"core header", With(14, {12, 0, 0, 0}), "OS/2"},
        {"RLE4", With(14 + 16, {2}), "compressed bitmaps (RLE4)"},
        {"bit fields", With(14 + 16, {3}), "bit fields"},
        {"2 bits", With(14 + 14, {2}), "2 bits per pixel"},
        {"zero width", With(14 + 4, {0}), "width 0"},
        {"big palette", With(14 + 32, {17}), "colour table of 17 entries"},
        {"cut pixels", std::vector<Byte>(Good.begin(), Good.end() - 1),
         "pixel data is cut short (7 of 8 bytes)"},
    };
    for (const TCase& C : Cases) {
        TBitmap B;
        B.LoadFromDIB(FourBitDib());
        try {
            B.LoadFromBytes(C.Data);
            ADD_FAILURE() << C.What << ": no error";
        } catch (const EInvalidGraphic& E) {
            EXPECT_THAT(UnicodeToUtf8(E.Message()), HasSubstr(C.Message)) << C.What;
        }
        // Loading must not touch the bitmap until all the data has been accepted.
        EXPECT_EQ(B.Width(), 2) << C.What;
        EXPECT_EQ(B.Pixels(0, 0), clRed) << C.What;
    }
}

TEST(Bitmap, APaletteBitmapTakesOnlyColoursOfItsPalette) {
    TBitmap B;
    B.SetSize(2, 1, 8, {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}});
    B.SetPixels(1, 0, clWhite);
    EXPECT_EQ(B.Pixels(1, 0), clWhite);
    EXPECT_THROW(B.SetPixels(0, 0, clRed), EInvalidGraphic);
    // A depth of 4 needs a palette, and none is given here.
    EXPECT_THROW(B.SetSize(2, 2, 4), EInvalidGraphic);
    EXPECT_THROW(B.SetSize(-1, 2), EInvalidGraphic);
}

TEST(Picture, DataRoundTripsByteForByte) {
    std::vector<Byte> File = FileOf(FourBitDib(), 2);
    std::vector<Byte> Data = PictureData(File);
    ASSERT_EQ(Data[0], 7);
    TPicture P;
    P.SetData(Data);
    ASSERT_NE(P.Graphic(), nullptr);
    EXPECT_EQ(P.Width(), 2);
    // Resolution and the other header fields must survive as well, since every byte is compared.
    EXPECT_EQ(P.Data(), Data);

    // A changed bitmap is written anew, and reads back with the change.
    P.Bitmap()->SetPixels(0, 0, clWhite);
    TPicture Q;
    Q.SetData(P.Data());
    EXPECT_EQ(Q.Bitmap()->Pixels(0, 0), clWhite);
    EXPECT_EQ(Q.Bitmap()->Pixels(1, 1), clRed);

    // No data, or an empty class name, is no picture.
    Q.SetData({});
    EXPECT_EQ(Q.Graphic(), nullptr);
    EXPECT_TRUE(Q.Data().empty());
    Q.SetData({0});
    EXPECT_EQ(Q.Graphic(), nullptr);
}

TEST(Picture, RejectsMalformedDataAndKeepsItsGraphic) {
    std::vector<Byte> File = FileOf(FourBitDib(), 2);
    std::vector<Byte> Good = PictureData(File);
    std::vector<Byte> LongCount = Good;
    // Raises the low byte of the count from 70 to 71, while 70 bytes follow.
    LongCount[8] = static_cast<Byte>(LongCount[8] + 1);
    std::vector<Byte> Trailing = Good;
    Trailing.push_back(0);
    std::vector<Byte> BadBitmap = Good;
    // Index 12 is the 'B' of the file's signature, so the wrapper is intact and the bitmap
    // loader's own error must come through.
    BadBitmap[12] = 'X';
    struct TCase {
        const char* What;
        std::vector<Byte> Data;
        const char* Message;
    } Cases[] = {
        {"name cut short", {7, 'T', 'B'}, "class name is cut short"},
        {"other class", PictureData(File, "TJPEGImage"), "unknown graphic class 'TJPEGImage'"},
        {"no count",
         {7, 'T', 'B', 'i', 't', 'm', 'a', 'p', 1, 0},
         "byte count after the class name is cut short"},
        {"count too long", LongCount, "bytes but"},
        {"bytes after", Trailing, "bytes but"},
        {"bytes after empty name", {0, 1}, "follow an empty class name"},
        {"not a bitmap", BadBitmap, "does not start with 'BM'"},
    };
    for (const TCase& C : Cases) {
        TPicture P;
        P.SetData(Good);
        try {
            P.SetData(C.Data);
            ADD_FAILURE() << C.What << ": no error";
        } catch (const EInvalidGraphic& E) {
            EXPECT_THAT(UnicodeToUtf8(E.Message()), HasSubstr(C.Message)) << C.What;
        }
        EXPECT_EQ(P.Data(), Good) << C.What;
    }
}
