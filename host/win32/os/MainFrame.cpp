// The main window as the platform's own windows: a tab control with the palette's buttons (push-like
// check boxes with the classes' bitmaps, a tooltip each), the design surface (a window of our own
// class that paints the form and its components' icons) and a status bar.
#include "MainFrame.h"

#include "os/NativeWindows.h"

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include "WindowsText.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Host::Win32Main {

namespace {

// Layout starts the panes under the palette at 4 + 64 + 4 = 72. Within the tab control a button
// starts at y 28 and is 32 high, so it ends at 60, inside the 64; changing one of these numbers
// means checking the others.
constexpr int PaletteTop = 4;
constexpr int PaletteHeight = 64;
constexpr int ButtonSize = 32;
constexpr UINT_PTR TabSubclass = 1;
// Used to create the window and again to turn client sizes into outer sizes (the constructor,
// SetMenus). The two must agree, or the client area no longer comes out at the size asked for.
constexpr DWORD FrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// The list dialog's controls.
constexpr int ListBoxId = 100;
// The dialog's other button has no constant of its own: it carries IDCANCEL, so that a click on it
// and the Esc key arrive as the same command.
constexpr int RemoveId = 101;
// The design surface's one tool of the tip control: its rectangle is the box of the icon under the
// mouse, and its text is asked for when the tip shows.
constexpr UINT_PTR SurfaceTool = 1;
// A line of the surface's scroll bars, as the Qt window's scroller steps; the wheel goes three a
// notch.
constexpr int ScrollLine = 20;
constexpr int WheelLines = 3;

// Makes a 32 bit bitmap that the caller owns and must delete, or gives null for an empty picture
// or when the system makes none. The loop runs over Pixels.size(), so Pixels must hold no more
// than Width * Height values.
HBITMAP MakeBitmap(const TPicture& Picture) {
    if (Picture.Width <= 0 || Picture.Height <= 0)
        return nullptr;
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    Info.bmiHeader.biWidth = Picture.Width;
    // A negative height makes the rows run from the top down, so that the pixels can be copied in
    // their own order, first row first.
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
        // The top byte is the opacity: from 128 up the pixel keeps its colour, below it becomes
        // the button face. A COLORREF holds blue in its high byte and the bitmap holds red there,
        // so the face is put together anew: RGB(212, 208, 200) is 0xC8D0D4 as a COLORREF and
        // 0xD4D0C8 here.
        Out[I] = (P >> 24) < 128 ? (GetRValue(Face) << 16 | GetGValue(Face) << 8 | GetBValue(Face))
                                 : (P & 0xFFFFFF);
    }
    return Bitmap;
}

} // namespace

// The text as a person reads it, without the mnemonic marks and the key shown after the tab:
// "&Open\tCtrl+O" gives "Open". Menus are looked up by this form.
std::u16string PlainMenuText(const std::u16string& Text) {
    std::u16string Out;
    for (size_t I = 0; I < Text.size() && Text[I] != u'\t'; ++I) {
        // The character after an ampersand is copied without being looked at, so "A && B" gives "A
        // & B". An ampersand at the very end has nothing to mark and stays.
        if (Text[I] == u'&' && I + 1 < Text.size())
            ++I;
        Out += Text[I];
    }
    return Out;
}

namespace {

// Builds a menu the caller owns. One that is hung into a bar, as SetMenus does, is destroyed
// together with the bar; one for a context menu has to be destroyed by whoever made it.
HMENU MakeMenu(const std::vector<TMenuEntry>& Entries, bool Popup) {
    HMENU Menu = Popup ? CreatePopupMenu() : CreateMenu();
    for (const TMenuEntry& E : Entries) {
        // Id 0 stands for a separator. No real entry may use it, since 0 is also what PopupMenu
        // returns when nothing was chosen.
        if (E.Id == 0) {
            AppendMenuW(Menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT Flags = MF_STRING | (E.Enabled ? MF_ENABLED : MF_GRAYED) | (E.Checked ? MF_CHECKED : 0);
        AppendMenuW(Menu, Flags, static_cast<UINT_PTR>(E.Id), W(E.Text));
    }
    return Menu;
}

// Reads the entries back from the system's menu, one for each position. A separator yields an
// entry too, so that an index here is also the position in the menu, which FindMenu relies on.
// Texts are read up to 254 characters.
std::vector<TMenuEntry> ReadMenu(HMENU Menu) {
    std::vector<TMenuEntry> Entries;
    int Count = GetMenuItemCount(Menu);
    for (int I = 0; I < Count; ++I) {
        wchar_t Buffer[256] = {};
        MENUITEMINFOW Item{};
        Item.cbSize = sizeof(Item);
        Item.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        Item.dwTypeData = Buffer;
        Item.cch = 255;
        GetMenuItemInfoW(Menu, static_cast<UINT>(I), TRUE, &Item);
        TMenuEntry E;
        if (!(Item.fType & MFT_SEPARATOR)) {
            E.Id = static_cast<int>(Item.wID);
            E.Text = FromW(Buffer, static_cast<int>(wcslen(Buffer)));
            E.Enabled = !(Item.fState & (MFS_GRAYED | MFS_DISABLED));
            E.Checked = (Item.fState & MFS_CHECKED) != 0;
        }
        Entries.push_back(E);
    }
    return Entries;
}

// Compares the class name without regard to case. When the name cannot be read, as for a null
// window, the zeroed buffer stays empty and the answer is false.
bool IsEditBox(HWND Window) {
    wchar_t Class[32] = {};
    GetClassNameW(Window, Class, 32);
    return _wcsicmp(Class, L"Edit") == 0;
}

} // namespace

// What the frame and its window procedures share. Its address goes to the main window and the
// surface as their creation parameter, and TFrame's destructor takes it out of both before
// deleting it. The procedures must therefore cope with having no state.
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
    // Buttons, ButtonPage, Bitmaps and TipTexts run in parallel, and the index into them is the
    // one the listener gets. It counts on across the pages: after a first page of 3 entries, the
    // second page's first button is number 3.
    std::vector<THandle> Buttons;
    // The page of each button, and the pages' first buttons.
    std::vector<int> ButtonPage;
    // Null for a button that shows its caption. The buttons do not own these, so they are deleted
    // here, after the button that shows them is gone.
    std::vector<HBITMAP> Bitmaps;
    std::vector<std::u16string> TipTexts;
    // In step with Icons, index for index, with null for an icon without a picture. PaintSurface
    // reads the two together.
    std::vector<HBITMAP> IconBitmaps;
    // The form's top left is the origin of the surface coordinates, so these are also the
    // coordinates of its right and bottom edges.
    int FormWidth = 0;
    int FormHeight = 0;
    bool FormSelected = false;
    bool BandShown = false;
    // In surface coordinates, with right and bottom just outside the band as in other RECTs; it is
    // moved by margin and scroll position when painted.
    RECT Band{};
    std::vector<TIcon> Icons;
    // Where the mouse last moved over the surface (surface coordinates), the surface tool's
    // rectangle there and the text the tip was last given, which the tip control reads from here.
    bool MouseSeen = false;
    int MouseX = 0;
    int MouseY = 0;
    RECT TipBox{};
    std::u16string TipText;
    // The surface's size (HoldIcon over the form and the icons given) and the point of it at the
    // window's top left, past the margin; Scrolling: the scroll bars are being set.
    std::pair<int, int> Extent;
    int ScrollX = 0;
    int ScrollY = 0;
    bool Scrolling = false;
    // Set once closing is decided. It ends Run's loop, and it makes WM_CLOSE destroy the window
    // without asking the listener again.
    bool Closed = false;
    HMENU MenuBar = nullptr;
    HACCEL Keys = nullptr;
    // When set, it picks the entry in place of a person and the context menu is not put on the
    // screen.
    std::function<int(const std::vector<TMenuEntry>&)> PopupChooser;
    // Each character is posted as a virtual key code to the next context menu, so letters must be
    // capitals, and "\r" (13) is the Return key.
    std::string MenuKeys;
    std::function<void(THandle)> ListWatcher;
    std::function<void(THandle)> BoxWatcher;
    // The list dialog while it shows: the owner of the boxes and dialogs opened meanwhile, which
    // must be modal to it (the main window is disabled then).
    HWND List = nullptr;

    HWND DialogOwner() const { return List ? List : Window; }

    void Layout();
    void ShowPage();
    void ClearPalette();
    // One message as the window's loop handles it: an accelerator, or else the window's own.
    void Dispatch(MSG& Message);
    void PaintSurface(HDC Dc);
    // A surface point in the surface window's client coordinates, and back.
    int ClientX(int X) const { return X + SurfaceMargin - ScrollX; }
    int ClientY(int Y) const { return Y + SurfaceMargin - ScrollY; }
    int SurfaceX(int X) const { return X - SurfaceMargin + ScrollX; }
    int SurfaceY(int Y) const { return Y - SurfaceMargin + ScrollY; }
    // The two halves are 16 bits wide. SurfaceProc reads them back as signed numbers, so that a
    // point left of or above the client area, as in a drag out of the window, stays negative.
    LPARAM ClientPoint(int X, int Y) const { return MAKELPARAM(ClientX(X), ClientY(Y)); }
    // The scroll bars over the surface and its margin, the window's client area their page; the
    // position is kept where it can be.
    void UpdateScrollBars() {
        // Showing or hiding a bar resizes the client area, which comes back here.
        if (Scrolling)
            return;
        // While this is set, the WM_SIZE that a bar's coming or going causes returns at once
        // instead of starting the work again inside itself.
        Scrolling = true;
        // Twice: one bar's coming or going changes the other's page.
        for (int Round = 0; Round < 2; ++Round)
            for (int Bar : {SB_HORZ, SB_VERT}) {
                RECT Client;
                GetClientRect(Surface, &Client);
                SCROLLINFO Info{};
                Info.cbSize = sizeof(Info);
                Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
                // The range's end is inclusive, hence the - 1. For an extent of 400 and a margin
                // of 10 the range is 0 to 419; with a page of 300 the furthest position is 419 -
                // 300 + 1 = 120. When the page covers the range, the system hides the bar.
                Info.nMax = (Bar == SB_HORZ ? Extent.first : Extent.second) + 2 * SurfaceMargin - 1;
                Info.nPage = static_cast<UINT>(std::max(0L, Bar == SB_HORZ ? Client.right : Client.bottom));
                Info.nPos = Bar == SB_HORZ ? ScrollX : ScrollY;
                SetScrollInfo(Surface, Bar, &Info, TRUE);
            }
        Scrolling = false;
        // The system may have moved the position back into the new range, for example when the
        // window grew, so it is read from the bars and not assumed.
        TakeScrollPosition();
    }
    // Scrolls the surface so that its point (X, Y), as far as the bars go, is at the top left.
    void ScrollTo(int X, int Y) {
        // X and Y may lie outside the range: the system holds them within it, and
        // TakeScrollPosition reads what became of them. The callers therefore do no clamping of
        // their own.
        for (int Bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO Info{};
            Info.cbSize = sizeof(Info);
            Info.fMask = SIF_POS;
            Info.nPos = Bar == SB_HORZ ? X : Y;
            SetScrollInfo(Surface, Bar, &Info, TRUE);
        }
        TakeScrollPosition();
    }
    // The bars' positions as the surface's: what is under the mouse changes with them.
    void TakeScrollPosition() {
        const int X = GetScrollPos(Surface, SB_HORZ), Y = GetScrollPos(Surface, SB_VERT);
        if (X == ScrollX && Y == ScrollY)
            return;
        // The mouse stays where it is in the window while the surface moves under it: after
        // scrolling from 0 to 60, a mouse that was over the surface's point 100 is over 160.
        MouseX += X - ScrollX;
        MouseY += Y - ScrollY;
        // Must be set before TrackTip, which turns the icon's box into client coordinates with the
        // new scroll position.
        ScrollX = X;
        ScrollY = Y;
        if (MouseSeen)
            TrackTip(MouseX, MouseY);
        // No erasing is needed, since PaintSurface fills the client area itself.
        InvalidateRect(Surface, nullptr, FALSE);
    }
    // A scroll bar's request (WM_HSCROLL, WM_VSCROLL).
    void Scrolled(int Bar, int Request) {
        // Works out the position asked for and leaves the limits to ScrollTo. The bar that was not
        // touched keeps its position.
        SCROLLINFO Info{};
        Info.cbSize = sizeof(Info);
        // SIF_ALL includes the track position in full; the scroll message itself carries just 16
        // bits of it.
        Info.fMask = SIF_ALL;
        GetScrollInfo(Surface, Bar, &Info);
        int To = Info.nPos;
        const int Page = static_cast<int>(Info.nPage);
        switch (Request) {
        case SB_LINEUP:
            To -= ScrollLine;
            break;
        case SB_LINEDOWN:
            To += ScrollLine;
            break;
        case SB_PAGEUP:
            To -= Page;
            break;
        case SB_PAGEDOWN:
            To += Page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            To = Info.nTrackPos;
            break;
        case SB_TOP:
            To = Info.nMin;
            break;
        // The range's end lies past the last position the bar can take; the system brings it back
        // to the one where the last page shows.
        case SB_BOTTOM:
            To = Info.nMax;
            break;
        // Other requests, such as the one that ends a scroll, ask for no movement.
        default:
            return;
        }
        if (Bar == SB_HORZ)
            ScrollTo(To, ScrollY);
        else
            ScrollTo(ScrollX, To);
    }
    // Puts the surface tool over the icon box at the surface point (X, Y), or makes it empty when
    // no icon has a tip there, so that the tip control shows the tip only inside the box and asks
    // again for the next one.
    void TrackTip(int X, int Y) {
        MouseSeen = true;
        MouseX = X;
        MouseY = Y;
        // The listener decides what has a tip. It answers with the top left of the icon's box in
        // surface coordinates, or with an empty text where there is none.
        const TSurfaceTip Tip = Listener->SurfaceTipAt(X, Y);
        RECT Box{};
        if (!Tip.Text.empty())
            Box = RECT{ClientX(Tip.X), ClientY(Tip.Y), ClientX(Tip.X) + IconBoxSize,
                       ClientY(Tip.Y) + IconBoxSize};
        // While the mouse moves within one box the tool stays as it is. Without this test each
        // move would send the tip control a mouse that leaves, and the tip would go away under a
        // moving mouse.
        if (EqualRect(&Box, &TipBox))
            return;
        TipBox = Box;
        TTTOOLINFOW Tool{};
        Tool.cbSize = sizeof(Tool);
        Tool.hwnd = Surface;
        Tool.uId = SurfaceTool;
        Tool.rect = Box;
        // The control finds the tool by its window and id together, so both must be those the
        // constructor added it with.
        SendMessageW(Tips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&Tool));
        // The tip control knows the tool, not the box: for it to take the text of another icon
        // (one next to the last, or one moved under the mouse), the mouse leaves the tool first,
        // which takes the tip that showed away.
        MSG Left{Surface, WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1), 0, {}};
        SendMessageW(Tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&Left));
    }
    // The tip control asks for the text as the tip shows: what is under the mouse now.
    void GiveTipText(NMTTDISPINFOW& Info) {
        // The string is kept in the state because the tip control reads it through the pointer
        // after this method has returned; a local one would be gone by then.
        TipText = MouseSeen ? Listener->SurfaceTipAt(MouseX, MouseY).Text : std::u16string();
        Info.lpszText = const_cast<wchar_t*>(W(TipText));
        Info.szText[0] = 0;
        // A null instance says that the pointer is a text and not a resource's number.
        Info.hinst = nullptr;
    }
    // The right and bottom edges together are the corner and give the diagonal arrow, one alone
    // gives the arrow across it. Any other answer of FormEdgesAt leaves the plain arrow.
    TSurfaceCursor CursorAt(int X, int Y) const {
        const int Edges = FormEdgesAt(X, Y, FormWidth, FormHeight);
        return Edges == (feRight | feBottom) ? TSurfaceCursor::scSizeNWSE
               : Edges == feRight            ? TSurfaceCursor::scSizeWE
               : Edges == feBottom           ? TSurfaceCursor::scSizeNS
                                             : TSurfaceCursor::scArrow;
    }
    // Must run before IconBitmaps is filled anew, as the vector holds the sole handles by which
    // these bitmaps can be deleted.
    void ClearIconBitmaps() {
        for (HBITMAP B : IconBitmaps)
            if (B)
                DeleteObject(B);
        IconBitmaps.clear();
    }
};

namespace {

// Handles what the main window is told: menus, palette clicks, the page chosen, size, focus and
// closing. Without a state, as while the destructor destroys the window, messages get the system's
// handling.
LRESULT CALLBACK FrameProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    auto* State = WindowState<TFrame::TState>(Window, Message, LParam);
    if (State) {
        switch (Message) {
        // For a menu or an accelerator LParam is 0, for a control it is the control's window. That
        // test has to come first, because BN_CLICKED is 0 as well and the high word alone would
        // not tell a button from a menu.
        case WM_COMMAND:
            // A menu's entry or an accelerator.
            if (LParam == 0 && (HIWORD(WParam) == 0 || HIWORD(WParam) == 1)) {
                State->Listener->CommandChosen(LOWORD(WParam));
                return 0;
            }
            if (HIWORD(WParam) == BN_CLICKED) {
                // The button's place in Buttons is the number reported. A button that is not the
                // palette's falls through to the system's handling.
                auto It = std::find(State->Buttons.begin(), State->Buttons.end(),
                                    reinterpret_cast<THandle>(LParam));
                if (It != State->Buttons.end()) {
                    State->Listener->PaletteClicked(static_cast<int>(It - State->Buttons.begin()));
                    // The keys go to the form, where Esc takes the drop back, as in the Qt window.
                    SetFocus(State->Surface);
                    return 0;
                }
            }
            break;
        case WM_NOTIFY:
            if (reinterpret_cast<NMHDR*>(LParam)->hwndFrom == State->Tabs &&
                reinterpret_cast<NMHDR*>(LParam)->code == TCN_SELCHANGE) {
                State->ShowPage();
                return 0;
            }
            break;
        // The high word of LParam is set for the window's own system menu, which the listener has
        // no entries in. For the others it can bring the entries up to date before they show.
        case WM_INITMENUPOPUP:
            if (!HIWORD(LParam))
                State->Listener->MenuOpening();
            return 0;
        case WM_ENTERIDLE:
            // A context menu has handled the keys typed into it (and the characters they made): one
            // they left open is closed.
            if (WParam == MSGF_MENU && !State->MenuKeys.empty())
                EndMenu();
            return 0;
        case WM_SIZE:
            State->Layout();
            return 0;
        case WM_SETFOCUS:
            // The keys are the design surface's whenever the window gets the focus back (from a
            // dialog that closed, or when it is activated again).
            SetFocus(State->Surface);
            return 0;
        // The listener may refuse, and then the window simply stays. Closed is set before the
        // window is destroyed: no quit message is posted here, so Run's loop ends by that flag.
        case WM_CLOSE:
            if (!State->Closed && !State->Listener->CloseAsked())
                return 0;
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
    // Data is the main window, given when the subclass was set. The message goes on unchanged, so
    // FrameProc sees the button's own window in LParam.
    if (Message == WM_COMMAND)
        return SendMessageW(reinterpret_cast<HWND>(Data), Message, WParam, LParam);
    return DefSubclassProc(Window, Message, WParam, LParam);
}

// Mouse messages carry Ctrl and Shift in WParam but not Alt, so Alt is read from the thread's key
// state, which THeldKeys can set.
bool AltHeld() {
    return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

// Holds the modifier keys as given, in the thread's key state, while it lives; the state as it was
// comes back afterwards.
class THeldKeys {
public:
    // Sets both the general code and the left key's code for each modifier, as either may be asked
    // for; 0x80 is the bit for a key held down. The rest of the keyboard keeps its state.
    THeldKeys(bool Ctrl, bool Shift, bool Alt) {
        GetKeyboardState(FSaved);
        BYTE Keys[256];
        std::copy(std::begin(FSaved), std::end(FSaved), std::begin(Keys));
        Keys[VK_CONTROL] = Keys[VK_LCONTROL] = Ctrl ? 0x80 : 0;
        Keys[VK_SHIFT] = Keys[VK_LSHIFT] = Shift ? 0x80 : 0;
        Keys[VK_MENU] = Keys[VK_LMENU] = Alt ? 0x80 : 0;
        SetKeyboardState(Keys);
    }
    ~THeldKeys() { SetKeyboardState(FSaved); }
    THeldKeys(const THeldKeys&) = delete;
    THeldKeys& operator=(const THeldKeys&) = delete;

private:
    BYTE FSaved[256];
};

// Keys without a meaning on the surface give no value, and SurfaceProc then leaves them to the
// system.
std::optional<TDesignKey> DesignKeyOf(WPARAM Key) {
    switch (Key) {
    case VK_LEFT:
        return TDesignKey::dkLeft;
    case VK_RIGHT:
        return TDesignKey::dkRight;
    case VK_UP:
        return TDesignKey::dkUp;
    case VK_DOWN:
        return TDesignKey::dkDown;
    case VK_ESCAPE:
        return TDesignKey::dkEscape;
    case VK_DELETE:
        return TDesignKey::dkDelete;
    default:
        return std::nullopt;
    }
}

// Turns the surface window's messages into calls to the listener in surface coordinates. Painting
// is taken first. X and Y are worked out for each message but mean something just where LParam
// holds a client point; the wheel's, for instance, is a screen point and is not used.
LRESULT CALLBACK SurfaceProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    auto* State = WindowState<TFrame::TState>(Window, Message, LParam);
    LRESULT Painted = 0;
    if (State && PaintMessage(Window, Message, WParam, Painted, [State](HDC Dc) { State->PaintSurface(Dc); }))
        return Painted;
    if (State) {
        // The mouse messages' surface point.
        int X = State->SurfaceX(static_cast<short>(LOWORD(LParam)));
        int Y = State->SurfaceY(static_cast<short>(HIWORD(LParam)));
        if (Message == WM_MOUSEMOVE || Message == WM_LBUTTONDOWN || Message == WM_LBUTTONUP ||
            Message == WM_RBUTTONDOWN || Message == WM_RBUTTONUP) {
            // The tip control sees the mouse after the tool is where the mouse is; while the button
            // drags, no tip shows.
            State->TrackTip(X, Y);
            if (Message != WM_MOUSEMOVE || GetCapture() != Window) {
                MSG Relayed{Window, Message, WParam, LParam, 0, {}};
                SendMessageW(State->Tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&Relayed));
            }
        }
        switch (Message) {
        case WM_SIZE:
            State->UpdateScrollBars();
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            State->Scrolled(Message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(WParam));
            return 0;
        case WM_MOUSEWHEEL: {
            // Down and up, with Shift right and left.
            const int Step = -GET_WHEEL_DELTA_WPARAM(WParam) * WheelLines * ScrollLine / WHEEL_DELTA;
            if (GET_KEYSTATE_WPARAM(WParam) & MK_SHIFT)
                State->ScrollTo(State->ScrollX + Step, State->ScrollY);
            else
                State->ScrollTo(State->ScrollX, State->ScrollY + Step);
            return 0;
        }
        case WM_NOTIFY:
            if (auto* Header = reinterpret_cast<NMHDR*>(LParam);
                Header->hwndFrom == State->Tips && Header->code == TTN_GETDISPINFOW) {
                State->GiveTipText(*reinterpret_cast<NMTTDISPINFOW*>(LParam));
                return 0;
            }
            break;
        // With CS_DBLCLKS the second press of a double-click comes as this message instead of
        // WM_LBUTTONDOWN. If the listener has no use for it, it must count as an ordinary press,
        // or quick clicks would get lost.
        case WM_LBUTTONDBLCLK:
            if (State->Listener->SurfaceDoubleClicked(X, Y))
                return 0;
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            SetFocus(Window);
            // The capture keeps the moves and the release coming when the mouse leaves the window.
            // It also marks a drag as ours: moves without it are not reported as drags.
            SetCapture(Window);
            State->Listener->SurfacePressed(X, Y, (WParam & (MK_SHIFT | MK_CONTROL)) != 0, AltHeld());
            return 0;
        case WM_MOUSEMOVE:
            if ((WParam & MK_LBUTTON) && GetCapture() == Window)
                State->Listener->SurfaceDragged(X, Y, AltHeld());
            return 0;
        case WM_LBUTTONUP:
            // The capture is given up before the listener is told, so that a dialog opened in
            // answer to the release gets the mouse.
            if (GetCapture() == Window)
                ReleaseCapture();
            State->Listener->SurfaceReleased(X, Y, AltHeld());
            return 0;
        case WM_RBUTTONDOWN:
            SetFocus(Window);
            State->Listener->ContextMenuAsked(X, Y, false);
            return 0;
        case WM_CONTEXTMENU:
            // The right button's menu opened on its press; the keys' come as key messages.
            return 0;
        // The message tells the part of the window but not the point, so the point is asked of the
        // system. Scroll bars and borders are not HTCLIENT and keep the system's cursor; TRUE says
        // that the cursor has been set.
        case WM_SETCURSOR:
            // Over the form's border, the cursor says that it can be grabbed to resize the form.
            if (LOWORD(LParam) == HTCLIENT) {
                POINT At;
                GetCursorPos(&At);
                ScreenToClient(Window, &At);
                const TSurfaceCursor Cursor = State->CursorAt(State->SurfaceX(At.x), State->SurfaceY(At.y));
                const auto Shape = Cursor == TSurfaceCursor::scSizeWE     ? IDC_SIZEWE
                                   : Cursor == TSurfaceCursor::scSizeNS   ? IDC_SIZENS
                                   : Cursor == TSurfaceCursor::scSizeNWSE ? IDC_SIZENWSE
                                                                          : IDC_ARROW;
                SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(Shape)));
                return TRUE;
            }
            break;
        // Says that the surface handles the keys itself, so that a dialog style message loop would
        // not take the arrows or Esc for moving the focus.
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;
        // The system sends F10 as a system key. Returning 0 for Shift+F10 keeps it from going on
        // to activate the menu bar.
        case WM_SYSKEYDOWN:
            if (WParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)) {
                State->Listener->ContextMenuAsked(0, 0, true);
                return 0;
            }
            break;
        case WM_KEYDOWN:
            // A key has no mouse point, so 0, 0 is passed and the flag says that the keyboard
            // asked.
            if (WParam == VK_APPS || (WParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000))) {
                State->Listener->ContextMenuAsked(0, 0, true);
                return 0;
            }
            if (std::optional<TDesignKey> Key = DesignKeyOf(WParam)) {
                State->Listener->DesignKeyPressed(*Key, (GetKeyState(VK_SHIFT) & 0x8000) != 0,
                                                  (GetKeyState(VK_CONTROL) & 0x8000) != 0);
                return 0;
            }
            break;
        default:
            break;
        }
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
}

// The list dialog: its window's data is the dialog's state.
struct TListDialog {
    // Lives in ShowList for as long as the dialog shows. The three function pointers refer to
    // ShowList's arguments, and Done is how ListProc tells its loop to end.
    HWND Window = nullptr;
    HWND List = nullptr;
    HWND Remove = nullptr;
    const std::function<std::vector<std::u16string>()>* Items = nullptr;
    const std::function<bool(int)>* CanRemove = nullptr;
    const std::function<void(int)>* DoRemove = nullptr;
    bool Done = false;

    // Reads the items anew and selects the first. Setting the selection by message sends no
    // LBN_SELCHANGE, so Selected is called by hand. For an empty list there is no selection, the
    // row reads as -1 and the Remove button is disabled.
    void Fill() {
        SendMessageW(List, LB_RESETCONTENT, 0, 0);
        for (const std::u16string& Item : (*Items)())
            SendMessageW(List, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(Item)));
        SendMessageW(List, LB_SETCURSEL, 0, 0);
        Selected();
    }
    void Selected() {
        int Row = static_cast<int>(SendMessageW(List, LB_GETCURSEL, 0, 0));
        EnableWindow(Remove, Row >= 0 && (*CanRemove)(Row));
    }
};

LRESULT CALLBACK ListProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    auto* Dialog = WindowState<TListDialog>(Window, Message, LParam);
    if (Dialog) {
        switch (Message) {
        case WM_COMMAND:
            if (LOWORD(WParam) == ListBoxId && HIWORD(WParam) == LBN_SELCHANGE) {
                Dialog->Selected();
                return 0;
            }
            if (LOWORD(WParam) == RemoveId && HIWORD(WParam) == BN_CLICKED) {
                // The row is checked once more before removing. The list is then filled from Items
                // instead of dropping one line, since a removal may change more than its own row.
                int Row = static_cast<int>(SendMessageW(Dialog->List, LB_GETCURSEL, 0, 0));
                if (Row >= 0 && (*Dialog->CanRemove)(Row)) {
                    (*Dialog->DoRemove)(Row);
                    Dialog->Fill();
                }
                return 0;
            }
            // Comes from the Close button and from Esc, which IsDialogMessageW turns into
            // IDCANCEL. The window is not destroyed here: ShowList does that after it has enabled
            // the main window again.
            if (LOWORD(WParam) == IDCANCEL) {
                Dialog->Done = true;
                return 0;
            }
            break;
        case WM_CLOSE:
            Dialog->Done = true;
            return 0;
        default:
            break;
        }
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
}

// A class can be registered under its name just once in a process, while several frames may be
// made, so later calls return at once.
void RegisterClasses() {
    static bool Done = false;
    if (Done)
        return;
    INITCOMMONCONTROLSEX Controls{sizeof(Controls), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&Controls);
    // A system colour's number plus one stands for its brush. The surface gets no brush, because
    // it paints its client area itself and erasing first would flicker.
    RegisterWindowClass(L"CrDesignHostMain", FrameProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // The surface tells a double-click (a component's editor) from two clicks.
    RegisterWindowClass(L"CrDesignSurface", SurfaceProc, nullptr, CS_DBLCLKS);
    RegisterWindowClass(L"CrDesignHostList", ListProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    Done = true;
}

} // namespace

// Places the tab control, the side pane if there is one, and the surface. In a client area of 900
// with a side pane of 250, the surface starts at 4 + 250 + 4 = 258 and is 900 - 258 - 4 = 638
// wide.
void TFrame::TState::Layout() {
    RECT Client;
    GetClientRect(Window, &Client);
    // The status bar puts itself at the bottom when it gets this message, so its height is read
    // after it.
    SendMessageW(Status, WM_SIZE, 0, 0);
    RECT Bar;
    GetWindowRect(Status, &Bar);
    int StatusHeight = Bar.bottom - Bar.top;
    MoveWindow(Tabs, 4, PaletteTop, Client.right - 8, PaletteHeight, TRUE);
    int Top = PaletteTop + PaletteHeight + 4;
    // In a very small window the sum goes below zero; a negative height must not reach MoveWindow.
    int Height = std::max(0, static_cast<int>(Client.bottom) - Top - StatusHeight - 4);
    // The side pane (the inspector) at the left of the design surface, as in the IDE.
    int Left = 4;
    if (SidePane) {
        MoveWindow(SidePane, Left, Top, SidePaneWidth, Height, TRUE);
        Left += SidePaneWidth + 4;
    }
    MoveWindow(Surface, Left, Top, std::max(0, static_cast<int>(Client.right) - Left - 4), Height, TRUE);
}

// Paints back to front: workspace, form, grid dots, icons with captions, selection band and last
// the form's handles, so that what comes later covers what came before.
void TFrame::TState::PaintSurface(HDC Dc) {
    RECT Client;
    GetClientRect(Surface, &Client);
    // Drawn off screen first, so that a repaint does not flicker.
    HDC Memory = CreateCompatibleDC(Dc);
    // At least one pixel each way, so that there is a bitmap to select even when the client area
    // is empty.
    HBITMAP Back = CreateCompatibleBitmap(Dc, std::max(1L, Client.right), std::max(1L, Client.bottom));
    HGDIOBJ OldBack = SelectObject(Memory, Back);
    FillRect(Memory, &Client, GetSysColorBrush(COLOR_APPWORKSPACE));
    RECT Form{ClientX(0), ClientY(0), ClientX(FormWidth), ClientY(FormHeight)};
    FillRect(Memory, &Form, GetSysColorBrush(COLOR_BTNFACE));
    COLORREF Dot = RGB(0, 0, 0);
    for (int Y = 0; Y < FormHeight; Y += 8)
        for (int X = 0; X < FormWidth; X += 8)
            SetPixel(Memory, Form.left + X, Form.top + Y, Dot);
    HGDIOBJ OldFont = SelectObject(Memory, Font);
    SetBkMode(Memory, TRANSPARENT);
    HDC Source = CreateCompatibleDC(Dc);
    // Counted before the drawing, since the first icon's handles already need to know whether
    // others are selected.
    const auto SelectedIcons =
        std::count_if(Icons.begin(), Icons.end(), [](const TIcon& I) { return I.Selected; });
    for (size_t I = 0; I < Icons.size(); ++I) {
        const TIcon& Icon = Icons[I];
        RECT Box{Form.left + Icon.X, Form.top + Icon.Y, Form.left + Icon.X + IconBoxSize,
                 Form.top + Icon.Y + IconBoxSize};
        FillRect(Memory, &Box, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(Memory, &Box, EDGE_RAISED, BF_RECT);
        BITMAP Size{};
        // The size is asked of the bitmap itself so that the picture can be centred in the box. An
        // icon without a bitmap shows the bare box.
        if (I < IconBitmaps.size() && IconBitmaps[I] && GetObjectW(IconBitmaps[I], sizeof(Size), &Size)) {
            HGDIOBJ Old = SelectObject(Source, IconBitmaps[I]);
            BitBlt(Memory, Box.left + (IconBoxSize - Size.bmWidth) / 2,
                   Box.top + (IconBoxSize - Size.bmHeight) / 2, Size.bmWidth, Size.bmHeight, Source, 0, 0,
                   SRCCOPY);
            SelectObject(Source, Old);
        }
        // The caption is IconWidth wide and centred under the box. With a box of 28 and a width of
        // 80, for example, it would run from X - 26 to X + 54. A longer name is cut with an
        // ellipsis.
        RECT Caption{Form.left + Icon.X - (IconWidth - IconBoxSize) / 2, Box.bottom + 2,
                     Form.left + Icon.X + (IconWidth + IconBoxSize) / 2, Form.top + Icon.Y + IconHeight};
        SetTextColor(Memory, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(Memory, W(Icon.Name), -1, &Caption,
                  DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        if (Icon.Selected) {
            // The designer's grab handles at the box's corners: black for the one selected
            // component, grey for each of several, as the Qt window draws them.
            HBRUSH Handle =
                static_cast<HBRUSH>(GetStockObject(SelectedIcons == 1 ? BLACK_BRUSH : GRAY_BRUSH));
            for (POINT P : {POINT{Box.left, Box.top}, POINT{Box.right, Box.top}, POINT{Box.left, Box.bottom},
                            POINT{Box.right, Box.bottom}}) {
                // A square of 5 pixels around the corner, from 3 before it to 1 after it, as a
                // rectangle's right and bottom are not filled.
                RECT R{P.x - 3, P.y - 3, P.x + 2, P.y + 2};
                FillRect(Memory, &R, Handle);
            }
        }
    }
    DeleteDC(Source);
    if (BandShown) {
        RECT Frame = Band;
        OffsetRect(&Frame, ClientX(0), ClientY(0));
        DrawFocusRect(Memory, &Frame);
    }
    if (FormSelected)
        for (auto [X, Y] : FormHandles(FormWidth, FormHeight)) {
            // FormHandles gives each handle's top left corner relative to the form.
            RECT Handle{Form.left + X, Form.top + Y, Form.left + X + FormHandleSize,
                        Form.top + Y + FormHandleSize};
            FillRect(Memory, &Handle, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        }
    SelectObject(Memory, OldFont);
    BitBlt(Dc, 0, 0, Client.right, Client.bottom, Memory, 0, 0, SRCCOPY);
    // An object selected into a device context cannot be deleted, so the old bitmap goes back
    // before the off-screen one is deleted, as the font did above.
    SelectObject(Memory, OldBack);
    DeleteObject(Back);
    DeleteDC(Memory);
}

// Builds the windows hidden; Show makes them visible. The order matters: the tip control and the
// children need the main window, the surface's tool needs the surface, and SetPalette needs the
// tabs, the tips and the font.
TFrame::TFrame(TFrameListener& Listener, const std::u16string& Title,
               const std::vector<TPalettePage>& Palette)
    : FState(new TState) {
    RegisterClasses();
    FState->Listener = &Listener;
    HINSTANCE Instance = GetModuleHandleW(nullptr);
    FState->Font = MakeWindowFont();
    // The client area is 900 x 560, as the Qt window's.
    RECT Outer{0, 0, 900, 560};
    // FALSE because there is no menu yet; SetMenus makes the window taller when it adds one.
    AdjustWindowRectEx(&Outer, FrameStyle, FALSE, 0);
    FState->Window = CreateWindowExW(0, L"CrDesignHostMain", W(Title), FrameStyle, CW_USEDEFAULT,
                                     CW_USEDEFAULT, Outer.right - Outer.left, Outer.bottom - Outer.top,
                                     nullptr, nullptr, Instance, FState);
    FState->Tabs =
        CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                        0, 0, 0, FState->Window, nullptr, Instance, nullptr);
    SendMessageW(FState->Tabs, WM_SETFONT, reinterpret_cast<WPARAM>(FState->Font), FALSE);
    SetWindowSubclass(FState->Tabs, TabProc, TabSubclass, reinterpret_cast<DWORD_PTR>(FState->Window));
    FState->Tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FState->Window,
                                   nullptr, Instance, nullptr);
    FState->Surface = CreateWindowExW(WS_EX_CLIENTEDGE, L"CrDesignSurface", L"",
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL, 0, 0, 0,
                                      0, FState->Window, nullptr, Instance, FState);
    FState->Status = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0,
                                     0, 0, FState->Window, nullptr, Instance, nullptr);
    SendMessageW(FState->Status, WM_SETFONT, reinterpret_cast<WPARAM>(FState->Font), FALSE);
    // One part across the whole bar.
    int Parts[] = {-1};
    SendMessageW(FState->Status, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(Parts));
    // Has neither a flag to watch the mouse nor a rectangle yet: SurfaceProc relays the mouse
    // messages and TrackTip sets the rectangle. The callback text makes the control ask the
    // surface with TTN_GETDISPINFOW.
    TTTOOLINFOW Tool{};
    Tool.cbSize = sizeof(Tool);
    Tool.hwnd = FState->Surface;
    Tool.uId = SurfaceTool;
    Tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(FState->Tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
    SetPalette(Palette);
    // The children were created without a size; this gives them their places.
    FState->Layout();
}

// Takes each button's tool out while its window still exists, since the window is the tool's id,
// then destroys the button and after it the bitmap it showed. The vectors are cleared together to
// stay in step.
void TFrame::TState::ClearPalette() {
    for (size_t I = 0; I < Buttons.size(); ++I) {
        TTTOOLINFOW Tool{};
        Tool.cbSize = sizeof(Tool);
        Tool.hwnd = Tabs;
        Tool.uId = reinterpret_cast<UINT_PTR>(Buttons[I]);
        SendMessageW(Tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
        DestroyWindow(static_cast<HWND>(Buttons[I]));
        if (Bitmaps[I])
            DeleteObject(Bitmaps[I]);
    }
    Buttons.clear();
    Bitmaps.clear();
    ButtonPage.clear();
    TipTexts.clear();
    SendMessageW(Tabs, TCM_DELETEALLITEMS, 0, 0);
}

// Replaces the palette as a whole and shows its first page. Indices a caller kept from the former
// palette no longer hold.
void TFrame::SetPalette(const std::vector<TPalettePage>& Palette) {
    FState->ClearPalette();
    HINSTANCE Instance = GetModuleHandleW(nullptr);
    // The tool tips keep pointers to their texts, which therefore stay where they are.
    FState->TipTexts.reserve([&] {
        size_t Count = 0;
        for (const TPalettePage& Page : Palette)
            Count += Page.Entries.size();
        return Count;
    }());
    for (size_t P = 0; P < Palette.size(); ++P) {
        TCITEMW Item{};
        Item.mask = TCIF_TEXT;
        std::u16string PageText = Palette[P].Name;
        Item.pszText = const_cast<wchar_t*>(W(PageText));
        SendMessageW(FState->Tabs, TCM_INSERTITEMW, P, reinterpret_cast<LPARAM>(&Item));
        // Buttons of a page stand at 6, 40, 74 and so on, 32 wide with a gap of 2. Pages share the
        // same places, as the buttons of one page show at a time.
        int X = 6;
        for (const TPaletteEntry& Entry : Palette[P].Entries) {
            HBITMAP Bitmap = MakeBitmap(Entry.Bitmap);
            // Created without WS_VISIBLE, because ShowPage decides what shows. The caption is
            // given even to a button with a bitmap, so that its text can still be read from the
            // window. Such a button toggles itself when clicked; SetPaletteDown sets the states
            // wanted.
            DWORD Style = WS_CHILD | BS_AUTOCHECKBOX | BS_PUSHLIKE | (Bitmap ? BS_BITMAP : 0);
            HWND Button = CreateWindowExW(0, L"BUTTON", W(Entry.Caption), Style, X, 28, ButtonSize,
                                          ButtonSize, FState->Tabs, nullptr, Instance, nullptr);
            SendMessageW(Button, WM_SETFONT, reinterpret_cast<WPARAM>(FState->Font), FALSE);
            if (Bitmap)
                SendMessageW(Button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(Bitmap));
            FState->TipTexts.push_back(Entry.Tip);
            TTTOOLINFOW Tool{};
            Tool.cbSize = sizeof(Tool);
            // Here the tool is the button's window, and the tip control watches its mouse messages
            // itself, unlike the surface's tool, which is fed by SurfaceProc.
            Tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            Tool.hwnd = FState->Tabs;
            Tool.uId = reinterpret_cast<UINT_PTR>(Button);
            Tool.lpszText = const_cast<wchar_t*>(W(FState->TipTexts.back()));
            SendMessageW(FState->Tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&Tool));
            FState->Buttons.push_back(Button);
            FState->Bitmaps.push_back(Bitmap);
            FState->ButtonPage.push_back(static_cast<int>(P));
            X += ButtonSize + 2;
        }
    }
    // Selecting a tab by message sends no TCN_SELCHANGE, so the page is shown by hand.
    SendMessageW(FState->Tabs, TCM_SETCURSEL, 0, 0);
    FState->ShowPage();
}

// With no tab at all the current page is -1, which matches no button. SW_SHOWNA shows a button
// without activating anything.
void TFrame::TState::ShowPage() {
    int Page = static_cast<int>(SendMessageW(Tabs, TCM_GETCURSEL, 0, 0));
    for (size_t I = 0; I < Buttons.size(); ++I)
        ShowWindow(static_cast<HWND>(Buttons[I]), ButtonPage[I] == Page ? SW_SHOWNA : SW_HIDE);
}

// Takes the state from both windows first, so that the messages sent while they are destroyed do
// not reach the listener. Bitmaps and font go after the windows that used them. The window may be
// gone already when a person closed it.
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
    if (FState->Keys)
        DestroyAcceleratorTable(FState->Keys);
    delete FState;
}

// Presses the button Index and releases the others; an index that matches none, such as -1,
// releases them all. Setting a check by message is no click, so the listener is not called back.
void TFrame::SetPaletteDown(int Index) {
    for (size_t I = 0; I < FState->Buttons.size(); ++I)
        SendMessageW(static_cast<HWND>(FState->Buttons[I]), BM_SETCHECK,
                     static_cast<int>(I) == Index ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Replaces what the surface shows. The pictures are turned into bitmaps during the call, so the
// caller's pictures need not outlive it.
void TFrame::SetSurface(int Width, int Height, std::vector<TIcon> Icons, bool FormSelected) {
    FState->FormWidth = Width;
    FState->FormHeight = Height;
    FState->FormSelected = FormSelected;
    FState->ClearIconBitmaps();
    FState->Icons = std::move(Icons);
    for (TIcon& Icon : FState->Icons) {
        FState->IconBitmaps.push_back(Icon.Bitmap ? MakeBitmap(*Icon.Bitmap) : nullptr);
        // Cleared so that the kept icon holds no pointer into the caller's data. What ShownIcon
        // and ShownIcons give therefore has no picture.
        Icon.Bitmap = nullptr;
    }
    // Starts from the form and grows with each icon, so that one placed outside the form can still
    // be scrolled to. The scroll bars are set before the tip is tracked, as they may move the
    // surface.
    FState->Extent = {Width, Height};
    for (const TIcon& Icon : FState->Icons)
        FState->Extent = HoldIcon(FState->Extent, Icon.X, Icon.Y);
    FState->UpdateScrollBars();
    // A component dropped, moved or deleted under a mouse that stays where it is changes the tip's
    // box.
    if (FState->MouseSeen)
        FState->TrackTip(FState->MouseX, FState->MouseY);
    InvalidateRect(FState->Surface, nullptr, FALSE);
}

// Takes any two opposite corners. From (10, 20) to (4, 8) the band becomes 4, 8, 11, 21, the last
// two being one past the corner.
void TFrame::SetBand(bool Shown, int X1, int Y1, int X2, int Y2) {
    FState->BandShown = Shown;
    // The frame holds both corners.
    FState->Band = RECT{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2) + 1, std::max(Y1, Y2) + 1};
    InvalidateRect(FState->Surface, nullptr, FALSE);
}

// Places the pane but does not own or create it. A null pane gives its room back to the surface.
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

// Goes the way of the window's close button: the listener is asked and may refuse, in which case
// the window is still there on return.
void TFrame::AskToClose() {
    SendMessageW(FState->Window, WM_CLOSE, 0, 0);
}

void TFrame::Show() {
    ShowWindow(FState->Window, SW_SHOWNORMAL);
    UpdateWindow(FState->Window);
    SetFocus(FState->Surface);
}

// Accelerators apply just to the main window and what lies inside it. Messages of other windows,
// such as a dialog's, are passed on untouched.
void TFrame::TState::Dispatch(MSG& Message) {
    // The menus' keys are the edit boxes' own keys (Ctrl+C, Ctrl+Z) while one has the focus.
    if (Keys && (Message.hwnd == Window || IsChild(Window, Message.hwnd)) && !IsEditBox(Message.hwnd) &&
        TranslateAcceleratorW(Window, Keys, &Message))
        return;
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
}

// Ends after the message that set Closed has been handled, and also on a quit message or an error
// of GetMessageW.
void TFrame::Run() {
    MSG Message;
    while (!FState->Closed && GetMessageW(&Message, nullptr, 0, 0) > 0)
        FState->Dispatch(Message);
}

void TFrame::Close() {
    // Closed without asking the listener.
    FState->Closed = true;
    if (Exists())
        SendMessageW(FState->Window, WM_CLOSE, 0, 0);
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

// Gives the first icon of that name, or null. The pointer leads into the state's own vector and is
// good until the next SetSurface.
const TIcon* TFrame::ShownIcon(const std::u16string& Name) const {
    for (const TIcon& Icon : FState->Icons)
        if (Icon.Name == Name)
            return &Icon;
    return nullptr;
}

// Reads the text from the tip control, with the tool named as SetPalette added it: the tab control
// and the button's window. An index out of range throws, as in the other methods that use at().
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

std::pair<int, int> TFrame::SurfaceExtent() const {
    return FState->Extent;
}

std::pair<int, int> TFrame::ScrollPosition() const {
    return {FState->ScrollX, FState->ScrollY};
}

std::pair<int, int> TFrame::SurfaceToClient(int X, int Y) const {
    return {FState->ClientX(X), FState->ClientY(Y)};
}

// Positive notches scroll down, or right with Shift, so the sign is turned for the message: 2
// notches become a delta of -240 and move the surface 120 pixels, if the range allows.
void TFrame::WheelOnSurface(int Notches, bool Shift) {
    SendMessageW(FState->Surface, WM_MOUSEWHEEL, MAKEWPARAM(Shift ? MK_SHIFT : 0, -Notches * WHEEL_DELTA), 0);
}

void TFrame::ScrollBarRequest(bool Horizontal, int Request) {
    SendMessageW(FState->Surface, Horizontal ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(Request, 0), 0);
}

// Sent without a button, so the tip is tracked and the message relayed, but no drag is reported.
void TFrame::HoverOnSurface(int X, int Y) {
    SendMessageW(FState->Surface, WM_MOUSEMOVE, 0, FState->ClientPoint(X, Y));
}

// Puts together what a person would see: the box comes from the tool's rectangle in the control,
// the text from the surface's answer to the control's own question. Needs a hover first, as
// without one the text is empty.
TSurfaceTip TFrame::SurfaceToolTip() {
    TTTOOLINFOW Tool{};
    Tool.cbSize = sizeof(Tool);
    Tool.hwnd = FState->Surface;
    Tool.uId = SurfaceTool;
    SendMessageW(FState->Tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&Tool));
    // Asked as the tip control asks when it shows the tip.
    NMTTDISPINFOW Info{};
    Info.hdr.hwndFrom = FState->Tips;
    Info.hdr.idFrom = SurfaceTool;
    Info.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(FState->Surface, WM_NOTIFY, SurfaceTool, reinterpret_cast<LPARAM>(&Info));
    TSurfaceTip Tip;
    if (Info.lpszText)
        Tip.Text = FromW(Info.lpszText, static_cast<int>(wcslen(Info.lpszText)));
    if (!IsRectEmpty(&Tool.rect)) {
        Tip.X = FState->SurfaceX(Tool.rect.left);
        Tip.Y = FState->SurfaceY(Tool.rect.top);
    }
    return Tip;
}

// SB_GETTEXTW is told no buffer size, so a status text has to stay below 512 characters to be read
// here.
std::u16string TFrame::StatusText() const {
    wchar_t Buffer[512] = {};
    SendMessageW(FState->Status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(Buffer));
    return FromW(Buffer, static_cast<int>(wcslen(Buffer)));
}

std::u16string TFrame::WindowTitle() const {
    wchar_t Buffer[512] = {};
    int Length = GetWindowTextW(FState->Window, Buffer, 512);
    return FromW(Buffer, Length);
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

// A button made without a bitmap has no image to give, so the answer is 0.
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

// Takes the path of a real click: the button notifies the tab control, TabProc passes it on and
// FrameProc calls the listener, before this method returns.
void TFrame::ClickPaletteButton(int Index) {
    SendMessageW(static_cast<HWND>(FState->Buttons.at(static_cast<size_t>(Index))), BM_CLICK, 0, 0);
}

// A press and release in one place. Alt has to be held in the key state, since the message cannot
// carry it, and stays held until both messages are handled.
void TFrame::PressOnSurface(int X, int Y, bool Alt) {
    THeldKeys Held(false, false, Alt);
    LPARAM At = FState->ClientPoint(X, Y);
    SendMessageW(FState->Surface, WM_LBUTTONDOWN, MK_LBUTTON, At);
    SendMessageW(FState->Surface, WM_LBUTTONUP, 0, At);
}

// The four messages the system sends for a double-click, so the listener sees an ordinary press
// and release before SurfaceDoubleClicked.
void TFrame::DoubleClickOnSurface(int X, int Y) {
    LPARAM At = FState->ClientPoint(X, Y);
    SendMessageW(FState->Surface, WM_LBUTTONDOWN, MK_LBUTTON, At);
    SendMessageW(FState->Surface, WM_LBUTTONUP, 0, At);
    SendMessageW(FState->Surface, WM_LBUTTONDBLCLK, MK_LBUTTON, At);
    SendMessageW(FState->Surface, WM_LBUTTONUP, 0, At);
}

// Shift goes into WParam too, because SurfaceProc reads it there for a press. Each point is
// converted as it is sent, so that a scroll made by the listener in between is taken into account.
void TFrame::DragOnSurface(int FromX, int FromY, int ToX, int ToY, bool Alt, bool Shift) {
    THeldKeys Held(false, Shift, Alt);
    const WPARAM Buttons = MK_LBUTTON | (Shift ? MK_SHIFT : 0);
    SendMessageW(FState->Surface, WM_LBUTTONDOWN, Buttons, FState->ClientPoint(FromX, FromY));
    SendMessageW(FState->Surface, WM_MOUSEMOVE, Buttons, FState->ClientPoint(ToX, ToY));
    SendMessageW(FState->Surface, WM_LBUTTONUP, 0, FState->ClientPoint(ToX, ToY));
}

void TFrame::PressDeleteKey() {
    SendMessageW(FState->Surface, WM_KEYDOWN, VK_DELETE, 0);
}

bool TFrame::Exists() const {
    return FState->Window && IsWindow(FState->Window);
}

// Puts in a new menu bar and new accelerators in place of the old ones. The client area is
// measured before the bar goes in, and the window is then made taller by the bar's height.
void TFrame::SetMenus(const std::vector<TMenu>& Menus, const std::vector<TAccelerator>& Keys) {
    HMENU Bar = CreateMenu();
    for (const TMenu& M : Menus)
        AppendMenuW(Bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(MakeMenu(M.Entries, true)),
                    W(M.Text));
    // The client area keeps its size under the menu bar.
    RECT Client;
    GetClientRect(FState->Window, &Client);
    HMENU Old = FState->MenuBar;
    // The new bar replaces the old one before that is destroyed, as a menu must not be destroyed
    // while the window still uses it. Its drop-down menus go with it.
    SetMenu(FState->Window, Bar);
    FState->MenuBar = Bar;
    if (Old)
        DestroyMenu(Old);
    RECT Outer = Client;
    AdjustWindowRectEx(&Outer, FrameStyle, TRUE, 0);
    SetWindowPos(FState->Window, nullptr, 0, 0, Outer.right - Outer.left, Outer.bottom - Outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<ACCEL> Table;
    // Keys are combinations with Ctrl, with or without Shift. Letter serves as the virtual key
    // code, so it has to be a capital letter or a digit.
    for (const TAccelerator& K : Keys)
        Table.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | FCONTROL | (K.Shift ? FSHIFT : 0)),
                              static_cast<WORD>(K.Letter), static_cast<WORD>(K.Id)});
    if (FState->Keys)
        DestroyAcceleratorTable(FState->Keys);
    // A table needs at least one entry, so an empty list is kept as null, and Dispatch then skips
    // the translation.
    FState->Keys =
        Table.empty() ? nullptr : CreateAcceleratorTableW(Table.data(), static_cast<int>(Table.size()));
}

void TFrame::SetMenuEntry(int Id, const std::u16string& Text, bool Enabled) {
    if (!FState->MenuBar)
        return;
    MENUITEMINFOW Item{};
    Item.cbSize = sizeof(Item);
    Item.fMask = MIIM_STRING | MIIM_STATE;
    std::u16string Copy = Text;
    Item.dwTypeData = const_cast<wchar_t*>(W(Copy));
    Item.fState = Enabled ? MFS_ENABLED : MFS_GRAYED;
    // FALSE looks the entry up by its id and not its position, which finds it inside the bar's
    // drop-down menus as well.
    SetMenuItemInfoW(FState->MenuBar, static_cast<UINT>(Id), FALSE, &Item);
}

namespace {

// A key press as the system queues it for the thread; a menu being tracked takes it, whichever of
// the thread's windows it is posted to.
void PostKey(HWND Window, UINT Key) {
    // The low word of LParam is the repeat count, 1, and the bits from 16 up hold the key's scan
    // code.
    PostMessageW(Window, WM_KEYDOWN, Key,
                 1 | (static_cast<LPARAM>(MapVirtualKeyW(Key, MAPVK_VK_TO_VSC)) << 16));
}

} // namespace

// Shows the entries at a surface point and returns the id chosen, or 0 for none. It returns after
// the menu has closed and sends no command itself, so the caller acts on the id.
int TFrame::PopupMenu(const std::vector<TMenuEntry>& Entries, int X, int Y, bool FromKeyboard) {
    HMENU Menu = MakeMenu(Entries, true);
    int Chosen = 0;
    if (FState->PopupChooser) {
        // The entries as the menu holds them; a disabled one cannot be chosen.
        const std::vector<TMenuEntry> Held = ReadMenu(Menu);
        Chosen = FState->PopupChooser(Held);
        auto It = std::find_if(Held.begin(), Held.end(), [&](const TMenuEntry& E) { return E.Id == Chosen; });
        // An id the menu does not hold, or a disabled entry's, counts as no choice, as a person
        // could not make it either.
        if (Chosen == 0 || It == Held.end() || !It->Enabled)
            Chosen = 0;
    } else {
        POINT At{FState->ClientX(X), FState->ClientY(Y)};
        ClientToScreen(FState->Surface, &At);
        // A menu opened by a key starts with its first entry active, so that Return takes it, as the
        // system's menus do when a key opens them; Home makes it active in the menu's own loop.
        if (FromKeyboard)
            PostKey(FState->Window, VK_HOME);
        // Posted before the menu opens, because the call below runs its own message loop until the
        // menu closes; the keys wait in the queue and that loop takes them.
        for (char Key : FState->MenuKeys)
            PostKey(FState->Window, static_cast<unsigned char>(Key));
        Chosen = static_cast<int>(TrackPopupMenuEx(Menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                                                   At.x, At.y, FState->Window, nullptr));
    }
    DestroyMenu(Menu);
    return Chosen;
}

namespace {

// The watcher of the message box being shown, and the hook that gives it the box's window.
const std::function<void(THandle)>* ShownBoxWatcher = nullptr;
// These are globals because a hook procedure gets no data of its own. They serve one box at a time
// and are null between boxes.
HHOOK ShownBoxHook = nullptr;

// Runs as a window of this thread is about to be activated and looks for the class that message
// boxes have as dialogs. The activation itself is left to go on.
LRESULT CALLBACK BoxHookProc(int Code, WPARAM WParam, LPARAM LParam) {
    if (Code == HCBT_ACTIVATE && ShownBoxWatcher) {
        wchar_t Class[16] = {};
        GetClassNameW(reinterpret_cast<HWND>(WParam), Class, 16);
        if (lstrcmpW(Class, L"#32770") == 0) {
            // The watcher is taken out before it is called, so that it runs once for a box even if
            // the box is activated again meanwhile.
            const auto* Watcher = std::exchange(ShownBoxWatcher, nullptr);
            (*Watcher)(reinterpret_cast<HWND>(WParam));
        }
    }
    return CallNextHookEx(ShownBoxHook, Code, WParam, LParam);
}

} // namespace

// Blocks until the box is answered. A yes or no question starts on No, so that a hasty Return does
// not agree. The hook is set just when there is a watcher and removed as soon as the box is
// closed.
TBoxAnswer TFrame::ShowBox(const std::u16string& Text, TBoxKind Kind) {
    UINT Style = Kind == TBoxKind::bkError   ? MB_OK | MB_ICONSTOP
                 : Kind == TBoxKind::bkYesNo ? MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2
                                             : MB_YESNOCANCEL | MB_ICONQUESTION;
    if (FState->BoxWatcher) {
        ShownBoxWatcher = &FState->BoxWatcher;
        ShownBoxHook = SetWindowsHookExW(WH_CBT, BoxHookProc, nullptr, GetCurrentThreadId());
    }
    const int Answer = MessageBoxW(FState->DialogOwner(), W(Text), L"designhost", Style);
    if (ShownBoxHook)
        UnhookWindowsHookEx(ShownBoxHook);
    ShownBoxHook = nullptr;
    ShownBoxWatcher = nullptr;
    switch (Answer) {
    case IDYES:
        return TBoxAnswer::baYes;
    case IDNO:
        return TBoxAnswer::baNo;
    case IDCANCEL:
        return TBoxAnswer::baCancel;
    default:
        return TBoxAnswer::baOk;
    }
}

// Returns the full name chosen, or an empty string when the dialog is cancelled. Saving asks
// before overwriting; opening accepts just a file that exists.
std::u16string TFrame::ChooseFile(bool Saving, const std::u16string& Title,
                                  const std::vector<TFileFilter>& Filters, const std::u16string& Folder) {
    // "NAME\0PATTERN\0...\0\0"
    std::u16string FilterText;
    // The nulls are added as single characters, since a string literal would end at them. One
    // filter gives "Text\0*.txt\0", and one more null closes the list.
    for (const TFileFilter& F : Filters)
        FilterText += F.Name + u'\0' + F.Pattern + u'\0';
    FilterText += u'\0';
    // The first filter's extension is added to a name typed without one.
    std::u16string Extension;
    // Takes the extension just from a simple pattern: "*.txt" gives "txt", while "*.txt;*.log" and
    // "*.*" have a further sign after the first two characters and give none.
    if (!Filters.empty() && Filters[0].Pattern.rfind(u"*.", 0) == 0 &&
        Filters[0].Pattern.find_first_of(u"*;?", 2) == std::u16string::npos)
        Extension = Filters[0].Pattern.substr(2);
    // Zeroed, because the dialog also reads its starting name from here; an empty one leaves the
    // name field blank.
    std::vector<wchar_t> Name(4096, L'\0');
    OPENFILENAMEW Dialog{};
    Dialog.lStructSize = sizeof(Dialog);
    Dialog.hwndOwner = FState->DialogOwner();
    Dialog.lpstrFilter = W(FilterText);
    Dialog.nFilterIndex = 1;
    Dialog.lpstrFile = Name.data();
    Dialog.nMaxFile = static_cast<DWORD>(Name.size());
    Dialog.lpstrTitle = W(Title);
    Dialog.lpstrInitialDir = Folder.empty() ? nullptr : W(Folder);
    Dialog.lpstrDefExt = Extension.empty() ? nullptr : W(Extension);
    Dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
                   (Saving ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    BOOL Chosen = Saving ? GetSaveFileNameW(&Dialog) : GetOpenFileNameW(&Dialog);
    SetFocus(FState->Surface);
    return Chosen ? FromW(Name.data(), static_cast<int>(wcslen(Name.data()))) : std::u16string();
}

// Shows a list from which rows can be removed and returns when it is closed. The three functions
// are called while it shows, through the pointers in Dialog, which is why Dialog may stay on the
// stack.
void TFrame::ShowList(const std::u16string& Title, const std::function<std::vector<std::u16string>()>& Items,
                      const std::function<bool(int Row)>& CanRemove,
                      const std::function<void(int Row)>& Remove) {
    HINSTANCE Instance = GetModuleHandleW(nullptr);
    TListDialog Dialog;
    Dialog.Items = &Items;
    Dialog.CanRemove = &CanRemove;
    Dialog.DoRemove = &Remove;
    const DWORD Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    RECT Outer{0, 0, 520, 240};
    AdjustWindowRectEx(&Outer, Style, FALSE, WS_EX_DLGMODALFRAME);
    RECT Owner;
    GetWindowRect(FState->Window, &Owner);
    const int Width = Outer.right - Outer.left, Height = Outer.bottom - Outer.top;
    Dialog.Window = CreateWindowExW(WS_EX_DLGMODALFRAME, L"CrDesignHostList", W(Title), Style,
                                    Owner.left + (Owner.right - Owner.left - Width) / 2,
                                    Owner.top + (Owner.bottom - Owner.top - Height) / 2, Width, Height,
                                    FState->Window, nullptr, Instance, &Dialog);
    // The list box does not sort, so a row's number is also its index in what Items returned;
    // CanRemove and Remove depend on that.
    Dialog.List =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                        8, 8, 504, 190, Dialog.Window, reinterpret_cast<HMENU>(ListBoxId), Instance, nullptr);
    Dialog.Remove =
        CreateWindowExW(0, L"BUTTON", L"&Remove", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 352,
                        206, 75, 25, Dialog.Window, reinterpret_cast<HMENU>(RemoveId), Instance, nullptr);
    HWND Close =
        CreateWindowExW(0, L"BUTTON", L"Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 437,
                        206, 75, 25, Dialog.Window, reinterpret_cast<HMENU>(IDCANCEL), Instance, nullptr);
    for (HWND Control : {Dialog.List, Dialog.Remove, Close})
        SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(FState->Font), FALSE);
    Dialog.Fill();
    // From here until the list closes, message boxes and file dialogs take the list as their
    // owner.
    FState->List = Dialog.Window;
    // Modal: the main window takes no input until the list is closed.
    EnableWindow(FState->Window, FALSE);
    ShowWindow(Dialog.Window, SW_SHOWNORMAL);
    SetFocus(Dialog.List);
    // Runs before the loop, with the dialog complete and visible. A watcher that presses Close
    // here sets Done, and the loop is then not entered at all.
    if (FState->ListWatcher)
        FState->ListWatcher(Dialog.Window);
    MSG Message;
    while (!Dialog.Done && GetMessageW(&Message, nullptr, 0, 0) > 0)
        if (!IsDialogMessageW(Dialog.Window, &Message)) {
            TranslateMessage(&Message);
            DispatchMessageW(&Message);
        }
    FState->List = nullptr;
    // Must come before the dialog is destroyed: the system then looks for a window to activate,
    // and with the main window still disabled it could pick another program's.
    EnableWindow(FState->Window, TRUE);
    // Dialog is a local variable, so the window lets go of it before its last messages arrive.
    SetWindowLongPtrW(Dialog.Window, GWLP_USERDATA, 0);
    DestroyWindow(Dialog.Window);
    SetActiveWindow(FState->Window);
    SetFocus(FState->Surface);
}

void TFrame::SetListWatcher(std::function<void(THandle Dialog)> Watcher) {
    FState->ListWatcher = std::move(Watcher);
}

std::vector<std::u16string> TFrame::ListItems(THandle Dialog) {
    HWND List = GetDlgItem(static_cast<HWND>(Dialog), ListBoxId);
    std::vector<std::u16string> Items;
    int Count = static_cast<int>(SendMessageW(List, LB_GETCOUNT, 0, 0));
    for (int I = 0; I < Count; ++I) {
        // The length does not count the closing null, hence the + 1.
        std::vector<wchar_t> Buffer(static_cast<size_t>(SendMessageW(List, LB_GETTEXTLEN, I, 0)) + 1, L'\0');
        SendMessageW(List, LB_GETTEXT, I, reinterpret_cast<LPARAM>(Buffer.data()));
        Items.push_back(FromW(Buffer.data(), static_cast<int>(wcslen(Buffer.data()))));
    }
    return Items;
}

bool TFrame::SelectListRow(THandle Dialog, int Row) {
    HWND List = GetDlgItem(static_cast<HWND>(Dialog), ListBoxId);
    // Selecting by message does not notify the dialog, so the notification is sent by hand. It
    // makes Selected set the Remove button, whose state is the answer.
    SendMessageW(List, LB_SETCURSEL, static_cast<WPARAM>(Row), 0);
    SendMessageW(static_cast<HWND>(Dialog), WM_COMMAND, MAKEWPARAM(ListBoxId, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(List));
    return IsWindowEnabled(GetDlgItem(static_cast<HWND>(Dialog), RemoveId)) != FALSE;
}

void TFrame::PressListButton(THandle Dialog, bool Remove) {
    SendMessageW(GetDlgItem(static_cast<HWND>(Dialog), Remove ? RemoveId : IDCANCEL), BM_CLICK, 0, 0);
}

// Replaces the clipboard's content; when another window holds the clipboard open, nothing changes.
void TFrame::SetClipboardText(const std::u16string& Text) {
    if (!OpenClipboard(FState->Window))
        return;
    EmptyClipboard();
    // Room for the text and its closing null: "abc" takes (3 + 1) * 2 = 8 bytes. The clipboard
    // requires movable memory.
    HGLOBAL Memory = GlobalAlloc(GMEM_MOVEABLE, (Text.size() + 1) * sizeof(char16_t));
    if (Memory) {
        auto* Out = static_cast<char16_t*>(GlobalLock(Memory));
        std::copy(Text.begin(), Text.end(), Out);
        Out[Text.size()] = u'\0';
        GlobalUnlock(Memory);
        // Once this succeeds the memory belongs to the system and must not be freed here; it is
        // ours to free just when the call fails.
        if (!SetClipboardData(CF_UNICODETEXT, Memory))
            GlobalFree(Memory);
    }
    CloseClipboard();
}

// Empty when the clipboard cannot be opened or holds no text. The data stays the clipboard's, so
// it is copied while locked and not freed.
std::u16string TFrame::ClipboardText() const {
    std::u16string Text;
    if (!OpenClipboard(FState->Window))
        return Text;
    if (HANDLE Data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* In = static_cast<const char16_t*>(GlobalLock(Data))) {
            Text = In;
            GlobalUnlock(Data);
        }
    CloseClipboard();
    return Text;
}

std::vector<std::u16string> TFrame::MenuTitles() const {
    std::vector<std::u16string> Titles;
    if (FState->MenuBar)
        for (const TMenuEntry& E : ReadMenu(FState->MenuBar))
            Titles.push_back(PlainMenuText(E.Text));
    return Titles;
}

namespace {

// Compares both titles in plain form, so "File" finds "&File". Gives null when there is no bar or
// no such title.
HMENU FindMenu(HMENU Bar, const std::u16string& Title) {
    if (!Bar)
        return nullptr;
    const std::vector<TMenuEntry> Titles = ReadMenu(Bar);
    for (size_t I = 0; I < Titles.size(); ++I)
        if (PlainMenuText(Titles[I].Text) == PlainMenuText(Title))
            return GetSubMenu(Bar, static_cast<int>(I));
    return nullptr;
}

} // namespace

// Sends the message for an opening menu first, so that the listener can update the entries, and
// reads them after that. An unknown menu gives an empty list.
std::vector<TMenuEntry> TFrame::MenuEntries(const std::u16string& Menu) const {
    HMENU Popup = FindMenu(FState->MenuBar, Menu);
    if (!Popup)
        return {};
    // As the menu shows when it drops down.
    SendMessageW(FState->Window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Popup), 0);
    return ReadMenu(Popup);
}

// False when the entry is missing or disabled; a separator cannot match. The entries are read
// through MenuEntries, so their state is the one a person would find on opening the menu.
bool TFrame::ChooseMenuEntry(const std::u16string& Menu, const std::u16string& Entry) {
    for (const TMenuEntry& E : MenuEntries(Menu))
        if (E.Id != 0 && PlainMenuText(E.Text) == PlainMenuText(Entry)) {
            if (!E.Enabled)
                return false;
            ChooseMenuId(E.Id);
            return true;
        }
    return false;
}

// The same message a chosen menu entry sends, with a zero LParam. Whether the entry is enabled is
// not checked here.
void TFrame::ChooseMenuId(int Id) {
    SendMessageW(FState->Window, WM_COMMAND, MAKEWPARAM(Id, 0), 0);
}

// An empty function brings the real context menu back.
void TFrame::SetPopupChooser(std::function<int(const std::vector<TMenuEntry>&)> Chooser) {
    FState->PopupChooser = std::move(Chooser);
}

void TFrame::SetBoxWatcher(std::function<void(THandle Box)> Watcher) {
    FState->BoxWatcher = std::move(Watcher);
}

// Posted and not sent: a watcher calls this while the box is still being activated inside
// MessageBoxW, and the box takes the message once its own loop runs.
void TFrame::AnswerBox(THandle Box, TBoxAnswer Answer) {
    const WPARAM Id = Answer == TBoxAnswer::baYes  ? IDYES
                      : Answer == TBoxAnswer::baNo ? IDNO
                      : Answer == TBoxAnswer::baOk ? IDOK
                                                   : IDCANCEL;
    PostMessageW(static_cast<HWND>(Box), WM_COMMAND, Id, 0);
}

void TFrame::SetMenuKeys(std::string Keys) {
    FState->MenuKeys = std::move(Keys);
}

// Sends the key through Dispatch, so that accelerators are tried as in Run. The modifiers are held
// in the key state, where the translation looks for them. With no window focused, the key goes to
// the surface.
void TFrame::PressKey(char Letter, bool Ctrl, bool Shift) {
    THeldKeys Held(Ctrl, Shift, false);
    HWND Focus = GetFocus();
    MSG Message{Focus ? Focus : FState->Surface, WM_KEYDOWN, static_cast<WPARAM>(Letter), 1, 0, {}};
    FState->Dispatch(Message);
}

TSurfaceCursor TFrame::CursorAt(int X, int Y) const {
    return FState->CursorAt(X, Y);
}

std::vector<TIcon> TFrame::ShownIcons() const {
    return FState->Icons;
}

// The context menu opens on the press, so the release is sent after the listener has finished with
// the menu.
void TFrame::RightClickOnSurface(int X, int Y) {
    LPARAM At = FState->ClientPoint(X, Y);
    SendMessageW(FState->Surface, WM_RBUTTONDOWN, MK_RBUTTON, At);
    SendMessageW(FState->Surface, WM_RBUTTONUP, 0, At);
}

// With MoveOnSurface and ReleaseOnSurface this is a drag in steps, for looking at the state
// between them. The press takes the capture, without which the moves are not reported.
void TFrame::PressOnSurfaceAt(int X, int Y) {
    SendMessageW(FState->Surface, WM_LBUTTONDOWN, MK_LBUTTON, FState->ClientPoint(X, Y));
}

void TFrame::MoveOnSurface(int X, int Y) {
    // The button flag is needed, as SurfaceProc takes a move without it for mere hovering.
    SendMessageW(FState->Surface, WM_MOUSEMOVE, MK_LBUTTON, FState->ClientPoint(X, Y));
}

void TFrame::ReleaseOnSurface(int X, int Y) {
    SendMessageW(FState->Surface, WM_LBUTTONUP, 0, FState->ClientPoint(X, Y));
}

} // namespace Host::Win32Main
