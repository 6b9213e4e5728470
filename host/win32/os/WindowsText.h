// What the main window's parts in os/ share: UTF-16 text as the system's wide strings, and the font
// the window's controls are drawn in. Included after <windows.h>, by the os/ files only.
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

// The forms' font, "MS Sans Serif" of 8 points, which the window's controls take as well.
inline HFONT MakeWindowFont() {
    return CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
}

} // namespace Host::Win32Main
