/*
 * Checks how rescomp turns text pixmaps into bitmaps, in three forms that build on each other: the
 * DIB in a resource, the BMP file around it, and the hexadecimal Picture.Data text of that file.
 * The plain tests read resources already built into the test program through FindResourceData. The
 * fixture tests run rescomp afresh and compare its output with such a resource or with the output
 * of another command.
 */
#include "RescompRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A BITMAP resource is a DIB as the platform stores it: the 40-byte header, the palette, then the
// rows bottom-up, each padded to four bytes.
TEST(Bitmaps, FourBitPixmapBecomesAPackedBottomUpDib) {
    // The palette indices are 0 for '.', 1 for 'r' and 2 for 'b', so the bottom row "..rbb" is 0 0
    // 1 2 2 and packs to 00 12 20, with one byte 00 of padding.
    auto Dib = FindResourceData(Program(), "FOURBIT", RT_BITMAP);
    ASSERT_TRUE(Dib.has_value());
    // Five pixels of 4 bits take 3 bytes, padded to 4, so the total is 40 + 12 + 12 = 64. The size
    // is asserted because the reads below index without a check.
    ASSERT_EQ(Dib->size(), 40u + 3 * 4 + 3 * 4);
    EXPECT_EQ(U32(*Dib, 0), 40u);  // biSize
    EXPECT_EQ(U32(*Dib, 4), 5u);   // biWidth
    EXPECT_EQ(U32(*Dib, 8), 3u);   // biHeight, positive: bottom-up
    EXPECT_EQ(U16(*Dib, 12), 1u);  // biPlanes
    EXPECT_EQ(U16(*Dib, 14), 4u);  // biBitCount
    EXPECT_EQ(U32(*Dib, 16), 0u);  // biCompression
    EXPECT_EQ(U32(*Dib, 20), 12u); // biSizeImage: 3 rows of 4 bytes
    EXPECT_EQ(U32(*Dib, 32), 3u);  // biClrUsed
    EXPECT_EQ(U32(*Dib, 36), 0u);  // biClrImportant
    // RGBQUADs: blue, green, red, 0.
    EXPECT_EQ(Bytes(Dib->subspan(40, 12)),
              (std::vector<Byte>{0xFF, 0xFF, 0xFF, 0, 0x00, 0x00, 0xFF, 0, 0xFF, 0x00, 0x00, 0}));
    // Rows "..rbb", ".r.b.", "r...b" from the bottom; the first pixel of a byte is its high nibble.
    EXPECT_EQ(Bytes(Dib->subspan(52)),
              (std::vector<Byte>{0x00, 0x12, 0x20, 0x00, 0x01, 0x02, 0x00, 0x00, 0x10, 0x00, 0x20, 0x00}));
}

// Sixteen colours are the most that 4 bits can number, so a seventeenth forces 8. Three pixels
// then pad to 4 bytes a row, and the size is 40 + 68 + 8 = 116.
TEST(Bitmaps, SeventeenColoursTakeEightBitsPerPixel) {
    auto Dib = FindResourceData(Program(), "EIGHTBIT", RT_BITMAP);
    ASSERT_TRUE(Dib.has_value());
    ASSERT_EQ(Dib->size(), 40u + 17 * 4 + 2 * 4);
    EXPECT_EQ(U32(*Dib, 4), 3u);
    EXPECT_EQ(U32(*Dib, 8), 2u);
    EXPECT_EQ(U16(*Dib, 14), 8u);
    EXPECT_EQ(U32(*Dib, 20), 8u);
    EXPECT_EQ(U32(*Dib, 32), 17u);
    // The last palette entry, index 16, is stored blue first: 30 FF 10 is red 10, green FF, blue
    // 30.
    EXPECT_EQ(Bytes(Dib->subspan(40 + 16 * 4, 4)), (std::vector<Byte>{0x30, 0xFF, 0x10, 0}));
    // The bottom row 15 0 16 comes first, then the top row 16 0 1, each with one byte of padding.
    EXPECT_EQ(Bytes(Dib->subspan(40 + 17 * 4)), (std::vector<Byte>{15, 0, 16, 0, 16, 0, 1, 0}));
}

// 32768 is the last size accepted in either direction; the script error tests cover 32769.
TEST_F(TRescompRun, PixmapsAsWideOrAsTallAsABitmapMayBeCompile) {
    std::string Tall = "palette\n. 000000\npixels\n";
    for (int Row = 0; Row < 32768; ++Row)
        Tall += ".\n";
    Write("tall.pixmap", Tall);
    Write("wide.pixmap", "palette\n. 000000\npixels\n" + std::string(32768, '.') + "\n");
    EXPECT_EQ(Compile("BITMAP T pixmap tall.pixmap\nBITMAP W pixmap wide.pixmap\n"), 0) << Read("err");
}

TEST_F(TRescompRun, BmpFileIsTheFileHeaderFollowedByTheResourcesDib) {
    ASSERT_EQ(
        Run(std::string("bmp '") + CR_TEST_DATA "/four_bit.pixmap' '" + Path("four.bmp").string() + "'"), 0)
        << Read("err");
    std::string File = Read("four.bmp");
    auto Dib = FindResourceData(Program(), "FOURBIT", RT_BITMAP);
    ASSERT_TRUE(Dib.has_value());
    ASSERT_EQ(File.size(), 14 + Dib->size());
    std::span<const Byte> Header(reinterpret_cast<const Byte*>(File.data()), 14);
    EXPECT_EQ(File.substr(0, 2), "BM");
    EXPECT_EQ(U32(Header, 2), File.size());       // bfSize
    EXPECT_EQ(U32(Header, 6), 0u);                // bfReserved1 and 2
    // 14 + 40 + 12 = 66, the offset of the first pixel row.
    EXPECT_EQ(U32(Header, 10), 14u + 40 + 3 * 4); // bfOffBits: both headers and the palette
    // The length is passed because the DIB contains zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(File.substr(14), std::string(reinterpret_cast<const char*>(Dib->data()), Dib->size()));
}

TEST_F(TRescompRun, PictureDataIsTheClassNameTheLengthAndTheBmpFileInHex) {
    const std::string Pixmap = std::string("'") + CR_TEST_DATA "/four_bit.pixmap'";
    ASSERT_EQ(Run("bmp " + Pixmap + " '" + Path("four.bmp").string() + "'"), 0) << Read("err");
    // The expected text is built from this file, so the test relies on the bmp command, whose
    // output the test above checks.
    const std::string File = Read("four.bmp");
    ASSERT_EQ(Run("picture --indent 4 " + Pixmap), 0) << Read("err");
    std::istringstream Lines(Read("out"));
    std::string Line;
    std::getline(Lines, Line);
    EXPECT_EQ(Line, "    Picture.Data = {");
    std::string Hex;
    bool Closed = false;
    // Each line carries 64 digits, or 32 bytes, except the last, which may be shorter and ends
    // with the brace. If the digits fill their lines exactly, the brace may stand alone.
    while (std::getline(Lines, Line)) {
        ASSERT_FALSE(Closed) << "text after the closing brace";
        // Four blanks come from --indent and two more from the nesting. Asserting them first also
        // keeps substr(6) from throwing on a shorter line.
        ASSERT_EQ(Line.substr(0, 6), "      ");
        std::string Digits = Line.substr(6);
        if (!Digits.empty() && Digits.back() == '}') {
            Digits.pop_back();
            Closed = true;
        }
        EXPECT_LE(Digits.size(), 64u);
        if (!Closed) {
            EXPECT_EQ(Digits.size(), 64u);
        }
        Hex += Digits;
    }
    EXPECT_TRUE(Closed);
    std::string Expected = "07544269746D6170"; // 07 'TBitmap'
    char Length[9];
    // The length is written low byte first: a file of 78 bytes, hexadecimal 4E, gives "4E000000".
    // The buffer holds these eight digits and the terminator.
    std::snprintf(Length, sizeof Length, "%02X%02X%02X%02X", unsigned(File.size() & 0xFF),
                  unsigned(File.size() >> 8 & 0xFF), unsigned(File.size() >> 16 & 0xFF),
                  unsigned(File.size() >> 24));
    Expected += Length;
    // The bytes are read as unsigned, since a negative char would be widened and print as more
    // than two digits.
    for (unsigned char C : File) {
        char Pair[3];
        std::snprintf(Pair, sizeof Pair, "%02X", C);
        Expected += Pair;
    }
    EXPECT_EQ(Hex, Expected);
}

} // namespace
