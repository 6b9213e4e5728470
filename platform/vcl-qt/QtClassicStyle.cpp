/*
 * Adjusts Qt's "Windows" style by stepping into two drawing calls, one for combo boxes and one for
 * the bevel of default push buttons, and passes other elements to the base unchanged. Both
 * overrides work on copies of the style option, altered so that the base style still does most of
 * the drawing. A shared instance is made on first use and belongs to the application object.
 */
#include "QtClassicStyle.h"

#include "QtLook.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

namespace Cr::QtBackend {

namespace {

class TQtClassicStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // The platform fills a drop-down list's field with the control's colour (the window colour),
    // where Qt's classic style uses the button face of the arrow.
    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* Painter,
                            const QWidget* Widget) const override {
        const auto* Combo = qstyleoption_cast<const QStyleOptionComboBox*>(Option);
        if (Control != CC_ComboBox || !Combo) {
            QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
            return;
        }
        // The option is const and belongs to the caller, so the changes go into a copy. This first
        // pass draws the field without its arrow, since the swapped Button brush would colour the
        // arrow's face too.
        QStyleOptionComboBox Field(*Combo);
        Field.palette.setBrush(QPalette::Button, Combo->palette.brush(QPalette::Base));
        Field.subControls &= ~SC_ComboBoxArrow;
        QProxyStyle::drawComplexControl(Control, &Field, Painter, Widget);
        QStyleOptionComboBox Arrow(*Combo);
        // The second pass keeps the original palette and masks out all but the arrow, so the field
        // is not painted over. If the caller did not ask for the arrow, none is added.
        Arrow.subControls &= SC_ComboBoxArrow;
        QProxyStyle::drawComplexControl(Control, &Arrow, Painter, Widget);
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
