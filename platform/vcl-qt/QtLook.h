// How the class library's colours and cursors look in Qt: the translations every mirrored widget and
// the painted controls share. Fonts are QtFonts.h's.
#pragma once

#include "Controls.h"
#include "Graphics.h"
#include "QtFonts.h"

#include <QColor>
#include <QCursor>
#include <QPalette>
#include <QRect>
#include <QString>

namespace Cr::QtBackend {

QString ToQString(std::u16string_view Text);
UnicodeString FromQString(const QString& Text);
QRect ToQRect(const TRect& R);

// The colour a TColor stands for, system colours resolved through ColorToRGB. clNone is fully
// transparent; clDefault is Fallback's colour (the control kind's own default).
QColor ToQColor(TColor Color, TColor Fallback = clWindow);

// A palette for a control whose background is Background and whose text is TextColor: the window
// and base roles take the background, the text roles the text colour, the button roles the button
// face, and the 3-D roles the platform's four edge colours, so that Qt's classic style draws the
// same sunken and raised edges. Disabled text is the grey-text colour.
QPalette MakePalette(TColor Background, TColor TextColor);

// The Qt shape of a cursor; crDefault and cursors the platform does not define give the arrow.
::Qt::CursorShape ToQtCursorShape(TCursor Cursor);

} // namespace Cr::QtBackend
