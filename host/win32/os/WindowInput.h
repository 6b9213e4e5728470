// A person's mouse and keys on the Windows build, as the system delivers them: the pointer is moved to
// a point of the screen and the buttons and keys go into the system's input queue (SendInput), so the
// window under the pointer, or the one with the keyboard focus, gets them through its window
// procedure, and a window that a modal dialog has disabled gets none. Also the windows a person sees,
// the window manager's minimise request and the message loop's timers. Only WindowInput.cpp includes
// <windows.h>.
#pragma once

#include "MainFrame.h"
#include "ScriptKeys.h"

#include <functional>
#include <string>
#include <vector>

namespace Host::Win32Main {

enum class TMouseButton { mbLeft, mbRight };

// A click at (X, Y) of Window's client area, with Keys held. False when that point is off the screen,
// where the pointer cannot go.
bool ClickAt(THandle Window, int X, int Y, TMouseButton Button, TModifierKeys Keys);
// A left-button drag from (X, Y) of Window's client area by (DX, DY), over the point halfway.
bool DragFrom(THandle Window, int X, int Y, int DX, int DY, TModifierKeys Keys);
// A press and release of the key, with its modifiers, on whichever window has the keyboard focus.
void PressKey(const TKeyPress& Key);
// The mouse input waiting in the queue, handled now by the windows it goes to (the rest waits for
// the message loop).
void DeliverMouseInput();
// The tabs of a tab control, and a click on one of them.
int TabCount(THandle Tabs);
bool ClickTab(THandle Tabs, int Index);

// The top-level windows of this thread that a person sees: those with a caption that are shown or
// minimised.
struct TTopWindow {
    THandle Window = nullptr;
    std::u16string Title;
    bool Minimised = false;
};
std::vector<TTopWindow> TopWindows();
// The window manager's minimise, as the system menu asks for it; nothing for a window without a
// minimise box, whose system menu has the entry greyed.
void AskToMinimise(THandle Window);
// The system's message boxes of this thread are answered with their default button.
void DismissMessageBoxes();

// Runs Then from whichever message loop runs on this thread, Milliseconds from now: a timer, which
// the system delivers only when no input and no posted message is waiting.
void After(int Milliseconds, std::function<void()> Then);
// Forgets the timers not yet run.
void CancelTimers();

} // namespace Host::Win32Main
