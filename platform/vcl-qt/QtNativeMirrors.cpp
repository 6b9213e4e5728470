#include "QtNativeMirrors.h"

#include "QtLook.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace Cr::QtBackend {

// TQtEditMirror

TQtEditMirror::TQtEditMirror(TQtFormView& View, TEdit& Edit) : TQtMirror(View, Edit), FEdit(Edit) {}

QWidget* TQtEditMirror::MakeWidget(QWidget* Parent) {
    return new QLineEdit(Parent);
}

void TQtEditMirror::Sync() {
    auto* E = static_cast<QLineEdit*>(Widget());
    // The edit's MaxLength is enforced by the control when a person types; Qt's limit is left open
    // because text that code sets is never cut.
    E->setMaxLength(std::numeric_limits<int>::max());
    const QString Text = ToQString(FEdit.Text());
    if (E->text() != Text)
        E->setText(Text);
    E->setReadOnly(FEdit.ReadOnly());
    E->setFrame(FEdit.BorderStyle() == TBorderStyle::bsSingle);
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
    return new QComboBox(Parent);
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
    return new QPushButton(Parent);
}

void TQtButtonMirror::Sync() {
    auto* B = static_cast<QPushButton*>(Widget());
    // Qt reads '&' in a button's text as the platform does: an accelerator, "&&" for one '&'.
    const QString Text = ToQString(FButton.Caption());
    if (B->text() != Text)
        B->setText(Text);
    B->setAutoDefault(false);
    B->setDefault(FButton.Default());
    TQtMirror::Sync();
}

void TQtButtonMirror::Connect() {
    auto* B = static_cast<QPushButton*>(Widget());
    QObject::connect(B, &QPushButton::clicked, B, [this] { RunAction([](TControl& C) { C.UserClick(); }); });
}

} // namespace Cr::QtBackend
