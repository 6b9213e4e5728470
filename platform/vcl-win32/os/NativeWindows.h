// The Windows widget set's seam to USER32, GDI and the common controls. <windows.h> declares names
// that the class library's headers declare as well (HMODULE, RGB, DrawText, FindResource, ...), so
// only NativeWindows.cpp includes it, and it includes none of ours: what crosses this header is plain
// C++. Colours are 0x00BBGGRR, as the system's COLORREF; text is UTF-16.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Cr::Native {

// A window (HWND).
using THandle = void*;

struct TBox {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TBox&) const = default;
};

struct TFontSpec {
    std::u16string Name;
    int Height = -11; // pixels, negative for the character height without internal leading
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Charset = 1; // DEFAULT_CHARSET
    bool operator==(const TFontSpec&) const = default;
};

enum class TKind {
    Form,      // a top-level window of the widget set's own class
    Container, // a child window of the widget set's own class: panels and other windowed controls
    Button,    // BUTTON
    Edit,      // EDIT
    ComboBox,  // COMBOBOX
    StatusBar, // the common controls' status bar
};

enum class TBorder { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
enum class TComboStyle { DropDown, Simple, DropDownList, OwnerDrawFixed, OwnerDrawVariable };

// What a window is made as. Bounds are a child's rectangle in its parent's client area; for a form
// its outer frame's top-left corner on the screen and its client area's size (the frame grows
// around that).
struct TWindowSpec {
    TKind Kind = TKind::Container;
    THandle Parent = nullptr;
    TBox Bounds;
    std::u16string Text;
    bool Visible = true;
    bool Enabled = true;
    bool TabStop = false;
    // Forms.
    TBorder Border = TBorder::Sizeable;
    bool SystemMenu = true;
    bool MinimizeBox = true;
    bool MaximizeBox = true;
    bool HelpButton = false;
    // Buttons.
    bool DefaultButton = false;
    // Edits: read-only, and the frame (a sunken client edge with Ctl3D, a flat border without).
    bool ReadOnly = false;
    bool Framed = true;
    bool ClientEdge = true;
    int MaxLength = 0;
    // Combo boxes.
    TComboStyle ComboStyle = TComboStyle::DropDown;
    int ItemHeight = 13;
    int DropDownCount = 8;
    // Status bars.
    bool SizeGrip = false;
};

// Text drawing flags, as DrawText takes them.
enum TTextFlag : unsigned {
    tfLeft = 0,
    tfCenter = 1,
    tfRight = 2,
    tfVCenter = 4,
    tfWordBreak = 8,
    tfSingleLine = 16,
    tfNoPrefix = 32,
    tfExpandTabs = 64,
};

// Drawing on a window's surface, for the widget set's own windows and the graphic controls on them.
class TPainter {
public:
    virtual ~TPainter() = default;
    virtual void Fill(const TBox& Box, std::uint32_t Color) = 0;
    virtual void Text(const TBox& Box, const std::u16string& Text, const TFontSpec& Font, std::uint32_t Color,
                      unsigned Flags) = 0;
    // Pixels are 0xAARRGGBB, top row first. With a key, pixels of that colour are left out.
    virtual void Picture(const TBox& Dest, int Width, int Height, const std::vector<std::uint32_t>& Pixels,
                         bool Keyed, std::uint32_t Key) = 0;
    // Limits the drawing that follows to Box (intersected with the window); Unclip lifts it.
    virtual void Clip(const TBox& Box) = 0;
    virtual void Unclip() = 0;
};

enum class TNotice { Clicked, EditChanged, ComboSelected, ComboEdited };
enum class TDialogKey { Return, Escape, Tab, ShiftTab };

// What the windows report back to the widget set. None of these may let an exception out: they run
// inside window procedures, which cannot be unwound through.
class TEvents {
public:
    virtual ~TEvents() = default;
    virtual void Notice(THandle Control, TNotice What) noexcept = 0;
    virtual void Paint(THandle Window, TPainter& Painter) noexcept = 0;
    virtual void MouseMove(THandle Window, int X, int Y, unsigned Keys) noexcept = 0;
    // A left-button press and release at one spot of one of the widget set's own windows.
    virtual void MouseClick(THandle Window, int X, int Y) noexcept = 0;
    virtual void CloseRequested(THandle Form) noexcept = 0;
    virtual void FocusIn(THandle Window) noexcept = 0;
    // A key the form handles for its controls; true when it was used.
    virtual bool DialogKey(THandle Form, TDialogKey Key) noexcept = 0;
    // Alt with a character, or a character that no control takes; true when it was used.
    virtual bool Accelerator(THandle Form, char16_t Char, bool Alt) noexcept = 0;
    // The background and text colours of a control the system draws (an edit, a combo box's field).
    virtual void ControlColors(THandle Control, std::uint32_t& Back, std::uint32_t& Text) noexcept = 0;
    virtual void Resized(THandle Form, int ClientWidth, int ClientHeight) noexcept = 0;
};

// The one receiver of every window's events (null: none).
void SetEvents(TEvents* Events);

// Creates a window. Null when the system refuses (no display and no null graphics driver);
// LastErrorText() then says why.
THandle Create(const TWindowSpec& Desc);
void Destroy(THandle Window);
std::string LastErrorText();

void SetBounds(THandle Window, TKind Kind, const TBox& Bounds);
void SetText(THandle Window, const std::u16string& Text);
std::u16string Text(THandle Window);
void SetFont(THandle Window, const TFontSpec& Font);
void SetEnabled(THandle Window, bool Enabled);
void SetVisible(THandle Window, bool Visible);
void SetReadOnly(THandle Edit, bool ReadOnly);
void SetMaxLength(THandle Edit, int MaxLength);
void SetDefaultButton(THandle Button, bool Default);
void SetTabStop(THandle Window, bool TabStop);
// Form frames: the description's Border and icons, applied again.
void SetFormFrame(THandle Form, const TWindowSpec& Desc);
void SetComboItems(THandle Combo, const std::vector<std::u16string>& Items);
std::vector<std::u16string> ComboItems(THandle Combo);
void SetComboIndex(THandle Combo, int Index);
int ComboIndex(THandle Combo);
void SetComboItemHeight(THandle Combo, int FieldHeight);
void SetStatusText(THandle Bar, bool Simple, const std::u16string& Text);
void Invalidate(THandle Window);
// Puts Window above its siblings (Above null) or right below Above in the stacking order.
void PlaceAfter(THandle Window, THandle Previous);

void Focus(THandle Window);
THandle Focused();
// Selects the whole text of an edit.
void SelectAll(THandle Edit);
void ShowForm(THandle Form);
void HideForm(THandle Form);
// The enabled, visible top-level windows of this thread other than Except, disabled now; Enable
// enables them again.
std::vector<THandle> DisableOtherWindows(THandle Except);
void EnableWindows(const std::vector<THandle>& Windows);
void Activate(THandle Form);

// Dispatches every message that is waiting, with the dialog keys turned into TEvents calls; false
// when there was none. WaitAndDispatch blocks for one message first.
bool DispatchPending();
void WaitAndDispatch();

// The system's message box, owned by Owner, with an OK button and a stop icon when Error. While a
// watcher is set, it is called with each message box's window once the box is shown (a script or a
// test then reads and dismisses it); the watcher must not raise.
void ShowMessageBox(THandle Owner, const std::u16string& Text, const std::u16string& Title, bool Error);
void SetMessageBoxWatcher(std::function<void(THandle Box)> Watcher);
// The text a message box shows, and a press of its OK button.
std::u16string MessageBoxText(THandle Box);
void PressMessageBoxOk(THandle Box);

// The cursor of the whole application: 0 the arrow, -11 the hourglass, -4 the I-beam, ...
void SetAppCursor(int Shape);
void ScreenSize(int& Width, int& Height);
// The system's colour of that index (GetSysColor).
std::uint32_t SystemColor(int Index);

// The client area of a form with its children, as the system draws them, in 0xFFRRGGBB pixels,
// top row first.
bool Capture(THandle Form, int& Width, int& Height, std::vector<std::uint32_t>& Pixels);

// What tests and the host read of a window.
std::u16string ClassName(THandle Window);
std::uint32_t Style(THandle Window);
std::uint32_t ExStyle(THandle Window);
// The window's rectangle in its parent's client area; a top-level window's on the screen.
TBox WindowBox(THandle Window);
TBox ClientBoxOnScreen(THandle Window);
bool IsEnabled(THandle Window);
bool IsVisible(THandle Window);
THandle Owner(THandle Window);
THandle Parent(THandle Window);
std::vector<THandle> Children(THandle Window);
// Whether Window still exists.
bool Exists(THandle Window);

// A person's actions through the windows, as the system delivers them: a press of a button
// (BM_CLICK), typing over the whole text of an edit (the selection replaced), picking a combo box's
// item (the list's selection and its notification), a left click at a point of a window's client
// area (the button messages).
void PressButton(THandle Button);
void TypeOver(THandle Edit, const std::u16string& Text);
void PickItem(THandle Combo, int Index);
void ClickAt(THandle Window, int X, int Y);
void MoveMouseTo(THandle Window, int X, int Y);
void CloseByMenu(THandle Form);
void PressKey(THandle Window, TDialogKey Key);
// A character typed on Window, with Alt held or not, as the keyboard delivers it (WM_SYSCHAR, WM_CHAR).
void TypeChar(THandle Window, char16_t Char, bool Alt);

// The width of Text in Font, on the screen.
int TextWidth(const std::u16string& Text, const TFontSpec& Font);

} // namespace Cr::Native
