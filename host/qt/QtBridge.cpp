// The host built with Qt: the main window and screenshots on the Qt widget set.
#include "QtBridge.h"

#include "MainWindow.h"
#include "QtWidgetSet.h"

#include <QApplication>
#include <QBuffer>
#include <QPixmap>

#include <cstdlib>
#include <fstream>
#include <iostream>

namespace Host {

namespace {

TQtSessionScope* CurrentScope = nullptr;

// QApplication keeps references to both for its whole lifetime.
int Argc = 1;
char ProgramName[] = "designhost";
char* Argv[] = {ProgramName, nullptr};

bool HasDisplay() {
    return std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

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

bool QtAvailable() {
    return true;
}

void SaveFormScreenshot(TCustomForm& Form, const std::string& FileName) {
    // The application object is the session's, so that it is gone before the process ends; without
    // a display the form is drawn on Qt's offscreen platform.
    if (!QCoreApplication::instance() && CurrentScope) {
        if (!HasDisplay())
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        CurrentScope->FState->App = std::make_unique<QApplication>(Argc, Argv);
    }
    RenderFormToPng(Form, FileName);
}

int RunMainWindow(TDesignPackage& Package, const std::optional<std::string>& ScreenshotFile) {
    if (!HasDisplay()) {
        if (!ScreenshotFile)
            throw EInvalidOperation(
                "the main window needs a display (DISPLAY or WAYLAND_DISPLAY); without one, "
                "use --screenshot, or run a script");
        // A screenshot needs no display: it is drawn on Qt's offscreen platform.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    TQtApplication Qt(Argc, Argv);
    TMainWindow Window(Package);
    Window.show();
    if (ScreenshotFile) {
        // One component of each palette class on the form; what cannot be created is reported as a
        // session reports it.
        Window.DropEachPaletteClass([](const std::string& Text) { std::cout << Text << '\n'; });
        QApplication::processEvents();
        // Encoded in memory and written under the name's own bytes: a QString would turn bytes that
        // are no valid UTF-8 into other characters, and so name another file.
        QByteArray Png;
        QBuffer Buffer(&Png);
        Buffer.open(QIODevice::WriteOnly);
        bool Saved = Window.grab().save(&Buffer, "PNG");
        if (Saved) {
            std::ofstream File(*ScreenshotFile, std::ios::binary | std::ios::trunc);
            File.write(Png.constData(), Png.size());
            File.close();
            Saved = !File.fail();
        }
        if (!Saved)
            throw EInvalidOperation("cannot write the screenshot " + *ScreenshotFile);
        return 0;
    }
    return Qt.Exec();
}

} // namespace Host
