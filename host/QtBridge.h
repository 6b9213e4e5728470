// What the host needs of the Qt widget set, in one place: the main window and screenshots. Built
// without Qt (CR_WITH_QT off), both report that they are not available.
#pragma once

#include "Forms.h"

#include <memory>
#include <optional>
#include <string>

namespace Host {

class TDesignPackage;

// What the Qt side makes for a scripted session (the application object that screenshots need) is
// owned by the innermost scope and ends with it, before the process does. A session creates one
// for its lifetime; without Qt it holds nothing.
class TQtSessionScope {
public:
    TQtSessionScope();
    ~TQtSessionScope();
    TQtSessionScope(const TQtSessionScope&) = delete;
    TQtSessionScope& operator=(const TQtSessionScope&) = delete;

private:
    friend void SaveFormScreenshot(TCustomForm& Form, const std::string& FileName);
    struct TState;
    std::unique_ptr<TState> FState;
    TQtSessionScope* FOuter;
};

// Whether this designhost was built with the Qt widget set.
bool QtAvailable();

// Draws Form as the Qt widget set shows it (offscreen when there is no display) and saves it as a
// PNG file. Raises Exception when Qt is not built in or the file cannot be written.
void SaveFormScreenshot(TCustomForm& Form, const std::string& FileName);

// Whether this designhost has a main window: the Qt one, or the platform's own windows on the
// Windows build.
bool MainWindowAvailable();

// Runs the main window on Package (with the Qt widget set installed when it is the Qt one), until the window
// is closed; with ScreenshotFile, draws the window once into that PNG file and returns. Returns the exit
// status. Raises Exception when there is no main window.
int RunMainWindow(TDesignPackage& Package, const std::optional<std::string>& ScreenshotFile);

} // namespace Host
