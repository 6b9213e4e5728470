// What the main window's parts in os/ share: UTF-16 text as the system's wide strings, the state
// and the painting of our own windows, and the font the window's controls are drawn in. Included after
// <windows.h>, by the os/ files only.
#pragma once

#include <string>

namespace Host::Win32Main {

inline const wchar_t* W(const std::u16string& Text) {
    return reinterpret_cast<const wchar_t*>(Text.c_str());
}

inline std::u16string FromW(const wchar_t* Text, int Length) {
    return std::u16string(reinterpret_cast<const char16_t*>(Text), static_cast<size_t>(Length));
}

// The whole text of a window (a control's caption, an edit's contents).
inline std::u16string WindowText(HWND Window) {
    int Length = GetWindowTextLengthW(Window);
    std::wstring Buffer(static_cast<size_t>(Length) + 1, L'\0');
    Length = GetWindowTextW(Window, Buffer.data(), Length + 1);
    return FromW(Buffer.c_str(), Length);
}

// The state a window of one of our own classes was created with (CreateWindowEx's last argument),
// kept in its user data from WM_NCCREATE on; null before that and once the owner has let go of it.
template <class T> T* WindowState(HWND Window, UINT Message, LPARAM LParam) {
    if (Message == WM_NCCREATE) {
        auto* Create = reinterpret_cast<CREATESTRUCTW*>(LParam);
        SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
    }
    return reinterpret_cast<T*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
}

// Registers a class of our own windows, with the arrow cursor and the class styles Style (CS_DBLCLKS:
// double-clicks); Background null: the window paints all of it.
inline void RegisterWindowClass(const wchar_t* Name, WNDPROC Procedure, HBRUSH Background, UINT Style = 0) {
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof(Class);
    Class.style = Style;
    Class.lpfnWndProc = Procedure;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    Class.hbrBackground = Background;
    Class.lpszClassName = Name;
    RegisterClassExW(&Class);
}

// The painting of a window of ours that draws the whole of its client area (off screen first, so
// that no background is erased under it): Paint(HDC) on WM_PAINT and on WM_PRINTCLIENT, a drawing of
// the window into another device context. True, with the message's Result, when Message is one of
// these.
template <class F>
bool PaintMessage(HWND Window, UINT Message, WPARAM WParam, LRESULT& Result, const F& Paint) {
    switch (Message) {
    case WM_PAINT: {
        PAINTSTRUCT Painting;
        HDC Dc = BeginPaint(Window, &Painting);
        Paint(Dc);
        EndPaint(Window, &Painting);
        Result = 0;
        return true;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(WParam));
        Result = 0;
        return true;
    case WM_ERASEBKGND:
        Result = 1;
        return true;
    default:
        return false;
    }
}

// The forms' font, "MS Sans Serif" of 8 points, which the window's controls take as well.
inline HFONT MakeWindowFont() {
    return CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
}

} // namespace Host::Win32Main
