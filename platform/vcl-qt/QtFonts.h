// Fonts as the platform's dialogs show them. The forms name "MS Sans Serif", the platform's bitmap
// dialog font; the widget set brings its own copy of that face (the one fonts-wine installs, which
// the system's font configuration neither scans nor accepts, being bitmap-only) and loads it as an
// application font with every size it has, so that captions measure what they measured when the
// forms were laid out.
#pragma once

#include "Graphics.h"

#include <QFont>
#include <QString>

class QPainter;
class QRect;

namespace Cr::QtBackend {

// Where the widget set finds its bitmap faces.
inline constexpr const char* BitmapFaceFiles[] = {"/usr/share/wine/fonts/ms_sans_serif.ttf"};

// Loads the bitmap faces once (needs a QGuiApplication); returns the families that loaded. A file
// that is missing or damaged is left out: its family then falls back like any name that is not
// installed.
const QStringList& LoadBitmapFaces();

// A Qt font for a TFont. A bitmap face takes the size it has whose character height (a negative
// Height) or cell height (a positive one) is the largest not above the one asked for, or else its
// smallest, as the platform picks a bitmap font's size; bold, which such a face lacks, is
// synthesised as the platform does (see DrawText). Any other face is sized in pixels: a negative
// Height is the character height (Qt's pixel size), a positive one the cell height including the
// internal leading. 0 is the platform's default character height of 11 pixels. A family that is not
// installed is replaced by the narrowest installed sans-serif one. Text is drawn without smoothing.
QFont ToQFont(const TFont& Font);
// The family ToQFont uses for Name (the name itself when it is installed or loaded).
QString ResolveFontFamily(const QString& Name);
// Whether Font is a bold font of a face that has no bold, which the platform synthesises: each
// character one pixel wider (ToQFont gives such a font one pixel of letter spacing) and drawn twice,
// the second copy one pixel to the right.
bool SynthesisedBold(const QFont& Font);
// QPainter::drawText with the painter's font, synthesising bold where SynthesisedBold says so.
void DrawText(QPainter& P, const QRect& R, int Flags, const QString& Text);

} // namespace Cr::QtBackend
