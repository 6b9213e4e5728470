// The main window as the platform's own windows: a tab control with the palette's buttons (push-like
// check boxes with the classes' bitmaps, a tooltip each), the design surface (a window of our own
// class that paints the form and its components' icons) and a status bar.
#include "MainFrame.h"

#include "os/NativeWindows.h"

#include <windows.h>

#include <commctrl.h>

#include "WindowsText.h"

#include <algorithm>

namespace Host::Win32Main {

namespace {

constexpr int PaletteTop = 4;
constexpr int PaletteHeight = 64;
constexpr int ButtonSize = 32;
constexpr UINT_PTR TabSubclass = 1;

HBITMAP MakeBitmap(const TPicture& Picture) {
    if (Picture.Width <= 0 || Picture.Height <= 0)
        return nullptr;
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    Info.bmiHeader.biWidth = Picture.Width;
    Info.bmiHeader.biHeight = -Picture.Height;
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;
    void* Bits = nullptr;
    HBITMAP Bitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    if (!Bitmap)
        return nullptr;
    // Transparent pixels take the button face, since the bitmap is drawn without a mask.
    COLORREF Face = GetSysColor(COLOR_BTNFACE);
    auto* Out = static_cast<std::uint32_t*>(Bits);
    for (size_t I = 0; I < Picture.Pixels.size(); ++I) {
        std::uint32_t P = Picture.Pixels[I];
        Out[I] = (P >> 24) < 128 ? (GetRValue(Face) << 16 | GetGValue(Face) << 8 | GetBValue(Face))
                                 : (P & 0xFFFFFF);
    }
    return Bitmap;
}

} // namespace

struct TFrame::TState {
    TFrameListener* Listener = nullptr;
    HWND Window = nullptr;
    HWND Tabs = nullptr;
    HWND Surface = nullptr;
    HWND Status = nullptr;
    HWND Tips = nullptr;
    HWND SidePane = nullptr;
    int SidePaneWidth = 0;
    HFONT Font = nullptr;
    std::vector<THandle> Buttons;
    std::vector<HBITMAP> Bitmaps;
    std::vector<std::u16string> TipTexts;
    std::vector<HBITMAP> IconBitmaps;
    int FormWidth = 0;
    int FormHeight = 0;
    std::vector<TIcon> Icons;
    bool Closed = false;

    void Layout();
    void PaintSurface(HDC Dc);
    void ClearIconBitmaps() {
        for (HBITMAP B : IconBitmaps)
            if (B)
                DeleteObject(B);
        IconBitmaps.clear();
    }
};

namespace {

LRESULT CALLBACK FrameProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    auto* State = WindowState<TFrame::TState>(Window, Message, LParam);
    if (State) {
        switch (Message) {
        case WM_COMMAND:
            if (HIWORD(WParam) == BN_CLICKED) {
                auto It = std::find(State->Buttons.begin(), State->Buttons.end(),
                                    reinterpret_cast<THandle>(LParam));
                if (It != State->Buttons.end()) {
                    State->Listener->PaletteClicked(static_cast<int>(It - State->Buttons.begin()));
                    return 0;
                }
            }
            break;
        case WM_SIZE:
            State->Layout();
            return 0;
        case WM_SETFOCUS:
            // The keys are the design surface's whenever the window gets the focus back (from a
            // dialog that closed, or when it is activated again).
            SetFocus(State->Surface);
            return 0;
        case WM_CLOSE:
            State->Closed = true;
            DestroyWindow(Window);
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
}

// The palette buttons are children of the tab control; their notifications go to the frame.
LRESULT CALLBACK TabProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR Data) {
    if (Message == WM_COMMAND)
        return SendMessageW(reinterpret_cast<HWND>(Data), Message, WParam, LParam);
    return DefSubclassProc(Window, Message, WParam, LParam);
}

LRESULT CALLBACK SurfaceProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    auto* State = WindowState<TFrame::TState>(Window, Message, LParam);
    if (State) {
        int X = static_cast<short>(LOWORD(LParam)) - SurfaceMargin;
        int Y = static_cast<short>(HIWORD(LParam)) - SurfaceMargin;
        switch (Message) {
        case WM_PAINT: {
            PAINTSTRUCT Paint;
            HDC Dc = BeginPaint(Window, &Paint);
            State->PaintSurface(Dc);
            EndPaint(Window, &Paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            State->PaintSurface(reinterpret_cast<HDC>(WParam));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN:
            SetFocus(Window);
            SetCapture(Window);
            State->Listener->SurfacePressed(X, Y, (WParam & (MK_SHIFT | MK_CONTROL)) != 0);
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == Window)
                ReleaseCapture();
            State->Listener->SurfaceReleased(X, Y);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;
        case WM_KEYDOWN:
            if (WParam == VK_DELETE) {
                State->Listener->DeletePressed();
                return 0;
            }
            if (WParam == VK_ESCAPE) {
                State->Listener->EscapePressed();
                return 0;
            }
            break;
        default:
            break;
        }
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
}

void RegisterClasses() {
    static bool Done = false;
    if (Done)
        return;
    INITCOMMONCONTROLSEX Controls{sizeof(Controls), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&Controls);
    WNDCLASSEXW Class{};
    Class.cbSize = sizeof(Class);
    Class.lpfnWndProc = FrameProc;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = L"CrDesignHostMain";
    RegisterClassExW(&Class);
    Class.lpfnWndProc = SurfaceProc;
    Class.hbrBackground = nullptr;
    Class.lpszClassName = L"CrDesignSurface";
    RegisterClassExW(&Class);
    Done = true;
}

} // namespace

void TFrame::TState::Layout() {
    RECT Client;
    GetClientRect(Window, &Client);
    SendMessageW(Status, WM_SIZE, 0, 0);
    RECT Bar;
    GetWindowRect(Status, &Bar);
    int StatusHeight = Bar.bottom - Bar.top;
    MoveWindow(Tabs, 4, PaletteTop, Client.right - 8, PaletteHeight, TRUE);
    int Top = PaletteTop + PaletteHeight + 4;
    int Height = std::max(0, static_cast<int>(Client.bottom) - Top - StatusHeight - 4);
    // The side pane (the inspector) at the left of the design surface, as in the IDE.
    int Left = 4;
    if (SidePane) {
        MoveWindow(SidePane, Left, Top, SidePaneWidth, Height, TRUE);
        Left += SidePaneWidth + 4;
    }
    MoveWindow(Surface, Left, Top, std::max(0, static_cast<int>(Client.right) - Left - 4), Height, TRUE);
}

void TFrame::TState::PaintSurface(HDC Dc) {
    RECT Client;
    GetClientRect(Surface, &Client);
    // Drawn off screen first, so that a repaint does not flicker.
    HDC Memory = CreateCompatibleDC(Dc);
    HBITMAP Back = CreateCompatibleBitmap(Dc, std::max(1L, Client.right), std::max(1L, Client.bottom));
    HGDIOBJ OldBack = SelectObject(Memory, Back);
    FillRect(Memory, &Client, GetSysColorBrush(COLOR_APPWORKSPACE));
    RECT Form{SurfaceMargin, SurfaceMargin, SurfaceMargin + FormWidth, SurfaceMargin + FormHeight};
    FillRect(Memory, &Form, GetSysColorBrush(COLOR_BTNFACE));
    COLORREF Dot = RGB(0, 0, 0);
    for (int Y = 0; Y < FormHeight; Y += 8)
        for (int X = 0; X < FormWidth; X += 8)
            SetPixel(Memory, Form.left + X, Form.top + Y, Dot);
    HGDIOBJ OldFont = SelectObject(Memory, Font);
    SetBkMode(Memory, TRANSPARENT);
    HDC Source = CreateCompatibleDC(Dc);
    for (size_t I = 0; I < Icons.size(); ++I) {
        const TIcon& Icon = Icons[I];
        RECT Box{Form.left + Icon.X, Form.top + Icon.Y, Form.left + Icon.X + IconBoxSize,
                 Form.top + Icon.Y + IconBoxSize};
        FillRect(Memory, &Box, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(Memory, &Box, EDGE_RAISED, BF_RECT);
        if (I < IconBitmaps.size() && IconBitmaps[I] && Icon.Bitmap) {
            HGDIOBJ Old = SelectObject(Source, IconBitmaps[I]);
            BitBlt(Memory, Box.left + (IconBoxSize - Icon.Bitmap->Width) / 2,
                   Box.top + (IconBoxSize - Icon.Bitmap->Height) / 2, Icon.Bitmap->Width, Icon.Bitmap->Height,
                   Source, 0, 0, SRCCOPY);
            SelectObject(Source, Old);
        }
        RECT Caption{Form.left + Icon.X - (IconWidth - IconBoxSize) / 2, Box.bottom + 2,
                     Form.left + Icon.X + (IconWidth + IconBoxSize) / 2, Form.top + Icon.Y + IconHeight};
        SetTextColor(Memory, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(Memory, W(Icon.Name), -1, &Caption,
                  DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (Icon.Selected) {
            // The designer's grab handles at the box's corners.
            HBRUSH Handle = GetSysColorBrush(COLOR_HIGHLIGHT);
            for (POINT P : {POINT{Box.left, Box.top}, POINT{Box.right, Box.top}, POINT{Box.left, Box.bottom},
                            POINT{Box.right, Box.bottom}}) {
                RECT R{P.x - 3, P.y - 3, P.x + 2, P.y + 2};
                FillRect(Memory, &R, Handle);
            }
        }
    }
    DeleteDC(Source);
    SelectObject(Memory, OldFont);
    BitBlt(Dc, 0, 0, Client.right, Client.bottom, Memory, 0, 0, SRCCOPY);
    SelectObject(Memory, OldBack);
    DeleteObject(Back);
    DeleteDC(Memory);
}

TFrame::TFrame(TFrameListener& Listener, const std::u16string& Title, const std::u16string& Page,
               const std::vector<TPaletteEntry>& Palette)
    : FState(new TState) {
    RegisterClasses();
    FState->Listener = &Listener;
    HINSTANCE Instance = GetModuleHandleW(nullptr);
    FState->Font = MakeWindowFont();
    // The client area is 900 x 560, as the Qt window's.
    const DWORD FrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT Outer{0, 0, 900, 560};
    AdjustWindowRectEx(&Outer, FrameStyle, FALSE, 0);
    FState->Window = CreateWindowExW(0, L"CrDesignHostMain", W(Title), FrameStyle, CW_USEDEFAULT,
                                     CW_USEDEFAULT, Outer.right - Outer.left, Outer.bottom - Outer.top,
                                     nullptr, nullptr, Instance, FState);
    FState->Tabs =
        CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                        0, 0, 0, FState->Window, nullptr, Instance, nullptr);
    SendMessageW(FState->Tabs, WM_SETFONT, reinterpret_cast<WPARAM>(FState->Font), FALSE);
    TCITEMW Item{};
    Item.mask = TCIF_TEXT;
    std::u16string PageText = Page;
    Item.pszText = const_cast<wchar_t*>(W(PageText));
    SendMessageW(FState->Tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Item));
    SetWindowSubclass(FState->Tabs, TabProc, TabSubclass, reinterpret_cast<DWORD_PTR>(FState->Window));
    FState->Tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FState->Window,
                                   nullptr, Instance, nullptr);
    int X = 6;
    for (const TPaletteEntry& Entry : Palette) {
        HBITMAP Bitmap = MakeBitmap(Entry.Bitmap);
        DWORD Style = WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE | (Bitmap ? BS_BITMAP : 0);
        HWND Button = CreateWindowExW(0, L"BUTTON", W(Entry.Caption), Style, X, 28, ButtonSize, ButtonSize,
                                      FState->Tabs, nullptr, Instance, nullptr);
        SendMessageW(Button, WM_SETFONT, reinterpret_cast<WPARAM>(FState->Font), FALSE);
        if (Bitmap)
            SendMessageW(Button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(Bitmap));
        FState->TipTexts.push_back(Entry.Tip);
        TTTOOLINFOW Tool{};
        Tool.cbSize = sizeof(Tool);
        Tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        Tool.hwnd = FState->Tabs;
        Tool.uId = reinterpret_cast<UINT_PTR>(Button);
        Tool.lpszText = const_cast<wchar_t*>(W(FState->TipTexts.back()));
        SendMessageW(FState->Tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
        FState->Buttons.push_back(Button);
        FState->Bitmaps.push_back(Bitmap);
        X += ButtonSize + 2;
    }
    FState->Surface =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"CrDesignSurface", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0,
                        0, 0, FState->Window, nullptr, Instance, FState);
    FState->Status = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0,
                                     0, 0, FState->Window, nullptr, Instance, nullptr);
    SendMessageW(FState->Status, WM_SETFONT, reinterpret_cast<WPARAM>(FState->Font), FALSE);
    // One part across the whole bar.
    int Parts[] = {-1};
    SendMessageW(FState->Status, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(Parts));
    FState->Layout();
}

TFrame::~TFrame() {
    if (FState->Window && IsWindow(FState->Window)) {
        SetWindowLongPtrW(FState->Window, GWLP_USERDATA, 0);
        SetWindowLongPtrW(FState->Surface, GWLP_USERDATA, 0);
        DestroyWindow(FState->Window);
    }
    for (HBITMAP B : FState->Bitmaps)
        if (B)
            DeleteObject(B);
    FState->ClearIconBitmaps();
    DeleteObject(FState->Font);
    delete FState;
}

void TFrame::SetPaletteDown(int Index) {
    for (size_t I = 0; I < FState->Buttons.size(); ++I)
        SendMessageW(static_cast<HWND>(FState->Buttons[I]), BM_SETCHECK,
                     static_cast<int>(I) == Index ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TFrame::SetSurface(int Width, int Height, std::vector<TIcon> Icons) {
    FState->FormWidth = Width;
    FState->FormHeight = Height;
    FState->ClearIconBitmaps();
    FState->Icons = std::move(Icons);
    for (const TIcon& Icon : FState->Icons)
        FState->IconBitmaps.push_back(Icon.Bitmap ? MakeBitmap(*Icon.Bitmap) : nullptr);
    InvalidateRect(FState->Surface, nullptr, FALSE);
}

void TFrame::SetSidePane(THandle Pane, int Width) {
    FState->SidePane = static_cast<HWND>(Pane);
    FState->SidePaneWidth = Width;
    FState->Layout();
}

void TFrame::SetStatus(const std::u16string& Text) {
    SendMessageW(FState->Status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(W(Text)));
}

void TFrame::SetTitle(const std::u16string& Text) {
    SetWindowTextW(FState->Window, W(Text));
}

void TFrame::Show() {
    ShowWindow(FState->Window, SW_SHOWNORMAL);
    UpdateWindow(FState->Window);
    SetFocus(FState->Surface);
}

void TFrame::Run() {
    MSG Message;
    while (!FState->Closed && GetMessageW(&Message, nullptr, 0, 0) > 0) {
        TranslateMessage(&Message);
        DispatchMessageW(&Message);
    }
}

void TFrame::Close() {
    if (Exists())
        SendMessageW(FState->Window, WM_CLOSE, 0, 0);
    FState->Closed = true;
}

bool TFrame::Capture(TPicture& Picture) const {
    // Under Wine the status bar and a drop-down list draw no text while their window is not visible,
    // so a window that is not shown (gui --screenshot) is shown for the drawing: off the screen and
    // without being activated, and hidden again where it was.
    HWND Window = FState->Window;
    const bool Hidden = !IsWindowVisible(Window);
    RECT Was;
    GetWindowRect(Window, &Was);
    const UINT Keep = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (Hidden)
        SetWindowPos(Window, nullptr, -32000, -32000, 0, 0, Keep | SWP_SHOWWINDOW);
    const bool Drawn = Cr::Native::Capture(Window, Picture.Width, Picture.Height, Picture.Pixels);
    if (Hidden)
        SetWindowPos(Window, nullptr, Was.left, Was.top, 0, 0, Keep | SWP_HIDEWINDOW);
    return Drawn;
}

THandle TFrame::Window() const {
    return FState->Window;
}

THandle TFrame::Surface() const {
    return FState->Surface;
}

THandle TFrame::PaletteTabs() const {
    return FState->Tabs;
}

const std::vector<THandle>& TFrame::PaletteButtons() const {
    return FState->Buttons;
}

const TIcon* TFrame::ShownIcon(const std::u16string& Name) const {
    for (const TIcon& Icon : FState->Icons)
        if (Icon.Name == Name)
            return &Icon;
    return nullptr;
}

std::u16string TFrame::ToolTip(int Index) const {
    wchar_t Buffer[256] = {};
    TTTOOLINFOW Tool{};
    Tool.cbSize = sizeof(Tool);
    Tool.hwnd = FState->Tabs;
    Tool.uId = reinterpret_cast<UINT_PTR>(FState->Buttons.at(static_cast<size_t>(Index)));
    Tool.lpszText = Buffer;
    SendMessageW(FState->Tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&Tool));
    return FromW(Buffer, static_cast<int>(wcslen(Buffer)));
}

std::u16string TFrame::StatusText() const {
    wchar_t Buffer[512] = {};
    SendMessageW(FState->Status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(Buffer));
    return FromW(Buffer, static_cast<int>(wcslen(Buffer)));
}

std::u16string TFrame::TabText(int Index) const {
    wchar_t Buffer[256] = {};
    TCITEMW Item{};
    Item.mask = TCIF_TEXT;
    Item.pszText = Buffer;
    Item.cchTextMax = 256;
    SendMessageW(FState->Tabs, TCM_GETITEMW, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&Item));
    return FromW(Buffer, static_cast<int>(wcslen(Buffer)));
}

bool TFrame::PaletteButtonDown(int Index) const {
    return SendMessageW(static_cast<HWND>(FState->Buttons.at(static_cast<size_t>(Index))), BM_GETCHECK, 0,
                        0) == BST_CHECKED;
}

bool TFrame::PaletteButtonHasBitmap(int Index) const {
    return SendMessageW(static_cast<HWND>(FState->Buttons.at(static_cast<size_t>(Index))), BM_GETIMAGE,
                        IMAGE_BITMAP, 0) != 0;
}

std::u16string TFrame::PaletteButtonText(int Index) const {
    wchar_t Buffer[256] = {};
    int Length =
        GetWindowTextW(static_cast<HWND>(FState->Buttons.at(static_cast<size_t>(Index))), Buffer, 256);
    return FromW(Buffer, Length);
}

void TFrame::ClickPaletteButton(int Index) {
    SendMessageW(static_cast<HWND>(FState->Buttons.at(static_cast<size_t>(Index))), BM_CLICK, 0, 0);
}

void TFrame::PressOnSurface(int X, int Y) {
    LPARAM At = MAKELPARAM(X + SurfaceMargin, Y + SurfaceMargin);
    SendMessageW(FState->Surface, WM_LBUTTONDOWN, MK_LBUTTON, At);
    SendMessageW(FState->Surface, WM_LBUTTONUP, 0, At);
}

void TFrame::DragOnSurface(int FromX, int FromY, int ToX, int ToY) {
    SendMessageW(FState->Surface, WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(FromX + SurfaceMargin, FromY + SurfaceMargin));
    SendMessageW(FState->Surface, WM_MOUSEMOVE, MK_LBUTTON,
                 MAKELPARAM(ToX + SurfaceMargin, ToY + SurfaceMargin));
    SendMessageW(FState->Surface, WM_LBUTTONUP, 0, MAKELPARAM(ToX + SurfaceMargin, ToY + SurfaceMargin));
}

void TFrame::PressDeleteKey() {
    SendMessageW(FState->Surface, WM_KEYDOWN, VK_DELETE, 0);
}

bool TFrame::Exists() const {
    return FState->Window && IsWindow(FState->Window);
}

} // namespace Host::Win32Main
