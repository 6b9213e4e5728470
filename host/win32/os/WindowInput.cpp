/*
 * Drives the program's windows as a person would, by putting mouse and keyboard input into the
 * system's input stream. A click or drag turns client coordinates into a screen point, moves the
 * real cursor there, then sends modifiers, buttons and releases in that order; a key goes to
 * whatever has the focus. The input takes effect only as messages are dispatched, so a caller
 * needs a running message loop or DeliverMouseInput. Other functions list, minimise or dismiss the
 * calling thread's windows, and one-shot timers, kept in a shared map, run callbacks from that
 * same loop.
 */
#include "WindowInput.h"

#include <windows.h>

#include <commctrl.h>

#include <map>
#include <utility>

namespace Host::Win32Main {

namespace {

HWND Hwnd(THandle Window) {
    return static_cast<HWND>(Window);
}

void SendKey(WORD VirtualKey, bool Extended, bool Up) {
    INPUT Input{};
    Input.type = INPUT_KEYBOARD;
    Input.ki.wVk = VirtualKey;
    Input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(VirtualKey, MAPVK_VK_TO_VSC));
    Input.ki.dwFlags = (Extended ? KEYEVENTF_EXTENDEDKEY : 0) | (Up ? KEYEVENTF_KEYUP : 0);
    SendInput(1, &Input, sizeof Input);
}

// Carries no position: the button acts wherever the cursor is, so SetCursorPos has to come first.
void SendButton(DWORD Flags) {
    INPUT Input{};
    Input.type = INPUT_MOUSE;
    Input.mi.dwFlags = Flags;
    SendInput(1, &Input, sizeof Input);
}

// The modifiers go down before the input they go with, and up after it, as a person's fingers do.
void Modifiers(TModifierKeys Keys, bool Up) {
    if (Keys.Shift)
        SendKey(VK_SHIFT, false, Up);
    if (Keys.Ctrl)
        SendKey(VK_CONTROL, false, Up);
    if (Keys.Alt)
        SendKey(VK_MENU, false, Up);
}

// Where a point of Window's client area is on the screen; false when it is off the screen.
bool OnScreen(THandle Window, int X, int Y, POINT& At) {
    At = POINT{X, Y};
    if (!ClientToScreen(Hwnd(Window), &At))
        return false;
    // The virtual screen spans all monitors and its origin can be negative: with Left -1920 and a
    // width of 3840, x from -1920 to 1919 passes.
    const int Left = GetSystemMetrics(SM_XVIRTUALSCREEN), Top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return At.x >= Left && At.y >= Top && At.x < Left + GetSystemMetrics(SM_CXVIRTUALSCREEN) &&
           At.y < Top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

// Extended tells apart keys that share a code, such as the arrows and their numeric keypad twins.
struct TVirtualKey {
    WORD Code;
    bool Extended;
};

TVirtualKey VirtualKey(const TKeyPress& Key) {
    switch (Key.Key) {
    case TScriptKey::skCharacter:
        // The virtual keys of letters and digits are their upper-case characters.
        return {static_cast<WORD>(Key.Character), false};
    case TScriptKey::skFunction:
        // Function counts from 1: F1 gives VK_F1 itself, F5 gives VK_F1 + 4.
        return {static_cast<WORD>(VK_F1 + Key.Function - 1), false};
    case TScriptKey::skReturn:
        return {VK_RETURN, false};
    case TScriptKey::skEnter:
        // The keypad's Enter has Return's code; only the extended flag differs.
        return {VK_RETURN, true};
    case TScriptKey::skEscape:
        return {VK_ESCAPE, false};
    case TScriptKey::skTab:
        return {VK_TAB, false};
    case TScriptKey::skBackspace:
        return {VK_BACK, false};
    case TScriptKey::skDelete:
        return {VK_DELETE, true};
    case TScriptKey::skInsert:
        return {VK_INSERT, true};
    case TScriptKey::skHome:
        return {VK_HOME, true};
    case TScriptKey::skEnd:
        return {VK_END, true};
    case TScriptKey::skPageUp:
        return {VK_PRIOR, true};
    case TScriptKey::skPageDown:
        return {VK_NEXT, true};
    case TScriptKey::skLeft:
        return {VK_LEFT, true};
    case TScriptKey::skRight:
        return {VK_RIGHT, true};
    case TScriptKey::skUp:
        return {VK_UP, true};
    case TScriptKey::skDown:
        return {VK_DOWN, true};
    case TScriptKey::skSpace:
        return {VK_SPACE, false};
    case TScriptKey::skMenu:
        return {VK_APPS, true};
    }
    return {0, false};
}

} // namespace

bool ClickAt(THandle Window, int X, int Y, TMouseButton Button, TModifierKeys Keys) {
    POINT At;
    if (!OnScreen(Window, X, Y, At))
        return false;
    SetCursorPos(At.x, At.y);
    Modifiers(Keys, false);
    const bool Left = Button == TMouseButton::mbLeft;
    SendButton(Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN);
    SendButton(Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP);
    Modifiers(Keys, true);
    return true;
}

bool DragFrom(THandle Window, int X, int Y, int DX, int DY, TModifierKeys Keys) {
    POINT From, Half, To;
    // All three points are checked before any input is sent, so a refused drag leaves no button or
    // modifier held down. With X 10 and DX 50 the points are at 10, 35 and 60.
    if (!OnScreen(Window, X, Y, From) || !OnScreen(Window, X + DX / 2, Y + DY / 2, Half) ||
        !OnScreen(Window, X + DX, Y + DY, To))
        return false;
    SetCursorPos(From.x, From.y);
    Modifiers(Keys, false);
    SendButton(MOUSEEVENTF_LEFTDOWN);
    SetCursorPos(Half.x, Half.y);
    SetCursorPos(To.x, To.y);
    SendButton(MOUSEEVENTF_LEFTUP);
    Modifiers(Keys, true);
    return true;
}

void PressKey(const TKeyPress& Key) {
    const TVirtualKey Code = VirtualKey(Key);
    Modifiers(Key.Modifiers, false);
    SendKey(Code.Code, Code.Extended, false);
    SendKey(Code.Code, Code.Extended, true);
    Modifiers(Key.Modifiers, true);
}

void DeliverMouseInput() {
    MSG Message;
    // The null window takes in every window of this thread, and the range leaves queued keyboard
    // messages for the normal loop.
    while (PeekMessageW(&Message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        TranslateMessage(&Message);
        DispatchMessageW(&Message);
    }
}

int TabCount(THandle Tabs) {
    return static_cast<int>(SendMessageW(Hwnd(Tabs), TCM_GETITEMCOUNT, 0, 0));
}

bool ClickTab(THandle Tabs, int Index) {
    RECT Item{};
    // The control answers false for an index it has no tab for; the rectangle is in its client
    // coordinates, as ClickAt expects.
    if (!SendMessageW(Hwnd(Tabs), TCM_GETITEMRECT, static_cast<WPARAM>(Index),
                      reinterpret_cast<LPARAM>(&Item)))
        return false;
    if (!ClickAt(Tabs, (Item.left + Item.right) / 2, (Item.top + Item.bottom) / 2, TMouseButton::mbLeft, {}))
        return false;
    DeliverMouseInput();
    return true;
}

namespace {

BOOL CALLBACK CollectTopWindow(HWND Window, LPARAM Param) {
    auto& Out = *reinterpret_cast<std::vector<TTopWindow>*>(Param);
    const LONG Style = GetWindowLongW(Window, GWL_STYLE);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both are compared: a window with only
    // a border is passed over.
    if ((Style & WS_CAPTION) != WS_CAPTION || (!IsWindowVisible(Window) && !IsIconic(Window)))
        return TRUE;
    wchar_t Text[512] = {};
    const int Length = GetWindowTextW(Window, Text, 512);
    Out.push_back({Window,
                   std::u16string(reinterpret_cast<const char16_t*>(Text), static_cast<size_t>(Length)),
                   IsIconic(Window) != FALSE});
    // TRUE keeps the enumeration going; FALSE would end it at this window.
    return TRUE;
}

BOOL CALLBACK DismissBox(HWND Window, LPARAM) {
    wchar_t Class[16] = {};
    GetClassNameW(Window, Class, 16);
    // The system's dialog class, which message boxes are made of.
    if (lstrcmpW(Class, L"#32770") == 0)
        PostMessageW(Window, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// Callbacks waiting for their timer, keyed by the id SetTimer returned. There is no lock: thread
// timers fire on the thread that set them, so all use belongs on one thread.
std::map<UINT_PTR, std::function<void()>>& Timers() {
    static std::map<UINT_PTR, std::function<void()>> Pending;
    return Pending;
}

void CALLBACK TimerElapsed(HWND, UINT, UINT_PTR Id, DWORD) {
    // A system timer repeats until killed; this makes it fire once.
    KillTimer(nullptr, Id);
    auto It = Timers().find(Id);
    // A WM_TIMER already queued when CancelTimers ran can still arrive, and finds no entry.
    if (It == Timers().end())
        return;
    // Moved out and erased before the call, so Then may itself call After or CancelTimers without
    // destroying the function being run.
    std::function<void()> Then = std::move(It->second);
    Timers().erase(It);
    Then();
}

} // namespace

std::vector<TTopWindow> TopWindows() {
    std::vector<TTopWindow> Out;
    EnumThreadWindows(GetCurrentThreadId(), CollectTopWindow, reinterpret_cast<LPARAM>(&Out));
    return Out;
}

void AskToMinimise(THandle Window) {
    // A window without a minimise box offers a person no way to minimise it: its system menu has
    // Minimize greyed.
    if (GetWindowLongW(Hwnd(Window), GWL_STYLE) & WS_MINIMIZEBOX)
        PostMessageW(Hwnd(Window), WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

void DismissMessageBoxes() {
    EnumThreadWindows(GetCurrentThreadId(), DismissBox, 0);
}

void After(int Milliseconds, std::function<void()> Then) {
    // With no window, the system picks a fresh id. TimerElapsed runs only when this thread
    // dispatches messages, so the entry is stored before it can be looked up, even with a delay of
    // 0.
    const UINT_PTR Id =
        SetTimer(nullptr, 0, static_cast<UINT>(Milliseconds < 0 ? 0 : Milliseconds), TimerElapsed);
    if (Id)
        Timers()[Id] = std::move(Then);
}

void CancelTimers() {
    for (auto& [Id, Then] : Timers())
        KillTimer(nullptr, Id);
    Timers().clear();
}

} // namespace Host::Win32Main
