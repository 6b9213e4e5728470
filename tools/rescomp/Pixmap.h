// Text pixmaps (format: tools/README.md) and the bitmaps made from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

struct TPixmap {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Palette; // 0x00RRGGBB, in palette-index order
    std::vector<std::uint8_t> Pixels;   // palette indexes, top row first
};

// Reads a pixmap file; errors name FileName and the line.
TPixmap ReadPixmap(const std::string& FileName);
TPixmap ParsePixmap(const std::string& Text, const std::string& FileName);

// The device-independent bitmap as a BITMAP resource holds it: BITMAPINFOHEADER, the palette as
// RGBQUADs, then the rows bottom-up, each padded to four bytes. 4 bits per pixel for a palette of up
// to 16 colours, 8 bits otherwise.
TBytes MakeDib(const TPixmap& Pixmap);
// A .bmp file: BITMAPFILEHEADER ('BM') followed by the DIB.
TBytes MakeBmpFile(const TPixmap& Pixmap);
// The form file's binary property of a TBitmap picture: "Picture.Data = {", then the class name as a
// short string, the 32-bit length of the .bmp file and the file, in lines of 64 hexadecimal digits
// indented by Indent + 2 blanks; the closing brace ends the last line.
std::string MakePictureData(const TPixmap& Pixmap, int Indent);
