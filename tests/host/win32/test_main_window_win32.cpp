// The Windows build's main window, driven through its windows as a person would (headless under
// Wine's null graphics driver).
#include "DesignPackage.h"
#include "DesignRegistry.h"
#include "HostProcess.h"
#include "QtBridge.h"
#include "StdCtrls.h"
#include "TempFolder.h"
#include "Transcript.h"
#include "Win32WidgetSet.h"
#include "host/HeadlessWidgetSet.h"
#include "os/NativeWindows.h"
#include "win32/MainWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <tuple>

using Host::TDesignPackage;
using Host::TSaveAnswer;
using Host::TWin32MainWindow;
using Host::Win32Main::TInspectorFrame;
using Host::Win32Main::TInspectorRowView;
using Host::Win32Main::TMenuEntry;

namespace {

std::string U8(const std::u16string& Text) {
    return UnicodeToUtf8(UnicodeString(Text.begin(), Text.end()));
}

// The inspector's row of that name, or -1.
int RowOf(const TInspectorFrame& Inspector, std::u16string_view Name) {
    for (int I = 0; I < Inspector.RowCount(); ++I)
        if (Inspector.ShownRow(I).Name == Name)
            return I;
    return -1;
}

std::vector<std::u16string> RowNames(const TInspectorFrame& Inspector) {
    std::vector<std::u16string> Names;
    for (int I = 0; I < Inspector.RowCount(); ++I)
        Names.push_back(Inspector.ShownRow(I).Name);
    return Names;
}

// A component dropped through the palette's first button and a click on the surface at (X, Y).
TComponent& DropFirstClass(TWin32MainWindow& Window, int X, int Y) {
    Window.Frame().ClickPaletteButton(0);
    Window.Frame().PressOnSurface(X, Y);
    TForm& Form = Window.Designer().Form();
    return *Form.Components(Form.ComponentCount() - 1);
}

// The value the model holds for the selection's row, as the inspector would read it.
std::u16string ModelValue(TWin32MainWindow& Window, const char* Path) {
    UnicodeString Value = Window.Designer().InspectorRow(Path).Value();
    return std::u16string(Value.begin(), Value.end());
}

} // namespace

class Win32MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Package = new TDesignPackage(HostBinDir() + "/CrTestDesign.bpl"); }
    static void TearDownTestSuite() {
        delete Package;
        Package = nullptr;
    }
    static inline TDesignPackage* Package = nullptr;

    // The widget set the window shows the packages' dialogs on.
    static TWin32WidgetSet& Widgets() { return dynamic_cast<TWin32WidgetSet&>(WidgetSet()); }
    // Each message box the widget set shows (an exception as the IDE shows it) is read into Boxes
    // and closed with its OK button.
    static void WatchBoxes(std::vector<std::u16string>& Boxes) {
        Widgets().SetMessageBoxWatcher([&Boxes](void* Box) {
            Boxes.push_back(Cr::Native::MessageBoxText(Box));
            Cr::Native::PressMessageBoxOk(Box);
        });
    }
    static std::vector<std::string> Names(TWin32MainWindow& Window) {
        std::vector<std::string> Out;
        TForm& Form = Window.Designer().Form();
        for (Integer I = 0; I < Form.ComponentCount(); ++I)
            Out.push_back(UnicodeToUtf8(Form.Components(I)->Name()));
        return Out;
    }
    static std::vector<std::u16string> Texts(const std::vector<TMenuEntry>& Entries) {
        std::vector<std::u16string> Out;
        for (const TMenuEntry& E : Entries)
            Out.push_back(E.Text + (E.Id && !E.Enabled ? u" (disabled)" : u""));
        return Out;
    }
    static std::string Read(const std::string& File) {
        std::ifstream In(CrTest::Utf8Path(File), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
};

TEST_F(Win32MainWindow, ThePalettePageHasAButtonPerClassWithItsBitmapAndClassName) {
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    EXPECT_EQ(Frame.TabText(0), u"Testing");
    ASSERT_EQ(Frame.PaletteButtons().size(), 3u);
    struct {
        const char16_t* Tip;
        bool Bitmap;
        const char16_t* Text;
    } const Expected[] = {
        {u"TTestWidget", true, u"TestWidget"},
        {u"TTestGadget", false, u"TestGadget"},
        {u"TTestFaulty", false, u"TestFaulty"},
    };
    for (int I = 0; I < 3; ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(Frame.ToolTip(I), Expected[I].Tip);
        EXPECT_EQ(Frame.PaletteButtonHasBitmap(I), Expected[I].Bitmap);
        EXPECT_EQ(Frame.PaletteButtonText(I), Expected[I].Text);
        EXPECT_EQ(Window.PaletteClass(I)->ClassName(),
                  std::string(Expected[I].Tip,
                              Expected[I].Tip + std::char_traits<char16_t>::length(Expected[I].Tip)));
    }
}

TEST_F(Win32MainWindow, APaletteClickThenASurfaceClickDropsSelectsAndDelDeletes) {
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    TForm& Form = Window.Designer().Form();
    Frame.ClickPaletteButton(0);
    EXPECT_TRUE(Frame.PaletteButtonDown(0));
    Frame.PressOnSurface(40, 50);
    ASSERT_EQ(Form.ComponentCount(), 1);
    TComponent* Dropped = Form.Components(0);
    EXPECT_EQ(Dropped->Name(), u"TestWidget1");
    EXPECT_TRUE(Window.Designer().IsSelected(*Dropped));
    EXPECT_FALSE(Frame.PaletteButtonDown(0));
    // On the grid's nearest point.
    EXPECT_EQ(Host::DesignPosition(*Dropped).X, 40);
    EXPECT_EQ(Host::DesignPosition(*Dropped).Y, 48);
    // Drawn there too, not where it was before the drop placed it.
    ASSERT_EQ(Frame.ShownIcons().size(), 1u);
    EXPECT_EQ(Frame.ShownIcons()[0].X, 40);
    EXPECT_EQ(Frame.ShownIcons()[0].Y, 48);
    EXPECT_EQ(Frame.StatusText(), u"TestWidget1: TTestWidget");

    // A drag from inside the icon moves it by the distance on the grid.
    Frame.DragOnSurface(45, 55, 45 + 31, 55 + 17);
    EXPECT_EQ(Host::DesignPosition(*Dropped).X, 72);
    EXPECT_EQ(Host::DesignPosition(*Dropped).Y, 64);

    // A click beside it drops nothing and selects the form; Del then deletes nothing.
    Frame.PressOnSurface(200, 200);
    EXPECT_EQ(Form.ComponentCount(), 1);
    EXPECT_TRUE(Window.Designer().IsSelected(Form));
    Frame.PressDeleteKey();
    EXPECT_EQ(Form.ComponentCount(), 1);

    Frame.PressOnSurface(75, 66);
    EXPECT_TRUE(Window.Designer().IsSelected(*Dropped));
    Frame.PressDeleteKey();
    EXPECT_EQ(Form.ComponentCount(), 0);
}

// As in the Qt window, an icon's box has the tip "NAME: CLASS", asked for when it shows; its box
// follows the components that come, go and move under a mouse that stays.
TEST_F(Win32MainWindow, AnIconsToolTipNamesItsComponentAndClass) {
    using Host::Win32Main::TSurfaceTip;
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    Host::TDesigner& Designer = Window.Designer();
    auto Tip = [&] {
        TSurfaceTip T = Frame.SurfaceToolTip();
        return std::tuple(T.Text, T.X, T.Y);
    };
    using TTip = std::tuple<std::u16string, int, int>;
    TComponent* Widget = &DropFirstClass(Window, 40, 48);
    Frame.HoverOnSurface(45, 55);
    EXPECT_EQ(Tip(), (TTip{u"TestWidget1: TTestWidget", 40, 48}));
    Frame.HoverOnSurface(200, 200);
    EXPECT_EQ(Tip(), (TTip{u"", 0, 0}));
    Frame.HoverOnSurface(42, 55);
    EXPECT_EQ(Tip(), (TTip{u"TestWidget1: TTestWidget", 40, 48}));
    // Renamed, it shows the new name at once.
    Designer.Rename(*Widget, u"Renamed");
    EXPECT_EQ(Tip(), (TTip{u"Renamed: TTestWidget", 40, 48}));
    // The mouse stays; Ctrl+Right moves the box under it, Right takes it away.
    Designer.Select(Widget);
    Frame.PressKey(Host::Win32Main::KeyRight, true, false);
    EXPECT_EQ(Tip(), (TTip{u"Renamed: TTestWidget", 41, 48}));
    Frame.PressKey(Host::Win32Main::KeyRight, false, false);
    EXPECT_EQ(Tip(), (TTip{u"", 0, 0}));
    // A component dropped by a click, over the other, has the tip until it is deleted.
    Frame.HoverOnSurface(52, 55);
    EXPECT_EQ(Tip(), (TTip{u"Renamed: TTestWidget", 49, 48}));
    Frame.ClickPaletteButton(1);
    Frame.PressOnSurface(50, 50);
    EXPECT_EQ(Tip(), (TTip{u"TestGadget1: TTestGadget", 48, 48}));
    Frame.PressDeleteKey();
    EXPECT_EQ(Tip(), (TTip{u"Renamed: TTestWidget", 49, 48}));
}

TEST_F(Win32MainWindow, AComponentThatCannotBeCreatedIsReportedAndNothingIsDropped) {
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    Frame.ClickPaletteButton(2);
    Frame.PressOnSurface(16, 16);
    EXPECT_EQ(Window.Designer().Form().ComponentCount(), 0);
    EXPECT_FALSE(Frame.StatusText().empty());
    EXPECT_FALSE(Frame.PaletteButtonDown(2));
    // A second palette click on the button that is down takes the drop back.
    Frame.ClickPaletteButton(0);
    Frame.ClickPaletteButton(0);
    EXPECT_FALSE(Frame.PaletteButtonDown(0));
    Frame.PressOnSurface(16, 16);
    EXPECT_EQ(Window.Designer().Form().ComponentCount(), 0);
}

TEST_F(Win32MainWindow, TheScreenshotIsAPngOfTheWholeClientArea) {
    const std::string File = (std::filesystem::temp_directory_path() / "cr-main-window.png").string();
    std::filesystem::remove(File);
    Host::TMainWindowOptions Options;
    Options.ScreenshotFile = File;
    ASSERT_EQ(Host::RunMainWindow(*Package, Options), 0);
    std::string Bytes;
    {
        std::ifstream In(File, std::ios::binary);
        Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(Bytes.size(), 33u);
    EXPECT_EQ(Bytes.substr(1, 3), "PNG");
    auto Be32 = [&](size_t At) {
        return static_cast<unsigned>(static_cast<unsigned char>(Bytes[At])) << 24 |
               static_cast<unsigned>(static_cast<unsigned char>(Bytes[At + 1])) << 16 |
               static_cast<unsigned>(static_cast<unsigned char>(Bytes[At + 2])) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(Bytes[At + 3]));
    };
    // The client area, without the frame.
    EXPECT_EQ(Be32(16), 900u);
    EXPECT_EQ(Be32(20), 560u);
    std::filesystem::remove(File);
}

TEST_F(Win32MainWindow, FileCommandsSaveOpenAndAskBeforeUnsavedChangesAreLost) {
    TTempFolder Dir;
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    EXPECT_EQ(Frame.MenuTitles(), (std::vector<std::u16string>{u"File", u"Edit", u"Component"}));
    EXPECT_EQ(Texts(Frame.MenuEntries(u"File")),
              (std::vector<std::u16string>{u"&New\tCtrl+N", u"&Open...\tCtrl+O", u"&Save\tCtrl+S",
                                           u"Save &As...", u"", u"E&xit"}));
    EXPECT_EQ(Texts(Frame.MenuEntries(u"Component")),
              (std::vector<std::u16string>{u"&Install Package...", u"Installed &Packages..."}));
    std::vector<std::string> Asked, Errors;
    std::vector<bool> Chosen;
    std::string Next;
    TSaveAnswer Answer = TSaveAnswer::saCancel;
    Window.AskToSave = [&](const std::string& Question) {
        Asked.push_back(Question);
        return Answer;
    };
    Window.ChooseFile = [&](bool Saving) {
        Chosen.push_back(Saving);
        return Next;
    };
    Window.ShowError = [&](const std::string& Text) { Errors.push_back(Text); };

    DropFirstClass(Window, 40, 48);
    EXPECT_EQ(Frame.WindowTitle(), u"designhost - Untitled *");
    // Save on a new form asks for the file; a cancelled dialog saves nothing.
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"File", u"Save"));
    EXPECT_EQ(Chosen, std::vector<bool>{true});
    EXPECT_TRUE(Window.Designer().IsModified());
    Next = Dir.File("a.dfm");
    Frame.PressKey('S', true, false);
    EXPECT_EQ(Chosen, (std::vector<bool>{true, true}));
    EXPECT_NE(Read(Next).find("object TestWidget1: TTestWidget"), std::string::npos);
    EXPECT_EQ(Frame.WindowTitle(), u"designhost - a.dfm");

    // A change, then New: asked about, naming the file; Cancel keeps the form, No drops the change.
    DropFirstClass(Window, 120, 48);
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"File", u"New"));
    EXPECT_EQ(Asked, std::vector<std::string>{"Save changes to a.dfm?"});
    EXPECT_EQ(Names(Window), (std::vector<std::string>{"TestWidget1", "TestWidget2"}));
    Answer = TSaveAnswer::saDiscard;
    Frame.PressKey('N', true, false);
    EXPECT_TRUE(Names(Window).empty());
    EXPECT_EQ(Frame.WindowTitle(), u"designhost - Untitled");

    // Open reads the saved form; a form that cannot be read is shown and the form stays.
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"File", u"Open..."));
    EXPECT_EQ(Chosen.back(), false);
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
    EXPECT_EQ(Frame.ShownIcons().size(), 1u);
    Next = Dir.Write("bad.dfm", "object Form1: TForm1\n  object X: TNoSuchClass\n  end\nend\n");
    Frame.PressKey('O', true, false);
    EXPECT_EQ(Errors, std::vector<std::string>{Next + ", line 2: Class TNoSuchClass not found"});
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});

    // Save As to where no file can be made: the error, and the changes are still unsaved.
    DropFirstClass(Window, 120, 48);
    Next = Dir.File("no such folder/b.dfm");
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"File", u"Save As..."));
    ASSERT_EQ(Errors.size(), 2u);
    EXPECT_EQ(Errors[1].rfind("Cannot create file ", 0), 0u) << Errors[1];
    EXPECT_TRUE(Window.Designer().IsModified());

    // Exit asks too; Cancel keeps the window, Save writes the form and closes it.
    Answer = TSaveAnswer::saCancel;
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"File", u"Exit"));
    EXPECT_TRUE(Frame.Exists());
    Answer = TSaveAnswer::saSave;
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"File", u"Exit"));
    EXPECT_FALSE(Frame.Exists());
    EXPECT_NE(Read(Dir.File("a.dfm")).find("object TestWidget2: TTestWidget"), std::string::npos);
}

TEST_F(Win32MainWindow, TheEditMenuUndoesRedoesAndCarriesComponentsOnTheClipboard) {
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    DropFirstClass(Window, 40, 48);
    EXPECT_EQ(Texts(Frame.MenuEntries(u"Edit")),
              (std::vector<std::u16string>{u"&Undo Drop\tCtrl+Z", u"&Redo\tCtrl+Y (disabled)", u"",
                                           u"Cu&t\tCtrl+X", u"&Copy\tCtrl+C", u"&Paste\tCtrl+V",
                                           u"&Delete\tDel", u"", u"Select &All"}));
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"Edit", u"Undo Drop"));
    EXPECT_TRUE(Names(Window).empty());
    EXPECT_EQ(Texts(Frame.MenuEntries(u"Edit"))[1], u"&Redo Drop\tCtrl+Y");
    Frame.PressKey('Y', true, false);
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
    Frame.PressKey('Z', true, false);
    Frame.PressKey('Z', true, true);
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});

    // With the form selected there is nothing to cut, copy or delete.
    Frame.PressOnSurface(200, 200);
    for (const char16_t* Entry : {u"Cut", u"Copy", u"Delete"})
        EXPECT_FALSE(Frame.ChooseMenuEntry(u"Edit", Entry));

    // Copy puts form text on the system clipboard; Paste makes a component of its own from it.
    Frame.PressOnSurface(45, 55);
    Frame.PressKey('C', true, false);
    EXPECT_EQ(Frame.ClipboardText().rfind(u"object TestWidget1: TTestWidget", 0), 0u);
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"Edit", u"Paste"));
    EXPECT_EQ(Names(Window), (std::vector<std::string>{"TestWidget1", "TestWidget2"}));
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"Edit", u"Select All"));
    EXPECT_EQ(Window.Designer().Selection().size(), 2u);
    Frame.PressKey('X', true, false);
    EXPECT_TRUE(Names(Window).empty());
    EXPECT_NE(Frame.ClipboardText().find(u"object TestWidget2: TTestWidget"), std::u16string::npos);
    Frame.PressKey('V', true, false);
    EXPECT_EQ(Names(Window), (std::vector<std::string>{"TestWidget1", "TestWidget2"}));
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"Edit", u"Delete"));
    EXPECT_TRUE(Names(Window).empty());
}

TEST_F(Win32MainWindow, TheContextMenuRunsTheEditorsVerbsAsNativeDialogsThenDeletes) {
    TWin32MainWindow Window(*Package);
    std::vector<std::u16string> Boxes;
    WatchBoxes(Boxes);
    auto& Frame = Window.Frame();
    // Shown, as a modal dialog disables the windows a person sees.
    Frame.Show();
    DropFirstClass(Window, 40, 48);
    Frame.PressOnSurface(200, 200);
    std::vector<TMenuEntry> Offered;
    std::u16string Choice;
    Frame.SetPopupChooser([&](const std::vector<TMenuEntry>& Entries) {
        Offered = Entries;
        for (const TMenuEntry& E : Entries)
            if (E.Id && E.Text == Choice)
                return E.Id;
        return 0;
    });

    // The verb's dialog is a top-level window owned by the main window, which it disables; its
    // Close button ends it.
    Choice = u"Open Test Dialog";
    bool Seen = false;
    {
        TStepUser User({[&](TCustomForm& Form) {
            void* Dialog = Widgets().Window(Form);
            Seen = Dialog && Cr::Native::IsVisible(Dialog);
            EXPECT_EQ(Form.ClassName(), std::string("TfrmTest"));
            EXPECT_EQ(Cr::Native::Owner(Dialog), Frame.Window());
            EXPECT_FALSE(Cr::Native::IsEnabled(Frame.Window()));
            auto* Close = dynamic_cast<TControl*>(Form.FindComponent(u"btnClose"));
            ASSERT_NE(Close, nullptr);
            Cr::Native::PressButton(Widgets().Window(*Close));
        }});
        THeadlessUserScope Scope(User);
        Frame.RightClickOnSurface(45, 55);
        EXPECT_TRUE(User.Done());
    }
    EXPECT_TRUE(Seen);
    EXPECT_TRUE(Cr::Native::IsEnabled(Frame.Window()));
    EXPECT_EQ(Texts(Offered), (std::vector<std::u16string>{u"Open Test Dialog", u"Raise Error", u"Say Hello",
                                                           u"", u"Delete\tDel"}));
    // The right-click selected the component under the mouse.
    EXPECT_EQ(Frame.StatusText(), u"TestWidget1: TTestWidget");

    // A verb's exception is shown as the IDE shows it; nothing chosen, nothing happens.
    Choice = u"Raise Error";
    Frame.RightClickOnSurface(45, 55);
    EXPECT_EQ(Boxes, std::vector<std::u16string>{u"verb refused for TestWidget1."});
    Choice.clear();
    Frame.RightClickOnSurface(45, 55);
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
    // A right-click beside any icon opens no menu.
    Offered.clear();
    Frame.RightClickOnSurface(200, 200);
    EXPECT_TRUE(Offered.empty());

    Choice = u"Delete\tDel";
    Frame.RightClickOnSurface(45, 55);
    EXPECT_TRUE(Names(Window).empty());
    EXPECT_TRUE(Frame.ShownIcons().empty());
}

// Shift+F10 and the Menu key open the selected component's menu at its first entry, as the system's
// menus opened by a key do; a right-click's menu starts with no entry active. Two Downs and Return in
// the tracked menu then take the third verb, or the second from a menu where none was active.
TEST_F(Win32MainWindow, TheKeysOpenTheSelectedComponentsMenuAtItsFirstEntry) {
    using namespace Host::Win32Main;
    TWin32MainWindow Window(*Package);
    std::vector<std::u16string> Boxes;
    WatchBoxes(Boxes);
    auto& Frame = Window.Frame();
    Frame.Show();
    DropFirstClass(Window, 40, 48);
    DropFirstClass(Window, 160, 48);
    Frame.SetMenuKeys({KeyDown, KeyDown, KeyReturn});
    const struct {
        const char* Way;
        std::function<void()> Open;
        std::u16string Box;
    } Cases[] = {
        {"Menu key", [&] { Frame.PressKey(KeyMenu, false, false); }, u"Hello from TestWidget2"},
        {"Shift+F10", [&] { Frame.PressKey(KeyF10, false, true); }, u"Hello from TestWidget2"},
        {"right-click", [&] { Frame.RightClickOnSurface(45, 55); }, u"verb refused for TestWidget1."},
    };
    for (const auto& Case : Cases) {
        Boxes.clear();
        Case.Open();
        EXPECT_EQ(Boxes, std::vector<std::u16string>{Case.Box}) << Case.Way;
    }
}

TEST_F(Win32MainWindow, TheIconsFollowADragAndTheFormChangesOnceOnTheRelease) {
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    TComponent* Widget = &DropFirstClass(Window, 40, 48);
    Frame.PressOnSurfaceAt(45, 55);
    Frame.MoveOnSurface(45 + 31, 55 + 17);
    ASSERT_EQ(Frame.ShownIcons().size(), 1u);
    EXPECT_EQ(Frame.ShownIcons()[0].X, 72);
    EXPECT_EQ(Frame.ShownIcons()[0].Y, 64);
    EXPECT_EQ(Host::DesignPosition(*Widget), (TPoint{40, 48}));
    // Not off the surface's left or top, however far the mouse goes.
    Frame.MoveOnSurface(-200, -200);
    EXPECT_EQ(Frame.ShownIcons()[0].X, 0);
    EXPECT_EQ(Frame.ShownIcons()[0].Y, 0);
    Frame.MoveOnSurface(45 + 31, 55 + 17);
    Frame.ReleaseOnSurface(45 + 31, 55 + 17);
    EXPECT_EQ(Host::DesignPosition(*Widget), (TPoint{72, 64}));
    EXPECT_EQ(Frame.ShownIcons()[0].X, 72);
    // One step: one undo puts it back where the drag began.
    EXPECT_EQ(Window.Designer().UndoName(), "Move");
    Frame.PressKey('Z', true, false);
    EXPECT_EQ(Host::DesignPosition(*Widget), (TPoint{40, 48}));
    EXPECT_EQ(Frame.ShownIcons()[0].X, 40);
}

// As in the Qt window, a drag on the empty form is a rubber band: it selects the components whose
// icons it touches, in the form's order, or the form when it touches none; with Shift it adds them.
TEST_F(Win32MainWindow, ARubberBandSelectsTheComponentsItTouches) {
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    Host::TDesigner& Designer = Window.Designer();
    TComponent* A = Designer.Drop(Window.PaletteClass(0), TPoint{8, 8});
    TComponent* B = Designer.Drop(Window.PaletteClass(1), TPoint{112, 8});
    TComponent* C = Designer.Drop(Window.PaletteClass(0), TPoint{8, 120});
    // Over the top row, drawn from its lower right corner.
    Frame.DragOnSurface(150, 40, 2, 2);
    EXPECT_EQ(Designer.Selection(), (std::vector<TComponent*>{A, B}));
    Frame.DragOnSurface(200, 60, 250, 100);
    EXPECT_EQ(Designer.Selection(), std::vector<TComponent*>{&Designer.Form()});
    // With Shift, after what was selected; what was selected already is not added again.
    Designer.Select(B);
    Frame.DragOnSurface(2, 2, 40, 140, false, true);
    EXPECT_EQ(Designer.Selection(), (std::vector<TComponent*>{B, A, C}));
    Frame.DragOnSurface(2, 2, 130, 20, false, true);
    EXPECT_EQ(Designer.Selection(), (std::vector<TComponent*>{B, A, C}));
}

// As in the Qt window, a drag on the form's right or bottom border, or on its corner, selects the form
// and resizes its client area to the grid's nearest line, with Alt to the pixel; one step each.
TEST_F(Win32MainWindow, TheFormIsResizedByDraggingItsBorderOrCorner) {
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    TForm& Form = Window.Designer().Form();
    DropFirstClass(Window, 16, 16);
    const int W = Form.ClientWidth(), H = Form.ClientHeight();
    // Over the border the cursor says which way a drag resizes the form.
    using Host::Win32Main::TSurfaceCursor;
    const struct {
        TPoint At;
        TSurfaceCursor Cursor;
    } Cursors[] = {{{W - 2, H / 2}, TSurfaceCursor::scSizeWE},
                   {{100, H - 1}, TSurfaceCursor::scSizeNS},
                   {{W - 2, H - 2}, TSurfaceCursor::scSizeNWSE},
                   {{100, 100}, TSurfaceCursor::scArrow},
                   {{W + 40, H / 2}, TSurfaceCursor::scArrow}};
    for (const auto& C : Cursors)
        EXPECT_EQ(Frame.CursorAt(C.At.X, C.At.Y), C.Cursor) << C.At.X << "," << C.At.Y;
    const struct {
        TPoint Grab;
        TPoint Release;
        bool Alt;
        TPoint Client;
    } Cases[] = {
        {{W - 2, H / 2}, {203, 40}, false, {200, H}},
        {{100, H - 1}, {20, 149}, false, {200, 152}},
        {{198, 150}, {301, 243}, false, {304, 240}},
        {{302, 100}, {307, 100}, true, {307, 240}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Release.X << "," << Case.Release.Y);
        Frame.PressOnSurfaceAt(Case.Grab.X, Case.Grab.Y);
        EXPECT_EQ(Window.Designer().Selection(), std::vector<TComponent*>{&Form});
        Frame.ReleaseOnSurface(Case.Grab.X, Case.Grab.Y);
        Frame.DragOnSurface(Case.Grab.X, Case.Grab.Y, Case.Release.X, Case.Release.Y, Case.Alt);
        EXPECT_EQ((TPoint{Form.ClientWidth(), Form.ClientHeight()}), Case.Client);
    }
    EXPECT_EQ(Window.Designer().UndoName(), "Change ClientWidth");
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
}

// As in the Qt window, a drop lands on the grid and a drag puts the grabbed component on it; with
// Alt held, both go where the mouse says.
TEST_F(Win32MainWindow, DropsAndDragsKeepToTheGridUnlessAltIsHeld) {
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    TForm& Form = Window.Designer().Form();
    auto DropAt = [&](int X, int Y, bool Alt) {
        Frame.ClickPaletteButton(0);
        Frame.PressOnSurface(X, Y, Alt);
        return Form.Components(Form.ComponentCount() - 1);
    };
    TComponent* Snapped = DropAt(21, 14, false);
    TComponent* Free = DropAt(138, 114, true);
    ASSERT_EQ(Form.ComponentCount(), 2);
    EXPECT_EQ(Host::DesignPosition(*Snapped), (TPoint{24, 16}));
    EXPECT_EQ(Host::DesignPosition(*Free), (TPoint{138, 114}));
    Frame.DragOnSurface(143, 119, 143 + 13, 119 + 5);
    EXPECT_EQ(Host::DesignPosition(*Free), (TPoint{152, 120}));
    Frame.DragOnSurface(157, 125, 157 + 3, 125 + 7, true);
    EXPECT_EQ(Host::DesignPosition(*Free), (TPoint{155, 127}));
    EXPECT_EQ(Host::DesignPosition(*Snapped), (TPoint{24, 16}));
}

// The surface's keys are the Qt window's: the arrows move the selection by the grid or with Ctrl by
// a pixel, one step each; Shift resizes what has a size, the form; Esc selects the form, or takes
// back a pending drop.
TEST_F(Win32MainWindow, TheArrowKeysMoveOrResizeTheSelectionAndEscSelectsTheForm) {
    using namespace Host::Win32Main;
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    Host::TDesigner& Designer = Window.Designer();
    TForm& Form = Designer.Form();
    Frame.Show();
    TComponent* A = &DropFirstClass(Window, 40, 48);
    TComponent* B = &DropFirstClass(Window, 160, 48);
    std::vector<TComponent*> Both{A, B};
    Designer.Select(Both);
    struct TCase {
        char Key;
        bool Ctrl;
        bool Shift;
        TPoint Moved;
    };
    for (TCase Case : {TCase{KeyRight, false, false, {8, 0}}, TCase{KeyDown, false, false, {0, 8}},
                       TCase{KeyLeft, true, false, {-1, 0}}, TCase{KeyUp, true, false, {0, -1}},
                       TCase{KeyRight, false, true, {0, 0}}}) {
        SCOPED_TRACE(testing::Message()
                     << int(Case.Key) << (Case.Ctrl ? " Ctrl" : "") << (Case.Shift ? " Shift" : ""));
        const TPoint Before = Host::DesignPosition(*A), BBefore = Host::DesignPosition(*B);
        Frame.PressKey(Case.Key, Case.Ctrl, Case.Shift);
        EXPECT_EQ(Host::DesignPosition(*A), (TPoint{Before.X + Case.Moved.X, Before.Y + Case.Moved.Y}));
        EXPECT_EQ(Host::DesignPosition(*B), (TPoint{BBefore.X + Case.Moved.X, BBefore.Y + Case.Moved.Y}));
        EXPECT_EQ(Frame.ShownIcon(u"TestWidget1")->X, Host::DesignPosition(*A).X);
        EXPECT_EQ(Frame.ShownIcon(u"TestWidget1")->Y, Host::DesignPosition(*A).Y);
    }
    // Each key is one step, which one undo takes back.
    EXPECT_EQ(Designer.UndoName(), "Move");
    Frame.PressKey('Z', true, false);
    EXPECT_EQ(Host::DesignPosition(*A), (TPoint{47, 56}));
    // At the surface's left the group goes as far as it can, not off it.
    Designer.Move(*A, 3, 56);
    Frame.PressKey(KeyLeft, false, false);
    EXPECT_EQ(Host::DesignPosition(*A), (TPoint{0, 56}));
    EXPECT_EQ(Host::DesignPosition(*B), (TPoint{164, 56}));

    // Esc selects the components' parent, the form, and keeps it selected; Shift then resizes its
    // client area by the grid, with Ctrl by a pixel.
    Frame.PressKey(KeyEscape, false, false);
    EXPECT_EQ(Designer.Selection(), std::vector<TComponent*>{&Form});
    Frame.PressKey(KeyEscape, false, false);
    EXPECT_EQ(Designer.Selection(), std::vector<TComponent*>{&Form});
    const TPoint Client{Form.ClientWidth(), Form.ClientHeight()};
    Frame.PressKey(KeyRight, false, true);
    Frame.PressKey(KeyDown, true, true);
    EXPECT_EQ((TPoint{Form.ClientWidth(), Form.ClientHeight()}), (TPoint{Client.X + 8, Client.Y + 1}));
    EXPECT_EQ(Designer.UndoName(), "Change ClientHeight");
    // A plain arrow has nothing to move.
    Frame.PressKey(KeyRight, false, false);
    EXPECT_EQ(Form.ClientWidth(), Client.X + 8);
    EXPECT_EQ(Host::DesignPosition(*A), (TPoint{0, 56}));

    // With a palette button down, Esc takes the drop back and leaves the selection alone.
    Designer.Select(A);
    Frame.ClickPaletteButton(0);
    Frame.PressKey(KeyEscape, false, false);
    EXPECT_FALSE(Frame.PaletteButtonDown(0));
    EXPECT_EQ(Designer.Selection(), std::vector<TComponent*>{A});
    Frame.PressOnSurface(300, 200);
    EXPECT_EQ(Form.ComponentCount(), 2);
}

// A double-click on a component calls its editor's Edit; elsewhere it is a click.
TEST_F(Win32MainWindow, ADoubleClickCallsTheEditorsEdit) {
    TWin32MainWindow Window(*Package);
    std::vector<std::u16string> Boxes;
    WatchBoxes(Boxes);
    auto& Frame = Window.Frame();
    TForm& Form = Window.Designer().Form();
    DropFirstClass(Window, 40, 48);
    Frame.DoubleClickOnSurface(45, 55);
    EXPECT_EQ(Boxes, std::vector<std::u16string>{u"Edit of TestWidget1"});
    Frame.DoubleClickOnSurface(200, 200);
    EXPECT_EQ(Window.Designer().Selection(), std::vector<TComponent*>{&Form});
    EXPECT_EQ(Boxes, std::vector<std::u16string>{u"Edit of TestWidget1"});
}

TEST_F(Win32MainWindow, PackagesInstallThroughTheComponentMenuAndRemoveFromTheirList) {
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    std::vector<std::string> Errors, Questions;
    std::string Next;
    Window.ShowError = [&](const std::string& Text) { Errors.push_back(Text); };
    Window.ChoosePackage = [&] { return Next; };
    Window.Confirm = [&](const std::string& Question) {
        Questions.push_back(Question);
        return true;
    };

    // A package whose registration fails is reported as designhost info reports it.
    Next = HostBinDir() + "/CrTestRegisterFails.bpl";
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"Component", u"Install Package..."));
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].rfind("error: ", 0), 0u);
    EXPECT_EQ(Window.Packages().size(), 1u);
    EXPECT_EQ(Frame.TabText(1), u"");

    // The package comes onto a page of its own, its buttons with their bitmaps.
    Next = HostBinDir() + "/Cr208vd120.bpl";
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"Component", u"Install Package..."));
    ASSERT_EQ(Window.Packages().size(), 2u) << (Errors.empty() ? "" : Errors.back());
    EXPECT_EQ(Frame.TabText(1), u"Cryvane");
    ASSERT_EQ(Frame.PaletteButtons().size(), 12u);
    EXPECT_EQ(Window.PaletteClass(3)->ClassName(), "TCrBlowfish");
    EXPECT_TRUE(Frame.PaletteButtonHasBitmap(3));
    EXPECT_EQ(Frame.ToolTip(3), u"TCrBlowfish");
    Frame.ClickPaletteButton(3);
    Frame.PressOnSurface(120, 48);
    EXPECT_EQ(Names(Window), std::vector<std::string>{"CrBlowfish1"});
    // Installing it twice is refused.
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"Component", u"Install Package..."));
    EXPECT_EQ(Errors.back(), "error: " + Next + " is installed already");

    // The list names each package with its description; the first one cannot be removed, the
    // other goes with its components once the person says yes.
    std::vector<std::u16string> Before, After;
    bool FirstRemovable = true, SecondRemovable = false;
    Frame.SetListWatcher([&](void* Dialog) {
        using Host::Win32Main::TFrame;
        Before = TFrame::ListItems(Dialog);
        FirstRemovable = TFrame::SelectListRow(Dialog, 0);
        SecondRemovable = TFrame::SelectListRow(Dialog, 1);
        TFrame::PressListButton(Dialog, true);
        After = TFrame::ListItems(Dialog);
        TFrame::PressListButton(Dialog, false);
    });
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"Component", u"Installed Packages..."));
    ASSERT_EQ(Before.size(), 2u);
    EXPECT_EQ(Before[1], std::u16string(Next.begin(), Next.end()) +
                             u" - Halvenor Cryvane 2.08 Design-time package - VCL120");
    EXPECT_FALSE(FirstRemovable);
    EXPECT_TRUE(SecondRemovable);
    EXPECT_EQ(Questions,
              std::vector<std::string>{"Remove Cr208vd120.bpl? Its 1 component(s) on the form will be "
                                       "deleted: CrBlowfish1."});
    ASSERT_EQ(After.size(), 1u);
    EXPECT_EQ(After[0], Before[0]);
    EXPECT_TRUE(Names(Window).empty());
    EXPECT_EQ(Window.Packages().size(), 1u);
    EXPECT_EQ(Frame.PaletteButtons().size(), 3u);
    EXPECT_TRUE(Frame.Exists());
}

// The question before a package's components are deleted is the list's own box, modal to the list
// (the main window is disabled while the list shows).
TEST_F(Win32MainWindow, TheListsQuestionIsOwnedByTheList) {
    using Host::Win32Main::TBoxAnswer;
    using Host::Win32Main::TFrame;
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    Frame.Show();
    ASSERT_TRUE(Window.InstallPackage(HostBinDir() + "/Cr208vd120.bpl"));
    Frame.ClickPaletteButton(3);
    Frame.PressOnSurface(120, 48);
    ASSERT_EQ(Names(Window), std::vector<std::string>{"CrBlowfish1"});
    void* List = nullptr;
    void* Owner = nullptr;
    bool ListEnabled = true;
    std::u16string Question;
    Frame.SetBoxWatcher([&](void* Box) {
        Question = Cr::Native::MessageBoxText(Box);
        Owner = Cr::Native::Owner(Box);
        ListEnabled = Cr::Native::IsEnabled(List);
        TFrame::AnswerBox(Box, TBoxAnswer::baYes);
    });
    Frame.SetListWatcher([&](void* Dialog) {
        List = Dialog;
        TFrame::SelectListRow(Dialog, 1);
        TFrame::PressListButton(Dialog, true);
        TFrame::PressListButton(Dialog, false);
    });
    Window.ShowInstalledPackages();
    EXPECT_EQ(Question,
              u"Remove Cr208vd120.bpl? Its 1 component(s) on the form will be deleted: CrBlowfish1.");
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(Owner, List);
    EXPECT_FALSE(ListEnabled);
    EXPECT_TRUE(Names(Window).empty());
    EXPECT_EQ(Window.Packages().size(), 1u);
}

// The drawing of a window that is not shown (gui --screenshot) has the texts that the system's
// controls draw only while they are visible: the inspector's selector and the status bar.
TEST_F(Win32MainWindow, TheDrawingOfTheWindowShowsTheSelectorsAndTheStatusBarsText) {
    TWin32MainWindow Window(*Package);
    DropFirstClass(Window, 16, 16);
    Host::Win32Main::TPicture Picture;
    ASSERT_TRUE(Window.Frame().Capture(Picture));
    ASSERT_EQ(Picture.Width, 900);
    ASSERT_EQ(Picture.Height, 560);
    auto TextPixels = [&](int Left, int Top, int Right, int Bottom) {
        int Count = 0;
        for (int Y = Top; Y < Bottom; ++Y)
            for (int X = Left; X < Right; ++X)
                Count += (Picture.Pixels[static_cast<size_t>(Y * Picture.Width + X)] & 0xFFFFFF) == 0;
        return Count;
    };
    // The selector's field over the inspector at the left, the status bar along the bottom.
    EXPECT_GT(TextPixels(8, 76, 200, 90), 20);
    EXPECT_GT(TextPixels(4, 545, 200, 558), 20);
    // The design form right of the inspector, as the surface paints it: the grid's dots on the
    // form's face. Its client area starts at (298, 82): right of the inspector, within the
    // surface's edge and margin.
    auto Pixel = [&](int X, int Y) {
        return Picture.Pixels[static_cast<size_t>(Y * Picture.Width + X)] & 0xFFFFFF;
    };
    const int FormLeft = 298, FormTop = 82;
    EXPECT_EQ(Pixel(FormLeft + 160, FormTop + 160), 0u);
    EXPECT_NE(Pixel(FormLeft + 164, FormTop + 164), 0u);
    // The selected component's handles at its box's corners are black, each of several's grey, as
    // in the Qt window.
    EXPECT_EQ(Pixel(FormLeft + 14, FormTop + 14), 0u);
    TComponent& Second = DropFirstClass(Window, 120, 16);
    TComponent* Both[] = {Window.Designer().Form().Components(0), &Second};
    Window.Designer().Select(Both);
    ASSERT_TRUE(Window.Frame().Capture(Picture));
    EXPECT_EQ(Pixel(FormLeft + 14, FormTop + 14), 0x808080u);
    // The selected form has its eight grab handles, black, as in the Qt window; a form whose
    // components are selected has none.
    TForm& Form = Window.Designer().Form();
    const auto Handles = Host::FormHandles(Form.ClientWidth(), Form.ClientHeight());
    for (auto [X, Y] : Handles)
        EXPECT_NE(Pixel(FormLeft + X + 2, FormTop + Y + 3), 0u) << X << "," << Y;
    Window.Frame().PressOnSurface(200, 200);
    ASSERT_TRUE(Window.Frame().Capture(Picture));
    for (auto [X, Y] : Handles)
        EXPECT_EQ(Pixel(FormLeft + X + 2, FormTop + Y + 3), 0u) << X << "," << Y;
}

TEST_F(Win32MainWindow, TheInspectorShowsTheSelectionsRowsAndFollowsEveryChange) {
    TWin32MainWindow Window(*Package);
    TInspectorFrame& Inspector = Window.Inspector().Frame();
    TComponent& First = DropFirstClass(Window, 16, 16);
    EXPECT_EQ(RowNames(Inspector),
              (std::vector<std::u16string>{u"Name", u"Tag", u"Version", u"Color", u"Active"}));
    // Each row with the control its editor asks for: typing, a read-only value with the dialog
    // button, a drop-down list of the editor's values.
    struct {
        const char16_t* Row;
        const char16_t* Value;
        bool ReadOnly;
        bool Dialog;
        const char16_t* Choice; // one of the drop-down's items, or none
    } const Expected[] = {
        {u"Name", u"TestWidget1", false, false, nullptr},   {u"Tag", u"0", false, false, nullptr},
        {u"Version", u"1.0 \"beta\"", true, true, nullptr}, {u"Color", u"clBtnFace", false, false, u"clRed"},
        {u"Active", u"False", false, false, u"True"},
    };
    for (const auto& E : Expected) {
        SCOPED_TRACE(U8(E.Row));
        int Row = RowOf(Inspector, E.Row);
        ASSERT_GE(Row, 0);
        TInspectorRowView Shown = Inspector.ShownRow(Row);
        EXPECT_EQ(Shown.Value, E.Value);
        EXPECT_EQ(Shown.ReadOnly, E.ReadOnly);
        EXPECT_EQ(Shown.Dialog, E.Dialog);
        if (E.Choice)
            EXPECT_NE(std::find(Shown.Choices.begin(), Shown.Choices.end(), E.Choice), Shown.Choices.end());
        else
            EXPECT_TRUE(Shown.Choices.empty());
    }

    // A click beside the component shows the form's rows; a second component and a selection of
    // both the rows they share, without Name. The selector names the selection each time.
    EXPECT_EQ(Inspector.SelectorText(), u"TestWidget1: TTestWidget");
    Window.Frame().PressOnSurface(200, 200);
    EXPECT_EQ(Inspector.ShownRow(RowOf(Inspector, u"Name")).Value, u"Form1");
    EXPECT_GE(RowOf(Inspector, u"ClientWidth"), 0);
    EXPECT_EQ(Inspector.SelectorText(), u"Form1: TForm1");
    TComponent& Second = DropFirstClass(Window, 120, 16);
    EXPECT_EQ(Inspector.ShownRow(RowOf(Inspector, u"Name")).Value, u"TestWidget2");
    TComponent* Both[] = {&First, &Second};
    Window.Designer().Select(Both);
    EXPECT_EQ(RowOf(Inspector, u"Name"), -1);
    EXPECT_GE(RowOf(Inspector, u"Active"), 0);
    EXPECT_EQ(Inspector.SelectorText(), u"2 components selected");

    // The selector's list, read as it opens, offers the form and each component to select.
    ASSERT_TRUE(Inspector.PickInSelector(u"TestWidget1: TTestWidget"));
    EXPECT_EQ(Window.Designer().Selection(), std::vector<TComponent*>{&First});
    EXPECT_EQ(Inspector.ShownRow(RowOf(Inspector, u"Name")).Value, u"TestWidget1");
    EXPECT_EQ(Inspector.SelectorText(), u"TestWidget1: TTestWidget");
    ASSERT_TRUE(Inspector.PickInSelector(u"Form1: TForm1"));
    EXPECT_TRUE(Window.Designer().IsSelected(Window.Designer().Form()));
    EXPECT_FALSE(Inspector.PickInSelector(u"Renamed: TTestWidget"));
    Window.Designer().Select(Both);

    // Del deletes both and the inspector goes on with the form; an undo brings them back selected.
    Window.Frame().PressDeleteKey();
    EXPECT_EQ(Inspector.ShownRow(RowOf(Inspector, u"Name")).Value, u"Form1");
    Window.Designer().Undo();
    EXPECT_EQ(Window.Designer().Form().ComponentCount(), 2);
    EXPECT_EQ(RowOf(Inspector, u"Name"), -1);
    EXPECT_GE(RowOf(Inspector, u"Tag"), 0);
}

// The form is selected whenever nothing else is: from the start, after New and Open, and after
// the selected components went. The selector, the rows and the status bar show it, and Cut, Copy
// and Delete are off, as they are on while a component is selected.
TEST_F(Win32MainWindow, TheInspectorShowsTheFormWheneverNothingElseIsSelected) {
    TTempFolder Dir;
    TWin32MainWindow Window(*Package);
    auto& Frame = Window.Frame();
    TInspectorFrame& Inspector = Window.Inspector().Frame();
    Window.AskToSave = [](const std::string&) { return TSaveAnswer::saDiscard; };
    const std::string File = Dir.File("a.dfm");
    Window.ChooseFile = [&](bool) { return File; };
    auto EditEntries = [&] {
        std::vector<std::u16string> Out;
        for (const std::u16string& Text : Texts(Frame.MenuEntries(u"Edit")))
            if (Text.starts_with(u"Cu&t") || Text.starts_with(u"&Copy") || Text.starts_with(u"&Delete"))
                Out.push_back(Text);
        return Out;
    };
    auto ShowsTheForm = [&](const char* After) {
        SCOPED_TRACE(After);
        EXPECT_EQ(Window.Designer().Selection(), std::vector<TComponent*>{&Window.Designer().Form()});
        EXPECT_EQ(Inspector.SelectorText(), u"Form1: TForm1");
        const int Name = RowOf(Inspector, u"Name");
        ASSERT_GE(Name, 0);
        EXPECT_EQ(Inspector.ShownRow(Name).Value, u"Form1");
        EXPECT_GE(RowOf(Inspector, u"ClientWidth"), 0);
        EXPECT_EQ(Frame.StatusText(), u"Form1");
        EXPECT_EQ(EditEntries(),
                  (std::vector<std::u16string>{u"Cu&t\tCtrl+X (disabled)", u"&Copy\tCtrl+C (disabled)",
                                               u"&Delete\tDel (disabled)"}));
    };
    auto Drop = [&] {
        DropFirstClass(Window, 40, 48);
        EXPECT_EQ(EditEntries(),
                  (std::vector<std::u16string>{u"Cu&t\tCtrl+X", u"&Copy\tCtrl+C", u"&Delete\tDel"}));
    };
    ShowsTheForm("the start");
    Drop();
    Frame.PressDeleteKey();
    ShowsTheForm("Del");
    Drop();
    Frame.PressKey('X', true, false);
    ShowsTheForm("Ctrl+X");
    Drop();
    Frame.PressKey('Z', true, false);
    ShowsTheForm("an undo of the drop");
    Drop();
    Window.Designer().Save(File);
    Frame.PressKey('N', true, false);
    EXPECT_TRUE(Names(Window).empty());
    ShowsTheForm("New");
    ASSERT_TRUE(Frame.ChooseMenuEntry(u"Edit", u"Select All"));
    ShowsTheForm("Select All on a form without components");
    Drop();
    Frame.PressKey('O', true, false);
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
    ShowsTheForm("Open");
}

TEST_F(Win32MainWindow, AValueEnteredInTheInspectorIsAStepOfTheModelThatUndoTakesBack) {
    TWin32MainWindow Window(*Package);
    TInspectorFrame& Inspector = Window.Inspector().Frame();
    TComponent& Dropped = DropFirstClass(Window, 16, 16);
    using TEnd = TInspectorFrame::TTypingEnd;
    enum class THow { Typed, Picked, TypedAndLeft, TypedAndTabbed, TypedAndEscaped };
    struct {
        const char16_t* Row;
        THow How;
        const char16_t* Value;
        const char* Step;
    } const Cases[] = {
        {u"Name", THow::Typed, u"Renamed", "Rename"},
        {u"Tag", THow::TypedAndLeft, u"7", "Change Tag"},
        {u"Tag", THow::TypedAndTabbed, u"5", "Change Tag"},
        {u"Active", THow::Picked, u"True", "Change Active"},
        {u"Color", THow::Picked, u"clRed", "Change Color"},
        {u"Color", THow::Typed, u"clBlue", "Change Color"},
        // Esc takes the typing back: nothing changes, no step.
        {u"Tag", THow::TypedAndEscaped, u"9", nullptr},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(U8(C.Row) + " " + U8(C.Value));
        const std::string Path = U8(C.Row);
        const std::u16string Before = ModelValue(Window, Path.c_str());
        int Row = RowOf(Inspector, C.Row);
        ASSERT_GE(Row, 0);
        switch (C.How) {
        case THow::Typed:
            Inspector.TypeIntoRow(Row, C.Value);
            break;
        case THow::TypedAndLeft:
            Inspector.TypeIntoRow(Row, C.Value, TEnd::FocusLeaves, Window.Frame().Surface());
            break;
        case THow::TypedAndTabbed:
            Inspector.TypeIntoRow(Row, C.Value, TEnd::StaysOpen);
            Window.Frame().PressKey(Host::Win32Main::KeyTab, false, false);
            break;
        case THow::TypedAndEscaped:
            Inspector.TypeIntoRow(Row, C.Value, TEnd::Escape);
            break;
        case THow::Picked:
            ASSERT_TRUE(Inspector.PickInRow(Row, C.Value));
            break;
        }
        const std::u16string After = C.Step ? std::u16string(C.Value) : Before;
        EXPECT_EQ(ModelValue(Window, Path.c_str()), After);
        EXPECT_EQ(Inspector.ShownRow(RowOf(Inspector, C.Row)).Value, After);
        if (!C.Step) {
            EXPECT_EQ(Window.Designer().UndoName(), "Drop");
            continue;
        }
        EXPECT_EQ(Window.Designer().UndoName(), C.Step);
        Window.Designer().Undo();
        EXPECT_EQ(ModelValue(Window, Path.c_str()), Before);
        EXPECT_EQ(Inspector.ShownRow(RowOf(Inspector, C.Row)).Value, Before);
    }
    EXPECT_EQ(Dropped.Name(), u"TestWidget1");
    EXPECT_EQ(Window.Designer().UndoName(), "Drop");
}

// Tab takes the keyboard focus from a row's value to the next row's, Shift+Tab to the previous
// one's, round the rows, as in the Qt window; what was typed is committed as the focus leaves it.
TEST_F(Win32MainWindow, TabAndShiftTabGoFromValueToValueRoundTheRows) {
    using Host::Win32Main::KeyTab;
    TWin32MainWindow Window(*Package);
    TInspectorFrame& Inspector = Window.Inspector().Frame();
    TComponent& Dropped = DropFirstClass(Window, 16, 16);
    // Name, Tag, Version (read-only), Color and Active (drop-downs).
    ASSERT_EQ(Inspector.RowCount(), 5);
    Inspector.TypeIntoRow(0, u"Tabbed", TInspectorFrame::TTypingEnd::StaysOpen);
    const struct {
        bool Shift;
        int Focused;
    } Steps[] = {{false, 1}, {false, 2}, {false, 3}, {false, 4}, {false, 0}, {true, 4}, {true, 3}};
    for (const auto& Step : Steps) {
        Window.Frame().PressKey(KeyTab, false, Step.Shift);
        EXPECT_EQ(Inspector.FocusedRow(), Step.Focused)
            << (Step.Shift ? "Shift+Tab to " : "Tab to ") << Step.Focused;
    }
    EXPECT_EQ(Dropped.Name(), u"Tabbed");
    EXPECT_EQ(Window.Designer().UndoName(), "Rename");
}

TEST_F(Win32MainWindow, ARefusedValueChangesNothingAndIsReported) {
    TWin32MainWindow Window(*Package);
    TInspectorFrame& Inspector = Window.Inspector().Frame();
    DropFirstClass(Window, 120, 16);
    TComponent& Dropped = DropFirstClass(Window, 16, 16);
    const std::u16string Normal = Window.Frame().StatusText();
    struct {
        const char16_t* Row;
        const char16_t* Value;
    } const Cases[] = {
        {u"Name", u""},
        // The other component's name, in another letter case.
        {u"Name", u"testwidget1"},
        {u"Tag", u"seven"},
        {u"Color", u"not a colour"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(U8(C.Row) + " '" + U8(C.Value) + "'");
        const std::string Path = U8(C.Row);
        const std::u16string Before = ModelValue(Window, Path.c_str());
        Inspector.TypeIntoRow(RowOf(Inspector, C.Row), C.Value);
        EXPECT_EQ(ModelValue(Window, Path.c_str()), Before);
        EXPECT_EQ(Inspector.ShownRow(RowOf(Inspector, C.Row)).Value, Before);
        EXPECT_FALSE(Window.Frame().StatusText().empty());
        EXPECT_NE(Window.Frame().StatusText(), Normal);
        EXPECT_EQ(Window.Designer().UndoName(), "Drop");
        // The next selection's name takes the status bar back.
        Window.Frame().PressOnSurface(200, 200);
        Window.Frame().PressOnSurface(20, 20);
        EXPECT_EQ(Window.Frame().StatusText(), Normal);
    }
    EXPECT_EQ(Dropped.Name(), u"TestWidget2");
}

// The package's own Version editor opens its About box, a dialog of the Windows widget set that the
// main window owns and that disables it while it is open; its OK button closes it.
TEST_F(Win32MainWindow, TheVersionRowsButtonOpensTheAboutBoxModallyOverTheMainWindow) {
    TDesignPackage Cryvane(HostBinDir() + "/Cr208vd120.bpl");
    TWin32MainWindow Window(Cryvane);
    // Shown, as the system disables only the windows a person could use.
    Window.Frame().Show();
    TInspectorFrame& Inspector = Window.Inspector().Frame();
    // The palette has a page for each package: Cryvane's follows the test package's.
    int Blowfish = 0;
    while (Window.PaletteClass(Blowfish)->ClassName() != "TCrBlowfish")
        ++Blowfish;
    Window.Frame().ClickPaletteButton(Blowfish);
    Window.Frame().PressOnSurface(16, 16);
    auto* Widgets = dynamic_cast<TWin32WidgetSet*>(&WidgetSet());
    ASSERT_NE(Widgets, nullptr);
    void* Main = Window.Frame().Window();
    int Version = RowOf(Inspector, u"Version");
    ASSERT_GE(Version, 0);
    ASSERT_TRUE(Inspector.ShownRow(Version).Dialog);

    std::u16string Opened;
    void* Owner = nullptr;
    bool MainEnabled = true;
    TStepUser User({[&](TCustomForm& Form) {
        Opened = Form.Name();
        void* Box = Widgets->Window(Form);
        ASSERT_NE(Box, nullptr);
        Owner = Cr::Native::Owner(Box);
        MainEnabled = Cr::Native::IsEnabled(Main);
        auto* OK = dynamic_cast<TControl*>(Form.FindComponent(u"Button1"));
        ASSERT_NE(OK, nullptr);
        Cr::Native::PressButton(Widgets->Window(*OK));
    }});
    {
        THeadlessUserScope Scope(User);
        Inspector.PressDialogButton(Version);
    }
    EXPECT_TRUE(User.Done());
    EXPECT_EQ(Opened, u"CrAboutForm");
    EXPECT_EQ(Owner, Main);
    EXPECT_FALSE(MainEnabled);
    EXPECT_TRUE(Cr::Native::IsEnabled(Main));
    for (Integer I = 0; I < Application->ComponentCount(); ++I)
        EXPECT_EQ(dynamic_cast<TCustomForm*>(Application->Components(I)), nullptr) << "a dialog is left";
}

// gui --script on the Windows window: the lines run from the message loop, the window commands go
// into the system's input queue, and the modal dialog's loop runs the lines while it is up.
TEST_F(Win32MainWindow, AScriptRunsFromTheMessageLoopAndAModalDialogBlocksItsInput) {
    struct {
        const char* Script;
        int Status;
        const char* Out;
        const char* Err;
    } const Cases[] = {
        // While the dialog is up, the click on the surface and the palette button reach nothing; the
        // dialog's default button takes Return, and then the window has its keys and clicks back.
        {"drop TTestWidget\n"
         "palette TTestGadget\n"
         "verb TestWidget1 0\n"
         "press 200 100\n"
         "palette TTestWidget\n"
         "windows\n"
         "key Return\n"
         "pending\n"
         "icons\n"
         "key Del\n"
         "press 200 100\n"
         "icons\n"
         "title\n",
         0,
         "dropped TestWidget1\n"
         "dialog frmTest opened\n"
         "window \"designhost - Untitled *\" normal\n"
         "window \"Test Dialog\" normal modal\n"
         "dialog frmTest closed, modal result 1\n"
         "pending TTestGadget\n"
         "icon TestWidget1 at 0,0 selected\n"
         "icon TestGadget1 at 200,104 selected\n"
         "title designhost - Untitled *\n",
         ""},
        // A verb chosen from the context menu opens the dialog, which runs the next lines; the Edit
        // menu of the window it disables cannot be opened then, and undoes the drop once it closes.
        {"drop TTestWidget\n"
         "rightclick TestWidget1 \"Open Test Dialog\"\n"
         "menu Edit Undo\n"
         "click btnClose\n"
         "menu Edit Undo\n"
         "icons\n",
         0, "dropped TestWidget1\ndialog frmTest opened\ndialog frmTest closed, modal result 1\n", ""},
        // A line that fails stops the script; the dialog that is up is cancelled.
        {"drop TTestWidget\n"
         "verb TestWidget1 0\n"
         "key Ctrl+Nothing\n"
         "icons\n",
         1, "dropped TestWidget1\ndialog frmTest opened\ndialog frmTest closed, modal result 2\n",
         "error: line 3: \"Ctrl+Nothing\" is no key (Ctrl+Z, Shift+Right, Del, ...)\n"},
        {"drop TTestWidget\n"
         "verb TestWidget1 0\n",
         1, "dropped TestWidget1\ndialog frmTest opened\ndialog frmTest closed, modal result 2\n",
         "error: line 2: the script ended while dialog frmTest is open\n"},
        {"press 10\n", 1, "",
         "error: line 1: wrong argument count: press takes 2 to 5 arguments (press X Y [shift|ctrl|alt...]), "
         "not 1\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Script);
        std::FILE* Out = std::tmpfile();
        std::FILE* Err = std::tmpfile();
        ASSERT_TRUE(Out && Err);
        Host::TTranscript Transcript(Out, Err);
        std::istringstream Script(Case.Script);
        Host::TMainWindowOptions Options;
        Options.Script = &Script;
        Options.Out = &Transcript;
        EXPECT_EQ(Host::RunMainWindow(*Package, Options), Case.Status);
        auto Read = [](std::FILE* File) {
            std::string Text;
            std::rewind(File);
            for (int C; (C = std::fgetc(File)) != EOF;)
                Text += static_cast<char>(C);
            std::fclose(File);
            return Text;
        };
        EXPECT_EQ(Read(Out), Case.Out);
        EXPECT_EQ(Read(Err), Case.Err);
    }
}

// The wheel scrolls the rows, also over a drop-down whose list is closed, whose value it leaves
// alone: a person scrolling past a row changes nothing on the form.
TEST_F(Win32MainWindow, TheWheelScrollsTheRowsAndStepsNoDropDownsValue) {
    TWin32MainWindow Window(*Package);
    TInspectorFrame& Inspector = Window.Inspector().Frame();
    Window.Frame().PressOnSurface(200, 200);
    ASSERT_TRUE(Window.Designer().IsSelected(Window.Designer().Form()));
    int List = -1;
    for (int I = 0; I < Inspector.RowCount() && List < 0; ++I)
        if (!Inspector.ShownRow(I).Choices.empty())
            List = I;
    ASSERT_GE(List, 0);
    const TInspectorRowView Before = Inspector.ShownRow(List);
    // The form's rows need the scroll bar, and each value's control stays left of it.
    void* Rows = Cr::Native::Parent(Inspector.ValueWindow(0));
    const int Inside = Cr::Native::ClientBoxOnScreen(Rows).Width();
    EXPECT_TRUE(Cr::Native::Style(Rows) & 0x00200000u) << "no vertical scroll bar shown"; // WS_VSCROLL
    for (int I = 0; I < Inspector.RowCount(); ++I)
        EXPECT_LE(Cr::Native::WindowBox(Inspector.ValueWindow(I)).Right, Inside)
            << U8(Inspector.ShownRow(I).Name);
    // The form has more rows than the pane shows: one notch scrolls by three.
    Inspector.TurnWheelOverRow(List, -1);
    EXPECT_EQ(Inspector.FirstShownRow(), 3);
    EXPECT_EQ(Inspector.ShownRow(List).Value, Before.Value);
    EXPECT_FALSE(Window.Designer().CanUndo());
    Inspector.TurnWheelOverRow(List, 1);
    EXPECT_EQ(Inspector.FirstShownRow(), 0);
    EXPECT_FALSE(Window.Designer().CanUndo());
}
