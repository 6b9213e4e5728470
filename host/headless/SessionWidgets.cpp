// A session on the headless widget set: the actions are the controls' own user actions.
#include "SessionWidgets.h"

namespace Host {

struct TSessionWidgets::TState {};

TSessionWidgets::TSessionWidgets() = default;

TSessionWidgets::~TSessionWidgets() = default;

void SessionClick(TControl& Control) {
    // A click with the mouse gives the focus to a control that takes it, as the platform's controls
    // take it on the button's press, before the control reacts.
    if (auto* W = dynamic_cast<TWinControl*>(&Control);
        W && !dynamic_cast<TCustomForm*>(W) && W->TabStop() && W->CanFocus())
        W->SetFocus();
    Control.UserClick();
}

void SessionType(TControl& Control, const UnicodeString& Text) {
    if (auto* Edit = dynamic_cast<TEdit*>(&Control))
        Edit->UserType(Text);
    else if (auto* Combo = dynamic_cast<TComboBox*>(&Control))
        Combo->UserType(Text);
}

void SessionSelect(TComboBox& Combo, const UnicodeString& Item) {
    Combo.UserSelect(Item);
}

void SessionMouse(TControl& Control, Integer X, Integer Y) {
    Control.UserMouseMove(X, Y);
}

std::optional<TShownState> ShownState(const TControl& /*Control*/) {
    return std::nullopt;
}

bool SaveSessionScreenshot(TCustomForm& /*Form*/, const std::string& /*FileName*/) {
    return false;
}

} // namespace Host
