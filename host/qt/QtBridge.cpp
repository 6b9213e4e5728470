// The host built with Qt: the main window and screenshots on the Qt widget set.
#include "QtBridge.h"

#include "MainWindow.h"
#include "QtScriptedWindow.h"
#include "QtWidgetSet.h"

#include <QApplication>
#include <QPixmap>

#include <iostream>

namespace Host {

namespace {

TQtSessionScope* CurrentScope = nullptr;

// QApplication keeps references to both for its whole lifetime.
int Argc = 1;
char ProgramName[] = "designhost";
char* Argv[] = {ProgramName, nullptr};

} // namespace

struct TQtSessionScope::TState {
    std::unique_ptr<QApplication> App;
};

TQtSessionScope::TQtSessionScope() : FState(std::make_unique<TState>()), FOuter(CurrentScope) {
    CurrentScope = this;
}

TQtSessionScope::~TQtSessionScope() {
    CurrentScope = FOuter;
}

bool MainWindowAvailable() {
    return true;
}

bool QtAvailable() {
    return true;
}

void SaveFormScreenshot(TCustomForm& Form, const std::string& FileName) {
    // The application object is the session's, so that it is gone before the process ends; without
    // a display the form is drawn on Qt's offscreen platform.
    if (!QCoreApplication::instance() && CurrentScope) {
        UseOffscreenWithoutDisplay();
        CurrentScope->FState->App = std::make_unique<QApplication>(Argc, Argv);
    }
    RenderFormToPng(Form, FileName);
}

int RunMainWindow(TDesignPackage& Package, const TMainWindowOptions& Options) {
    const std::optional<std::string>& ScreenshotFile = Options.ScreenshotFile;
    if (!QtDisplayNamed()) {
        if (!ScreenshotFile && !Options.Script)
            throw EInvalidOperation(
                "the main window needs a display (DISPLAY or WAYLAND_DISPLAY); without one, "
                "use --screenshot, or run a script");
        // A screenshot needs no display: it is drawn on Qt's offscreen platform.
        UseOffscreenWithoutDisplay();
    }
    TQtApplication Qt(Argc, Argv);
    TMainWindow Window(Package);
    if (Options.FormFile)
        Window.Designer().Open(*Options.FormFile);
    Window.show();
    if (ScreenshotFile) {
        // One component of each palette class on a new form; what cannot be created is reported as
        // a session reports it.
        if (!Options.FormFile)
            Window.DropEachPaletteClass([](const std::string& Text) { std::cout << Text << '\n'; });
        QApplication::processEvents();
        SaveImageToPng(Window.grab().toImage(), *ScreenshotFile);
        return 0;
    }
    if (Options.Script) {
        TQtScriptedWindow Scripted(Window, *Options.Out);
        TWindowScript Script(Scripted, *Options.Script, *Options.Out);
        Script.Start();
        Qt.Exec();
        return Script.Status();
    }
    return Qt.Exec();
}

} // namespace Host
