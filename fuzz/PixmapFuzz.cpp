// rescomp's text pixmaps on any text: parsed or refused with TResCompError; a parsed pixmap is
// consistent and makes a bitmap of exactly the size its header states.
#include "Diagnostics.h"
#include "Pixmap.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail() {
    std::abort();
}

// Puts four bytes together with the lowest first. The top byte is made unsigned before its shift,
// so a value of 0x80 or more does not land in the sign bit of an int.
std::uint32_t U32(const TBytes& Bytes, size_t Offset) {
    return Bytes[Offset] | Bytes[Offset + 1] << 8 | Bytes[Offset + 2] << 16 |
           std::uint32_t(Bytes[Offset + 3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
    std::string Text(reinterpret_cast<const char*>(Data), Size);
    TPixmap Pixmap;
    try {
        Pixmap = ParsePixmap(Text, "fuzz.pixmap");
    } catch (const TResCompError& E) {
        // A refusal has to begin with the name handed to ParsePixmap.
        if (std::string(E.what()).rfind("fuzz.pixmap:", 0) != 0)
            Fail();
        return 0;
    }
    const size_t Colours = Pixmap.Palette.size();
    // The signs are tested first, so a negative size is never converted to a huge size_t in the
    // product.
    if (Pixmap.Width <= 0 || Pixmap.Height <= 0 || Colours == 0 || Colours > 256 ||
        Pixmap.Pixels.size() != size_t(Pixmap.Width) * size_t(Pixmap.Height))
        Fail();
    for (std::uint8_t Index : Pixmap.Pixels)
        if (Index >= Colours)
            Fail();
    const unsigned Bits = Colours <= 16 ? 4 : 8;
    // Rows are padded to whole 32-bit units: 9 pixels at 4 bits are 36 bits, which take 8 bytes.
    const size_t RowBytes = (size_t(Pixmap.Width) * Bits + 31) / 32 * 4;
    TBytes Dib = MakeDib(Pixmap);
    // The size is compared first, so the header reads that follow stay inside the data.
    if (Dib.size() != 40 + 4 * Colours + RowBytes * size_t(Pixmap.Height) || U32(Dib, 0) != 40 ||
        U32(Dib, 4) != std::uint32_t(Pixmap.Width) || U32(Dib, 8) != std::uint32_t(Pixmap.Height) ||
        U32(Dib, 32) != Colours)
        Fail();
    if (MakeBmpFile(Pixmap).size() != Dib.size() + 14)
        Fail();
    if (MakePictureData(Pixmap, 0).rfind("Picture.Data = {", 0) != 0)
        Fail();
    return 0;
}
