// The graphics unit of the class library: colours, fonts, device-independent bitmaps and pictures,
// and the small geometry records that controls and widget sets share.
#pragma once

#include "Classes.h"
#include "System.h"

#include <memory>
#include <span>
#include <vector>

struct TPoint {
    Integer X = 0;
    Integer Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle from its top-left corner to its bottom-right corner, the corner itself excluded.
struct TRect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;
    Integer Width() const { return Right - Left; }
    Integer Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

CR_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

// Colours. An explicit colour is 0x00BBGGRR; a system colour is 0xFF0000nn, nn being the index of
// the operating system's colour (15 for the button face). ColorToRGB resolves the latter.
using TColor = Integer;

// The description of TColor for published properties: an integer whose constants (clBtnFace) the
// form format names. Its type name is "TColor", which is how printers tell colours from integers.
PTypeInfo TypeInfoColor();

constexpr TColor SystemColor(Integer Index) {
    return static_cast<TColor>(0xFF000000u | static_cast<Cardinal>(Index));
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
// "No colour" and "the control's default colour": markers, not colours; ColorToRGB leaves them.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

// The explicit colour (0x00BBGGRR) that a colour stands for. System colours resolve to the fixed
// values of the classic desktop scheme (button face 0xC8D0D4, window 0xFFFFFF, window text 0x000000,
// highlight 0x6A240A, ...), since the stand-in has no desktop theme to ask; a system index the
// operating system does not define gives black, as the system's own lookup does. Explicit colours,
// clNone and clDefault come back unchanged.
TColor ColorToRGB(TColor Color);
// The red, green and blue parts of an explicit colour.
constexpr Byte GetRValue(TColor Color) {
    return static_cast<Byte>(Color & 0xFF);
}
constexpr Byte GetGValue(TColor Color) {
    return static_cast<Byte>((Color >> 8) & 0xFF);
}
constexpr Byte GetBValue(TColor Color) {
    return static_cast<Byte>((Color >> 16) & 0xFF);
}
constexpr TColor RGB(Byte R, Byte G, Byte B) {
    return static_cast<TColor>(R | (G << 8) | (B << 16));
}

// Fonts.
enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TFlagSet<TFontStyle>;
template <> struct TypeInfoOf<TFontStyles> { static PTypeInfo Get(); };

// The character set of a font: a byte, written in forms by its constant (DEFAULT_CHARSET).
using TFontCharset = Integer;
PTypeInfo TypeInfoFontCharset();
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset MAC_CHARSET = 77;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;
constexpr TFontCharset HANGEUL_CHARSET = 129;
constexpr TFontCharset JOHAB_CHARSET = 130;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset GREEK_CHARSET = 161;
constexpr TFontCharset TURKISH_CHARSET = 162;
constexpr TFontCharset VIETNAMESE_CHARSET = 163;
constexpr TFontCharset HEBREW_CHARSET = 177;
constexpr TFontCharset ARABIC_CHARSET = 178;
constexpr TFontCharset BALTIC_CHARSET = 186;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset THAI_CHARSET = 222;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;
constexpr TFontCharset OEM_CHARSET = 255;

// A font description. Height is in pixels, negative for the character height without internal
// leading (the form format's usual -11); Size is in points, derived from Height at the screen's
// fixed 96 pixels per inch (Size = -Height * 72 / 96, rounded), and setting one sets the other.
// Every change fires OnChange, through which the owning control learns of it.
class TFont : public TPersistent {
    CR_DECLARE_CLASS(TFont, TPersistent)
public:
    static constexpr Integer PixelsPerInch = 96;

    TFont();

    const UnicodeString& Name() const { return FName; }
    void SetName(const UnicodeString& Value);
    Integer Height() const { return FHeight; }
    void SetHeight(Integer Value);
    Integer Size() const;
    void SetSize(Integer Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    // Raises EConvertError for a value outside 0 to 255.
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value);

    // Copies another font (one OnChange when anything differs); anything else raises EConvertError.
    void Assign(const TPersistent* Source) override;
    bool SameAs(const TFont& Other) const;

    TNotifyEvent OnChange;

private:
    void Changed();

    UnicodeString FName;
    Integer FHeight;
    TColor FColor;
    TFontStyles FStyle;
    TFontCharset FCharset;
};

// One palette entry of a bitmap.
struct TRGBQuad {
    Byte Blue = 0;
    Byte Green = 0;
    Byte Red = 0;
    Byte Reserved = 0;
    friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

// A device-independent bitmap: width, height, bits per pixel (1, 4, 8, 16, 24 or 32), a colour table
// for 8 bits or fewer, and the pixel rows bottom-up, each padded to four bytes, as the BMP format
// stores them. Only uncompressed bitmaps are read: a compressed one (RLE, bit fields, embedded JPEG
// or PNG) or a truncated or inconsistent one raises EInvalidGraphic naming what is wrong, and leaves
// the bitmap as it was.
class TBitmap : public TPersistent {
    CR_DECLARE_CLASS(TBitmap, TPersistent)
public:
    TBitmap() = default;

    Integer Width() const { return FWidth; }
    Integer Height() const { return FHeight; }
    Integer BitCount() const { return FBitCount; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    const std::vector<TRGBQuad>& Palette() const { return FPalette; }

    // A complete BMP file ('BM', file header, info header, colour table, pixels).
    void LoadFromBytes(std::span<const Byte> File);
    // A DIB as resources hold it: BITMAPINFOHEADER (or a later, longer header), colour table, pixels.
    void LoadFromDIB(std::span<const Byte> Dib);
    // A BMP file: the very bytes it was loaded from when nothing changed since, so that a picture
    // read from a form resource is written back unchanged; otherwise a file with a 40-byte
    // BITMAPINFOHEADER, the whole colour table and the rows bottom-up. Loading it back gives the
    // same bitmap. An empty bitmap saves as no bytes.
    std::vector<Byte> SaveToBytes() const;

    // An empty bitmap of the given size and depth: a 24- or 32-bit one is black, a palette one takes
    // Palette (which must have 2^BitCount entries or fewer) and index 0 everywhere. Raises
    // EInvalidGraphic for a negative size or an unsupported depth.
    void SetSize(Integer AWidth, Integer AHeight, Integer ABitCount = 24,
                 std::vector<TRGBQuad> APalette = {});

    // The colour of a pixel as an explicit colour (0x00BBGGRR), (0, 0) being the top-left corner.
    // Raises EInvalidGraphic for a point outside the bitmap.
    TColor Pixels(Integer X, Integer Y) const;
    // Sets a pixel: 16, 24 and 32 bits take the colour itself; a palette bitmap takes the first
    // palette entry of exactly that colour and raises EInvalidGraphic when there is none.
    void SetPixels(Integer X, Integer Y, TColor Color);
    // Every pixel as 0xFFRRGGBB, rows top-down, for widget sets that draw from 32-bit images.
    std::vector<std::uint32_t> ToARGB32() const;

    void Assign(const TPersistent* Source) override;

    TNotifyEvent OnChange;

private:
    Integer Stride() const;
    std::size_t PixelOffset(Integer X, Integer Y) const;
    void CheckPoint(Integer X, Integer Y) const;
    void Changed();

    Integer FWidth = 0;
    Integer FHeight = 0;
    Integer FBitCount = 24;
    std::vector<TRGBQuad> FPalette;
    std::vector<Byte> FBits; // rows bottom-up, each padded to a multiple of four bytes
    std::vector<Byte> FFile; // the file loaded, while the bitmap is unchanged since
};

// A picture: an optional graphic (a bitmap, the only graphic class of the stand-in). Its form
// property "Data" is the graphic's class name as a short string (one length byte, then the name:
// 07 'TBitmap'), a 32-bit little-endian byte count, and that many bytes of a complete BMP file.
// Empty data, or a name of length zero, stands for no graphic.
class TPicture : public TPersistent {
    CR_DECLARE_CLASS(TPicture, TPersistent)
public:
    TPicture();
    ~TPicture() override;

    // The graphic, or null when the picture holds none.
    TBitmap* Graphic() const { return FBitmap.get(); }
    // The bitmap, created empty when the picture holds none, as the platform's Picture.Bitmap does.
    TBitmap* Bitmap();
    void SetBitmap(const TBitmap* Value);
    Integer Width() const;
    Integer Height() const;
    void Clear();

    std::vector<Byte> Data() const;
    // Raises EInvalidGraphic for data that is malformed (cut short, a byte count that does not match
    // what follows, a class other than TBitmap, a bitmap that does not load); the picture keeps its
    // previous graphic then.
    void SetData(const std::vector<Byte>& Value);

    void Assign(const TPersistent* Source) override;

    TNotifyEvent OnChange;

private:
    void BitmapChanged(TObject* Sender);
    void Changed();

    TOwned<TBitmap> FBitmap;
};
