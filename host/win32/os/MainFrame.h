// The main window's seam to USER32, GDI and the common controls. Like the widget set's own seam,
// only MainFrame.cpp includes <windows.h> (whose names clash with the class library's headers), so
// what crosses this header is plain C++: the frame draws what it is given and reports a person's
// input; the designer model behind it decides what any of it means.
#pragma once

#include "SurfaceInput.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Host::Win32Main {

// A window (HWND).
using THandle = void*;

struct TPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels; // 0xAARRGGBB, top row first
};

struct TPaletteEntry {
    std::u16string Tip; // the class name
    TPicture Bitmap;    // empty: the button shows Caption instead
    std::u16string Caption;
};

// A component on the design surface: its icon at (X, Y), with the palette bitmap and its name. The
// frame copies the bitmap when it is given the icon.
struct TIcon {
    int X = 0;
    int Y = 0;
    const TPicture* Bitmap = nullptr;
    std::u16string Name;
    bool Selected = false;
};

// The size of an icon's box and of the caption area under it; a press inside the box grabs it.
constexpr int IconBoxSize = 28;
constexpr int IconWidth = 84;
constexpr int IconHeight = 46;
// What the design surface's tool tip shows over the point it was asked for: the text (empty: there
// is nothing with a tip there) for as long as the mouse stays in the icon box at (X, Y).
struct TSurfaceTip {
    std::u16string Text;
    int X = 0;
    int Y = 0;
};

// The mouse cursor over the design surface: the arrow, or over the form's border the one that says
// which way a drag resizes it.
enum class TSurfaceCursor { scArrow, scSizeWE, scSizeNS, scSizeNWSE };

// Where the form's client area starts in the design surface's window.
constexpr int SurfaceMargin = 8;

// A palette page: its tab's text and its buttons.
struct TPalettePage {
    std::u16string Name;
    std::vector<TPaletteEntry> Entries;
};

// An entry of a menu: Id is what the frame reports when it is chosen (0: a separator). Text has '&'
// before the access key and, after a tab, the accelerator's keys ("&Save\tCtrl+S").
struct TMenuEntry {
    int Id = 0;
    std::u16string Text;
    bool Enabled = true;
    bool Checked = false;
};

// A menu of the menu bar.
struct TMenu {
    std::u16string Text;
    std::vector<TMenuEntry> Entries;
};

// A key that chooses a menu entry wherever the focus is in the main window (but in an edit box,
// whose own keys they are): a letter with Ctrl, and Shift when Shift is true.
struct TAccelerator {
    int Id = 0;
    char Letter = 0;
    bool Shift = false;
};

// The answers of the frame's message boxes.
enum class TBoxAnswer { baOk, baYes, baNo, baCancel };
enum class TBoxKind { bkError, bkYesNo, bkYesNoCancel };

// A filter of the file dialogs: "Form files (*.dfm)" and "*.dfm".
struct TFileFilter {
    std::u16string Name;
    std::u16string Pattern;
};

// Keys beside the letters, for PressKey and SetMenuKeys (the system's codes of the keys).
constexpr char KeyTab = 0x09;
constexpr char KeyReturn = 0x0D;
constexpr char KeyEscape = 0x1B;
constexpr char KeyLeft = 0x25;
constexpr char KeyUp = 0x26;
constexpr char KeyRight = 0x27;
constexpr char KeyDown = 0x28;
constexpr char KeyMenu = 0x5D;
constexpr char KeyF10 = 0x79;

// A menu entry's text as a person reads it: without the '&' before the access key, nor the keys
// after the tab.
std::u16string PlainMenuText(const std::u16string& Text);

class TFrameListener {
public:
    virtual ~TFrameListener() = default;
    virtual void PaletteClicked(int Index) = 0;
    // Surface coordinates (the form's client area starts at 0, 0); Alt: the Alt key is held.
    virtual void SurfacePressed(int X, int Y, bool AddToSelection, bool Alt) = 0;
    // The mouse moved with the left button held since a press on the surface.
    virtual void SurfaceDragged(int X, int Y, bool Alt) = 0;
    virtual void SurfaceReleased(int X, int Y, bool Alt) = 0;
    // The second press of a double-click on the surface: true when the listener took it as a
    // double-click, false when it is to be a press like the first.
    virtual bool SurfaceDoubleClicked(int X, int Y) = 0;
    // A right-click on the surface, or the context-menu key (Shift+F10, the Menu key) with Keyboard.
    virtual void ContextMenuAsked(int X, int Y, bool Keyboard) = 0;
    // The tool tip of the surface point (X, Y), asked as the mouse moves and again when the tip is
    // about to show, so that it shows what is there then.
    virtual TSurfaceTip SurfaceTipAt(int X, int Y) const = 0;
    // A key of the design surface while it has the keyboard focus, with Shift and Ctrl as held.
    virtual void DesignKeyPressed(TDesignKey Key, bool Shift, bool Ctrl) = 0;
    // A menu entry or its accelerator was chosen.
    virtual void CommandChosen(int Id) = 0;
    // A menu of the menu bar is about to drop down: its entries are made to match the form.
    virtual void MenuOpening() = 0;
    // The window's close box or Alt+F4: returns whether it may close.
    virtual bool CloseAsked() = 0;
};

class TFrame {
public:
    TFrame(TFrameListener& Listener, const std::u16string& Title, const std::vector<TPalettePage>& Palette);
    ~TFrame();
    TFrame(const TFrame&) = delete;
    TFrame& operator=(const TFrame&) = delete;

    // The palette's pages and buttons in place of those shown; buttons are numbered across the pages.
    void SetPalette(const std::vector<TPalettePage>& Palette);
    // The palette button that is down (-1: none).
    void SetPaletteDown(int Index);
    // The menu bar and its keys, in place of those there were.
    void SetMenus(const std::vector<TMenu>& Menus, const std::vector<TAccelerator>& Keys);
    // Changes an entry of the menu bar.
    void SetMenuEntry(int Id, const std::u16string& Text, bool Enabled);
    // Shows Entries as a context menu at the surface point (X, Y) and returns the Id of the one the
    // person chose, 0 when none. Opened FromKeyboard, it starts with its first entry active.
    int PopupMenu(const std::vector<TMenuEntry>& Entries, int X, int Y, bool FromKeyboard = false);
    // The system clipboard's text (the designer's form text travels on it).
    void SetClipboardText(const std::u16string& Text);
    std::u16string ClipboardText() const;
    // The system's message box titled "designhost", owned by the main window or, while the list
    // dialog shows, by the list.
    TBoxAnswer ShowBox(const std::u16string& Text, TBoxKind Kind);
    // The system's file dialog to open a file or to save one, owned as the message box is, in Folder
    // (empty: where the system takes it); a name typed without an extension gets the first filter's.
    // Empty when the person cancels.
    std::u16string ChooseFile(bool Saving, const std::u16string& Title,
                              const std::vector<TFileFilter>& Filters, const std::u16string& Folder);
    // A dialog that lists Items (a line each, refreshed after each removal) with Remove and Close;
    // Remove is enabled on the rows CanRemove accepts and calls Remove with the row.
    void ShowList(const std::u16string& Title, const std::function<std::vector<std::u16string>()>& Items,
                  const std::function<bool(int Row)>& CanRemove, const std::function<void(int Row)>& Remove);
    // The design form's client size and its components; FormSelected: the form shows its grab
    // handles.
    void SetSurface(int Width, int Height, std::vector<TIcon> Icons, bool FormSelected);
    // The rubber band over the surface, from (X1, Y1) to (X2, Y2) in surface coordinates, drawn as a
    // dotted frame; Shown false takes it away.
    void SetBand(bool Shown, int X1 = 0, int Y1 = 0, int X2 = 0, int Y2 = 0);
    // A child window of Window() shown at the left of the design surface, Width pixels wide.
    void SetSidePane(THandle Pane, int Width);
    void SetStatus(const std::u16string& Text);
    void SetTitle(const std::u16string& Text);

    void Show();
    // Asks the window to close, as its close box does: the listener may keep it open.
    void AskToClose();
    // Dispatches messages until the window is closed.
    void Run();
    // Closes the window; Run returns once the message it is dispatching returns.
    void Close();
    // The client area with its children as the system draws them.
    bool Capture(TPicture& Picture) const;

    // What tests and scripts read and do, through the windows as a person would.
    // Called with the list dialog's window once it shows (its loop runs when Watcher returns); the
    // list's lines, a row selected as a click does (whether Remove is enabled then), a button pressed.
    void SetListWatcher(std::function<void(THandle Dialog)> Watcher);
    static std::vector<std::u16string> ListItems(THandle Dialog);
    static bool SelectListRow(THandle Dialog, int Row);
    static void PressListButton(THandle Dialog, bool Remove);
    // Called with each message box's window once it shows (its loop runs when Watcher returns; the
    // answer is then given by AnswerBox).
    void SetBoxWatcher(std::function<void(THandle Box)> Watcher);
    static void AnswerBox(THandle Box, TBoxAnswer Answer);
    // The entries of the menu bar's menu of that text, as the menu holds them ('&' dropped from
    // either, as a person reads them); none for a menu that is not there.
    std::vector<TMenuEntry> MenuEntries(const std::u16string& Menu) const;
    std::vector<std::u16string> MenuTitles() const;
    // Chooses the entry of that text (without '&' and the keys after the tab) of that menu as a
    // click does, once the menu was opened; false when there is no such entry or it is disabled.
    bool ChooseMenuEntry(const std::u16string& Menu, const std::u16string& Entry);
    // Chooses the entry Id of the menu bar (an Id of MenuEntries) as a click on it does.
    void ChooseMenuId(int Id);
    // While set, a context menu is not tracked: Chooser is given its entries as the menu holds them
    // and returns the Id of the one to choose, 0 for none.
    void SetPopupChooser(std::function<int(const std::vector<TMenuEntry>&)> Chooser);
    // While not empty (and no chooser is set), each context menu is tracked as the system does and
    // Keys are typed into it as it opens (a letter or one of the Key codes below); a menu they leave
    // open is then closed.
    void SetMenuKeys(std::string Keys);
    // A key as the window's message loop takes it: an accelerator first, then the focused window's.
    void PressKey(char Letter, bool Ctrl, bool Shift);
    // The cursor the surface shows with the mouse at the surface point (X, Y).
    TSurfaceCursor CursorAt(int X, int Y) const;
    // The icons as the surface draws them now (during a drag, where the mouse has taken them).
    std::vector<TIcon> ShownIcons() const;
    void RightClickOnSurface(int X, int Y);
    void PressOnSurfaceAt(int X, int Y);
    void MoveOnSurface(int X, int Y);
    void ReleaseOnSurface(int X, int Y);
    THandle Window() const;
    THandle Surface() const;
    THandle PaletteTabs() const;
    const std::vector<THandle>& PaletteButtons() const;
    // The icon the surface shows for the component of that name; null when it shows none.
    const TIcon* ShownIcon(const std::u16string& Name) const;
    std::u16string ToolTip(int Index) const;
    // The mouse moved to the surface point (X, Y) with no button held.
    void HoverOnSurface(int X, int Y);
    // The surface's tool tip where the mouse is: the text the tip control is given when it shows,
    // and the box in which it stays (X, Y being its top left).
    TSurfaceTip SurfaceToolTip();
    std::u16string StatusText() const;
    std::u16string WindowTitle() const;
    std::u16string TabText(int Index) const;
    bool PaletteButtonDown(int Index) const;
    bool PaletteButtonHasBitmap(int Index) const;
    std::u16string PaletteButtonText(int Index) const;
    void ClickPaletteButton(int Index);
    // With Alt, the Alt key is held meanwhile.
    void PressOnSurface(int X, int Y, bool Alt = false);
    // Two clicks at (X, Y), the second as the system reports a double-click's.
    void DoubleClickOnSurface(int X, int Y);
    void DragOnSurface(int FromX, int FromY, int ToX, int ToY, bool Alt = false, bool Shift = false);
    void PressDeleteKey();
    bool Exists() const;

    struct TState;

private:
    TState* FState;
};

} // namespace Host::Win32Main
