// The controls that Qt's own widgets show: edits, drop-down lists and buttons. A person's input on
// them reaches the control through its user actions.
#pragma once

#include "QtFormView.h"
#include "StdCtrls.h"

namespace Cr::QtBackend {

// Each mirror's Sync copies control state into its widget, while Connect listens to signals that
// Sync's own setters do not raise, so a refresh is never taken for input.
class TQtEditMirror : public TQtMirror {
public:
    TQtEditMirror(TQtFormView& View, TEdit& Edit);
    void Sync() override;
    bool ClickByMouse() const override { return false; }
    bool TakesFocus() const override { return true; }

protected:
    QWidget* MakeWidget(QWidget* Parent) override;
    void Connect() override;

private:
    TEdit& FEdit;
};

class TQtComboMirror : public TQtMirror {
public:
    TQtComboMirror(TQtFormView& View, TComboBox& Combo);
    void Sync() override;
    bool ClickByMouse() const override { return false; }
    bool TakesFocus() const override { return true; }

protected:
    QWidget* MakeWidget(QWidget* Parent) override;
    void Connect() override;

private:
    // Sync calls this whenever the combo turns editable, because Qt creates a new line edit then,
    // which needs its own watch and connection.
    void WatchEditBox();
    TComboBox& FCombo;
};

class TQtButtonMirror : public TQtMirror {
public:
    TQtButtonMirror(TQtFormView& View, TButton& Button);
    void Sync() override;
    bool ClickByMouse() const override { return false; }
    bool TakesFocus() const override { return true; }

protected:
    QWidget* MakeWidget(QWidget* Parent) override;
    void Connect() override;

private:
    // A Default button loses the frame while another button has the focus, and regains it when an
    // edit does.
    bool ShowsDefaultFrame() const;
    // Null when no mirrored control has the focus; ShowsDefaultFrame then falls back to Default.
    const TControl* FocusedControl() const;
    TButton& FButton;
};

} // namespace Cr::QtBackend
