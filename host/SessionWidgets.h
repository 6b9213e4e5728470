// The widget set a scripted session runs on, and a script's actions on a dialog through it. On the
// Windows build the dialogs are the platform's own windows (the Windows widget set): a session's
// clicks, typing and choices are delivered to those windows as the system delivers a person's input,
// and come back through the windows' notifications. Elsewhere the headless widget set shows the
// dialogs, and the actions are the controls' user actions themselves. Either way a refused action
// raises the control's own EUserAction.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"

#include <memory>
#include <optional>
#include <string>

namespace Host {

// Installs the session's widget set for its lifetime (the Windows one on the Windows build, nothing
// elsewhere). The functions below act through the innermost scope's widget set.
class TSessionWidgets {
public:
    TSessionWidgets();
    ~TSessionWidgets();
    TSessionWidgets(const TSessionWidgets&) = delete;
    TSessionWidgets& operator=(const TSessionWidgets&) = delete;

    struct TState;

private:
    std::unique_ptr<TState> FState;
};

void SessionClick(TControl& Control);
void SessionType(TControl& Control, const UnicodeString& Text);
void SessionSelect(TComboBox& Combo, const UnicodeString& Item);
void SessionMouse(TControl& Control, Integer X, Integer Y);

// The bounds and text of a control as its window shows them, where the session's widget set gives it
// one; nothing otherwise (graphic controls, the headless widget set).
struct TShownState {
    Integer Left = 0, Top = 0, Width = 0, Height = 0;
    std::optional<UnicodeString> Text;
};
std::optional<TShownState> ShownState(const TControl& Control);

// Saves the dialog as the session's widget set draws it, as a PNG file, and returns true; false when
// that widget set draws nothing (the headless one), for the caller to draw it otherwise. Raises
// Exception when the file cannot be written.
bool SaveSessionScreenshot(TCustomForm& Form, const std::string& FileName);

} // namespace Host
