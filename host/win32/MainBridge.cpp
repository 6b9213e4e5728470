// The Windows build's main window is the platform's own windows (TWin32MainWindow), Qt or not.
#include "MainWindow.h"
#include "QtBridge.h"
#include "SessionWidgets.h"
#include "Win32ScriptedWindow.h"

#include <iostream>

namespace Host {

bool MainWindowAvailable() {
    return true;
}

int RunMainWindow(TDesignPackage& Package, const TMainWindowOptions& Options) {
    // The package's dialogs are the platform's windows too, owned by the thread of the main window.
    TSessionWidgets Widgets;
    TWin32MainWindow Window(Package);
    if (Options.FormFile)
        Window.Designer().Open(*Options.FormFile);
    if (const auto& ScreenshotFile = Options.ScreenshotFile) {
        // One component of each palette class on a new form; what cannot be created is reported as
        // a session reports it.
        if (!Options.FormFile)
            Window.DropEachPaletteClass([](const std::string& Error) { std::cout << Error << '\n'; });
        Window.SaveScreenshot(*ScreenshotFile);
        return 0;
    }
    Window.Frame().Show();
    if (Options.Script) {
        TWin32ScriptedWindow Scripted(Window, *Options.Out);
        TWindowScript Script(Scripted, *Options.Script, *Options.Out);
        Script.Start();
        Window.Frame().Run();
        return Script.Status();
    }
    Window.Frame().Run();
    return 0;
}

} // namespace Host
