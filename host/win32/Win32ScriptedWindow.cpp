#include "Win32ScriptedWindow.h"

#include "MainWindow.h"
#include "ScreenshotFile.h"
#include "ScriptError.h"
#include "Win32WidgetSet.h"
#include "os/NativeWindows.h"
#include "os/WindowInput.h"

#include <algorithm>

namespace Host {

namespace {

// A menu entry's text as a person reads it: without the access key's '&' and the keys after the tab.
std::string ReadAsShown(const std::u16string& Text) {
    std::u16string Shown = Text.substr(0, Text.find(u'\t'));
    std::erase(Shown, u'&');
    return UnicodeToUtf8(Shown);
}

void RequireOnScreen(bool Delivered) {
    if (!Delivered)
        throw EScriptError("the point is off the screen, where the mouse cannot go");
}

} // namespace

TWin32ScriptedWindow::TWin32ScriptedWindow(TWin32MainWindow& Window, TTranscript& Out) : FWindow(Window) {
    FWindow.AskToSave = [](const std::string&) { return TSaveAnswer::saDiscard; };
    FWindow.ShowError = [&Out](const std::string& Message) { Out.Line("error shown: " + Message); };
    // The window's own modal windows run no loop that the widget set reports: one of them shown is a
    // modal loop starting, as the Qt front end takes it.
    auto Shown = [this](void*) {
        if (OnModalShown)
            OnModalShown();
    };
    FWindow.Frame().SetListWatcher(Shown);
    FWindow.Frame().SetBoxWatcher(Shown);
}

TWin32ScriptedWindow::~TWin32ScriptedWindow() {
    Win32Main::CancelTimers();
    FWindow.Frame().SetListWatcher(nullptr);
    FWindow.Frame().SetBoxWatcher(nullptr);
    FWindow.Frame().SetPopupChooser(nullptr);
    FWindow.AskToSave = nullptr;
    FWindow.ShowError = nullptr;
}

TDesigner& TWin32ScriptedWindow::Designer() {
    return FWindow.Designer();
}

bool TWin32ScriptedWindow::ClickPalette(const std::string& ClassName) {
    Win32Main::TFrame& Frame = FWindow.Frame();
    const std::vector<Win32Main::THandle>& Buttons = Frame.PaletteButtons();
    for (size_t I = 0; I < Buttons.size(); ++I)
        if (UnicodeToUtf8(Frame.ToolTip(static_cast<int>(I))) == ClassName) {
            // The button's page first, as a person clicks its tab: each tab in turn until the button
            // shows.
            for (int Tab = 0;
                 !Cr::Native::IsVisible(Buttons[I]) && Tab < Win32Main::TabCount(Frame.PaletteTabs()); ++Tab)
                RequireOnScreen(Win32Main::ClickTab(Frame.PaletteTabs(), Tab));
            const Cr::Native::TBox Box = Cr::Native::ClientBoxOnScreen(Buttons[I]);
            RequireOnScreen(Win32Main::ClickAt(Buttons[I], Box.Width() / 2, Box.Height() / 2,
                                               Win32Main::TMouseButton::mbLeft, {}));
            return true;
        }
    return false;
}

void TWin32ScriptedWindow::Press(int X, int Y, TModifierKeys Keys) {
    const auto [CX, CY] = FWindow.Frame().SurfaceToClient(X, Y);
    RequireOnScreen(
        Win32Main::ClickAt(FWindow.Frame().Surface(), CX, CY, Win32Main::TMouseButton::mbLeft, Keys));
}

bool TWin32ScriptedWindow::RightClick(TComponent& Component, const std::string& Entry) {
    // The right button goes through the input queue to the surface, which opens the context menu on
    // its press; the entry is chosen in place of the menu's own tracking.
    Win32Main::TFrame& Frame = FWindow.Frame();
    bool Chosen = false;
    Frame.SetPopupChooser([&](const std::vector<Win32Main::TMenuEntry>& Entries) {
        for (const Win32Main::TMenuEntry& E : Entries)
            if (E.Id != 0 && E.Enabled && ReadAsShown(E.Text) == Entry) {
                Chosen = true;
                return E.Id;
            }
        return 0;
    });
    struct TChooserScope {
        Win32Main::TFrame& Frame;
        ~TChooserScope() { Frame.SetPopupChooser(nullptr); }
    } Scope{Frame};
    const TPoint At = IconPlace(Component);
    const auto [CX, CY] = Frame.SurfaceToClient(static_cast<int>(At.X) + Win32Main::IconBoxSize / 2,
                                                static_cast<int>(At.Y) + Win32Main::IconBoxSize / 2);
    RequireOnScreen(Win32Main::ClickAt(Frame.Surface(), CX, CY, Win32Main::TMouseButton::mbRight, {}));
    // The click is handled now, so that this line knows what the menu offered.
    Win32Main::DeliverMouseInput();
    return Chosen;
}

void TWin32ScriptedWindow::Drag(TComponent& Component, int DX, int DY, TModifierKeys Keys) {
    const TPoint At = IconPlace(Component);
    const auto [CX, CY] =
        FWindow.Frame().SurfaceToClient(static_cast<int>(At.X) + 5, static_cast<int>(At.Y) + 5);
    RequireOnScreen(Win32Main::DragFrom(FWindow.Frame().Surface(), CX, CY, DX, DY, Keys));
}

void TWin32ScriptedWindow::Key(const TKeyPress& Key) {
    Win32Main::PressKey(Key);
}

TMenuChoice TWin32ScriptedWindow::Menu(const std::string& Menu, const std::string& Entry,
                                       std::string& EntryShown) {
    Win32Main::TFrame& Frame = FWindow.Frame();
    const std::vector<std::u16string> Titles = Frame.MenuTitles();
    const std::u16string Wanted = Utf8ToUnicode(Menu);
    if (std::find(Titles.begin(), Titles.end(), Wanted) == Titles.end())
        return TMenuChoice::mcNoMenu;
    for (const Win32Main::TMenuEntry& E : Frame.MenuEntries(Wanted)) {
        const std::string Shown = ReadAsShown(E.Text);
        if (E.Id == 0 || !Shown.starts_with(Entry))
            continue;
        if (!E.Enabled) {
            EntryShown = Shown;
            return TMenuChoice::mcDisabled;
        }
        // A person cannot open the menu bar of a window that a modal dialog has disabled.
        if (Cr::Native::IsEnabled(Frame.Window()))
            Frame.ChooseMenuEntry(Wanted, Utf8ToUnicode(Shown));
        return TMenuChoice::mcTriggered;
    }
    return TMenuChoice::mcNoEntry;
}

void* TWin32ScriptedWindow::ModalWindow() const {
    TCustomForm* Open = Screen->ActiveForm();
    auto* Set = dynamic_cast<TWin32WidgetSet*>(&WidgetSet());
    return Open && Set ? Set->Window(*Open) : nullptr;
}

void TWin32ScriptedWindow::Minimise() {
    void* Modal = ModalWindow();
    Win32Main::AskToMinimise(Modal ? Modal : FWindow.Frame().Window());
}

void TWin32ScriptedWindow::Snap(const std::string& FileName) {
    // The screen as a person sees it: each window that is shown, drawn as the system draws its client
    // area, at its place, the lowest first; the frames around them are left out.
    int Width = 0, Height = 0;
    Cr::Native::ScreenSize(Width, Height);
    const std::uint32_t Desktop = Cr::Native::SystemColor(1);
    TFormPicture Screenshot{
        Width, Height,
        std::vector<std::uint32_t>(static_cast<size_t>(Width) * static_cast<size_t>(Height),
                                   0xFF000000u | (Desktop & 0xFF) << 16 | (Desktop & 0xFF00) |
                                       (Desktop >> 16 & 0xFF))};
    std::vector<Win32Main::TTopWindow> Shown = Win32Main::TopWindows();
    for (auto It = Shown.rbegin(); It != Shown.rend(); ++It) {
        if (It->Minimised)
            continue;
        int W = 0, H = 0;
        std::vector<std::uint32_t> Pixels;
        if (!Cr::Native::Capture(It->Window, W, H, Pixels))
            throw EScriptError("the window \"" + UnicodeToUtf8(It->Title) + "\" could not be drawn");
        const Cr::Native::TBox At = Cr::Native::ClientBoxOnScreen(It->Window);
        for (int Y = std::max(0, -At.Top); Y < H && At.Top + Y < Height; ++Y)
            for (int X = std::max(0, -At.Left); X < W && At.Left + X < Width; ++X)
                Screenshot.Pixels[static_cast<size_t>(At.Top + Y) * static_cast<size_t>(Width) +
                                  static_cast<size_t>(At.Left + X)] =
                    Pixels[static_cast<size_t>(Y) * static_cast<size_t>(W) + static_cast<size_t>(X)];
    }
    try {
        WriteScreenshotFile(EncodePng(Screenshot), FileName);
    } catch (const Exception& E) {
        throw EScriptError(UnicodeToUtf8(E.Message()));
    }
}

std::optional<Win32Main::TIcon> TWin32ScriptedWindow::ShownIcon(const TComponent& Component) const {
    for (const Win32Main::TIcon& Icon : FWindow.Frame().ShownIcons())
        if (Icon.Name == Component.Name())
            return Icon;
    return std::nullopt;
}

TPoint TWin32ScriptedWindow::IconPlace(TComponent& Component) {
    const std::optional<Win32Main::TIcon> Icon = ShownIcon(Component);
    if (!Icon)
        throw EScriptError("the design surface shows no icon for " + UnicodeToUtf8(Component.Name()));
    return TPoint{Icon->X, Icon->Y};
}

bool TWin32ScriptedWindow::IconSelected(TComponent& Component) {
    const std::optional<Win32Main::TIcon> Icon = ShownIcon(Component);
    return Icon && Icon->Selected;
}

std::string TWin32ScriptedWindow::Title() {
    return UnicodeToUtf8(Cr::Native::Text(FWindow.Frame().Window()));
}

TClass TWin32ScriptedWindow::PendingClass() {
    const Win32Main::TFrame& Frame = FWindow.Frame();
    for (size_t I = 0; I < Frame.PaletteButtons().size(); ++I)
        if (Frame.PaletteButtonDown(static_cast<int>(I)))
            return FWindow.PaletteClass(static_cast<int>(I));
    return nullptr;
}

std::vector<TShownWindow> TWin32ScriptedWindow::Windows() {
    void* Modal = ModalWindow();
    std::vector<TShownWindow> Shown;
    for (const Win32Main::TTopWindow& W : Win32Main::TopWindows())
        Shown.push_back(
            {UnicodeToUtf8(W.Title), W.Window == FWindow.Frame().Window(), W.Minimised, W.Window == Modal});
    return Shown;
}

void TWin32ScriptedWindow::Later(int Milliseconds, std::function<void()> Then) {
    Win32Main::After(Milliseconds, std::move(Then));
}

void TWin32ScriptedWindow::Close(int) {
    // A message box still up holds the thread in its loop: it is answered first, so that the loop
    // returns to the window's.
    Win32Main::DismissMessageBoxes();
    FWindow.Frame().Close();
}

} // namespace Host
