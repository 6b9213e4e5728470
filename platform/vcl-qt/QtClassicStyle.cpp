#include "QtClassicStyle.h"

#include "QtLook.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace Cr::QtBackend {

namespace {

// The platform's sunken client edge of two pixels: the shadow above and left of the highlight
// outside, the dark shadow above and left of the 3-D light inside.
void SunkenEdge(QPainter* P, const QRect& R) {
    auto Frame = [P](const QRect& F, const QColor& TopLeft, const QColor& BottomRight) {
        P->fillRect(QRect(F.left(), F.top(), F.width() - 1, 1), TopLeft);
        P->fillRect(QRect(F.left(), F.top(), 1, F.height() - 1), TopLeft);
        P->fillRect(QRect(F.right(), F.top(), 1, F.height()), BottomRight);
        P->fillRect(QRect(F.left(), F.bottom(), F.width(), 1), BottomRight);
    };
    Frame(R, ToQColor(clBtnShadow), ToQColor(clBtnHighlight));
    Frame(R.adjusted(1, 1, -1, -1), ToQColor(cl3DDkShadow), ToQColor(cl3DLight));
}

class TQtClassicStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget) const override {
        switch (Element) {
        case PE_FrameFocusRect: {
            // The platform's focus rectangle: every other pixel of its outline inverted, in a
            // pattern that starts with the second pixel of the control's first row.
            const QRect R = Option->rect;
            Painter->save();
            Painter->setCompositionMode(QPainter::CompositionMode_Difference);
            auto Dot = [&](int X, int Y) {
                if ((X + Y) & 1)
                    Painter->fillRect(QRect(X, Y, 1, 1), Qt::white);
            };
            for (int X = R.left(); X <= R.right(); ++X) {
                Dot(X, R.top());
                if (R.bottom() != R.top())
                    Dot(X, R.bottom());
            }
            for (int Y = R.top() + 1; Y < R.bottom(); ++Y) {
                Dot(R.left(), Y);
                if (R.right() != R.left())
                    Dot(R.right(), Y);
            }
            Painter->restore();
            return;
        }
        case PE_FrameLineEdit:
            if (const auto* Frame = qstyleoption_cast<const QStyleOptionFrame*>(Option); Frame && Frame->lineWidth > 0) {
                SunkenEdge(Painter, Frame->rect);
                return;
            }
            break;
        default:
            break;
        }
        QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    }

    // A button's focus rectangle lies three pixels inside its edge.
    QRect subElementRect(SubElement Element, const QStyleOption* Option, const QWidget* Widget) const override {
        if (Element == SE_PushButtonFocusRect)
            return Option->rect.adjusted(3, 3, -3, -3);
        return QProxyStyle::subElementRect(Element, Option, Widget);
    }

    // The platform fills a drop-down list's field with the control's colour (the window colour),
    // where Qt's classic style uses the button face of the arrow.
    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* Painter,
                            const QWidget* Widget) const override {
        const auto* Combo = qstyleoption_cast<const QStyleOptionComboBox*>(Option);
        if (Control != CC_ComboBox || !Combo) {
            QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
            return;
        }
        QStyleOptionComboBox Field(*Combo);
        Field.palette.setBrush(QPalette::Button, Combo->palette.brush(QPalette::Base));
        Field.subControls &= ~SC_ComboBoxArrow;
        QProxyStyle::drawComplexControl(Control, &Field, Painter, Widget);
        QStyleOptionComboBox Arrow(*Combo);
        Arrow.subControls &= SC_ComboBoxArrow;
        QProxyStyle::drawComplexControl(Control, &Arrow, Painter, Widget);
        if (Combo->frame)
            SunkenEdge(Painter, Combo->rect);
    }

    // The default button: a frame of one pixel in the window-frame colour, and inside it the button
    // as any other is drawn; pressed, the inside is flat, framed in the shadow colour.
    void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
        const auto* Button = qstyleoption_cast<const QStyleOptionButton*>(Option);
        if (Element != CE_PushButtonBevel || !Button ||
            !(Button->features & QStyleOptionButton::DefaultButton)) {
            QProxyStyle::drawControl(Element, Option, Painter, Widget);
            return;
        }
        const QRect Outer = Button->rect;
        const QColor Frame = ToQColor(clWindowFrame);
        Painter->fillRect(QRect(Outer.left(), Outer.top(), Outer.width(), 1), Frame);
        // QRect's bottom() and right() are the last row and column inside the rectangle: with top
        // 0 and height 25, bottom() is 24, so the frame stays within the button.
        Painter->fillRect(QRect(Outer.left(), Outer.bottom(), Outer.width(), 1), Frame);
        Painter->fillRect(QRect(Outer.left(), Outer.top(), 1, Outer.height()), Frame);
        Painter->fillRect(QRect(Outer.right(), Outer.top(), 1, Outer.height()), Frame);
        QStyleOptionButton Inner(*Button);
        Inner.rect = Outer.adjusted(1, 1, -1, -1);
        // With these flags left set, the base style would draw a default frame of its own and
        // inset the bevel again.
        Inner.features &= ~(QStyleOptionButton::DefaultButton | QStyleOptionButton::AutoDefaultButton);
        // The base style is skipped here, as it would draw sunken edges. The caption is a separate
        // element and is not affected by the early return.
        if (Button->state & State_Sunken) {
            const QRect R = Inner.rect;
            Painter->fillRect(R, Button->palette.brush(QPalette::Button));
            const QColor Shadow = ToQColor(clBtnShadow);
            Painter->fillRect(QRect(R.left(), R.top(), R.width(), 1), Shadow);
            Painter->fillRect(QRect(R.left(), R.bottom(), R.width(), 1), Shadow);
            Painter->fillRect(QRect(R.left(), R.top(), 1, R.height()), Shadow);
            Painter->fillRect(QRect(R.right(), R.top(), 1, R.height()), Shadow);
            return;
        }
        QProxyStyle::drawControl(Element, &Inner, Painter, Widget);
    }
};

} // namespace

QStyle* ClassicStyle() {
    // The application deletes the style as its child, and QPointer then turns null, so a later
    // call builds a new one instead of returning a dangling pointer. The proxy takes ownership of
    // Base.
    static QPointer<QStyle> Style;
    if (!Style) {
        if (QStyle* Base = QStyleFactory::create(QStringLiteral("Windows"))) {
            Style = new TQtClassicStyle(Base);
            Style->setParent(QCoreApplication::instance());
        }
    }
    return Style;
}

} // namespace Cr::QtBackend
