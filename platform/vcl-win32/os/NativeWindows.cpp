/*
 * Wraps Win32 windows behind opaque THandle values: it creates them from a TWindowSpec, pushes
 * property changes into them, pumps the message queue and reports events to a single TEvents
 * receiver. Create registers two window classes served by OwnProc, and subclasses the system's
 * controls with ControlProc. DispatchPending offers messages to PreTranslate first, so dialog keys
 * reach the receiver before the focused control. Setters that could echo back as input hold a
 * TQuiet, while functions that act for a person send or post real messages and so run the same
 * paths. State is kept in file-level variables without locks, so calls belong on one thread.
 */
#include "NativeWindows.h"

// The wide-character names of the system's resources (IDC_WAIT, ...).
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace Cr::Native {

namespace {

// Both classes share OwnProc, so the class name is what tells a form from a container there:
// closing, resizing and dialog keys are handled for FormClass alone.
const wchar_t* const FormClass = L"CrVclForm";
const wchar_t* const ContainerClass = L"CrVclContainer";

// The one listener for the events of the windows made here. It is borrowed, not owned, and may be
// null, so the code tests it before each use; without it windows paint nothing and report nothing.
TEvents* Receiver = nullptr;
// While code sets a control's text, items or selection, the control's notifications are its own,
// not a person's.
int Quiet = 0;
// The application's cursor (Screen->Cursor) while it is not the default one, else null: windows
// then show it instead of their own, as the platform's class library does while its screen cursor
// is set.
HCURSOR AppCursor = nullptr;
// Written when CreateWindowExW fails and read by LastErrorText. A later success does not reset it,
// so it has meaning just after Create returned null.
DWORD LastError = 0;
// Gets a message box's handle from BoxHookProc. ShowMessageBox installs the hook only while this
// is set.
std::function<void(THandle)> BoxWatcher;
HHOOK BoxHook = nullptr;

// Raises Quiet for its scope. A counter rather than a flag lets scopes nest, and the destructor
// lowers it on an early exit too.
struct TQuiet {
    TQuiet() { ++Quiet; }
    ~TQuiet() { --Quiet; }
    TQuiet(const TQuiet&) = delete;
    TQuiet& operator=(const TQuiet&) = delete;
};

HWND H(THandle Window) {
    return static_cast<HWND>(Window);
}

// The cast relies on wchar_t being 16 bits wide, as it is on Windows. The pointer belongs to Text
// and ends with it, so don't pass a temporary string whose pointer must outlast the call.
const wchar_t* W(const std::u16string& Text) {
    return reinterpret_cast<const wchar_t*>(Text.c_str());
}

std::u16string ClassOf(HWND Window) {
    wchar_t Name[64] = {};
    const int Length = GetClassNameW(Window, Name, 64);
    return std::u16string(reinterpret_cast<const char16_t*>(Name), static_cast<size_t>(std::max(Length, 0)));
}

// Compares without regard to case, because window class names are case-insensitive. A failed
// lookup leaves the zeroed buffer, which matches no class used here.
bool IsClass(HWND Window, const wchar_t* Name) {
    wchar_t Got[64] = {};
    GetClassNameW(Window, Got, 64);
    return lstrcmpiW(Got, Name) == 0;
}

// Fonts live as long as the process: the forms use a handful of them.
HFONT FontOf(const TFontSpec& Desc) {
    // Equal specs give the same handle, which SetFont relies on to see that nothing changed. The
    // handles are shared between windows, so a caller must not delete one.
    static std::vector<std::pair<TFontSpec, HFONT>> Fonts;
    for (auto& [Key, Font] : Fonts)
        if (Key == Desc)
            return Font;
    HFONT Font =
        CreateFontW(Desc.Height, 0, 0, 0, Desc.Bold ? FW_BOLD : FW_NORMAL, Desc.Italic, Desc.Underline,
                    Desc.StrikeOut, static_cast<BYTE>(Desc.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, W(Desc.Name));
    Fonts.emplace_back(Desc, Font);
    return Font;
}

// Keeps one brush per colour for the life of the process. OwnProc returns these brushes to the
// system, which uses them after the procedure has ended, so they can't be temporary.
HBRUSH BrushOf(COLORREF Color) {
    static std::vector<std::pair<COLORREF, HBRUSH>> Brushes;
    for (auto& [Key, Brush] : Brushes)
        if (Key == Color)
            return Brush;
    HBRUSH Brush = CreateSolidBrush(Color);
    Brushes.emplace_back(Color, Brush);
    return Brush;
}

RECT ToRect(const TBox& B) {
    return RECT{B.Left, B.Top, B.Right, B.Bottom};
}

// Draws on a device context that the caller owns and releases. At most one saved state is
// outstanding at a time, and FClipped tells whether there is one to restore.
class TDcPainter : public TPainter {
public:
    explicit TDcPainter(HDC Dc) : FDc(Dc) {}
    ~TDcPainter() override {
        if (FClipped)
            RestoreDC(FDc, -1);
    }
    TDcPainter(const TDcPainter&) = delete;
    TDcPainter& operator=(const TDcPainter&) = delete;

    void Fill(const TBox& Box, std::uint32_t Color) override {
        RECT R = ToRect(Box);
        // The colour goes to GDI as a COLORREF, with red in the low byte: 0x0000FF is red here.
        // Picture's pixels and key have red in the high byte instead.
        FillRect(FDc, &R, BrushOf(Color));
    }
    void Text(const TBox& Box, const std::u16string& Text, const TFontSpec& Font, std::uint32_t Color,
              unsigned Flags) override {
        RECT R = ToRect(Box);
        HGDIOBJ Old = SelectObject(FDc, FontOf(Font));
        SetTextColor(FDc, Color);
        // Without transparent mode DrawTextW would fill the cells behind the letters with the
        // context's background colour.
        SetBkMode(FDc, TRANSPARENT);
        // Translates the widget set's own text flags to the system's. A flag without a row here is
        // dropped, so a new one needs an entry.
        static constexpr std::pair<unsigned, UINT> Formats[] = {
            {tfCenter, DT_CENTER},         {tfRight, DT_RIGHT},           {tfVCenter, DT_VCENTER},
            {tfWordBreak, DT_WORDBREAK},   {tfSingleLine, DT_SINGLELINE}, {tfNoPrefix, DT_NOPREFIX},
            {tfExpandTabs, DT_EXPANDTABS},
        };
        UINT Format = 0;
        for (const auto& [Flag, Native] : Formats)
            if (Flags & Flag)
                Format |= Native;
        DrawTextW(FDc, W(Text), static_cast<int>(Text.size()), &R, Format);
        // The font is cached and outlives this call, so the context gets its former font back
        // rather than keeping this one selected.
        SelectObject(FDc, Old);
    }
    void Picture(const TBox& Dest, int Width, int Height, const std::vector<std::uint32_t>& Pixels,
                 bool Keyed, std::uint32_t Key) override {
        // GDI reads Width * Height pixels through a raw pointer, so a short vector would be read
        // past its end. Widening to size_t before multiplying keeps the product from overflowing
        // an int.
        if (Width <= 0 || Height <= 0 || Pixels.size() < static_cast<size_t>(Width) * Height)
            return;
        BITMAPINFO Info = {};
        Info.bmiHeader.biSize = sizeof(Info.bmiHeader);
        Info.bmiHeader.biWidth = Width;
        // A negative height marks the rows as running from the top down, the order Pixels has. A
        // positive one would draw the picture upside down. Rows of 32-bit pixels need no padding.
        Info.bmiHeader.biHeight = -Height;
        Info.bmiHeader.biPlanes = 1;
        Info.bmiHeader.biBitCount = 32;
        Info.bmiHeader.biCompression = BI_RGB;
        if (!Keyed) {
            // When the picture shrinks, this mode drops the surplus lines instead of combining
            // them with those kept, which would distort the colours.
            SetStretchBltMode(FDc, COLORONCOLOR);
            StretchDIBits(FDc, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), 0, 0, Width, Height,
                          Pixels.data(), &Info, DIB_RGB_COLORS, SRCCOPY);
            return;
        }
        void* Bits = nullptr;
        // GdiTransparentBlt copies from a device context, not from plain memory, so a keyed
        // picture is first copied into a bitmap that a memory context can hold.
        HBITMAP Bitmap = CreateDIBSection(FDc, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
        if (!Bitmap)
            return;
        std::copy(Pixels.begin(), Pixels.begin() + static_cast<long>(Width) * Height,
                  static_cast<std::uint32_t*>(Bits));
        HDC Memory = CreateCompatibleDC(FDc);
        HGDIOBJ Old = SelectObject(Memory, Bitmap);
        // Key is laid out as 0xRRGGBB like the pixels, while a COLORREF is 0xBBGGRR, so the bytes
        // are swapped: key 0x112233 becomes 0x332211. Bits above the low 24 are ignored.
        const COLORREF KeyColor = RGB((Key >> 16) & 0xFF, (Key >> 8) & 0xFF, Key & 0xFF);
        GdiTransparentBlt(FDc, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Memory, 0, 0, Width, Height,
                          KeyColor);
        // A bitmap can't be deleted while it is selected into a context, so the old object goes
        // back first, then the context is deleted, then the bitmap.
        SelectObject(Memory, Old);
        DeleteDC(Memory);
        DeleteObject(Bitmap);
    }
    // Replaces the previous clip instead of nesting in it: the earlier state is restored before
    // the new one is saved, so a single Unclip ends clipping however often Clip was called. The
    // box is still intersected with the clip the context came with, such as the region being
    // repainted.
    void Clip(const TBox& Box) override {
        if (FClipped)
            RestoreDC(FDc, -1);
        SaveDC(FDc);
        FClipped = true;
        IntersectClipRect(FDc, Box.Left, Box.Top, Box.Right, Box.Bottom);
    }
    void Unclip() override {
        if (FClipped)
            RestoreDC(FDc, -1);
        FClipped = false;
    }

private:
    HDC FDc;
    bool FClipped = false;
};

void PaintInto(HWND Window, HDC Dc) {
    if (!Receiver)
        return;
    TDcPainter Painter(Dc);
    Receiver->Paint(Window, Painter);
}

unsigned MouseKeys(WPARAM WParam) {
    return static_cast<unsigned>(WParam);
}

// The system's controls report mouse moves and the focus arriving, which they keep to themselves.
LRESULT CALLBACK ControlProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR, DWORD_PTR) {
    switch (Message) {
    case WM_SETCURSOR:
        if (AppCursor) {
            SetCursor(AppCursor);
            return TRUE;
        }
        break;
    case WM_MOUSEMOVE:
        if (Receiver)
            Receiver->MouseMove(Window, static_cast<short>(LOWORD(LParam)),
                                static_cast<short>(HIWORD(LParam)), MouseKeys(WParam));
        break;
    case WM_SETFOCUS: {
        // The control handles the focus first, so that the receiver is told once the control has
        // finished taking it and may then move the focus itself.
        const LRESULT Result = DefSubclassProc(Window, Message, WParam, LParam);
        if (Receiver)
            Receiver->FocusIn(Window);
        return Result;
    }
    default:
        break;
    }
    return DefSubclassProc(Window, Message, WParam, LParam);
}

// Which control a colour message is about: the edit inside a combo box is the combo box's.
HWND ColorTarget(HWND Child) {
    HWND Parent = GetParent(Child);
    if (Parent && IsClass(Parent, WC_COMBOBOXW))
        return Parent;
    return Child;
}

// The window that took the last left press, or null. There is one mouse, so one variable serves
// all windows; a release counts as a click only on this window.
HWND PressedWindow = nullptr;

// The window procedure of forms and containers. A case that returns has dealt with the message;
// one that breaks leaves it to DefWindowProcW at the end.
LRESULT CALLBACK OwnProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    switch (Message) {
    case WM_SETCURSOR:
        if (AppCursor) {
            SetCursor(AppCursor);
            return TRUE;
        }
        break;
    case WM_ERASEBKGND:
        // Reports the background as erased without drawing it, which avoids flicker. The
        // receiver's Paint therefore has to cover the whole client area, or old pixels remain.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT Paint;
        // BeginPaint and EndPaint run even with no receiver, because they mark the area as valid.
        // Without them the system would send WM_PAINT again and again.
        HDC Dc = BeginPaint(Window, &Paint);
        PaintInto(Window, Dc);
        EndPaint(Window, &Paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        // The same painting into a context the sender supplies. PrintClient depends on this to
        // draw a form into memory.
        PaintInto(Window, reinterpret_cast<HDC>(WParam));
        return 0;
    case WM_COMMAND: {
        HWND Control = reinterpret_cast<HWND>(LParam);
        // A null LParam means a menu or accelerator and not a control. While Quiet is raised the
        // change came from this code, and reporting it would feed the program's own update back as
        // a person's input.
        if (!Control || !Receiver || Quiet > 0)
            break;
        switch (HIWORD(WParam)) {
        case BN_CLICKED:
            // Notification codes are numbered separately for each kind of control, so the sender's
            // class confirms whose code this is.
            if (IsClass(Control, WC_BUTTONW))
                Receiver->Notice(Control, TNotice::Clicked);
            break;
        case EN_CHANGE:
            if (IsClass(Control, WC_EDITW))
                Receiver->Notice(Control, TNotice::EditChanged);
            break;
        case CBN_SELCHANGE:
            Receiver->Notice(Control, TNotice::ComboSelected);
            break;
        case CBN_EDITCHANGE:
            Receiver->Notice(Control, TNotice::ComboEdited);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX: {
        if (!Receiver)
            break;
        HWND Child = ColorTarget(reinterpret_cast<HWND>(LParam));
        // Starts from the system's window colours, which stay in force unless the receiver changes
        // Back or Text through the references.
        std::uint32_t Back = GetSysColor(COLOR_WINDOW), Text = GetSysColor(COLOR_WINDOWTEXT);
        Receiver->ControlColors(Child, Back, Text);
        HDC Dc = reinterpret_cast<HDC>(WParam);
        SetTextColor(Dc, Text);
        SetBkColor(Dc, Back);
        return reinterpret_cast<LRESULT>(BrushOf(Back));
    }
    case WM_MOUSEMOVE:
        if (Receiver)
            Receiver->MouseMove(Window, static_cast<short>(LOWORD(LParam)),
                                static_cast<short>(HIWORD(LParam)), MouseKeys(WParam));
        return 0;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second press of a quick pair arrives as a double-click message. Treating
    // it as a press makes a double click count as two clicks.
    case WM_LBUTTONDBLCLK:
        PressedWindow = Window;
        // Capture brings the release to this window even if the mouse has left it, so the press is
        // ended properly.
        SetCapture(Window);
        return 0;
    case WM_LBUTTONUP: {
        const bool Click = PressedWindow == Window;
        // The press and the capture are both ended before MouseClick is called, since a click's
        // handler may open a dialog with its own message loop and must not find the mouse still
        // held.
        PressedWindow = nullptr;
        if (GetCapture() == Window)
            ReleaseCapture();
        RECT Client;
        GetClientRect(Window, &Client);
        const POINT At{static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))};
        // A release outside the client area cancels the click, as with the system's buttons.
        if (Click && PtInRect(&Client, At) && Receiver)
            Receiver->MouseClick(Window, At.x, At.y);
        return 0;
    }
    case WM_CLOSE:
        if (Receiver && IsClass(Window, FormClass))
            Receiver->CloseRequested(Window);
        // Returning without DefWindowProcW keeps the system from destroying the window. The
        // receiver decides whether and when the form closes.
        return 0;
    case WM_SETFOCUS:
        if (Receiver)
            Receiver->FocusIn(Window);
        return 0;
    case WM_SIZE:
        // Minimising reports a client size of zero, which is not passed on, so the form keeps its
        // layout.
        if (Receiver && IsClass(Window, FormClass) && WParam != SIZE_MINIMIZED)
            Receiver->Resized(Window, LOWORD(LParam), HIWORD(LParam));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
}

void RegisterClasses() {
    static bool Done = false;
    if (Done)
        return;
    // Class names can be registered once per process, so later calls return at the top.
    Done = true;
    INITCOMMONCONTROLSEX Controls{sizeof(Controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&Controls);
    // Starts zeroed, which leaves the background brush null and matches OwnProc's handling of
    // WM_ERASEBKGND. The structure is reused for the containers, so they get the same procedure,
    // cursor and double-click style but no icon.
    WNDCLASSEXW Class = {};
    Class.cbSize = sizeof(Class);
    Class.lpfnWndProc = OwnProc;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    Class.lpszClassName = FormClass;
    Class.style = CS_DBLCLKS;
    Class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    RegisterClassExW(&Class);
    Class.lpszClassName = ContainerClass;
    Class.hIcon = nullptr;
    RegisterClassExW(&Class);
}

// The frame of a form by its border style and icons, as the platform's class library makes it: a
// dialog frame has no minimise or maximise box whatever the icons say, and a form without the
// system menu has no caption buttons at all.
void FormStyles(const TWindowSpec& Desc, DWORD& Style, DWORD& ExStyle) {
    // Both results are assigned, not added to, so bits set before the call are lost. Create adds
    // the tab stop and disabled bits afterwards, and SetFormFrame puts back the window's current
    // state bits.
    Style = WS_CLIPCHILDREN;
    ExStyle = 0;
    const bool Menu = Desc.SystemMenu;
    switch (Desc.Border) {
    case TBorder::None:
        Style |= WS_POPUP;
        // Leaves before the system menu and caption boxes are considered, since a window without a
        // caption has no place for them.
        return;
    case TBorder::Single:
        Style |= WS_CAPTION | WS_BORDER;
        break;
    case TBorder::Sizeable:
        Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case TBorder::Dialog:
        Style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        if (Menu && Desc.HelpButton)
            ExStyle |= WS_EX_CONTEXTHELP;
        break;
    case TBorder::ToolWindow:
        Style |= WS_CAPTION;
        ExStyle |= WS_EX_TOOLWINDOW;
        break;
    case TBorder::SizeToolWin:
        Style |= WS_CAPTION | WS_THICKFRAME;
        ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (Menu)
        Style |= WS_SYSMENU;
    if (Menu && (Desc.Border == TBorder::Single || Desc.Border == TBorder::Sizeable)) {
        if (Desc.MinimizeBox)
            Style |= WS_MINIMIZEBOX;
        if (Desc.MaximizeBox)
            Style |= WS_MAXIMIZEBOX;
    }
}

// A form's Bounds: the outer frame's top-left corner, and the client area's size.
RECT OuterRect(DWORD Style, DWORD ExStyle, const TBox& Bounds) {
    RECT R{0, 0, Bounds.Width(), Bounds.Height()};
    AdjustWindowRectEx(&R, Style, FALSE, ExStyle);
    return RECT{Bounds.Left, Bounds.Top, Bounds.Left + R.right - R.left, Bounds.Top + R.bottom - R.top};
}

RECT OuterRect(HWND Form, const TBox& Bounds) {
    return OuterRect(static_cast<DWORD>(GetWindowLongW(Form, GWL_STYLE)),
                     static_cast<DWORD>(GetWindowLongW(Form, GWL_EXSTYLE)), Bounds);
}

int ComboWindowHeight(HWND Combo, const TBox& Bounds) {
    // A drop-down list's window reaches down to the bottom of its list; the system reports only the
    // field as its rectangle.
    const LONG Style = GetWindowLongW(Combo, GWL_STYLE);
    // The low two bits of the style hold the combo box's type. A simple combo box shows its list
    // permanently inside its bounds, so nothing is added.
    if ((Style & 3) == CBS_SIMPLE)
        return Bounds.Height();
    const int Item = static_cast<int>(SendMessageW(Combo, CB_GETITEMHEIGHT, 0, 0));
    // The count was stored on the window by Create. A missing property reads as null and gives 8
    // rows.
    const int Count = static_cast<int>(GetPropW(Combo, L"CrDropDownCount")
                                           ? reinterpret_cast<INT_PTR>(GetPropW(Combo, L"CrDropDownCount"))
                                           : 8);
    // The two extra pixels are for the list's border. A field 21 high with rows of 16 and 8 rows
    // gives 21 + 128 + 2 = 151.
    return Bounds.Height() + std::max(Item, 1) * std::max(Count, 1) + 2;
}

// The keys a form handles for its controls, before the focused control sees them: Return and Escape
// (unless an open drop-down list takes them) and Tab.
bool PreTranslate(MSG& Message) {
    if (!Receiver || !Message.hwnd)
        return false;
    // The message is addressed to the focused control, so its top-level window is looked up.
    // Windows of other classes, such as a message box, keep their own key handling.
    HWND Form = GetAncestor(Message.hwnd, GA_ROOT);
    if (!Form || !IsClass(Form, FormClass))
        return false;
    if (Message.message == WM_KEYDOWN) {
        TDialogKey Key;
        switch (Message.wParam) {
        case VK_RETURN:
            Key = TDialogKey::Return;
            break;
        case VK_ESCAPE:
            Key = TDialogKey::Escape;
            break;
        case VK_TAB:
            Key = GetKeyState(VK_SHIFT) < 0 ? TDialogKey::ShiftTab : TDialogKey::Tab;
            break;
        default:
            return false;
        }
        if (Key == TDialogKey::Return || Key == TDialogKey::Escape) {
            HWND Focus = GetFocus();
            // The focus may be on the combo box itself, as with a drop-down list, or on the edit
            // inside it, whose parent is then the combo box.
            HWND Combo = Focus && IsClass(Focus, WC_COMBOBOXW) ? Focus : Focus ? GetParent(Focus) : nullptr;
            // With the list open, Return and Escape have to reach the combo box to accept or
            // dismiss the list; taking them here would act on the form instead.
            if (Combo && IsClass(Combo, WC_COMBOBOXW) && SendMessageW(Combo, CB_GETDROPPEDSTATE, 0, 0))
                return false;
        }
        return Receiver->DialogKey(Form, Key);
    }
    if (Message.message == WM_SYSCHAR)
        return Receiver->Accelerator(Form, static_cast<char16_t>(Message.wParam), true);
    if (Message.message == WM_CHAR) {
        HWND Focus = GetFocus();
        const bool Typing = Focus && (IsClass(Focus, WC_EDITW) || IsClass(Focus, WC_COMBOBOXW));
        // Letters work as accelerators without Alt only while the focus is not in a text field.
        // Codes up to 32 are left alone, so that a space still presses the focused button.
        if (!Typing && Message.wParam > 32)
            return Receiver->Accelerator(Form, static_cast<char16_t>(Message.wParam), false);
    }
    return false;
}

LRESULT CALLBACK BoxHookProc(int Code, WPARAM WParam, LPARAM LParam) {
    // The hook reports activations of other windows too, so the dialog class is checked. It runs
    // at each activation, so a box that is activated again is reported again.
    if (Code == HCBT_ACTIVATE && BoxWatcher) {
        HWND Box = reinterpret_cast<HWND>(WParam);
        if (IsClass(Box, L"#32770"))
            BoxWatcher(Box);
    }
    // Passes the event on whatever the watcher did, so that other hooks still see it and the
    // activation goes ahead.
    return CallNextHookEx(BoxHook, Code, WParam, LParam);
}

// A memory surface of 32-bit pixels with its own device context, at origin 0.
class TSurface {
public:
    TSurface(int Width, int Height) : FWidth(Width), FHeight(Height) {
        BITMAPINFO Info = {};
        Info.bmiHeader.biSize = sizeof(Info.bmiHeader);
        // A bitmap can't have a side of zero, so an empty control gets a one-pixel surface and Ok
        // holds. FWidth and FHeight keep the real size, so CopyTo then copies nothing.
        Info.bmiHeader.biWidth = std::max(Width, 1);
        Info.bmiHeader.biHeight = -std::max(Height, 1);
        Info.bmiHeader.biPlanes = 1;
        Info.bmiHeader.biBitCount = 32;
        Info.bmiHeader.biCompression = BI_RGB;
        HDC Screen = GetDC(nullptr);
        FBitmap = CreateDIBSection(Screen, &Info, DIB_RGB_COLORS, &FBits, nullptr, 0);
        FDc = CreateCompatibleDC(Screen);
        ReleaseDC(nullptr, Screen);
        if (FBitmap && FDc)
            FOld = SelectObject(FDc, FBitmap);
    }
    ~TSurface() {
        // The bitmap has to leave the context before either can be deleted cleanly, hence this
        // order.
        if (FDc && FOld)
            SelectObject(FDc, FOld);
        if (FDc)
            DeleteDC(FDc);
        if (FBitmap)
            DeleteObject(FBitmap);
    }
    TSurface(const TSurface&) = delete;
    TSurface& operator=(const TSurface&) = delete;

    bool Ok() const { return FBitmap && FDc && FBits; }
    HDC Dc() const { return FDc; }
    // The memory belongs to the bitmap and goes with it. Call GdiFlush before reading, since GDI
    // may still hold drawing back.
    const std::uint32_t* Bits() const { return static_cast<const std::uint32_t*>(FBits); }
    void CopyTo(HDC Target, int X, int Y) const { BitBlt(Target, X, Y, FWidth, FHeight, FDc, 0, 0, SRCCOPY); }

private:
    int FWidth, FHeight;
    HBITMAP FBitmap = nullptr;
    HDC FDc = nullptr;
    HGDIOBJ FOld = nullptr;
    void* FBits = nullptr;
};

// Draws Window's client area and, on it, its visible children, each into a surface of its own at
// origin 0: Wine's controls clip their drawing to their client rectangle taken in device
// coordinates, so a control drawn into a shared surface at an offset draws nothing. Wine's WM_PRINT
// draws no frame of a child either, so the two frames the controls have here, the sunken client
// edge and the flat border, are drawn as the system draws them on screen.
void PrintClient(HWND Window, HDC Dc) {
    // The system's controls may fill their background here. The windows of OwnProc draw nothing
    // for this message and paint everything at the next one.
    SendMessageW(Window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(Dc), 0);
    SendMessageW(Window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Dc), PRF_CLIENT | PRF_ERASEBKGND);
    // Children are drawn bottom first, so that the top one of overlapping siblings wins.
    for (HWND Child = GetWindow(GetWindow(Window, GW_CHILD), GW_HWNDLAST); Child;
         Child = GetWindow(Child, GW_HWNDPREV)) {
        const LONG Style = GetWindowLongW(Child, GWL_STYLE);
        // Tests the child's own style bit, not IsWindowVisible, which would also require its
        // parents to be on screen.
        if (!(Style & WS_VISIBLE))
            continue;
        RECT Outer, Client;
        GetWindowRect(Child, &Outer);
        GetClientRect(Child, &Client);
        POINT ClientAt{0, 0};
        MapWindowPoints(Child, HWND_DESKTOP, &ClientAt, 1);
        const int Width = Outer.right - Outer.left, Height = Outer.bottom - Outer.top;
        TSurface Whole(Width, Height);
        TSurface Inside(Client.right, Client.bottom);
        if (!Whole.Ok() || !Inside.Ok())
            continue;
        RECT Frame{0, 0, Width, Height};
        // The area between the frame and the client is not drawn by the control, so it gets the
        // face colour first.
        FillRect(Whole.Dc(), &Frame, GetSysColorBrush(COLOR_BTNFACE));
        if (GetWindowLongW(Child, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)
            DrawEdge(Whole.Dc(), &Frame, EDGE_SUNKEN, BF_RECT);
        else if (Style & WS_BORDER)
            FrameRect(Whole.Dc(), &Frame, GetSysColorBrush(COLOR_WINDOWFRAME));
        // Recursion draws the child's own children into Inside before it is copied, so containers
        // may nest to any depth.
        PrintClient(Child, Inside.Dc());
        // The difference between the two screen positions is the frame's thickness: an outer left
        // of 110 and a client left of 112 put the client 2 pixels in.
        Inside.CopyTo(Whole.Dc(), ClientAt.x - Outer.left, ClientAt.y - Outer.top);
        // The outer corner, turned into the parent's client coordinates, is where the finished
        // child belongs on the surface being filled.
        POINT At{Outer.left, Outer.top};
        MapWindowPoints(HWND_DESKTOP, Window, &At, 1);
        Whole.CopyTo(Dc, At.x, At.y);
    }
}

} // namespace

// Takes no ownership, so the receiver has to be cleared with null before it is destroyed.
void SetEvents(TEvents* Events) {
    Receiver = Events;
}

std::string LastErrorText() {
    wchar_t* Buffer = nullptr;
    // With the allocating flag the system makes the buffer and stores its address through the
    // argument, which is why a pointer to the pointer is passed under a cast. LocalFree returns
    // the memory.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, LastError, 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
    // The answer when the system has no text for the code, for example "error 1407".
    std::string Text = "error " + std::to_string(LastError);
    if (Buffer) {
        char Narrow[512] = {};
        WideCharToMultiByte(CP_UTF8, 0, Buffer, -1, Narrow, sizeof(Narrow) - 1, nullptr, nullptr);
        LocalFree(Buffer);
        Text = Narrow;
        // System messages end with a line break, which would spoil a sentence the text is built
        // into.
        while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r' || Text.back() == ' '))
            Text.pop_back();
    }
    return Text;
}

// Chooses class and style by kind, adds the bits common to all kinds, then makes the window and
// applies what needs a handle. Returns null on failure. Forms are left hidden for ShowForm; other
// windows are shown here when the spec says so.
THandle Create(const TWindowSpec& Desc) {
    RegisterClasses();
    HWND Parent = H(Desc.Parent);
    DWORD Style = 0, ExStyle = 0;
    const wchar_t* Class = ContainerClass;
    int Height = Desc.Bounds.Height();
    switch (Desc.Kind) {
    case TKind::Form:
        Class = FormClass;
        FormStyles(Desc, Style, ExStyle);
        break;
    case TKind::Container:
        // Clipping children and siblings keeps a container's painting off the windows that lie on
        // it or overlap it.
        Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        break;
    case TKind::Button:
        Class = WC_BUTTONW;
        Style = WS_CHILD | WS_CLIPSIBLINGS | (Desc.DefaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
    case TKind::Edit:
        Class = WC_EDITW;
        Style = WS_CHILD | WS_CLIPSIBLINGS | ES_AUTOHSCROLL | ES_LEFT | (Desc.ReadOnly ? ES_READONLY : 0);
        if (Desc.Framed && Desc.ClientEdge)
            ExStyle |= WS_EX_CLIENTEDGE;
        else if (Desc.Framed)
            Style |= WS_BORDER;
        break;
    case TKind::ComboBox:
        Class = WC_COMBOBOXW;
        Style = WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL;
        switch (Desc.ComboStyle) {
        case TComboStyle::DropDown:
            Style |= CBS_DROPDOWN | CBS_AUTOHSCROLL;
            break;
        case TComboStyle::Simple:
            Style |= CBS_SIMPLE | CBS_AUTOHSCROLL;
            break;
        case TComboStyle::DropDownList:
            Style |= CBS_DROPDOWNLIST;
            break;
        case TComboStyle::OwnerDrawFixed:
            // CBS_HASSTRINGS makes an owner-drawn combo box store its items' text, without which
            // ComboItems could not read it back.
            Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
            break;
        case TComboStyle::OwnerDrawVariable:
            Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
            break;
        }
        // The window's height includes the dropped list, by the same sum as ComboWindowHeight. The
        // spec's item height is used because there is no window to ask yet.
        if (Desc.ComboStyle != TComboStyle::Simple)
            Height += std::max(Desc.ItemHeight, 1) * std::max(Desc.DropDownCount, 1) + 2;
        break;
    case TKind::StatusBar:
        Class = STATUSCLASSNAMEW;
        // The CCS flags stop the status bar from moving itself to the parent's bottom edge and
        // choosing its own size, so the given bounds hold.
        Style = WS_CHILD | WS_CLIPSIBLINGS | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER |
                (Desc.SizeGrip ? SBARS_SIZEGRIP : 0);
        break;
    }
    if (Desc.TabStop)
        Style |= WS_TABSTOP;
    if (!Desc.Enabled)
        Style |= WS_DISABLED;
    int X = Desc.Bounds.Left, Y = Desc.Bounds.Top, Width = Desc.Bounds.Width();
    if (Desc.Kind == TKind::Form) {
        // Needs the finished styles, since the frame's thickness depends on them.
        const RECT R = OuterRect(Style, ExStyle, Desc.Bounds);
        X = R.left;
        Y = R.top;
        Width = R.right - R.left;
        Height = R.bottom - R.top;
    }
    HWND Window = CreateWindowExW(ExStyle, Class, W(Desc.Text), Style, X, Y, Width, Height, Parent, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!Window) {
        // Read at once, because the next system call may overwrite the thread's error code.
        LastError = GetLastError();
        return nullptr;
    }
    if (Desc.Kind == TKind::Form && Desc.Border != TBorder::None) {
        // A dialog frame has no icon in its caption; the system menu stays.
        if (Desc.Border == TBorder::Dialog)
            SendMessageW(Window, WM_SETICON, ICON_SMALL, 0);
    }
    if (Desc.Kind == TKind::ComboBox) {
        // Kept on the window so that SetBounds can work out the list's height later without the
        // spec.
        SetPropW(Window, L"CrDropDownCount",
                 reinterpret_cast<HANDLE>(static_cast<INT_PTR>(Desc.DropDownCount)));
        SetComboItemHeight(Window, Desc.Bounds.Height());
    }
    if (Desc.Kind == TKind::Edit)
        SetMaxLength(Window, Desc.MaxLength);
    // Forms and containers report through OwnProc already. The system's controls have their own
    // procedures, so ControlProc is put in front of those.
    if (Desc.Kind != TKind::Form && Desc.Kind != TKind::Container)
        SetWindowSubclass(Window, ControlProc, 1, 0);
    if (Desc.Visible && Desc.Kind != TKind::Form)
        ShowWindow(Window, SW_SHOWNA);
    return Window;
}

void Destroy(THandle Window) {
    // Destroying a parent destroys its children as well, so a handle kept for a child may already
    // be dead.
    if (IsWindow(H(Window)))
        DestroyWindow(H(Window));
}

void SetBounds(THandle Window, TKind Kind, const TBox& Bounds) {
    HWND Wnd = H(Window);
    if (Kind == TKind::Form) {
        // Uses the overload that reads the styles from the window, so the frame matches what the
        // form has now and not what a spec once asked for.
        const RECT R = OuterRect(Wnd, Bounds);
        SetWindowPos(Wnd, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const int Height = Kind == TKind::ComboBox ? ComboWindowHeight(Wnd, Bounds) : Bounds.Height();
    SetWindowPos(Wnd, nullptr, Bounds.Left, Bounds.Top, Bounds.Width(), Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (Kind == TKind::ComboBox)
        SetComboItemHeight(Wnd, Bounds.Height());
}

void SetText(THandle Window, const std::u16string& Text) {
    // Setting an edit's text makes it send EN_CHANGE, which must not be taken for typing.
    TQuiet Q;
    SetWindowTextW(H(Window), W(Text));
}

std::u16string Text(THandle Window) {
    const int Length = GetWindowTextLengthW(H(Window));
    // One more character than the length, for the terminator the system writes. The result is then
    // cut to what was copied, since the reported length can be larger than the text.
    std::u16string Text(static_cast<size_t>(Length) + 1, u'\0');
    const int Got = GetWindowTextW(H(Window), reinterpret_cast<wchar_t*>(Text.data()), Length + 1);
    Text.resize(static_cast<size_t>(std::max(Got, 0)));
    return Text;
}

void SetFont(THandle Window, const TFontSpec& Font) {
    HFONT Handle = FontOf(Font);
    // Setting a font redraws the control, so that is skipped when the handle is the same one.
    if (reinterpret_cast<HFONT>(SendMessageW(H(Window), WM_GETFONT, 0, 0)) != Handle)
        SendMessageW(H(Window), WM_SETFONT, reinterpret_cast<WPARAM>(Handle), TRUE);
}

void SetEnabled(THandle Window, bool Enabled) {
    // The negation turns the BOOL into a bool, so the test holds just when the state differs: a
    // disabled window that should be enabled gives true == true.
    if (!IsWindowEnabled(H(Window)) == Enabled)
        EnableWindow(H(Window), Enabled);
}

void SetVisible(THandle Window, bool Visible) {
    if (IsWindowVisible(H(Window)) != Visible)
        ShowWindow(H(Window), Visible ? SW_SHOWNA : SW_HIDE);
}

void SetReadOnly(THandle Edit, bool ReadOnly) {
    if (((GetWindowLongW(H(Edit), GWL_STYLE) & ES_READONLY) != 0) != ReadOnly)
        SendMessageW(H(Edit), EM_SETREADONLY, ReadOnly, 0);
}

void SetMaxLength(THandle Edit, int MaxLength) {
    // The control takes 0 as its own largest limit, so zero and negative values mean no particular
    // limit. The limit applies to typing, not to text put in by SetText.
    SendMessageW(H(Edit), EM_SETLIMITTEXT, static_cast<WPARAM>(std::max(MaxLength, 0)), 0);
}

void SetDefaultButton(THandle Button, bool Default) {
    const LONG Style = GetWindowLongW(H(Button), GWL_STYLE);
    // The low four bits of a button's style hold its type; the rest are independent flags.
    const bool Now = (Style & 0x0F) == BS_DEFPUSHBUTTON;
    if (Now != Default)
        SendMessageW(H(Button), BM_SETSTYLE, Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void SetTabStop(THandle Window, bool TabStop) {
    LONG Style = GetWindowLongW(H(Window), GWL_STYLE);
    const LONG Wanted = TabStop ? (Style | WS_TABSTOP) : (Style & ~WS_TABSTOP);
    if (Wanted != Style)
        SetWindowLongW(H(Window), GWL_STYLE, Wanted);
}

void SetFormFrame(THandle Form, const TWindowSpec& Desc) {
    DWORD Style = 0, ExStyle = 0;
    FormStyles(Desc, Style, ExStyle);
    HWND Wnd = H(Form);
    // Visible and disabled are the window's present state and not part of the spec. Writing the
    // style without them would leave the window's bits out of step with what is on screen.
    const DWORD Keep = static_cast<DWORD>(GetWindowLongW(Wnd, GWL_STYLE)) & (WS_VISIBLE | WS_DISABLED);
    if ((static_cast<DWORD>(GetWindowLongW(Wnd, GWL_STYLE)) & ~(WS_VISIBLE | WS_DISABLED)) == Style &&
        static_cast<DWORD>(GetWindowLongW(Wnd, GWL_EXSTYLE)) == ExStyle)
        return;
    SetWindowLongW(Wnd, GWL_STYLE, static_cast<LONG>(Style | Keep));
    SetWindowLongW(Wnd, GWL_EXSTYLE, static_cast<LONG>(ExStyle));
    // The new frame may be thicker or thinner, so the outer size is worked out again to keep the
    // client size. SetBounds reads the styles from the window and therefore has to follow both
    // changes.
    SetBounds(Form, TKind::Form, Desc.Bounds);
    // The system keeps the old frame's measurements after a style change until it is told with
    // SWP_FRAMECHANGED.
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void SetComboItems(THandle Combo, const std::vector<std::u16string>& Items) {
    TQuiet Q;
    // Clearing the list also drops the selection, so a caller that wants one sets it again after
    // refilling.
    SendMessageW(H(Combo), CB_RESETCONTENT, 0, 0);
    for (const std::u16string& Item : Items)
        SendMessageW(H(Combo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(Item)));
}

std::vector<std::u16string> ComboItems(THandle Combo) {
    std::vector<std::u16string> Items;
    // An error gives -1, and the loop then doesn't run.
    const int Count = static_cast<int>(SendMessageW(H(Combo), CB_GETCOUNT, 0, 0));
    for (int I = 0; I < Count; ++I) {
        const int Length = static_cast<int>(SendMessageW(H(Combo), CB_GETLBTEXTLEN, I, 0));
        std::u16string Item(static_cast<size_t>(std::max(Length, 0)) + 1, u'\0');
        SendMessageW(H(Combo), CB_GETLBTEXT, I, reinterpret_cast<LPARAM>(Item.data()));
        Item.resize(static_cast<size_t>(std::max(Length, 0)));
        Items.push_back(Item);
    }
    return Items;
}

void SetComboIndex(THandle Combo, int Index) {
    TQuiet Q;
    // An Index of -1 clears the selection, and -1 is also what the control reports when nothing is
    // selected, so the comparison covers that case too.
    if (static_cast<int>(SendMessageW(H(Combo), CB_GETCURSEL, 0, 0)) != Index)
        SendMessageW(H(Combo), CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
}

int ComboIndex(THandle Combo) {
    return static_cast<int>(SendMessageW(H(Combo), CB_GETCURSEL, 0, 0));
}

void SetComboItemHeight(THandle Combo, int FieldHeight) {
    // The field's height without its frame of three pixels above and below, as the control counts it.
    const int Wanted = std::max(FieldHeight - 6, 1);
    // The item number -1 stands for the field and not for a row of the list. A field 21 high asks
    // for 15.
    if (static_cast<int>(SendMessageW(H(Combo), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)) != Wanted)
        SendMessageW(H(Combo), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), Wanted);
}

void SetStatusText(THandle Bar, bool Simple, const std::u16string& Text) {
    // Simple mode shows one text across the whole bar. In the other mode Text is not used.
    SendMessageW(H(Bar), SB_SIMPLE, Simple, 0);
    if (Simple)
        SendMessageW(H(Bar), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(W(Text)));
}

void Invalidate(THandle Window) {
    InvalidateRect(H(Window), nullptr, TRUE);
}

void PlaceAfter(THandle Window, THandle Previous) {
    // A null Previous puts the window on top of its siblings. To put several in order, place each
    // after the one before it.
    SetWindowPos(H(Window), Previous ? H(Previous) : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Focus(THandle Window) {
    if (GetFocus() != H(Window))
        SetFocus(H(Window));
}

THandle Focused() {
    return GetFocus();
}

void SelectAll(THandle Edit) {
    SendMessageW(H(Edit), EM_SETSEL, 0, -1);
}

void ShowForm(THandle Form) {
    ShowWindow(H(Form), SW_SHOW);
    SetForegroundWindow(H(Form));
    SetActiveWindow(H(Form));
    // Paints right away instead of waiting for the queue to run empty, so the form has its content
    // before the caller goes on.
    UpdateWindow(H(Form));
}

void HideForm(THandle Form) {
    ShowWindow(H(Form), SW_HIDE);
}

namespace {

struct TDisableContext {
    HWND Except;
    std::vector<THandle> Disabled;
};

BOOL CALLBACK DisableOne(HWND Window, LPARAM Param) {
    auto* C = reinterpret_cast<TDisableContext*>(Param);
    // A window that is already disabled is not recorded, which makes nesting work: dialog A
    // disables the main window, and dialog B opened from A records A alone. Closing B enables A
    // and leaves the main window disabled.
    if (Window != C->Except && IsWindowVisible(Window) && IsWindowEnabled(Window)) {
        EnableWindow(Window, FALSE);
        C->Disabled.push_back(Window);
    }
    return TRUE;
}

} // namespace

// Returns the windows it disabled; the caller hands exactly this list to EnableWindows when the
// dialog ends. Only top-level windows of the calling thread are visited.
std::vector<THandle> DisableOtherWindows(THandle Except) {
    TDisableContext Context{H(Except), {}};
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&Context));
    return Context.Disabled;
}

void EnableWindows(const std::vector<THandle>& Windows) {
    for (THandle Window : Windows)
        if (IsWindow(H(Window)))
            EnableWindow(H(Window), TRUE);
}

void Activate(THandle Form) {
    if (IsWindow(H(Form)) && IsWindowVisible(H(Form)))
        SetActiveWindow(H(Form));
}

// Empties the queue without waiting and tells whether there was a message. Handlers run inside
// this call, so it can be entered again by a nested dialog.
bool DispatchPending() {
    MSG Message;
    bool Any = false;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
        Any = true;
        if (Message.message == WM_QUIT) {
            // The quit request is posted again so that an outer loop gets it too; taking it here
            // alone would end only the innermost one.
            PostQuitMessage(static_cast<int>(Message.wParam));
            break;
        }
        // Comes before TranslateMessage, so a key the form has handled produces no character
        // message for the focused control.
        if (PreTranslate(Message))
            continue;
        TranslateMessage(&Message);
        DispatchMessageW(&Message);
    }
    return Any;
}

void WaitAndDispatch() {
    // Sleeps until something new arrives. The caller gets control back after the batch and can
    // test whether its dialog has ended.
    WaitMessage();
    DispatchPending();
}

void ShowMessageBox(THandle Owner, const std::u16string& Text, const std::u16string& Title, bool Error) {
    // A box can open while another is up, for instance from a handler run by the first one's loop.
    // The outer hook is remembered here and put back at the end.
    HHOOK Previous = BoxHook;
    if (BoxWatcher)
        BoxHook = SetWindowsHookExW(WH_CBT, BoxHookProc, nullptr, GetCurrentThreadId());
    // Blocks in the system's own message loop, so PreTranslate does not run meanwhile. Without an
    // owner, the task-modal flag disables the thread's other top-level windows instead.
    MessageBoxW(H(Owner), W(Text), W(Title), MB_OK | (Error ? MB_ICONSTOP : 0) | (Owner ? 0 : MB_TASKMODAL));
    // Removes just the hook set by this call. If there was no watcher BoxHook still equals
    // Previous, and if installing failed it is null.
    if (BoxHook && BoxHook != Previous)
        UnhookWindowsHookEx(BoxHook);
    BoxHook = Previous;
}

void SetMessageBoxWatcher(std::function<void(THandle Box)> Watcher) {
    BoxWatcher = std::move(Watcher);
}

std::u16string MessageBoxText(THandle Box) {
    // The message is the child with the id 0xFFFF. If there is none the result is empty.
    HWND Static = GetDlgItem(H(Box), 0xFFFF);
    return Static ? Text(Static) : std::u16string();
}

void PressMessageBoxOk(THandle Box) {
    // Posted and not sent, because the watcher runs while the box is still being activated. The
    // press then waits until the box's own loop is running.
    PostMessageW(H(Box), WM_COMMAND, IDOK, 0);
}

void SetAppCursor(int Shape) {
    LPCWSTR Id = IDC_ARROW;
    switch (Shape) {
    case -11:
    case -17:
        Id = IDC_WAIT;
        break;
    case -19:
        Id = IDC_APPSTARTING;
        break;
    case -4:
        Id = IDC_IBEAM;
        break;
    case -3:
        Id = IDC_CROSS;
        break;
    case -21:
        Id = IDC_HAND;
        break;
    case -18:
        Id = IDC_NO;
        break;
    case -22:
        Id = IDC_SIZEALL;
        break;
    default:
        break;
    }
    HCURSOR Cursor = LoadCursorW(nullptr, Id);
    // Shape 0 hands the choice back to the windows. A shape without a case above still counts as
    // set and shows the arrow everywhere.
    AppCursor = Shape == 0 ? nullptr : Cursor;
    // Applied at once, since WM_SETCURSOR comes only with the next mouse movement.
    SetCursor(Cursor);
}

void ScreenSize(int& Width, int& Height) {
    Width = GetSystemMetrics(SM_CXSCREEN);
    Height = GetSystemMetrics(SM_CYSCREEN);
}

std::uint32_t SystemColor(int Index) {
    return GetSysColor(Index);
}

// Draws the client area into memory by messages, so a form that is covered by others is still
// captured whole. On false Pixels is untouched, though Width and Height may have been set.
bool Capture(THandle Form, int& Width, int& Height, std::vector<std::uint32_t>& Pixels) {
    HWND Wnd = H(Form);
    RECT Client;
    if (!GetClientRect(Wnd, &Client) || Client.right <= 0 || Client.bottom <= 0)
        return false;
    Width = Client.right;
    Height = Client.bottom;
    TSurface Picture(Width, Height);
    if (!Picture.Ok())
        return false;
    PrintClient(Wnd, Picture.Dc());
    // GDI collects drawing calls, and the bitmap's memory is complete only after they are flushed.
    GdiFlush();
    Pixels.assign(Picture.Bits(), Picture.Bits() + static_cast<size_t>(Width) * Height);
    for (std::uint32_t& P : Pixels)
        P |= 0xFF000000u;
    return true;
}

std::u16string ClassName(THandle Window) {
    return ClassOf(H(Window));
}

std::uint32_t Style(THandle Window) {
    return static_cast<std::uint32_t>(GetWindowLongW(H(Window), GWL_STYLE));
}

std::uint32_t ExStyle(THandle Window) {
    return static_cast<std::uint32_t>(GetWindowLongW(H(Window), GWL_EXSTYLE));
}

TBox WindowBox(THandle Window) {
    RECT R;
    GetWindowRect(H(Window), &R);
    // GetParent returns the owner for an owned top-level window, so the child style decides. A
    // child's box is in its parent's client coordinates, a top-level window's in screen
    // coordinates.
    if (HWND Parent = GetParent(H(Window)); Parent && (GetWindowLongW(H(Window), GWL_STYLE) & WS_CHILD))
        MapWindowPoints(HWND_DESKTOP, Parent, reinterpret_cast<POINT*>(&R), 2);
    return TBox{R.left, R.top, R.right, R.bottom};
}

TBox ClientBoxOnScreen(THandle Window) {
    RECT R;
    GetClientRect(H(Window), &R);
    MapWindowPoints(H(Window), HWND_DESKTOP, reinterpret_cast<POINT*>(&R), 2);
    return TBox{R.left, R.top, R.right, R.bottom};
}

bool IsEnabled(THandle Window) {
    return IsWindowEnabled(H(Window));
}

bool IsVisible(THandle Window) {
    return IsWindowVisible(H(Window));
}

THandle Owner(THandle Window) {
    return GetWindow(H(Window), GW_OWNER);
}

THandle Parent(THandle Window) {
    return (GetWindowLongW(H(Window), GWL_STYLE) & WS_CHILD) ? GetParent(H(Window)) : nullptr;
}

std::vector<THandle> Children(THandle Window) {
    std::vector<THandle> Found;
    // Lists direct children from the top of the stacking order down, the reverse of the order
    // PrintClient draws them in.
    for (HWND Child = GetWindow(H(Window), GW_CHILD); Child; Child = GetWindow(Child, GW_HWNDNEXT))
        Found.push_back(Child);
    return Found;
}

bool Exists(THandle Window) {
    return Window && IsWindow(H(Window));
}

void PressButton(THandle Button) {
    // Sent, so the click's handler has finished when this returns; if it opens a modal dialog,
    // that is after the dialog closes.
    SendMessageW(H(Button), BM_CLICK, 0, 0);
}

void TypeOver(THandle Edit, const std::u16string& Text) {
    // Selecting everything first makes the replacement cover the whole text. No TQuiet is held, so
    // the change is reported as typing, unlike SetText.
    SendMessageW(H(Edit), EM_SETSEL, 0, -1);
    SendMessageW(H(Edit), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(W(Text)));
}

void PickItem(THandle Combo, int Index) {
    // What the list does when a person picks an item: the selection changes, then the combo box's
    // parent hears of it.
    HWND Wnd = H(Combo);
    {
        TQuiet Q;
        SendMessageW(Wnd, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
    }
    // CB_SETCURSEL sends no notification by itself, so it is sent by hand. The TQuiet above has to
    // be gone by now, or OwnProc would ignore this message.
    SendMessageW(GetParent(Wnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Wnd), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Wnd));
}

void ClickAt(THandle Window, int X, int Y) {
    const LPARAM At = MAKELPARAM(X, Y);
    // X and Y are client coordinates. The press has to come first, since OwnProc accepts a release
    // as a click only on the window that was pressed.
    SendMessageW(H(Window), WM_LBUTTONDOWN, MK_LBUTTON, At);
    SendMessageW(H(Window), WM_LBUTTONUP, 0, At);
}

void MoveMouseTo(THandle Window, int X, int Y) {
    SendMessageW(H(Window), WM_MOUSEMOVE, 0, MAKELPARAM(X, Y));
}

void CloseByMenu(THandle Form) {
    // Takes the system menu's route: the default procedure turns this into WM_CLOSE, and OwnProc
    // then asks the receiver.
    SendMessageW(H(Form), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void PressKey(THandle Window, TDialogKey Key) {
    WPARAM Code = VK_RETURN;
    switch (Key) {
    case TDialogKey::Return:
        Code = VK_RETURN;
        break;
    case TDialogKey::Escape:
        Code = VK_ESCAPE;
        break;
    case TDialogKey::Tab:
    case TDialogKey::ShiftTab:
        Code = VK_TAB;
        break;
    }
    // Posted because PreTranslate sees only messages taken from the queue; a sent key would go
    // straight to the control. DispatchPending then handles it, along with whatever else was
    // waiting.
    PostMessageW(H(Window), WM_KEYDOWN, Code, 1);
    // The low bit is a repeat count of 1, and the two top bits mark a key that was down and is now
    // released.
    PostMessageW(H(Window), WM_KEYUP, Code, static_cast<LPARAM>(0xC0000001u));
    DispatchPending();
}

void TypeChar(THandle Window, char16_t Char, bool Alt) {
    // Bit 29 says that Alt is held, as the system sets it for WM_SYSCHAR.
    PostMessageW(H(Window), Alt ? WM_SYSCHAR : WM_CHAR, Char, Alt ? (1 | (1 << 29)) : 1);
    DispatchPending();
}

int TextWidth(const std::u16string& Text, const TFontSpec& Font) {
    HDC Dc = GetDC(nullptr);
    HGDIOBJ Old = SelectObject(Dc, FontOf(Font));
    // Stays zero if measuring fails, so the width is then 0. The text is measured as one line,
    // with an ampersand counted as an ordinary character.
    SIZE Size{0, 0};
    GetTextExtentPoint32W(Dc, W(Text), static_cast<int>(Text.size()), &Size);
    SelectObject(Dc, Old);
    ReleaseDC(nullptr, Dc);
    return Size.cx;
}

} // namespace Cr::Native
