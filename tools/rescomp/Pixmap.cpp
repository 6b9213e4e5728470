/*
 * Turns the text form of a pixmap into a palette with pixel indexes, and that into bitmap bytes.
 * ReadPixmap loads a file and hands its text to ParsePixmap, which checks everything and raises at
 * the first error. The writers build on one another: MakePictureData wraps the result of
 * MakeBmpFile, which puts a file header before the result of MakeDib. They check nothing
 * themselves and rely on what the parser ensures: Width times Height indexes, each within a
 * palette of 1 to 256 colours.
 */
#include "Pixmap.h"

#include "Codecs.h"
#include "Diagnostics.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

std::string Trim(const std::string& Line) {
    // The carriage return counts as a blank because getline leaves it at the end of each line of a
    // CRLF file, where it would otherwise be taken for a pixel.
    size_t Begin = Line.find_first_not_of(" \t\r");
    if (Begin == std::string::npos)
        return {};
    size_t End = Line.find_last_not_of(" \t\r");
    return Line.substr(Begin, End - Begin + 1);
}

using namespace Cr::Codec;

constexpr size_t MaxSide = static_cast<size_t>(MaxBitmapSide);

int BitsPerPixel(const TPixmap& Pixmap) {
    // Sixteen colours have the indexes 0 to 15, which fit in half a byte; a seventeenth needs 8
    // bits. MakeDib packs its rows by this result.
    return Pixmap.Palette.size() <= 16 ? 4 : 8;
}

} // namespace

TPixmap ReadPixmap(const std::string& FileName) {
    std::string Why;
    std::optional<std::string> Text = ReadWholeFile(FileName, Why);
    if (!Text)
        throw TResCompError(FileName + ": cannot open the pixmap" + Because(Why));
    return ParsePixmap(*Text, FileName);
}

// A single pass whose section only moves forward, from None to Palette to Pixels, so every key is
// known before the first row is looked up.
TPixmap ParsePixmap(const std::string& Text, const std::string& FileName) {
    enum class TSection { None, Palette, Pixels } Section = TSection::None;
    TPixmap Pixmap;
    std::map<char32_t, int> IndexOfKey;
    auto Quote = [](char32_t Key) {
        std::string Out = "'";
        AppendUtf8(Out, Key);
        return Out + "'";
    };
    std::istringstream Lines(Text);
    std::string Raw;
    int LineNo = 0;
    while (std::getline(Lines, Raw)) {
        // Skipped lines count too, so that errors give the line an editor shows.
        ++LineNo;
        std::string Line = Trim(Raw);
        // This holds in both sections: a palette line for '#' is skipped as a comment, so '#' can
        // never be a pixel character.
        if (Line.empty() || Line[0] == '#')
            continue;
        if (Line == "palette") {
            if (Section != TSection::None)
                RaiseAt(FileName, LineNo, "'palette' must come first, and only once");
            Section = TSection::Palette;
            continue;
        }
        if (Line == "pixels") {
            if (Section != TSection::Palette)
                RaiseAt(FileName, LineNo, "'pixels' must follow the palette, and only once");
            if (Pixmap.Palette.empty())
                RaiseAt(FileName, LineNo, "the palette has no colours");
            Section = TSection::Pixels;
            continue;
        }
        if (Section == TSection::None)
            RaiseAt(FileName, LineNo, "expected 'palette'");
        // Both sections are read as code points, so that a palette of 256 colours has enough
        // one-character keys.
        std::vector<char32_t> Chars;
        for (size_t I = 0; I < Line.size();) {
            char32_t Cp = 0;
            if (!NextUtf8(Line, I, Cp))
                RaiseAt(FileName, LineNo, "the line is not valid UTF-8");
            Chars.push_back(Cp);
        }
        if (Section == TSection::Palette) {
            // "K RRGGBB": the pixel character, blanks, six hexadecimal digits.
            const char32_t Key = Chars[0];
            std::string Rest;
            for (size_t I = 1; I < Chars.size(); ++I)
                AppendUtf8(Rest, Chars[I]);
            // Refuses control characters and the blank as keys; Trim would strip a blank from the
            // ends of a row. The size is tested before Chars[1] is read.
            if (Key < 0x21 || (Key >= 0x7F && Key <= 0x9F) || Chars.size() < 2 ||
                (Chars[1] != U' ' && Chars[1] != U'\t'))
                RaiseAt(FileName, LineNo, "a palette line is one pixel character, a blank and RRGGBB");
            std::string Colour = Trim(Rest);
            std::uint32_t Rgb = 0;
            bool Valid = Colour.size() == 6;
            for (char C : Colour) {
                int V = HexDigitValue(C);
                Valid = Valid && V >= 0;
                // The first digit ends up highest: "FF8000" gives 0xFF8000. A bad digit counts as
                // 0 here, but Valid stays false and the line is refused below.
                Rgb = Rgb << 4 | static_cast<std::uint32_t>(V < 0 ? 0 : V);
            }
            if (!Valid)
                RaiseAt(FileName, LineNo, "colour '" + Colour + "' is not six hexadecimal digits RRGGBB");
            // Only the key must be unique; two keys may have the same colour.
            if (IndexOfKey.count(Key))
                RaiseAt(FileName, LineNo, "pixel character " + Quote(Key) + " is already in the palette");
            if (Pixmap.Palette.size() == 256)
                RaiseAt(FileName, LineNo, "the palette has more than 256 colours");
            // The size before push_back is the new colour's index, at most 255, so it fits the
            // bytes of Pixels.
            IndexOfKey[Key] = static_cast<int>(Pixmap.Palette.size());
            Pixmap.Palette.push_back(Rgb);
            continue;
        }
        // Only the first row needs this test, as later rows must match its width.
        if (Pixmap.Height == 0 && Chars.size() > MaxSide)
            RaiseAt(FileName, LineNo,
                    "the row has " + std::to_string(Chars.size()) + " pixels, more than the " +
                        std::to_string(MaxSide) + " a bitmap may be wide");
        if (static_cast<size_t>(Pixmap.Height) == MaxSide)
            RaiseAt(FileName, LineNo,
                    "the pixmap has more than " + std::to_string(MaxSide) +
                        " rows, the most a bitmap may have");
        if (Pixmap.Height == 0)
            Pixmap.Width = static_cast<int>(Chars.size());
        else if (static_cast<int>(Chars.size()) != Pixmap.Width)
            RaiseAt(FileName, LineNo,
                    "the row has " + std::to_string(Chars.size()) + " pixels, the first row " +
                        std::to_string(Pixmap.Width));
        for (char32_t C : Chars) {
            auto It = IndexOfKey.find(C);
            if (It == IndexOfKey.end())
                RaiseAt(FileName, LineNo, "pixel character " + Quote(C) + " is not in the palette");
            Pixmap.Pixels.push_back(static_cast<std::uint8_t>(It->second));
        }
        ++Pixmap.Height;
    }
    // No line was read at all. A file of nothing but comments gets past this and fails the next
    // test.
    if (LineNo == 0)
        RaiseAt(FileName, 1, "the file is empty");
    if (Section != TSection::Pixels)
        RaiseAt(FileName, LineNo, "the pixmap has no 'pixels' section");
    if (Pixmap.Height == 0)
        RaiseAt(FileName, LineNo, "the pixmap has no rows");
    return Pixmap;
}

TBytes MakeDib(const TPixmap& Pixmap) {
    const int Bits = BitsPerPixel(Pixmap);
    const std::uint32_t Stride = BitmapStride(Pixmap.Width, Bits);
    TBytes Out;
    // The height is positive, which in a DIB means that the bottom row comes first.
    PutBitmapInfoHeader(Out, {.Width = Pixmap.Width,
                              .Height = Pixmap.Height,
                              .BitCount = static_cast<std::uint16_t>(Bits),
                              .ImageSize = Stride * static_cast<std::uint32_t>(Pixmap.Height),
                              .ColorsUsed = static_cast<std::uint32_t>(Pixmap.Palette.size())});
    // Blue comes first: 0xFF8000 is stored as 00 80 FF 00.
    for (std::uint32_t Rgb : Pixmap.Palette) {
        Out.push_back(static_cast<std::uint8_t>(Rgb));       // blue
        Out.push_back(static_cast<std::uint8_t>(Rgb >> 8));  // green
        Out.push_back(static_cast<std::uint8_t>(Rgb >> 16)); // red
        Out.push_back(0);
    }
    for (int Y = Pixmap.Height - 1; Y >= 0; --Y) {
        // The row starts as zeros because half-bytes are merged in with |=, and the padding stays
        // zero. At 4 bits the left pixel takes the high half: indexes 1 2 3 4 5 give 12 34 50 00.
        TBytes Row(Stride, 0);
        for (int X = 0; X < Pixmap.Width; ++X) {
            std::uint8_t Index = Pixmap.Pixels[static_cast<size_t>(Y) * Pixmap.Width + X];
            if (Bits == 8)
                Row[X] = Index;
            else
                Row[X / 2] |= static_cast<std::uint8_t>(X % 2 == 0 ? Index << 4 : Index);
        }
        Out.insert(Out.end(), Row.begin(), Row.end());
    }
    return Out;
}

TBytes MakeBmpFile(const TPixmap& Pixmap) {
    TBytes Dib = MakeDib(Pixmap);
    TBytes Out;
    // The second number is the offset of the pixel rows, past both headers and four bytes per
    // colour: 14 + 40 + 8 = 62 for two colours.
    PutBitmapFileHeader(
        Out, static_cast<std::uint32_t>(BitmapFileHeaderSize + Dib.size()),
        static_cast<std::uint32_t>(BitmapFileHeaderSize + BitmapInfoHeaderSize + 4 * Pixmap.Palette.size()));
    Out.insert(Out.end(), Dib.begin(), Dib.end());
    return Out;
}

// Indent must not be negative, since it is cast to an unsigned length.
std::string MakePictureData(const TPixmap& Pixmap, int Indent) {
    TBytes File = MakeBmpFile(Pixmap);
    TBytes Data;
    PutGraphicData(Data, "TBitmap", File);
    std::string Out = std::string(static_cast<size_t>(Indent), ' ') + "Picture.Data = {";
    for (size_t I = 0; I < Data.size(); ++I) {
        // Breaks before bytes 0, 32, 64 and so on, so the first break also ends the opening line
        // and none is left before the brace.
        if (I % 32 == 0)
            Out += "\n" + std::string(static_cast<size_t>(Indent) + 2, ' ');
        Cr::Codec::AppendHex(Out, Data[I], 2);
    }
    Out += "}\n";
    return Out;
}
