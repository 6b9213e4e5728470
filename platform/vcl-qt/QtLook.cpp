/*
 * Stateless conversions from the class library's text, rectangles, colours and cursors to their Qt
 * counterparts. Colours pass through ToQColor, which settles the two special values before it asks
 * ColorToRGB for the components. MakePalette builds on it and returns a complete set of roles for
 * one control, so a change of colour needs a new palette.
 */
#include "QtLook.h"

namespace Cr::QtBackend {

QString ToQString(std::u16string_view Text) {
    // The length is passed explicitly because a string view need not end in a null character.
    return QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size()));
}

UnicodeString FromQString(const QString& Text) {
    return UnicodeString(reinterpret_cast<const char16_t*>(Text.utf16()),
                         static_cast<std::size_t>(Text.size()));
}

QRect ToQRect(const TRect& R) {
    // QRect takes a width here, not a right edge: with Left 10 and Right 30 the width is 20, and
    // Qt's right() then answers 29.
    return QRect(R.Left, R.Top, R.Width(), R.Height());
}

QColor ToQColor(TColor Color, TColor Fallback) {
    if (Color == clNone)
        return QColor(::Qt::transparent);
    // A Fallback that is itself clDefault becomes clWindow, so ColorToRGB is never handed
    // clDefault.
    if (Color == clDefault)
        Color = Fallback == clDefault ? clWindow : Fallback;
    TColor Rgb = ColorToRGB(Color);
    return QColor(GetRValue(Rgb), GetGValue(Rgb), GetBValue(Rgb));
}

QPalette MakePalette(TColor Background, TColor TextColor) {
    QPalette P;
    const QColor Back = ToQColor(Background);
    // The fallback is needed here: without it clDefault text would resolve to clWindow, a
    // background colour.
    const QColor Text = ToQColor(TextColor, clWindowText);
    const QColor Gray = ToQColor(clGrayText);
    // Qt looks colours up per group, so each one is filled; only the text roles differ when
    // disabled.
    for (QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool Disabled = Group == QPalette::Disabled;
        P.setColor(Group, QPalette::Window, Back);
        P.setColor(Group, QPalette::Base, Back);
        P.setColor(Group, QPalette::AlternateBase, Back);
        P.setColor(Group, QPalette::WindowText, Disabled ? Gray : Text);
        P.setColor(Group, QPalette::Text, Disabled ? Gray : Text);
        P.setColor(Group, QPalette::Button, ToQColor(clBtnFace));
        P.setColor(Group, QPalette::ButtonText, Disabled ? Gray : Text);
        P.setColor(Group, QPalette::Light, ToQColor(clBtnHighlight));
        P.setColor(Group, QPalette::Midlight, ToQColor(cl3DLight));
        // Qt has five edge roles for four platform colours, so Mid and Dark share the button
        // shadow.
        P.setColor(Group, QPalette::Mid, ToQColor(clBtnShadow));
        P.setColor(Group, QPalette::Dark, ToQColor(clBtnShadow));
        P.setColor(Group, QPalette::Shadow, ToQColor(cl3DDkShadow));
        P.setColor(Group, QPalette::Highlight, ToQColor(clHighlight));
        P.setColor(Group, QPalette::HighlightedText, ToQColor(clHighlightText));
        P.setColor(Group, QPalette::ToolTipBase, ToQColor(clInfoBk));
        P.setColor(Group, QPalette::ToolTipText, ToQColor(clInfoText));
        P.setColor(Group, QPalette::PlaceholderText, Gray);
    }
    return P;
}

::Qt::CursorShape ToQtCursorShape(TCursor Cursor) {
    switch (Cursor) {
    case crNone:
        return ::Qt::BlankCursor;
    case crCross:
        return ::Qt::CrossCursor;
    case crIBeam:
        return ::Qt::IBeamCursor;
    // Qt names diagonals by their slope: BDiag joins bottom left to top right, FDiag top left to
    // bottom right.
    case crSizeNESW:
        return ::Qt::SizeBDiagCursor;
    case crSizeNS:
        return ::Qt::SizeVerCursor;
    case crSizeNWSE:
        return ::Qt::SizeFDiagCursor;
    case crSizeWE:
        return ::Qt::SizeHorCursor;
    case crUpArrow:
        return ::Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return ::Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
        return ::Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
        return ::Qt::ForbiddenCursor;
    case crHSplit:
        return ::Qt::SplitHCursor;
    case crVSplit:
        return ::Qt::SplitVCursor;
    case crAppStart:
        return ::Qt::BusyCursor;
    case crHelp:
        return ::Qt::WhatsThisCursor;
    case crHandPoint:
        return ::Qt::PointingHandCursor;
    case crSizeAll:
        return ::Qt::SizeAllCursor;
    default:
        return ::Qt::ArrowCursor;
    }
}

} // namespace Cr::QtBackend
