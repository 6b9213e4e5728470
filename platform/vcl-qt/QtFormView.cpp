#include "QtFormView.h"

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "QtLook.h"
#include "StdCtrls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <limits>

namespace Cr::QtBackend {

namespace {

// The classic desktop style: flat faces and two-pixel 3-D edges drawn from the palette's edge
// colours, the look the platform's dialogs were designed in. One difference is corrected: the
// platform fills a drop-down list's field with the control's colour (the window colour), where Qt's
// classic style uses the button face of the arrow.
class TQtClassicStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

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
    }
};

// Set on every mirrored widget rather than on the application, so that a host's own windows keep
// the style it chose.
QStyle* ClassicStyle() {
    static QPointer<QStyle> Style;
    if (!Style) {
        if (QStyle* Base = QStyleFactory::create(QStringLiteral("Windows"))) {
            Style = new TQtClassicStyle(Base);
            Style->setParent(QCoreApplication::instance());
        }
    }
    return Style;
}

QRect ToQRect(const TRect& R) {
    return QRect(R.Left, R.Top, R.Width(), R.Height());
}

// The platform's 3-D frame of Width pixels: the top and left edges in TopColor, the bottom and right
// edges in BottomColor, which also owns the top-right and bottom-left corners. Returns the rectangle
// inside the frame.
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

TShiftState ToShiftState(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Keys) {
    TShiftState Shift;
    if (Keys & Qt::ShiftModifier)
        Shift.Include(TShiftStateItem::ssShift);
    if (Keys & Qt::AltModifier)
        Shift.Include(TShiftStateItem::ssAlt);
    if (Keys & Qt::ControlModifier)
        Shift.Include(TShiftStateItem::ssCtrl);
    if (Buttons & Qt::LeftButton)
        Shift.Include(TShiftStateItem::ssLeft);
    if (Buttons & Qt::RightButton)
        Shift.Include(TShiftStateItem::ssRight);
    if (Buttons & Qt::MiddleButton)
        Shift.Include(TShiftStateItem::ssMiddle);
    return Shift;
}

// A widget that its mirror paints. The mirror lets go of it before it goes away.
class TQtPaintedWidget : public QWidget {
public:
    TQtPaintedWidget(TQtMirror* Mirror, QWidget* Parent) : QWidget(Parent), FMirror(Mirror) {}
    void Release() { FMirror = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!FMirror)
            return;
        QPainter Painter(this);
        FMirror->Paint(Painter);
    }
    TQtMirror* FMirror;
};

// The form's window. Its client area is the form's client area; the frame is the window manager's.
class TQtFormWindow : public TQtPaintedWidget {
public:
    TQtFormWindow(TQtMirror* Mirror, TQtFormView& View) : TQtPaintedWidget(Mirror, nullptr), FView(View) {}

protected:
    // The close box acts as the platform's Close: the form decides, through its modal result or
    // OnClose, whether the window goes; Qt never closes it by itself.
    void closeEvent(QCloseEvent* Event) override {
        Event->ignore();
        if (FMirror && FView.Sink())
            FView.Sink()->CloseRequested(FView.Form());
    }
    void keyPressEvent(QKeyEvent* Event) override {
        const int Key = Event->key();
        if (FMirror && FView.Sink() &&
            (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Escape)) {
            Event->accept();
            FView.Sink()->Run([&] { ReturnOrEscape(Key == Qt::Key_Escape); });
            return;
        }
        QWidget::keyPressEvent(Event);
    }
    // A person resizing a sizeable window resizes the form, as the platform's frame does.
    void resizeEvent(QResizeEvent* Event) override {
        QWidget::resizeEvent(Event);
        TCustomForm& Form = FView.Form();
        if (!FMirror || !FView.Sink() || !Event->spontaneous())
            return;
        if (width() != Form.ClientWidth() || height() != Form.ClientHeight()) {
            const int W = width(), H = height();
            FView.Sink()->Run([&] {
                Form.SetClientWidth(W);
                Form.SetClientHeight(H);
            });
        }
    }

private:
    // Return clicks the focused button, or else the form's default button; Escape clicks the cancel
    // button. Without such a button the key does nothing, as on the platform.
    void ReturnOrEscape(bool Escape) {
        TCustomForm& Form = FView.Form();
        if (!Escape) {
            if (TQtMirror* Focused = FView.MirrorOf(focusWidget()))
                if (auto* Button = dynamic_cast<TButton*>(&Focused->Control())) {
                    Button->UserClick();
                    return;
                }
        }
        auto Usable = [&](auto& Self, const TWinControl& Parent) -> bool {
            for (Integer I = 0; I < Parent.ControlCount(); ++I) {
                TControl* C = Parent.Controls(I);
                if (auto* B = dynamic_cast<TButton*>(C))
                    if ((Escape ? B->Cancel() : B->Default()) && B->Showing() && B->EffectivelyEnabled())
                        return true;
                if (auto* W = dynamic_cast<TWinControl*>(C))
                    if (Self(Self, *W))
                        return true;
            }
            return false;
        };
        if (!Usable(Usable, Form))
            return;
        if (Escape)
            Form.UserPressEscape();
        else
            Form.UserPressReturn();
    }

    TQtFormView& FView;
};

class TQtFormMirror : public TQtMirror {
public:
    TQtFormMirror(TQtFormView& View, TCustomForm& Form) : TQtMirror(View, Form), FForm(Form) {}

    // The frame, size and position are applied when the form's own values change, never because
    // the window differs from them: Qt completes window flags by itself, and a window manager may
    // place or size a window otherwise than asked, which a refresh must not fight.
    void Sync() override {
        QWidget* W = Widget();
        const Qt::WindowFlags Flags = WindowFlags();
        if (!FApplied || Flags != FFlags) {
            const bool WasVisible = W->isVisible();
            W->setWindowFlags(Flags);
            if (WasVisible)
                W->show();
            FFlags = Flags;
        }
        QString Title = ToQString(FForm.Caption());
        Title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); // Qt's modified-mark placeholder
        if (W->windowTitle() != Title)
            W->setWindowTitle(Title);
        const QSize Client(FForm.ClientWidth(), FForm.ClientHeight());
        if (!FApplied || Client != FClient || Sizeable() != FSizeable) {
            if (Sizeable()) {
                W->setMinimumSize(0, 0);
                W->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                W->resize(Client);
            } else {
                W->setFixedSize(Client);
            }
            FClient = Client;
            FSizeable = Sizeable();
        }
        // Left and Top place the outer frame, which is what moving a window places in Qt.
        const QPoint Pos(FForm.Left(), FForm.Top());
        if (!FApplied || Pos != FPos) {
            W->move(Pos);
            FPos = Pos;
        }
        FApplied = true;
        SyncCommon();
    }
    void Paint(QPainter& P) override { P.fillRect(Widget()->rect(), ToQColor(FForm.Color(), clBtnFace)); }

protected:
    QWidget* MakeWidget(QWidget*) override { return new TQtFormWindow(this, View()); }

private:
    bool Sizeable() const {
        return FForm.BorderStyle() == TFormBorderStyle::bsSizeable ||
               FForm.BorderStyle() == TFormBorderStyle::bsSizeToolWin;
    }
    // The frame by border style and icons, as the platform draws it: a dialog frame has no minimize
    // or maximize box whatever the icons say, a tool window only a close box, and without the
    // system menu there are no caption buttons at all.
    Qt::WindowFlags WindowFlags() const {
        const TFormBorderStyle Style = FForm.BorderStyle();
        if (Style == TFormBorderStyle::bsNone)
            return Qt::Window | Qt::FramelessWindowHint;
        const bool Tool = Style == TFormBorderStyle::bsToolWindow || Style == TFormBorderStyle::bsSizeToolWin;
        Qt::WindowFlags Flags = (Tool                                  ? Qt::Tool
                                 : Style == TFormBorderStyle::bsDialog ? Qt::Dialog
                                                                       : Qt::Window) |
                                Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        const TBorderIcons Icons = FForm.BorderIcons();
        if (Icons.Contains(TBorderIcon::biSystemMenu)) {
            Flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (Style == TFormBorderStyle::bsSingle || Style == TFormBorderStyle::bsSizeable) {
                if (Icons.Contains(TBorderIcon::biMinimize))
                    Flags |= Qt::WindowMinimizeButtonHint;
                if (Icons.Contains(TBorderIcon::biMaximize))
                    Flags |= Qt::WindowMaximizeButtonHint;
            }
            if (Style == TFormBorderStyle::bsDialog && Icons.Contains(TBorderIcon::biHelp))
                Flags |= Qt::WindowContextHelpButtonHint;
        }
        return Flags;
    }

    TCustomForm& FForm;
    bool FApplied = false;
    Qt::WindowFlags FFlags;
    QSize FClient;
    bool FSizeable = false;
    QPoint FPos;
};

class TQtLabelMirror : public TQtMirror {
public:
    TQtLabelMirror(TQtFormView& View, TLabel& Label) : TQtMirror(View, Label), FLabel(Label) {}

    // An auto-sized label grows to its text. The forms were measured with a font that the
    // substitute matches only roughly, so when the text comes out wider than the bounds the widget
    // grows in the direction its alignment leaves free instead of cutting the text; the control's
    // bounds stay as they are.
    QRect WidgetGeometry() const override {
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

    void Paint(QPainter& P) override {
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
            P.drawText(R, Flags, Text);
        } else {
            // The platform's disabled text: embossed, a highlight copy one pixel down and right
            // under the text drawn in the shadow colour.
            P.setPen(ToQColor(clBtnHighlight));
            P.drawText(R.translated(1, 1), Flags, Text);
            P.setPen(ToQColor(clBtnShadow));
            P.drawText(R, Flags, Text);
        }
    }

private:
    TLabel& FLabel;
};

class TQtBevelMirror : public TQtMirror {
public:
    TQtBevelMirror(TQtFormView& View, TBevel& Bevel) : TQtMirror(View, Bevel), FBevel(Bevel) {}

    // The platform's bevel: two lines of one pixel each, the shadow colour first and the highlight
    // colour after it for a lowered bevel, the other way round for a raised one.
    void Paint(QPainter& P) override {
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

private:
    TBevel& FBevel;
};

class TQtPanelMirror : public TQtMirror {
public:
    TQtPanelMirror(TQtFormView& View, TPanel& Panel) : TQtMirror(View, Panel), FPanel(Panel) {}

    // From the edge inwards: the single-line border, the outer bevel, the border gap in the panel's
    // colour, the inner bevel, then the caption centred vertically, as far in as BorderExtent says.
    void Paint(QPainter& P) override {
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
        P.drawText(R, Flags, Caption);
    }

private:
    QRect Bevel(QPainter& P, QRect R, TPanelBevel Kind) {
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

    TPanel& FPanel;
};

class TQtImageMirror : public TQtMirror {
public:
    TQtImageMirror(TQtFormView& View, TImage& Image) : TQtMirror(View, Image), FImage(Image) {}

    void Sync() override {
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
    void Paint(QPainter& P) override {
        if (!FPicture.isNull())
            P.drawImage(ToQRect(FImage.DestRect()), FPicture);
    }

private:
    TImage& FImage;
    QImage FPicture;
};

class TQtStatusBarMirror : public TQtMirror {
public:
    TQtStatusBarMirror(TQtFormView& View, TStatusBar& Bar) : TQtMirror(View, Bar), FBar(Bar) {}

    // The classic status bar: a strip of the bar's colour with the simple-text panel sunken by one
    // pixel below a two-pixel gap, its text indented and centred vertically, and the size grip in
    // the bottom-right corner when the form can be resized.
    void Paint(QPainter& P) override {
        const QRect All = Widget()->rect();
        P.fillRect(All, ToQColor(FBar.Color(), clBtnFace));
        const int Grip = ShowsGrip() ? std::min(All.height(), 16) : 0;
        if (FBar.SimplePanel()) {
            QRect Panel(0, 2, All.width() - Grip, All.height() - 2);
            Panel = Frame3D(P, Panel, ToQColor(clBtnShadow), ToQColor(clBtnHighlight), 1);
            P.setFont(ToQFont(*FBar.Font()));
            P.setPen(ToQColor(FBar.Font()->Color(), clBtnText));
            P.setClipRect(Panel);
            P.drawText(Panel.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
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

private:
    bool ShowsGrip() const {
        const TCustomForm* Form = GetParentForm(&FBar);
        return FBar.SizeGrip() && Form &&
               (Form->BorderStyle() == TFormBorderStyle::bsSizeable ||
                Form->BorderStyle() == TFormBorderStyle::bsSizeToolWin);
    }

    TStatusBar& FBar;
};

class TQtEditMirror : public TQtMirror {
public:
    TQtEditMirror(TQtFormView& View, TEdit& Edit) : TQtMirror(View, Edit), FEdit(Edit) {}

    void Sync() override {
        auto* E = static_cast<QLineEdit*>(Widget());
        // The edit's MaxLength is enforced by the control when a person types; Qt's limit is left
        // open because text that code sets is never cut.
        E->setMaxLength(std::numeric_limits<int>::max());
        const QString Text = ToQString(FEdit.Text());
        if (E->text() != Text)
            E->setText(Text);
        E->setReadOnly(FEdit.ReadOnly());
        E->setFrame(FEdit.BorderStyle() == TBorderStyle::bsSingle);
        TQtMirror::Sync();
    }
    bool ClickByMouse() const override { return false; }

protected:
    QWidget* MakeWidget(QWidget* Parent) override { return new QLineEdit(Parent); }
    void Connect() override {
        auto* E = static_cast<QLineEdit*>(Widget());
        // textEdited is emitted for a person's edits only, never for setText, so code that sets the
        // text is not mistaken for typing.
        QObject::connect(E, &QLineEdit::textEdited, E, [this](const QString& Text) {
            const UnicodeString Typed = FromQString(Text);
            RunAction([Typed](TControl& C) { static_cast<TEdit&>(C).UserType(Typed); });
        });
    }

private:
    TEdit& FEdit;
};

class TQtComboMirror : public TQtMirror {
public:
    TQtComboMirror(TQtFormView& View, TComboBox& Combo) : TQtMirror(View, Combo), FCombo(Combo) {}

    void Sync() override {
        auto* C = static_cast<QComboBox*>(Widget());
        if (C->isEditable() != FCombo.HasEditBox()) {
            C->setEditable(FCombo.HasEditBox());
            if (C->lineEdit())
                WatchEditBox();
        }
        QStringList Items;
        for (Integer I = 0; I < FCombo.Items()->Count(); ++I)
            Items << ToQString(FCombo.Items()->Get(I));
        QStringList Shown;
        for (int I = 0; I < C->count(); ++I)
            Shown << C->itemText(I);
        if (Items != Shown) {
            C->clear();
            C->addItems(Items);
        }
        if (C->currentIndex() != FCombo.ItemIndex())
            C->setCurrentIndex(FCombo.ItemIndex());
        if (C->isEditable() && C->currentText() != ToQString(FCombo.Text()))
            C->setEditText(ToQString(FCombo.Text()));
        TQtMirror::Sync();
    }
    bool ClickByMouse() const override { return false; }

protected:
    QWidget* MakeWidget(QWidget* Parent) override { return new QComboBox(Parent); }
    void Connect() override {
        auto* C = static_cast<QComboBox*>(Widget());
        // activated is emitted for a person's choice only, never for setCurrentIndex.
        QObject::connect(C, &QComboBox::activated, C, [this, C](int Index) {
            const UnicodeString Item = FromQString(C->itemText(Index));
            RunAction([Item](TControl& Control) { static_cast<TComboBox&>(Control).UserSelect(Item); });
        });
    }

private:
    void WatchEditBox() {
        auto* C = static_cast<QComboBox*>(Widget());
        QLineEdit* Edit = C->lineEdit();
        View().Watch(Edit, *this);
        QObject::connect(Edit, &QLineEdit::textEdited, C, [this](const QString& Text) {
            const UnicodeString Typed = FromQString(Text);
            RunAction([Typed](TControl& Control) { static_cast<TComboBox&>(Control).UserType(Typed); });
        });
    }

    TComboBox& FCombo;
};

class TQtButtonMirror : public TQtMirror {
public:
    TQtButtonMirror(TQtFormView& View, TButton& Button) : TQtMirror(View, Button), FButton(Button) {}

    void Sync() override {
        auto* B = static_cast<QPushButton*>(Widget());
        // Qt reads '&' in a button's text as the platform does: an accelerator, "&&" for one '&'.
        const QString Text = ToQString(FButton.Caption());
        if (B->text() != Text)
            B->setText(Text);
        B->setAutoDefault(false);
        B->setDefault(FButton.Default());
        TQtMirror::Sync();
    }
    bool ClickByMouse() const override { return false; }

protected:
    QWidget* MakeWidget(QWidget* Parent) override { return new QPushButton(Parent); }
    void Connect() override {
        auto* B = static_cast<QPushButton*>(Widget());
        QObject::connect(B, &QPushButton::clicked, B,
                         [this] { RunAction([](TControl& C) { C.UserClick(); }); });
    }

private:
    TButton& FButton;
};

std::unique_ptr<TQtMirror> MakeMirror(TQtFormView& View, TControl& Control) {
    if (auto* C = dynamic_cast<TLabel*>(&Control))
        return std::make_unique<TQtLabelMirror>(View, *C);
    if (auto* C = dynamic_cast<TEdit*>(&Control))
        return std::make_unique<TQtEditMirror>(View, *C);
    if (auto* C = dynamic_cast<TComboBox*>(&Control))
        return std::make_unique<TQtComboMirror>(View, *C);
    if (auto* C = dynamic_cast<TButton*>(&Control))
        return std::make_unique<TQtButtonMirror>(View, *C);
    if (auto* C = dynamic_cast<TBevel*>(&Control))
        return std::make_unique<TQtBevelMirror>(View, *C);
    if (auto* C = dynamic_cast<TPanel*>(&Control))
        return std::make_unique<TQtPanelMirror>(View, *C);
    if (auto* C = dynamic_cast<TImage*>(&Control))
        return std::make_unique<TQtImageMirror>(View, *C);
    if (auto* C = dynamic_cast<TStatusBar*>(&Control))
        return std::make_unique<TQtStatusBarMirror>(View, *C);
    // Any other control still gets a widget at its bounds, so that its children show and it takes
    // the mouse: a windowed one paints its colour, a graphic one nothing.
    return std::make_unique<TQtMirror>(View, Control);
}

} // namespace

// TQtMirror

TQtMirror::TQtMirror(TQtFormView& View, TControl& Control) : FView(View), FControl(Control) {}

TQtMirror::~TQtMirror() {
    if (!FWidget)
        return;
    if (auto* Painted = dynamic_cast<TQtPaintedWidget*>(FWidget.data()))
        Painted->Release();
    // The widget may be the one whose signal is being handled right now, so it goes once control
    // is back in the event loop; hidden at once, it takes no more input meanwhile.
    FWidget->hide();
    FWidget->deleteLater();
}

void TQtMirror::Create(QWidget* Parent) {
    FWidget = MakeWidget(Parent);
    if (QStyle* Style = ClassicStyle())
        FWidget->setStyle(Style);
    FWidget->setMouseTracking(true);
    FView.Watch(FWidget, *this);
    Sync();
    if (FView.Sink())
        Connect();
}

QWidget* TQtMirror::MakeWidget(QWidget* Parent) {
    return new TQtPaintedWidget(this, Parent);
}

bool TQtMirror::Windowed() const {
    return dynamic_cast<const TWinControl*>(&FControl) != nullptr;
}

QRect TQtMirror::WidgetGeometry() const {
    return QRect(FControl.Left(), FControl.Top(), FControl.Width(), FControl.Height());
}

void TQtMirror::Sync() {
    const QRect Geometry = WidgetGeometry();
    if (FWidget->geometry() != Geometry)
        FWidget->setGeometry(Geometry);
    SyncCommon();
}

void TQtMirror::SyncCommon() {
    QWidget* W = FWidget;
    const bool IsForm = W->isWindow();
    const QPalette Palette = MakePalette(FControl.Color(), FControl.Font()->Color());
    if (W->palette() != Palette)
        W->setPalette(Palette);
    const QFont Font = ToQFont(*FControl.Font());
    if (W->font() != Font)
        W->setFont(Font);
    // Qt disables the widgets inside a disabled one by itself, as the platform does; what is set here
    // is the control's own state, which Qt keeps apart as "explicitly disabled".
    if (W->testAttribute(Qt::WA_ForceDisabled) == FControl.Enabled())
        W->setEnabled(FControl.Enabled());
    if (!IsForm && W->isHidden() == FControl.Visible())
        W->setVisible(FControl.Visible());
    if (FControl.Cursor() == crDefault)
        W->unsetCursor();
    else
        W->setCursor(ToQtCursorShape(FControl.Cursor()));
    const QString Tip = FControl.ShowHint() ? ToQString(FControl.Hint()) : QString();
    if (W->toolTip() != Tip)
        W->setToolTip(Tip);
    if (auto* Win = dynamic_cast<TWinControl*>(&FControl); Win && !IsForm) {
        const bool Input =
            dynamic_cast<TEdit*>(Win) || dynamic_cast<TComboBox*>(Win) || dynamic_cast<TButton*>(Win);
        W->setFocusPolicy(!Input ? Qt::NoFocus : Win->TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
    }
    W->update();
}

void TQtMirror::Paint(QPainter& Painter) {
    if (Windowed())
        Painter.fillRect(FWidget->rect(), ToQColor(FControl.Color(), clBtnFace));
}

void TQtMirror::RunAction(const std::function<void(TControl&)>& Action) {
    TQtInputSink* Sink = FView.Sink();
    if (!Sink)
        return;
    // The action may destroy the control, and with it this mirror or even the whole view: keep only
    // what survives that, and look the mirror up again afterwards to bring the widget in step with
    // whatever the control made of the input (a refused or corrected edit, say).
    TControl* Control = &FControl;
    QPointer<TQtFormView> View(&FView);
    Sink->Run([&] { Action(*Control); });
    if (View)
        if (TQtMirror* Again = View->Find(Control))
            Again->Sync();
}

// TQtFormView

TQtFormView::TQtFormView(TCustomForm& Form, TQtInputSink* Sink) : FForm(Form), FSink(Sink) {
    FWindow = Add(Form, nullptr)->Widget();
}

TQtFormView::~TQtFormView() {
    Detach();
    delete FWindow.data();
}

void TQtFormView::Detach() {
    FSink = nullptr;
    if (FWindow)
        FWindow->hide();
    FByWidget.clear();
    FMirrors.clear();
}

QWidget* TQtFormView::Window() const {
    return FWindow;
}

TQtMirror* TQtFormView::Find(const TControl* Control) const {
    auto It = FMirrors.find(Control);
    return It == FMirrors.end() ? nullptr : It->second.get();
}

TQtMirror* TQtFormView::MirrorOf(QObject* Widget) const {
    auto It = FByWidget.find(Widget);
    return It == FByWidget.end() ? nullptr : It->second;
}

TQtMirror* TQtFormView::Add(TControl& Control, QWidget* ParentWidget) {
    std::unique_ptr<TQtMirror> Owned =
        &Control == &FForm ? std::make_unique<TQtFormMirror>(*this, FForm) : MakeMirror(*this, Control);
    TQtMirror* Mirror = Owned.get();
    FMirrors.emplace(&Control, std::move(Owned));
    Mirror->Create(ParentWidget);
    if (auto* Win = dynamic_cast<TWinControl*>(&Control))
        AddChildren(*Win, Mirror->Widget());
    return Mirror;
}

// On the platform a windowed control always lies above the graphic controls of its parent, which are
// drawn on the parent's own surface, and among each kind the later one lies on top. Qt stacks
// siblings in the order they are made, so the graphic children are made first.
void TQtFormView::AddChildren(TWinControl& Parent, QWidget* ParentWidget) {
    for (bool WantWindowed : {false, true})
        for (Integer I = 0; I < Parent.ControlCount(); ++I) {
            TControl* Child = Parent.Controls(I);
            if ((dynamic_cast<TWinControl*>(Child) != nullptr) == WantWindowed)
                Add(*Child, ParentWidget);
        }
    UpdateTabOrder();
}

void TQtFormView::PlaceInStack(TQtMirror& Mirror) {
    QWidget* W = Mirror.Widget();
    if (Mirror.Windowed()) {
        W->raise();
        return;
    }
    // A graphic control goes below every windowed sibling and above the graphic ones.
    for (QObject* Sibling : W->parentWidget()->children()) {
        TQtMirror* Other = MirrorOf(Sibling);
        if (Other && Other != &Mirror && Other->Windowed()) {
            W->stackUnder(Other->Widget());
            return;
        }
    }
    W->raise();
}

void TQtFormView::UpdateTabOrder() {
    auto Chain = [this](auto& Self, const TWinControl& Parent, QWidget*& Previous) -> void {
        for (TWinControl* W : Parent.TabList()) {
            TQtMirror* M = Find(W);
            if (!M)
                continue;
            if (M->Widget()->focusPolicy() != Qt::NoFocus) {
                if (Previous)
                    QWidget::setTabOrder(Previous, M->Widget());
                Previous = M->Widget();
            }
            Self(Self, *W, Previous);
        }
    };
    QWidget* Previous = nullptr;
    Chain(Chain, FForm, Previous);
}

void TQtFormView::Watch(QWidget* Widget, TQtMirror& Mirror) {
    FByWidget[Widget] = &Mirror;
    Widget->setMouseTracking(true);
    Widget->installEventFilter(this);
}

void TQtFormView::Remove(TControl& Control) {
    TQtMirror* Mirror = Find(&Control);
    if (!Mirror || &Control == &FForm)
        return;
    // The widgets inside this one go with it, so their mirrors go first.
    QWidget* Gone = Mirror->Widget();
    std::vector<const TControl*> Doomed;
    for (auto& [Key, M] : FMirrors)
        if (M->Widget() && (M->Widget() == Gone || Gone->isAncestorOf(M->Widget())))
            Doomed.push_back(Key);
    for (const TControl* Key : Doomed) {
        TQtMirror* M = Find(Key);
        for (auto It = FByWidget.begin(); It != FByWidget.end();)
            It = It->second == M ? FByWidget.erase(It) : std::next(It);
        FMirrors.erase(Key);
    }
}

void TQtFormView::ControlChanged(TControl& Control, TControlChange Change) {
    TQtMirror* Mirror = Find(&Control);
    if (Change == TControlChange::ccModalResult)
        return;
    if (Change != TControlChange::ccParent) {
        if (Mirror)
            Mirror->Sync();
        return;
    }
    TQtMirror* NewParent = Control.Parent() ? Find(Control.Parent()) : nullptr;
    if (Mirror && !NewParent) {
        Remove(Control);
    } else if (Mirror) {
        if (Mirror->Widget()->parentWidget() != NewParent->Widget()) {
            Mirror->Widget()->setParent(NewParent->Widget());
            Mirror->Sync();
        }
        PlaceInStack(*Mirror);
    } else if (NewParent) {
        PlaceInStack(*Add(Control, NewParent->Widget()));
    }
    UpdateTabOrder();
}

void TQtFormView::ControlDestroying(TControl& Control) {
    Remove(Control);
}

void TQtFormView::FocusFirstControl() {
    TWinControl* Active = FForm.ActiveControl();
    TQtMirror* M = Active ? Find(Active) : nullptr;
    if (M && M->Widget()->focusPolicy() != Qt::NoFocus)
        M->Widget()->setFocus(Qt::OtherFocusReason);
}

QImage TQtFormView::Render() const {
    QWidget* W = Window();
    QImage Image(W->size(), QImage::Format_RGB32);
    Image.fill(ToQColor(FForm.Color(), clBtnFace));
    W->render(&Image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return Image;
}

void TQtFormView::MouseMoved(TQtMirror& Mirror, QPoint Pos, Qt::MouseButtons Buttons,
                             Qt::KeyboardModifiers Keys) {
    // Into the control's client coordinates: the widget may extend beyond the control (a label
    // grown to its text). A point outside the control, or on one that takes no input, belongs to
    // the parent below it, as on the platform.
    TControl* Control = &Mirror.Control();
    QPoint P = Pos;
    if (Control != &FForm)
        P += Mirror.Widget()->pos() - QPoint(Control->Left(), Control->Top());
    while (Control != &FForm &&
           (P.x() < 0 || P.y() < 0 || P.x() >= Control->ClientWidth() || P.y() >= Control->ClientHeight() ||
            !Control->EffectivelyEnabled() || !Control->Showing())) {
        P += QPoint(Control->Left(), Control->Top());
        Control = Control->Parent();
        if (!Control)
            return;
    }
    if (!Control->EffectivelyEnabled() || P.x() < 0 || P.y() < 0 || P.x() >= Control->ClientWidth() ||
        P.y() >= Control->ClientHeight())
        return;
    TQtMirror* Target = Find(Control);
    if (!Target)
        return;
    const TShiftState Shift = ToShiftState(Buttons, Keys);
    const int X = P.x(), Y = P.y();
    Target->RunAction([=](TControl& C) { C.UserMouseMove(X, Y, Shift); });
}

bool TQtFormView::eventFilter(QObject* Watched, QEvent* Event) {
    if (!FSink)
        return false;
    TQtMirror* Mirror = MirrorOf(Watched);
    if (!Mirror || !Mirror->Widget())
        return false;
    auto* W = static_cast<QWidget*>(Watched);
    switch (Event->type()) {
    case QEvent::MouseMove: {
        auto* E = static_cast<QMouseEvent*>(Event);
        const QPoint Pos = W == Mirror->Widget() ? E->position().toPoint()
                                                 : W->mapTo(Mirror->Widget(), E->position().toPoint());
        const Qt::MouseButtons Buttons = E->buttons();
        MouseMoved(*Mirror, Pos, Buttons, E->modifiers());
        // Moves are the control's; only a line edit selecting text with a button held needs them.
        // A consumed move is accepted as well, or Qt would hand it to the parent widget too.
        if (Buttons != Qt::NoButton && qobject_cast<QLineEdit*>(W))
            return false;
        E->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!Mirror->ClickByMouse())
            return false;
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
            FPressed = W;
        Event->accept();
        return true;
    case QEvent::MouseButtonRelease: {
        if (!Mirror->ClickByMouse())
            return false;
        auto* E = static_cast<QMouseEvent*>(Event);
        E->accept();
        if (E->button() != Qt::LeftButton)
            return true;
        const bool Click = FPressed == W && W->rect().contains(E->position().toPoint());
        FPressed = nullptr;
        if (Click && Mirror->Control().EffectivelyEnabled())
            Mirror->RunAction([](TControl& C) { C.UserClick(); });
        return true;
    }
    case QEvent::FocusIn: {
        // Keeps the form's active control in step with Qt's focus.
        auto* Win = dynamic_cast<TWinControl*>(&Mirror->Control());
        if (Win && Win != &FForm && FForm.ActiveControl() != Win && Win->CanFocus())
            FSink->Run([&] { FForm.SetActiveControl(Win); });
        return false;
    }
    default:
        return false;
    }
}

} // namespace Cr::QtBackend
