// A session on the Windows widget set: the dialogs are real windows, hidden unless the desktop shows
// them, and the script acts through them.
#include "SessionWidgets.h"

#include "HostPaths.h"
#include "ScreenshotFile.h"
#include "Win32WidgetSet.h"
#include "os/NativeWindows.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Host {

namespace {

// The innermost live session's state, or null when there is none; the functions below then drive
// the controls' own User methods instead of real windows.
TSessionWidgets::TState* Current = nullptr;

} // namespace

struct TSessionWidgets::TState {
    TWin32Application App;
    TState* Outer = nullptr;
};

TSessionWidgets::TSessionWidgets() : FState(std::make_unique<TState>()) {
    FState->Outer = Current;
    Current = FState.get();
}

// Sessions nest like a stack: each puts back the one it found, so they must end in reverse order,
// or Current would point at a freed state. Current moves before FState, and the application in it,
// is destroyed.
TSessionWidgets::~TSessionWidgets() {
    Current = FState->Outer;
}

namespace {

TWin32WidgetSet* Native() {
    return Current ? &Current->App.WidgetSet() : nullptr;
}

} // namespace

void SessionClick(TControl& Control) {
    if (TWin32WidgetSet* Set = Native())
        ScriptInput::Click(*Set, Control);
    else
        Control.UserClick();
}

void SessionType(TControl& Control, const UnicodeString& Text) {
    if (TWin32WidgetSet* Set = Native()) {
        ScriptInput::Type(*Set, Control, Text);
        return;
    }
    if (auto* Edit = dynamic_cast<TEdit*>(&Control))
        Edit->UserType(Text);
    else if (auto* Combo = dynamic_cast<TComboBox*>(&Control))
        Combo->UserType(Text);
}

void SessionSelect(TComboBox& Combo, const UnicodeString& Item) {
    if (TWin32WidgetSet* Set = Native())
        ScriptInput::Select(*Set, Combo, Item);
    else
        Combo.UserSelect(Item);
}

void SessionMouse(TControl& Control, Integer X, Integer Y) {
    if (TWin32WidgetSet* Set = Native())
        ScriptInput::MouseMove(*Set, Control, X, Y);
    else
        Control.UserMouseMove(X, Y);
}

// Empty without a session or when the control has no window. A form takes its place from the
// window but its size from the control; another control takes both from its window. Text is read
// only for forms and for the Edit and Button classes, and otherwise stays as TShownState starts
// it.
std::optional<TShownState> ShownState(const TControl& Control) {
    TWin32WidgetSet* Set = Native();
    void* W = Set ? Set->Window(Control) : nullptr;
    if (!W)
        return std::nullopt;
    TShownState State;
    if (dynamic_cast<const TCustomForm*>(&Control)) {
        const Cr::Native::TBox Outer = Cr::Native::WindowBox(W);
        State.Left = Outer.Left;
        State.Top = Outer.Top;
        State.Width = Control.Width();
        State.Height = Control.Height();
    } else {
        const Cr::Native::TBox Box = Cr::Native::WindowBox(W);
        State.Left = Box.Left;
        State.Top = Box.Top;
        State.Width = Box.Width();
        State.Height = Box.Height();
    }
    const std::u16string Class = Cr::Native::ClassName(W);
    if (Class == u"Edit" || Class == u"Button" || dynamic_cast<const TCustomForm*>(&Control))
        State.Text = Cr::Native::Text(W);
    return State;
}

// Without a session it returns false and writes no file; a failed write is raised as
// WriteScreenshotFile's EFCreateError, not returned as false.
bool SaveSessionScreenshot(TCustomForm& Form, const std::string& FileName) {
    TWin32WidgetSet* Set = Native();
    if (!Set)
        return false;
    const std::string Png = EncodePng(Set->Capture(Form));
    WriteScreenshotFile(Png, FileName);
    return true;
}

} // namespace Host
