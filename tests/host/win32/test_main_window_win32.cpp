// The Windows build's main window, driven through its windows as a person would (headless under
// Wine's null graphics driver).
#include "DesignPackage.h"
#include "DesignRegistry.h"
#include "HostProcess.h"
#include "QtBridge.h"
#include "Transcript.h"
#include "win32/MainWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using Host::TDesignPackage;
using Host::TWin32MainWindow;

class Win32MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Package = new TDesignPackage(HostBinDir() + "/CrTestDesign.bpl"); }
    static void TearDownTestSuite() {
        delete Package;
        Package = nullptr;
    }
    static inline TDesignPackage* Package = nullptr;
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
         "window \"designhost - designhost test package\" normal\n"
         "window \"Test Dialog\" normal modal\n"
         "dialog frmTest closed, modal result 1\n"
         "pending TTestGadget\n"
         "icon TestWidget1 at 0,0 selected\n"
         "icon TestGadget1 at 200,104 selected\n"
         "title designhost - designhost test package\n",
         ""},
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
