#include "QtPaintedMirrors.h"

#include "QtLook.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace Cr::QtBackend {

QRect Frame3D(QPainter& P, QRect R, const QColor& TopColor, const QColor& BottomColor, int Width) {
    for (int I = 0; I < Width && R.width() > 0 && R.height() > 0; ++I) {
        const int L = R.left(), T = R.top(), Rt = R.right(), B = R.bottom();
        P.fillRect(QRect(L, T, std::max(0, Rt - L), 1), TopColor);
        P.fillRect(QRect(L, T, 1, std::max(0, B - T)), TopColor);
        P.fillRect(QRect(Rt, T, 1, B - T + 1), BottomColor);
        P.fillRect(QRect(L, B, Rt - L + 1, 1), BottomColor);
        R.adjust(1, 1, -1, -1);
    }
    return R;
}

void TQtPaintedWidget::paintEvent(QPaintEvent*) {
    if (!FMirror)
        return;
    QPainter Painter(this);
    FMirror->Paint(Painter);
}

// TQtLabelMirror

TQtLabelMirror::TQtLabelMirror(TQtFormView& View, TLabel& Label) : TQtMirror(View, Label), FLabel(Label) {}

QRect TQtLabelMirror::WidgetGeometry() const {
    QRect R(FLabel.Left(), FLabel.Top(), FLabel.Width(), FLabel.Height());
    if (!FLabel.AutoSize() || FLabel.WordWrap())
        return R;
    const int Text =
        QFontMetrics(ToQFont(*FLabel.Font())).horizontalAdvance(ToQString(FLabel.DisplayCaption()));
    const int Extra = Text - R.width();
    if (Extra <= 0)
        return R;
    switch (FLabel.Alignment()) {
    case TAlignment::taLeftJustify:
        return R.adjusted(0, 0, Extra, 0);
    case TAlignment::taRightJustify:
        return R.adjusted(-Extra, 0, 0, 0);
    case TAlignment::taCenter:
        return R.adjusted(-Extra / 2, 0, Extra - Extra / 2, 0);
    }
    return R;
}

void TQtLabelMirror::Paint(QPainter& P) {
    const QRect R = Widget()->rect();
    if (!FLabel.Transparent())
        P.fillRect(R, ToQColor(FLabel.Color(), clBtnFace));
    int Flags = Qt::AlignTop;
    switch (FLabel.Alignment()) {
    case TAlignment::taLeftJustify:
        Flags |= Qt::AlignLeft;
        break;
    case TAlignment::taRightJustify:
        Flags |= Qt::AlignRight;
        break;
    case TAlignment::taCenter:
        Flags |= Qt::AlignHCenter;
        break;
    }
    Flags |= FLabel.WordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    // Qt marks accelerators as the platform does: "&P" underlines P and "&&" is one '&'.
    if (FLabel.ShowAccelChar())
        Flags |= Qt::TextShowMnemonic;
    const QString Text = ToQString(FLabel.Caption());
    P.setFont(ToQFont(*FLabel.Font()));
    if (FLabel.EffectivelyEnabled()) {
        P.setPen(ToQColor(FLabel.Font()->Color(), clWindowText));
        DrawText(P, R, Flags, Text);
    } else {
        // The platform's disabled text: embossed, a highlight copy one pixel down and right under
        // the text drawn in the shadow colour.
        P.setPen(ToQColor(clBtnHighlight));
        DrawText(P, R.translated(1, 1), Flags, Text);
        P.setPen(ToQColor(clBtnShadow));
        DrawText(P, R, Flags, Text);
    }
}

// TQtBevelMirror

TQtBevelMirror::TQtBevelMirror(TQtFormView& View, TBevel& Bevel) : TQtMirror(View, Bevel), FBevel(Bevel) {}

// The platform's bevel: two lines of one pixel each, the shadow colour first and the highlight
// colour after it for a lowered bevel, the other way round for a raised one.
void TQtBevelMirror::Paint(QPainter& P) {
    QColor First = ToQColor(clBtnShadow), Second = ToQColor(clBtnHighlight);
    if (FBevel.Style() == TBevelStyle::bsRaised)
        std::swap(First, Second);
    const int W = Widget()->width(), H = Widget()->height();
    switch (FBevel.Shape()) {
    case TBevelShape::bsBox:
        Frame3D(P, QRect(0, 0, W, H), First, Second, 1);
        break;
    case TBevelShape::bsFrame:
        // An etched frame: one rectangle in the first colour, a second one pixel further in and
        // down in the other.
        P.setPen(First);
        P.drawRect(0, 0, W - 2, H - 2);
        P.setPen(Second);
        P.drawRect(1, 1, W - 2, H - 2);
        break;
    case TBevelShape::bsTopLine:
        P.fillRect(0, 0, W, 1, First);
        P.fillRect(0, 1, W, 1, Second);
        break;
    case TBevelShape::bsBottomLine:
        P.fillRect(0, H - 2, W, 1, First);
        P.fillRect(0, H - 1, W, 1, Second);
        break;
    case TBevelShape::bsLeftLine:
        P.fillRect(0, 0, 1, H, First);
        P.fillRect(1, 0, 1, H, Second);
        break;
    case TBevelShape::bsRightLine:
        P.fillRect(W - 2, 0, 1, H, First);
        P.fillRect(W - 1, 0, 1, H, Second);
        break;
    case TBevelShape::bsSpacer:
        break;
    }
}

// TQtPanelMirror

TQtPanelMirror::TQtPanelMirror(TQtFormView& View, TPanel& Panel) : TQtMirror(View, Panel), FPanel(Panel) {}

// From the edge inwards: the single-line border, the outer bevel, the border gap in the panel's
// colour, the inner bevel, then the caption centred vertically, as far in as BorderExtent says.
void TQtPanelMirror::Paint(QPainter& P) {
    QRect R = Widget()->rect();
    P.fillRect(R, ToQColor(FPanel.Color(), clBtnFace));
    if (FPanel.BorderStyle() == TBorderStyle::bsSingle) {
        if (FPanel.Ctl3D()) {
            R = Frame3D(P, R, ToQColor(clBtnShadow), ToQColor(clBtnHighlight), 1);
            R = Frame3D(P, R, ToQColor(cl3DDkShadow), ToQColor(cl3DLight), 1);
        } else {
            R = Frame3D(P, R, ToQColor(clWindowFrame), ToQColor(clWindowFrame), 1);
        }
    }
    R = Bevel(P, R, FPanel.BevelOuter());
    R.adjust(FPanel.BorderWidth(), FPanel.BorderWidth(), -FPanel.BorderWidth(), -FPanel.BorderWidth());
    R = Bevel(P, R, FPanel.BevelInner());
    const QString Caption = ToQString(FPanel.Caption());
    if (Caption.isEmpty() || R.isEmpty())
        return;
    int Flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    Flags |= FPanel.Alignment() == TAlignment::taLeftJustify    ? Qt::AlignLeft
             : FPanel.Alignment() == TAlignment::taRightJustify ? Qt::AlignRight
                                                                : Qt::AlignHCenter;
    P.setFont(ToQFont(*FPanel.Font()));
    P.setPen(FPanel.EffectivelyEnabled() ? ToQColor(FPanel.Font()->Color(), clWindowText)
                                         : ToQColor(clGrayText));
    P.setClipRect(R);
    DrawText(P, R, Flags, Caption);
}

QRect TQtPanelMirror::Bevel(QPainter& P, QRect R, TPanelBevel Kind) {
    const int W = FPanel.BevelWidth();
    switch (Kind) {
    case TPanelBevel::bvNone:
        return R;
    case TPanelBevel::bvSpace:
        return R.adjusted(W, W, -W, -W);
    case TPanelBevel::bvLowered:
        return Frame3D(P, R, ToQColor(clBtnShadow), ToQColor(clBtnHighlight), W);
    case TPanelBevel::bvRaised:
        return Frame3D(P, R, ToQColor(clBtnHighlight), ToQColor(clBtnShadow), W);
    }
    return R;
}

// TQtImageMirror

TQtImageMirror::TQtImageMirror(TQtFormView& View, TImage& Image) : TQtMirror(View, Image), FImage(Image) {}

void TQtImageMirror::Sync() {
    FPicture = QImage();
    if (const TBitmap* Bitmap = FImage.Picture()->Graphic(); Bitmap && !Bitmap->Empty()) {
        const std::vector<std::uint32_t> Pixels = Bitmap->ToARGB32();
        QImage Image(Bitmap->Width(), Bitmap->Height(), QImage::Format_ARGB32);
        for (int Y = 0; Y < Image.height(); ++Y)
            std::copy_n(Pixels.data() + static_cast<std::size_t>(Y) * Image.width(), Image.width(),
                        reinterpret_cast<std::uint32_t*>(Image.scanLine(Y)));
        // A transparent bitmap leaves out the colour of its bottom-left pixel, the platform's
        // transparent colour for bitmaps.
        if (FImage.Transparent()) {
            const QRgb Key = Image.pixel(0, Image.height() - 1);
            for (int Y = 0; Y < Image.height(); ++Y) {
                auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(Y));
                for (int X = 0; X < Image.width(); ++X)
                    if (Row[X] == Key)
                        Row[X] = 0;
            }
        }
        FPicture = Image;
    }
    TQtMirror::Sync();
}

void TQtImageMirror::Paint(QPainter& P) {
    if (!FPicture.isNull())
        P.drawImage(ToQRect(FImage.DestRect()), FPicture);
}

// TQtStatusBarMirror

TQtStatusBarMirror::TQtStatusBarMirror(TQtFormView& View, TStatusBar& Bar)
    : TQtMirror(View, Bar), FBar(Bar) {}

// The classic status bar: a strip of the bar's colour with the simple-text panel sunken by one pixel
// below a two-pixel gap, its text indented and centred vertically, and the size grip in the
// bottom-right corner when the form can be resized.
void TQtStatusBarMirror::Paint(QPainter& P) {
    const QRect All = Widget()->rect();
    P.fillRect(All, ToQColor(FBar.Color(), clBtnFace));
    const int Grip = ShowsGrip() ? std::min(All.height(), 16) : 0;
    if (FBar.SimplePanel()) {
        QRect Panel(0, 2, All.width() - Grip, All.height() - 2);
        Panel = Frame3D(P, Panel, ToQColor(clBtnShadow), ToQColor(clBtnHighlight), 1);
        P.setFont(ToQFont(*FBar.Font()));
        P.setPen(ToQColor(FBar.Font()->Color(), clBtnText));
        P.setClipRect(Panel);
        DrawText(P, Panel.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                 ToQString(FBar.SimpleText()));
        P.setClipping(false);
    }
    if (Grip > 0) {
        const int R = All.right(), B = All.bottom();
        for (int Off = 3; Off < Grip; Off += 4) {
            P.setPen(ToQColor(clBtnHighlight));
            P.drawLine(R - Off, B, R, B - Off);
            P.setPen(ToQColor(clBtnShadow));
            P.drawLine(R - Off + 1, B, R, B - Off + 1);
            P.drawLine(R - Off + 2, B, R, B - Off + 2);
        }
    }
}

bool TQtStatusBarMirror::ShowsGrip() const {
    const TCustomForm* Form = GetParentForm(&FBar);
    return FBar.SizeGrip() && Form &&
           (Form->BorderStyle() == TFormBorderStyle::bsSizeable ||
            Form->BorderStyle() == TFormBorderStyle::bsSizeToolWin);
}

} // namespace Cr::QtBackend
