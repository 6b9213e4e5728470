// The host built with Qt: the main window and screenshots on the Qt widget set.
#include "QtBridge.h"

#include "MainWindow.h"
#include "QtWidgetSet.h"

#include <QApplication>
#include <QPixmap>

#include <cstdlib>

namespace Host {

bool QtAvailable() {
    return true;
}

void SaveFormScreenshot(TCustomForm& Form, const std::string& FileName) {
    RenderFormToPng(Form, FileName);
}

int RunMainWindow(TDesignPackage& Package, const std::optional<std::string>& ScreenshotFile) {
    // QApplication keeps references to both for its whole lifetime.
    static int Argc = 1;
    static char Name[] = "designhost";
    static char* Argv[] = {Name, nullptr};
    bool HasDisplay = std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!HasDisplay && !ScreenshotFile)
        throw EInvalidOperation("the main window needs a display (DISPLAY or WAYLAND_DISPLAY); without one, use "
                                "--screenshot, or run a script");
    // Without a display, a screenshot is drawn on Qt's offscreen platform.
    if (!HasDisplay)
        EnsureQtApplication();
    TQtApplication Qt(Argc, Argv);
    TMainWindow Window(Package);
    if (ScreenshotFile) {
        Window.show();
        QApplication::processEvents();
        if (!Window.grab().save(QString::fromStdString(*ScreenshotFile), "PNG"))
            throw EInvalidOperation("cannot write the screenshot " + *ScreenshotFile);
        return 0;
    }
    Window.show();
    return Qt.Exec();
}

} // namespace Host
