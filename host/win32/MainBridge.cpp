// The Windows build's main window is the platform's own windows (TWin32MainWindow), Qt or not.
#include "MainWindow.h"
#include "QtBridge.h"

#include <iostream>

namespace Host {

bool MainWindowAvailable() {
    return true;
}

int RunMainWindow(TDesignPackage& Package, const std::optional<std::string>& ScreenshotFile) {
    TWin32MainWindow Window(Package);
    if (ScreenshotFile) {
        Window.DropEachPaletteClass([](const std::string& Error) { std::cout << Error << '\n'; });
        Window.SaveScreenshot(*ScreenshotFile);
        return 0;
    }
    Window.Frame().Show();
    Window.Frame().Run();
    return 0;
}

} // namespace Host
