#include "QtNativeMirrors.h"

#include "QtLook.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>

namespace Cr::QtBackend {

namespace {

// A line edit that shows its caret also when it is read-only, as the platform's edit does: a person
// can still move it and select text to copy, and a tab stop must show where the focus is.
class TQtLineEdit : public QLineEdit {
public:
    explicit TQtLineEdit(QWidget* Parent) : QLineEdit(Parent) {
        FBlink.setInterval(std::max(1, QGuiApplication::styleHints()->cursorFlashTime() / 2));
        QObject::connect(&FBlink, &QTimer::timeout, this, [this] {
            FCaretShown = !FCaretShown;
            update();
        });
        QObject::connect(this, &QLineEdit::cursorPositionChanged, this, [this] { RestartCaret(); });
    }

protected:
    void paintEvent(QPaintEvent* Event) override {
        QLineEdit::paintEvent(Event);
        if (!isReadOnly() || !hasFocus() || !FCaretShown)
            return;
        // Qt's cursor rectangle is wider than the caret and centred on it.
        const QRect Around = cursorRect();
        QPainter P(this);
        P.fillRect(QRect(Around.center().x(), Around.top(), 1, Around.height()),
                   palette().color(QPalette::Text));
    }
    void focusInEvent(QFocusEvent* Event) override {
        QLineEdit::focusInEvent(Event);
        RestartCaret();
    }
    void focusOutEvent(QFocusEvent* Event) override {
        QLineEdit::focusOutEvent(Event);
        FBlink.stop();
        update();
    }

private:
    // The caret shows at once when the focus arrives or the caret moves, and blinks from there.
    void RestartCaret() {
        FCaretShown = true;
        if (isReadOnly() && hasFocus() && QGuiApplication::styleHints()->cursorFlashTime() > 0)
            FBlink.start();
        else
            FBlink.stop();
        update();
    }

    QTimer FBlink;
    bool FCaretShown = true;
};

// A push button that shows the focus the control's form gives it: in a window it has Qt's focus; in
// a drawing of a form (a view without input), where no widget can have Qt's focus, the button that
// is the form's active control is drawn focused, as the platform would show the form.
class TQtPushButton : public QPushButton {
public:
    TQtPushButton(QWidget* Parent, std::function<bool()> DrawnFocused)
        : QPushButton(Parent), FDrawnFocused(std::move(DrawnFocused)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter P(this);
        QStyleOptionButton Option;
        initStyleOption(&Option);
        if (FDrawnFocused && FDrawnFocused())
            Option.state |= QStyle::State_HasFocus;
        P.drawControl(QStyle::CE_PushButton, Option);
    }

private:
    std::function<bool()> FDrawnFocused;
};

} // namespace

// TQtEditMirror

TQtEditMirror::TQtEditMirror(TQtFormView& View, TEdit& Edit) : TQtMirror(View, Edit), FEdit(Edit) {}

QWidget* TQtEditMirror::MakeWidget(QWidget* Parent) {
    return new TQtLineEdit(Parent);
}

void TQtEditMirror::Sync() {
    auto* E = static_cast<QLineEdit*>(Widget());
    // The edit's MaxLength is enforced by the control when a person types; Qt's limit is left open
    // because text that code sets is never cut.
    E->setMaxLength(std::numeric_limits<int>::max());
    const QString Text = ToQString(FEdit.Text());
    // Text set in code shows from its first character, with the caret before it, as the platform's
    // edit shows it; Qt's line edit would put the caret at the end and scroll the start away.
    if (E->text() != Text) {
        E->setText(Text);
        E->setCursorPosition(0);
    }
    E->setReadOnly(FEdit.ReadOnly());
    E->setFrame(FEdit.BorderStyle() == TBorderStyle::bsSingle);
    // The platform's edit starts its text one pixel further left and higher than Qt's line edit
    // inside the same frame (measured against the system's edit under Wine: the first column of
    // "correct horse battery staple" at 4, its top row at 5 in a 21-pixel framed edit).
    if (E->textMargins() != QMargins(-1, -1, 0, 1))
        E->setTextMargins(-1, -1, 0, 1);
    TQtMirror::Sync();
}

void TQtEditMirror::Connect() {
    auto* E = static_cast<QLineEdit*>(Widget());
    // textEdited is emitted for a person's edits only, never for setText, so code that sets the text
    // is not mistaken for typing.
    QObject::connect(E, &QLineEdit::textEdited, E, [this](const QString& Text) {
        const UnicodeString Typed = FromQString(Text);
        RunAction([Typed](TControl& C) { static_cast<TEdit&>(C).UserType(Typed); });
    });
}

// TQtComboMirror

TQtComboMirror::TQtComboMirror(TQtFormView& View, TComboBox& Combo) : TQtMirror(View, Combo), FCombo(Combo) {}

QWidget* TQtComboMirror::MakeWidget(QWidget* Parent) {
    auto* C = new QComboBox(Parent);
    // The platform's drop-down list cuts an item that is too wide at its right edge; it never
    // leaves out the middle of the text.
    C->view()->setTextElideMode(Qt::ElideNone);
    return C;
}

void TQtComboMirror::Sync() {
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

void TQtComboMirror::Connect() {
    auto* C = static_cast<QComboBox*>(Widget());
    // activated is emitted for a person's choice only, never for setCurrentIndex.
    QObject::connect(C, &QComboBox::activated, C, [this, C](int Index) {
        const UnicodeString Item = FromQString(C->itemText(Index));
        RunAction([Item](TControl& Control) { static_cast<TComboBox&>(Control).UserSelect(Item); });
    });
}

void TQtComboMirror::WatchEditBox() {
    auto* C = static_cast<QComboBox*>(Widget());
    QLineEdit* Edit = C->lineEdit();
    View().Watch(Edit, *this);
    QObject::connect(Edit, &QLineEdit::textEdited, C, [this](const QString& Text) {
        const UnicodeString Typed = FromQString(Text);
        RunAction([Typed](TControl& Control) { static_cast<TComboBox&>(Control).UserType(Typed); });
    });
}

// TQtButtonMirror

TQtButtonMirror::TQtButtonMirror(TQtFormView& View, TButton& Button)
    : TQtMirror(View, Button), FButton(Button) {}

QWidget* TQtButtonMirror::MakeWidget(QWidget* Parent) {
    return new TQtPushButton(Parent, [this] { return !View().Sink() && FocusedControl() == &FButton; });
}

// The control that has the focus: Qt's focus widget in a window, the form's active control in a
// drawing.
const TControl* TQtButtonMirror::FocusedControl() const {
    if (!View().Sink())
        return View().Form().ActiveControl();
    const TQtMirror* Focused = View().MirrorOf(Widget()->window()->focusWidget());
    return Focused ? &Focused->Control() : nullptr;
}

void TQtButtonMirror::Sync() {
    auto* B = static_cast<QPushButton*>(Widget());
    // Qt reads '&' in a button's text as the platform does: an accelerator, "&&" for one '&'.
    const QString Text = ToQString(FButton.Caption());
    if (B->text() != Text)
        B->setText(Text);
    B->setAutoDefault(false);
    B->setDefault(ShowsDefaultFrame());
    TQtMirror::Sync();
}

// As on the platform, the button that Return would click has the default frame: the focused button,
// or the default button while the focus is on anything else.
bool TQtButtonMirror::ShowsDefaultFrame() const {
    const TControl* Focused = FocusedControl();
    if (Focused && Focused->InheritsFrom(TButton::StaticClass()))
        return Focused == &FButton;
    return FButton.Default();
}

void TQtButtonMirror::Connect() {
    auto* B = static_cast<QPushButton*>(Widget());
    QObject::connect(B, &QPushButton::clicked, B, [this] { RunAction([](TControl& C) { C.UserClick(); }); });
}

} // namespace Cr::QtBackend
