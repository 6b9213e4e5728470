/*
 * Builds a message form by measuring first and placing afterwards. The text is measured in the
 * form's own font, which also gives the dialog units for margins, spacing and the button. Those
 * sizes fix the client area, on which the centring and the button's position depend. The caller
 * receives the finished form and has to show it.
 */
#include "QtMessageDialog.h"

#include "ExtCtrls.h"
#include "QtFonts.h"
#include "QtLook.h"
#include "StdCtrls.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace Cr::QtBackend {

namespace {

// A * B / C rounded half away from zero, as the platform's MulDiv does for the positive values
// used here.
int MulDiv(int A, int B, int C) {
    // Adding half the divisor rounds the quotient: 10 * 7 / 4 is 17.5, and (70 + 2) / 4 gives 18.
    return (A * B + C / 2) / C;
}

// The classic stop icon: a red disc with a darker rim and a white cross, on the form's colour.
void PaintStopIcon(TBitmap& Bitmap, TColor Background) {
    QImage Image(32, 32, QImage::Format_RGB32);
    // The 24-bit bitmap carries no transparency, so the corners around the disc must already have
    // the form's colour.
    Image.fill(ToQColor(Background));
    {
        // The inner scope ends the painter before the pixels are read back.
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing, false);
        P.setPen(QColor(0x80, 0, 0));
        P.setBrush(QColor(0xFF, 0, 0));
        P.drawEllipse(QRect(1, 1, 29, 29));
        P.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
        P.drawLine(10, 10, 21, 21);
        P.drawLine(21, 10, 10, 21);
    }
    Bitmap.SetSize(32, 32, 24);
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 32; ++X) {
            // QRgb keeps red in the high colour byte and RGB in the low one, so the channels are
            // repacked one by one.
            const QRgb C = Image.pixel(X, Y);
            Bitmap.SetPixels(X, Y, RGB(Byte(qRed(C)), Byte(qGreen(C)), Byte(qBlue(C))));
        }
}

} // namespace

TOwned<TForm> CreateMessageDialog(const UnicodeString& Text, const UnicodeString& Caption,
                                  TMessageKind Kind) {
    auto Form = Create<TForm>(nullptr, 0);
    Form->SetBorderStyle(TFormBorderStyle::bsDialog);
    Form->SetCaption(Caption);
    const bool Error = Kind == TMessageKind::mkError;

    // Dialog units: a quarter of the average width of the 52 letters, an eighth of the line height.
    const QFontMetrics Metrics(ToQFont(*Form->Font()));
    const int UnitX =
        Metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
        52;
    const int UnitY = Metrics.height();
    // With UnitX 7 and UnitY 13 the margins are 14 and 13, the spacings 18 and 16, and the button
    // 88 by 23.
    const int HorzMargin = MulDiv(8, UnitX, 4), VertMargin = MulDiv(8, UnitY, 8);
    const int HorzSpacing = MulDiv(10, UnitX, 4), VertSpacing = MulDiv(10, UnitY, 8);
    const int ButtonWidth = MulDiv(50, UnitX, 4), ButtonHeight = MulDiv(14, UnitY, 8);

    int Flags = Qt::TextWordWrap | Qt::TextExpandTabs;
    // Must agree with the label's SetShowAccelChar below, or the measured width would count '&'
    // differently from the text shown.
    if (!Error)
        Flags |= Qt::TextShowMnemonic;
    // The height of 0 is no limit: the result grows with the wrapped lines, and is narrower than
    // half the screen for short text.
    const QRect TextRect =
        Metrics.boundingRect(QRect(0, 0, std::max(1, int(Screen->Width() / 2)), 0), Flags, ToQString(Text));
    int IconTextWidth = TextRect.width(), IconTextHeight = TextRect.height();
    if (Error) {
        IconTextWidth += 32 + HorzSpacing;
        IconTextHeight = std::max(IconTextHeight, 32);
    }
    Form->SetClientWidth(std::max(IconTextWidth, ButtonWidth) + HorzMargin * 2);
    Form->SetClientHeight(IconTextHeight + ButtonHeight + VertSpacing + VertMargin * 2);
    // Centring uses the outer size, so it has to follow the client size.
    Form->SetLeft(Screen->Width() / 2 - Form->Width() / 2);
    Form->SetTop(Screen->Height() / 2 - Form->Height() / 2);

    if (Error) {
        auto* Icon = new TImage(Form.get());
        Icon->SetName(u"Image");
        Icon->SetParent(Form.get());
        PaintStopIcon(*Icon->Picture()->Bitmap(), Form->Color());
        Icon->SetBounds(HorzMargin, VertMargin, 32, 32);
    }
    auto* Message = new TLabel(Form.get());
    Message->SetName(u"Message");
    Message->SetParent(Form.get());
    Message->SetWordWrap(true);
    Message->SetShowAccelChar(!Error);
    Message->SetCaption(Text);
    // IconTextWidth less the text's width is what the icon and its gap take: 32 + 18 = 50 for an
    // error, otherwise 0.
    Message->SetBounds(IconTextWidth - TextRect.width() + HorzMargin, VertMargin, TextRect.width(),
                       TextRect.height());

    auto* Ok = new TButton(Form.get());
    Ok->SetName(u"OK");
    Ok->SetParent(Form.get());
    Ok->SetCaption(u"OK");
    Ok->SetModalResult(mrOk);
    Ok->SetDefault(true);
    Ok->SetCancel(true);
    // The button's top repeats the terms of the client height, which leaves exactly VertMargin
    // below it.
    Ok->SetBounds((Form->ClientWidth() - ButtonWidth) / 2, IconTextHeight + VertMargin + VertSpacing,
                  ButtonWidth, ButtonHeight);
    return Form;
}

} // namespace Cr::QtBackend
