// The main window's seam to USER32, GDI and the common controls. Like the widget set's own seam,
// only MainFrame.cpp includes <windows.h> (whose names clash with the class library's headers), so
// what crosses this header is plain C++: the frame draws what it is given and reports a person's
// input; the designer model behind it decides what any of it means.
#pragma once

#include <cstdint>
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

// A component on the design surface: its icon at (X, Y), with the palette bitmap and its name.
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
// Where the form's client area starts in the design surface's window.
constexpr int SurfaceMargin = 8;

class TFrameListener {
public:
    virtual ~TFrameListener() = default;
    virtual void PaletteClicked(int Index) = 0;
    // Surface coordinates (the form's client area starts at 0, 0).
    virtual void SurfacePressed(int X, int Y, bool AddToSelection) = 0;
    virtual void SurfaceReleased(int X, int Y) = 0;
    virtual void DeletePressed() = 0;
    virtual void EscapePressed() = 0;
};

class TFrame {
public:
    TFrame(TFrameListener& Listener, const std::u16string& Title, const std::u16string& Page,
           const std::vector<TPaletteEntry>& Palette);
    ~TFrame();
    TFrame(const TFrame&) = delete;
    TFrame& operator=(const TFrame&) = delete;

    // The palette button that is down (-1: none).
    void SetPaletteDown(int Index);
    // The design form's client size and its components.
    void SetSurface(int Width, int Height, std::vector<TIcon> Icons);
    // A child window of Window() shown at the left of the design surface, Width pixels wide.
    void SetSidePane(THandle Pane, int Width);
    void SetStatus(const std::u16string& Text);
    void SetTitle(const std::u16string& Text);

    void Show();
    // Dispatches messages until the window is closed.
    void Run();
    // Closes the window; Run returns once the message it is dispatching returns.
    void Close();
    // The client area with its children as the system draws them.
    bool Capture(TPicture& Picture) const;

    // What tests read and do, through the windows as a person would.
    THandle Window() const;
    THandle Surface() const;
    THandle PaletteTabs() const;
    const std::vector<THandle>& PaletteButtons() const;
    // The icon the surface shows for the component of that name; null when it shows none.
    const TIcon* ShownIcon(const std::u16string& Name) const;
    std::u16string ToolTip(int Index) const;
    std::u16string StatusText() const;
    std::u16string TabText(int Index) const;
    bool PaletteButtonDown(int Index) const;
    bool PaletteButtonHasBitmap(int Index) const;
    std::u16string PaletteButtonText(int Index) const;
    void ClickPaletteButton(int Index);
    void PressOnSurface(int X, int Y);
    void DragOnSurface(int FromX, int FromY, int ToX, int ToY);
    void PressDeleteKey();
    bool Exists() const;

    struct TState;

private:
    TState* FState;
};

} // namespace Host::Win32Main
