/*
 * Keeps fonts, bitmaps and pictures in memory, resolves colours to RGB and reports changes through
 * OnChange. Bitmap input, whether a whole file or a bare DIB, passes through one parser, which
 * checks it and yields bottom-up rows and a palette that the pixel methods then work on. A loaded
 * file's bytes are kept beside the decoded pixels and returned on saving, so code that alters the
 * pixels must also clear those bytes. A picture owns at most one bitmap, wraps its file form in a
 * named, counted block and passes the bitmap's change events on as its own.
 */
#include "Graphics.h"

#include "Codecs.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include <algorithm>
#include <limits>
#include <string>

TClass EInvalidGraphic::StaticClass() {
    return DefineClass<EInvalidGraphic>("EInvalidGraphic");
}

// Colours

namespace {

// Attached to TColor by TypeInfoColor. The table pairs values with names, so its order need not
// follow the numbers.
const TIdentMapEntry ColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
};

// The classic desktop scheme, by system colour index; index 25 is not defined by the system.
const TColor ClassicScheme[] = {
    0xC8D0D4, // 0 scroll bar
    0xA56E3A, // 1 desktop background
    0x6A240A, // 2 active caption
    0x808080, // 3 inactive caption
    0xC8D0D4, // 4 menu
    0xFFFFFF, // 5 window
    0x000000, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0xFFFFFF, // 9 caption text
    0xC8D0D4, // 10 active border
    0xC8D0D4, // 11 inactive border
    0x808080, // 12 application workspace
    0x6A240A, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xC8D0D4, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 grey text
    0x000000, // 18 button text
    0xC8D0D4, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x404040, // 21 3-D dark shadow
    0xC8D0D4, // 22 3-D light
    0x000000, // 23 tooltip text
    0xE1FFFF, // 24 tooltip background
    0x000000, // 25 (undefined)
    0x800000, // 26 hot-tracked item
    0xF0CAA6, // 27 gradient of the active caption
    0xC0C0C0, // 28 gradient of the inactive caption
    0x6A240A, // 29 highlighted menu item
    0xC8D0D4, // 30 menu bar
};

// The names carry no values, so their position ties them to the set's elements: the order must
// follow the font style enumeration.
const char* const FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Names only some of the charsets: SetCharset takes any number from 0 to 255, listed here or not.
const TIdentMapEntry CharsetIdents[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"},
    {ARABIC_CHARSET, "ARABIC_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};

// A * B / C in 64 bits, rounded half away from zero; C is not 0.
Int64 MulDiv64(Integer A, Integer B, Integer C) {
    // Widening before the multiplication keeps the product of two Integers from overflowing.
    Int64 P = Int64(A) * B;
    // The division truncates toward zero, so half the divisor is added with the sign of the
    // product. For -11 * 72 / 96 the product is -792, and (-792 - 48) / 96 gives -8; the exact
    // value is -8.25.
    Int64 Half = C / 2;
    return P >= 0 ? (P + Half) / C : (P - Half) / C;
}

bool FitsInteger(Int64 Value) {
    return Value >= std::numeric_limits<Integer>::min() && Value <= std::numeric_limits<Integer>::max();
}

// Multiplies and divides with rounding half away from zero, as the platform's MulDiv does: -1 when
// C is 0 or the result does not fit in an Integer.
Integer MulDiv(Integer A, Integer B, Integer C) {
    // A result of -1 is ambiguous, as it can also be a true quotient. Callers that must tell the
    // two apart use MulDiv64 with FitsInteger instead, as SetSize does.
    if (C == 0)
        return -1;
    Int64 R = MulDiv64(A, B, C);
    return FitsInteger(R) ? static_cast<Integer>(R) : -1;
}

} // namespace

PTypeInfo TypeInfoColor() {
    static const TTypeInfo Info{TTypeKind::tkInteger, "TColor", {}, ColorIdents};
    return &Info;
}

// Only values whose top byte is FF are system colours; the low 24 bits then index ClassicScheme.
// 0xFF000005 gives entry 5, 0xFFFFFF. Other values come back unchanged, and an index past the
// table gives black.
TColor ColorToRGB(TColor Color) {
    Cardinal Bits = static_cast<Cardinal>(Color);
    if ((Bits & 0xFF000000u) != 0xFF000000u)
        return Color;
    Cardinal Index = Bits & 0x00FFFFFFu;
    if (Index < std::size(ClassicScheme))
        return ClassicScheme[Index];
    return clBlack;
}

PTypeInfo TypeInfoOf<TFontStyles>::Get() {
    static const TTypeInfo Info{TTypeKind::tkSet, "TFontStyles", FontStyleNames};
    return &Info;
}

PTypeInfo TypeInfoFontCharset() {
    static const TTypeInfo Info{TTypeKind::tkInteger, "TFontCharset", {}, CharsetIdents};
    return &Info;
}

// TFont

namespace {

// Size is marked as not stored because it is computed from Height and written through it; Height
// alone holds the state.
const TPropInfo FontProps[] = {
    Property<&TFont::Charset, &TFont::SetCharset>("Charset", &TypeInfoFontCharset),
    Property<&TFont::Color, &TFont::SetColor>("Color", &TypeInfoColor),
    Property<&TFont::Height, &TFont::SetHeight>("Height"),
    Property<&TFont::Name, &TFont::SetName>("Name"),
    NotStored(Property<&TFont::Size, &TFont::SetSize>("Size")),
    Property<&TFont::Style, &TFont::SetStyle>("Style"),
};
const TPublishedTable FontPublished{FontProps};

} // namespace

TClass TFont::StaticClass() {
    return DefineClass<TFont>("TFont", &FontPublished);
}

// At 96 pixels per inch the height of -11 reads back as size 8.
TFont::TFont()
    : FName(u"MS Sans Serif"), FHeight(-11), FColor(clWindowText), FStyle(), FCharset(DEFAULT_CHARSET) {}

// Like the other setters, returns before Changed when the value is the current one, so OnChange
// reports real changes only.
void TFont::SetName(const UnicodeString& Value) {
    if (Value == FName)
        return;
    FName = Value;
    Changed();
}

// The size is derived from the height, so a height is refused when that size would leave the
// Integer range. The check comes before the assignment, and a refused value leaves the font as it
// was.
void TFont::SetHeight(Integer Value) {
    if (!FitsInteger(-MulDiv64(Value, 72, PixelsPerInch)))
        throw EInvalidOperation("Font height " + std::to_string(Value) +
                                " is out of range (its size exceeds " + "the Integer range)");
    if (Value == FHeight)
        return;
    FHeight = Value;
    Changed();
}

// The sign flips: a negative height gives a positive size and a positive height a negative one.
// Several heights can share a size: at 96 pixels per inch both -10 and -11 read as 8.
Integer TFont::Size() const {
    return -MulDiv(FHeight, 72, PixelsPerInch);
}

// Size 8 at 96 pixels per inch becomes -(768 + 36) / 72 = -11. A font of height -10 also reads as
// size 8, so writing its own size back moves the height to -11. The change event comes from
// SetHeight.
void TFont::SetSize(Integer Value) {
    Int64 Height = -MulDiv64(Value, PixelsPerInch, 72);
    if (!FitsInteger(Height))
        throw EInvalidOperation("Font size " + std::to_string(Value) +
                                " is out of range (its height exceeds " + "the Integer range)");
    SetHeight(static_cast<Integer>(Height));
}

void TFont::SetColor(TColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TFont::SetStyle(TFontStyles Value) {
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TFont::SetCharset(TFontCharset Value) {
    // Checked before the comparison and the assignment, so a bad value raises and leaves the font
    // untouched.
    if (Value < 0 || Value > 255)
        throw EConvertError("Font charset " + std::to_string(Value) + " is out of range (0 to 255)");
    if (Value == FCharset)
        return;
    FCharset = Value;
    Changed();
}

// Compares the five stored values and leaves OnChange out: two fonts with different handlers can
// be the same.
bool TFont::SameAs(const TFont& Other) const {
    return FName == Other.FName && FHeight == Other.FHeight && FColor == Other.FColor &&
           FStyle == Other.FStyle && FCharset == Other.FCharset;
}

// Copies the fields directly instead of calling the setters, so that one assignment raises one
// change event, not up to five. The handler in OnChange stays the target's own. An equal font
// raises no event; null or a source of another class goes to the base class.
void TFont::Assign(const TPersistent* Source) {
    if (Source && Source->InheritsFrom(TFont::StaticClass())) {
        const auto* F = static_cast<const TFont*>(Source);
        if (SameAs(*F))
            return;
        FName = F->FName;
        FHeight = F->FHeight;
        FColor = F->FColor;
        FStyle = F->FStyle;
        FCharset = F->FCharset;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TFont::Changed() {
    OnChange(this);
}

// TBitmap

namespace {

using Cr::Codec::MaxBitmapSide;

[[noreturn]] void BadBitmap(const std::string& Why) {
    throw EInvalidGraphic("Bitmap image is not valid: " + Why);
}

using Cr::Codec::GetU16Le;
using Cr::Codec::GetU32Le;

bool ValidBitCount(Integer BitCount) {
    return BitCount == 1 || BitCount == 4 || BitCount == 8 || BitCount == 16 || BitCount == 24 ||
           BitCount == 32;
}

// DIB rows are padded to a multiple of four bytes: 3 pixels of 24 bits take 12 bytes, not 9.
Integer StrideOf(Integer Width, Integer BitCount) {
    return static_cast<Integer>(Cr::Codec::BitmapStride(Width, BitCount));
}

// The parsed content of a DIB: what TBitmap keeps.
struct TDib {
    Integer Width = 0;
    // Positive after parsing; the sign in the header only tells the row order.
    Integer Height = 0;
    Integer BitCount = 0;
    // Filled for 1, 4 and 8 bits per pixel, where it may be shorter than the bit count allows;
    // empty for deeper bitmaps.
    std::vector<TRGBQuad> Palette;
    // Whole rows, padding included, with the bottom row first.
    std::vector<Byte> Bits;
};

// Parses the DIB whose info header starts at HeaderAt. BitsAt is where the pixels start, or 0 to
// take them right after the colour table.
TDib ParseDib(std::span<const Byte> Data, std::size_t HeaderAt, std::size_t BitsAt) {
    // Only the four bytes of the size field are needed here; the full header is checked once its
    // size is known.
    if (Data.size() < HeaderAt + 4)
        BadBitmap("the info header is missing");
    Cardinal HeaderSize = GetU32Le(Data, HeaderAt);
    // Tested ahead of the general minimum, which 12 would fail too, so that the message names the
    // cause.
    if (HeaderSize == 12)
        BadBitmap("OS/2 bitmap headers are not supported");
    // Larger headers are accepted: their extra fields are skipped, because the colour table is
    // located by HeaderSize and not by a fixed offset.
    if (HeaderSize < Cr::Codec::BitmapInfoHeaderSize)
        BadBitmap("the info header size " + std::to_string(HeaderSize) + " is too small");
    // Together with the minimum size above, this keeps the field reads below, up to offset 36,
    // inside the data.
    if (Data.size() < HeaderAt + HeaderSize)
        BadBitmap("the info header is cut short");
    auto Width = static_cast<Integer>(GetU32Le(Data, HeaderAt + 4));
    auto Height = static_cast<Integer>(GetU32Le(Data, HeaderAt + 8));
    Word Planes = GetU16Le(Data, HeaderAt + 12);
    Word BitCount = GetU16Le(Data, HeaderAt + 14);
    Cardinal Compression = GetU32Le(Data, HeaderAt + 16);
    Cardinal ClrUsed = GetU32Le(Data, HeaderAt + 32);
    if (Width <= 0 || Width > MaxBitmapSide)
        BadBitmap("width " + std::to_string(Width) + " is out of range");
    // A negative height marks top-down rows. The lower bound also makes the later negation free of
    // overflow.
    if (Height == 0 || Height < -MaxBitmapSide || Height > MaxBitmapSide)
        BadBitmap("height " + std::to_string(Height) + " is out of range");
    if (Planes != 1)
        BadBitmap(std::to_string(Planes) + " colour planes (must be 1)");
    if (!ValidBitCount(BitCount))
        BadBitmap(std::to_string(BitCount) + " bits per pixel are not supported");
    if (Compression != 0) {
        static const char* const Names[] = {"RGB", "RLE8", "RLE4", "bit fields", "JPEG", "PNG"};
        std::string Name = Compression < std::size(Names) ? Names[Compression] : std::to_string(Compression);
        BadBitmap("compressed bitmaps (" + Name + ") are not supported");
    }
    std::size_t PaletteCount = 0;
    // A count of 0 stands for the full table: at 4 bits per pixel, 0 means 16 entries, or 64
    // bytes, while 3 means just 3. More entries than the pixels can index are refused.
    if (BitCount <= 8) {
        Cardinal Max = 1u << BitCount;
        if (ClrUsed > Max)
            BadBitmap("a colour table of " + std::to_string(ClrUsed) + " entries for " +
                      std::to_string(BitCount) + " bits per pixel");
        PaletteCount = ClrUsed ? ClrUsed : Max;
    } else {
        if (ClrUsed > 256)
            BadBitmap("a colour table of " + std::to_string(ClrUsed) + " entries");
        // Still counted, since without an explicit pixel offset the pixels begin after it, but its
        // entries are not kept.
        PaletteCount = ClrUsed; // an optional table that nothing uses
    }
    std::size_t PaletteAt = HeaderAt + HeaderSize;
    if (Data.size() < PaletteAt + PaletteCount * 4)
        BadBitmap("the colour table is cut short");
    TDib Dib;
    Dib.Width = Width;
    Dib.Height = Height < 0 ? -Height : Height;
    Dib.BitCount = BitCount;
    if (BitCount <= 8)
        for (std::size_t I = 0; I < PaletteCount; ++I) {
            std::size_t At = PaletteAt + I * 4;
            // Entries lie in the file as blue, green, red and a fourth byte, which is replaced by
            // 0.
            Dib.Palette.push_back({Data[At], Data[At + 1], Data[At + 2], 0});
        }
    // LoadFromDIB passes 0. It cannot be mistaken for a file's offset, because LoadFromBytes
    // refuses offsets inside the headers.
    if (BitsAt == 0)
        BitsAt = PaletteAt + PaletteCount * 4;
    std::size_t Stride = static_cast<std::size_t>(StrideOf(Width, BitCount));
    std::size_t Need = Stride * static_cast<std::size_t>(Dib.Height);
    // The first test guards the subtraction, which is unsigned and would wrap to a huge number.
    // Bytes beyond the needed ones are ignored.
    if (BitsAt > Data.size() || Data.size() - BitsAt < Need)
        BadBitmap("the pixel data is cut short (" +
                  std::to_string(BitsAt > Data.size() ? 0 : Data.size() - BitsAt) + " of " +
                  std::to_string(Need) + " bytes)");
    Dib.Bits.assign(Data.begin() + static_cast<std::ptrdiff_t>(BitsAt),
                    Data.begin() + static_cast<std::ptrdiff_t>(BitsAt + Need));
    // Rows are swapped in pairs from the outside in; with 3 rows, 0 and 2 change places and the
    // middle one stays.
    if (Height < 0) {
        // Top-down rows: keep them bottom-up like every other bitmap.
        for (std::size_t Top = 0, Bottom = static_cast<std::size_t>(Dib.Height) - 1; Top < Bottom;
             ++Top, --Bottom)
            std::swap_ranges(Dib.Bits.begin() + static_cast<std::ptrdiff_t>(Top * Stride),
                             Dib.Bits.begin() + static_cast<std::ptrdiff_t>((Top + 1) * Stride),
                             Dib.Bits.begin() + static_cast<std::ptrdiff_t>(Bottom * Stride));
    }
    return Dib;
}

} // namespace

TClass TBitmap::StaticClass() {
    return DefineClass<TBitmap>("TBitmap");
}

Integer TBitmap::Stride() const {
    return StrideOf(FWidth, FBitCount);
}

// Parses into a local first and touches the fields only after success, so an invalid file leaves
// the current image in place and raises no event.
void TBitmap::LoadFromBytes(std::span<const Byte> File) {
    if (File.size() < 14)
        BadBitmap("the file header is cut short (" + std::to_string(File.size()) + " bytes)");
    if (File[0] != 'B' || File[1] != 'M')
        BadBitmap("the file does not start with 'BM'");
    // The offset at byte 10 counts from the start of the file, as BitsAt does; the info header
    // follows the 14-byte file header.
    Cardinal OffBits = GetU32Le(File, 10);
    if (OffBits < Cr::Codec::BitmapFileHeaderSize + Cr::Codec::BitmapInfoHeaderSize)
        BadBitmap("the pixel offset " + std::to_string(OffBits) + " lies inside the headers");
    TDib Dib = ParseDib(File, 14, OffBits);
    FWidth = Dib.Width;
    FHeight = Dib.Height;
    FBitCount = Dib.BitCount;
    FPalette = std::move(Dib.Palette);
    FBits = std::move(Dib.Bits);
    // Keeping the bytes lets SaveToBytes return the file exactly, including an extended header or
    // top-down row order that a rebuilt file would lose.
    FFile.assign(File.begin(), File.end());
    Changed();
}

// For a DIB without a file header, whose pixels directly follow the colour table. There is no
// original file to keep, so any earlier one is dropped and saving builds a new one.
void TBitmap::LoadFromDIB(std::span<const Byte> Dib) {
    TDib D = ParseDib(Dib, 0, 0);
    FWidth = D.Width;
    FHeight = D.Height;
    FBitCount = D.BitCount;
    FPalette = std::move(D.Palette);
    FBits = std::move(D.Bits);
    FFile.clear();
    Changed();
}

std::vector<Byte> TBitmap::SaveToBytes() const {
    if (Empty())
        return {};
    // The kept file describes the current pixels only because every method that changes them
    // replaces or clears it.
    if (!FFile.empty())
        return FFile;
    // Four bytes per entry: a 1-bit bitmap with 2 entries has its pixels at 14 + 40 + 8 = 62.
    std::size_t PaletteBytes = FPalette.size() * 4;
    Cardinal OffBits = static_cast<Cardinal>(Cr::Codec::BitmapFileHeaderSize +
                                             Cr::Codec::BitmapInfoHeaderSize + PaletteBytes);
    std::vector<Byte> Out;
    Out.reserve(OffBits + FBits.size());
    Cr::Codec::PutBitmapFileHeader(Out, static_cast<Cardinal>(OffBits + FBits.size()), OffBits);
    // The positive height matches the bottom-up rows in FBits. ColorsUsed is the real palette
    // length, so a short palette is read back at the same length.
    Cr::Codec::PutBitmapInfoHeader(Out, {.Width = FWidth,
                                         .Height = FHeight,
                                         .BitCount = static_cast<Word>(FBitCount),
                                         .ImageSize = static_cast<Cardinal>(FBits.size()),
                                         .ColorsUsed = static_cast<Cardinal>(FPalette.size())});
    for (const TRGBQuad& Q : FPalette) {
        Out.push_back(Q.Blue);
        Out.push_back(Q.Green);
        Out.push_back(Q.Red);
        Out.push_back(0);
    }
    Out.insert(Out.end(), FBits.begin(), FBits.end());
    return Out;
}

// Starts a new blank image; old pixels are not carried over. All arguments are checked before a
// field changes. A width or height of 0 is allowed.
void TBitmap::SetSize(Integer AWidth, Integer AHeight, Integer ABitCount, std::vector<TRGBQuad> APalette) {
    if (AWidth < 0 || AHeight < 0 || AWidth > MaxBitmapSide || AHeight > MaxBitmapSide)
        throw EInvalidGraphic("Bitmap size " + std::to_string(AWidth) + " x " + std::to_string(AHeight) +
                              " is out of range");
    if (!ValidBitCount(ABitCount))
        throw EInvalidGraphic(std::to_string(ABitCount) + " bits per pixel are not supported");
    // Indexed bitmaps need 1 to 2^ABitCount entries, so 16 at most for 4 bits. For deeper ones a
    // palette passed in is dropped.
    if (ABitCount <= 8) {
        if (APalette.empty())
            throw EInvalidGraphic("A " + std::to_string(ABitCount) + "-bit bitmap needs a palette");
        if (APalette.size() > (std::size_t(1) << ABitCount))
            throw EInvalidGraphic("A palette of " + std::to_string(APalette.size()) + " entries for " +
                                  std::to_string(ABitCount) + " bits per pixel");
    } else {
        APalette.clear();
    }
    FWidth = AWidth;
    FHeight = AHeight;
    FBitCount = ABitCount;
    FPalette = std::move(APalette);
    // Stride() reads FWidth and FBitCount, so this must follow their assignment. Zeroed pixels
    // show palette entry 0 in an indexed bitmap and black in the others.
    FBits.assign(static_cast<std::size_t>(Stride()) * static_cast<std::size_t>(FHeight), 0);
    FFile.clear();
    Changed();
}

// Guards the unchecked indexing in Pixels and SetPixels. With a width or height of 0 it refuses
// every point.
void TBitmap::CheckPoint(Integer X, Integer Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
        throw EInvalidGraphic("Pixel (" + std::to_string(X) + ", " + std::to_string(Y) +
                              ") lies outside the " + std::to_string(FWidth) + " x " +
                              std::to_string(FHeight) + " bitmap");
}

std::size_t TBitmap::PixelOffset(Integer X, Integer Y) const {
    // Rows are stored bottom-up; (X, Y) counts from the top.
    std::size_t Row = static_cast<std::size_t>(FHeight - 1 - Y);
    // Gives the byte that holds the pixel, or its first byte; below 8 bits the caller picks the
    // bits. At 4 bits, X = 5 gives 20 / 8 = byte 2 of the row.
    return Row * static_cast<std::size_t>(Stride()) + static_cast<std::size_t>(X) * FBitCount / 8;
}

TColor TBitmap::Pixels(Integer X, Integer Y) const {
    CheckPoint(X, Y);
    std::size_t At = PixelOffset(X, Y);
    auto FromPalette = [&](unsigned Index) -> TColor {
        if (Index >= FPalette.size())
            return clBlack; // an index past a short colour table draws black, as the system does
        const TRGBQuad& Q = FPalette[Index];
        return RGB(Q.Red, Q.Green, Q.Blue);
    };
    switch (FBitCount) {
    case 1:
        // The leftmost pixel is the highest bit: X = 10 is in byte 1 of the row, at bit 5.
        return FromPalette((FBits[At] >> (7 - X % 8)) & 1);
    case 4:
        // The left pixel of each pair is in the high half of the byte.
        return FromPalette(X % 2 == 0 ? FBits[At] >> 4 : FBits[At] & 0x0F);
    case 8:
        return FromPalette(FBits[At]);
    case 16: {
        // Low byte first, then five bits each of red, green and blue from bit 14 down; the top bit
        // is ignored.
        unsigned V = FBits[At] | (FBits[At + 1] << 8);
        // Repeats the high bits in the low ones so that the range is filled: 31 becomes 248 | 7 =
        // 255 and 16 becomes 128 | 4 = 132.
        auto Expand = [](unsigned Five) { return static_cast<Byte>((Five << 3) | (Five >> 2)); };
        return RGB(Expand((V >> 10) & 31), Expand((V >> 5) & 31), Expand(V & 31));
    }
    default: // 24 and 32 bits: blue, green, red
        return RGB(FBits[At + 2], FBits[At + 1], FBits[At]);
    }
}

// Each successful write raises a change event, even when the pixel already had that colour.
void TBitmap::SetPixels(Integer X, Integer Y, TColor Color) {
    CheckPoint(X, Y);
    // A system colour holds an index, not RGB parts, and must be resolved before its parts are
    // compared or stored.
    Color = ColorToRGB(Color);
    std::size_t At = PixelOffset(X, Y);
    if (FBitCount <= 8) {
        // Looks for an exact match, not the nearest colour; of equal entries the first is used. A
        // colour that is missing raises before any pixel is written.
        auto It = std::find_if(FPalette.begin(), FPalette.end(), [&](const TRGBQuad& Q) {
            return Q.Red == GetRValue(Color) && Q.Green == GetGValue(Color) && Q.Blue == GetBValue(Color);
        });
        if (It == FPalette.end())
            throw EInvalidGraphic("The palette has no entry for colour " + UnicodeToUtf8(IntToHex(Color, 6)));
        unsigned Index = static_cast<unsigned>(It - FPalette.begin());
        if (FBitCount == 8) {
            FBits[At] = static_cast<Byte>(Index);
        } else if (FBitCount == 4) {
            // Two pixels share the byte, so the neighbour's half is kept.
            FBits[At] = X % 2 == 0 ? static_cast<Byte>((FBits[At] & 0x0F) | (Index << 4))
                                   : static_cast<Byte>((FBits[At] & 0xF0) | Index);
        } else {
            Byte Mask = static_cast<Byte>(0x80 >> (X % 8));
            // Sets or clears this pixel's bit alone; the other seven belong to its neighbours.
            FBits[At] = Index ? static_cast<Byte>(FBits[At] | Mask) : static_cast<Byte>(FBits[At] & ~Mask);
        }
    } else if (FBitCount == 16) {
        // The low three bits of each part are lost: 130 is stored as 16 and reads back as 132.
        unsigned V =
            ((GetRValue(Color) >> 3) << 10) | ((GetGValue(Color) >> 3) << 5) | (GetBValue(Color) >> 3);
        FBits[At] = static_cast<Byte>(V);
        FBits[At + 1] = static_cast<Byte>(V >> 8);
    } else {
        // At 32 bits the fourth byte of the pixel is left as it is.
        FBits[At] = GetBValue(Color);
        FBits[At + 1] = GetGValue(Color);
        FBits[At + 2] = GetRValue(Color);
    }
    // Without this, SaveToBytes would return the loaded file and lose the edit.
    FFile.clear();
    Changed();
}

// Gives rows from the top down, unlike FBits, without padding. Alpha is FF for every pixel, as the
// fourth byte of a 32-bit bitmap is not read.
std::vector<std::uint32_t> TBitmap::ToARGB32() const {
    std::vector<std::uint32_t> Out;
    Out.reserve(static_cast<std::size_t>(FWidth) * static_cast<std::size_t>(FHeight));
    for (Integer Y = 0; Y < FHeight; ++Y)
        for (Integer X = 0; X < FWidth; ++X) {
            TColor C = Pixels(X, Y);
            Out.push_back(0xFF000000u | (std::uint32_t(GetRValue(C)) << 16) |
                          (std::uint32_t(GetGValue(C)) << 8) | GetBValue(C));
        }
    return Out;
}

void TBitmap::Assign(const TPersistent* Source) {
    if (Source && Source->InheritsFrom(TBitmap::StaticClass())) {
        const auto* B = static_cast<const TBitmap*>(Source);
        // Assigning a bitmap to itself does nothing and raises no event; any other bitmap raises
        // one, even with equal content.
        if (B == this)
            return;
        FWidth = B->FWidth;
        FHeight = B->FHeight;
        FBitCount = B->FBitCount;
        FPalette = B->FPalette;
        FBits = B->FBits;
        // Copied with the pixels, so that the copy also saves as the original file.
        FFile = B->FFile;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TBitmap::Changed() {
    OnChange(this);
}

// TPicture

namespace {

const TPropInfo PictureProps[] = {
    Property<&TPicture::Data, &TPicture::SetData>("Data"),
};
const TPublishedTable PicturePublished{PictureProps};

// Data writes this name and SetData accepts no other, so the two must go on sharing it.
const char BitmapClassName[] = "TBitmap";

[[noreturn]] void BadPictureData(const std::string& Why) {
    throw EInvalidGraphic("Picture data is not valid: " + Why);
}

} // namespace

TClass TPicture::StaticClass() {
    return DefineClass<TPicture>("TPicture", &PicturePublished);
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// Makes the bitmap on first use, so even a read through this method leaves the picture with an
// empty one. Creating it raises no event. The picture keeps ownership of the returned object.
TBitmap* TPicture::Bitmap() {
    if (!FBitmap) {
        FBitmap = Create<TBitmap>();
        FBitmap->OnChange = TNotifyEvent::Bind<&TPicture::BitmapChanged>(this);
    }
    return FBitmap.get();
}

void TPicture::SetBitmap(const TBitmap* Value) {
    if (!Value) {
        Clear();
        return;
    }
    // Copies the content into the picture's own bitmap; the caller keeps Value. The picture's
    // event arrives through BitmapChanged.
    Bitmap()->Assign(Value);
}

// Reads FBitmap directly, because Bitmap() would create one just to measure it.
Integer TPicture::Width() const {
    return FBitmap ? FBitmap->Width() : 0;
}

Integer TPicture::Height() const {
    return FBitmap ? FBitmap->Height() : 0;
}

// Frees the bitmap, so pointers obtained from Bitmap() end here. The event follows the release, so
// handlers already see an empty picture.
void TPicture::Clear() {
    if (!FBitmap)
        return;
    FBitmap.reset();
    Changed();
}

std::vector<Byte> TPicture::Data() const {
    // A missing bitmap and an empty one both give no bytes, which SetData reads back as an empty
    // picture.
    if (!FBitmap || FBitmap->Empty())
        return {};
    std::vector<Byte> File = FBitmap->SaveToBytes();
    std::vector<Byte> Out;
    Cr::Codec::PutGraphicData(Out, BitmapClassName, File);
    return Out;
}

// Expects a length byte, the class name, a four-byte count with the low byte first, and the bitmap
// file. A file of 100 bytes makes 1 + 7 + 4 + 100 = 112.
void TPicture::SetData(const std::vector<Byte>& Value) {
    if (Value.empty()) {
        Clear();
        return;
    }
    std::size_t NameLength = Value[0];
    if (Value.size() < 1 + NameLength)
        BadPictureData("the class name is cut short (" + std::to_string(Value.size() - 1) + " of " +
                       std::to_string(NameLength) + " bytes)");
    std::string Name(Value.begin() + 1, Value.begin() + 1 + static_cast<std::ptrdiff_t>(NameLength));
    // A single zero byte also stands for an empty picture; anything after it is an error.
    if (NameLength == 0) {
        if (Value.size() != 1)
            BadPictureData(std::to_string(Value.size() - 1) + " bytes follow an empty class name");
        Clear();
        return;
    }
    if (Name != BitmapClassName)
        BadPictureData("unknown graphic class '" + Name + "' (only TBitmap is supported)");
    std::size_t At = 1 + NameLength;
    if (Value.size() < At + 4)
        BadPictureData("the byte count after the class name is cut short");
    std::size_t Count = GetU32Le(Value, At);
    At += 4;
    // The count must match exactly: surplus bytes are refused as well as missing ones.
    if (Value.size() - At != Count)
        BadPictureData("the byte count says " + std::to_string(Count) + " bytes but " +
                       std::to_string(Value.size() - At) + " follow");
    // Loads into a new object, so a bad file raises with the old bitmap still in place.
    TOwned<TBitmap> Loaded = Create<TBitmap>();
    Loaded->LoadFromBytes(std::span<const Byte>(Value).subspan(At));
    // Bound only after loading, so that the load does not reach BitmapChanged and the picture
    // reports one change, not two.
    Loaded->OnChange = TNotifyEvent::Bind<&TPicture::BitmapChanged>(this);
    // Replaces the object itself, where SetBitmap refills the existing one: a pointer from an
    // earlier Bitmap() call does not survive this.
    FBitmap = std::move(Loaded);
    Changed();
}

// Accepts a picture or a bare bitmap and copies the content, so source and target stay
// independent. Null clears the picture; other classes go to the base class.
void TPicture::Assign(const TPersistent* Source) {
    if (!Source) {
        Clear();
        return;
    }
    if (Source->InheritsFrom(TPicture::StaticClass())) {
        const auto* P = static_cast<const TPicture*>(Source);
        if (P == this)
            return;
        if (P->FBitmap)
            SetBitmap(P->FBitmap.get());
        else
            Clear();
        return;
    }
    if (Source->InheritsFrom(TBitmap::StaticClass())) {
        SetBitmap(static_cast<const TBitmap*>(Source));
        return;
    }
    TPersistent::Assign(Source);
}

// Hides the bitmap as sender: the picture's handlers receive the picture.
void TPicture::BitmapChanged(TObject*) {
    Changed();
}

void TPicture::Changed() {
    OnChange(this);
}
