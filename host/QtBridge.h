// What the host needs of the Qt widget set, in one place: the main window and screenshots. Built
// without Qt (CR_WITH_QT off), both report that they are not available.
#pragma once

#include "Forms.h"

#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace Host {

class TDesignPackage;
class TTranscript;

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

// What the main window starts with.
struct TMainWindowOptions {
    // A form file opened in place of the new form; one that cannot be read raises its reader's
    // error before the window shows.
    std::optional<std::string> FormFile;
    // Draws the window once into that PNG file and returns, instead of running until it closes.
    // Without a form file, one component of each palette class is dropped first.
    std::optional<std::string> ScreenshotFile;
    // A script run against the window in place of a person (gui --script), its transcript on Out;
    // the window closes when it ends, and the exit status is the script's.
    std::istream* Script = nullptr;
    TTranscript* Out = nullptr;
};

// Whether this designhost has a main window: the Qt one, or the platform's own windows on the
// Windows build.
bool MainWindowAvailable();

// Runs the main window on Package (with the Qt widget set installed when it is the Qt one), until
// the window is closed. Returns the exit status. Raises Exception when there is no main window, or
// for a script where the main window takes none.
int RunMainWindow(TDesignPackage& Package, const TMainWindowOptions& Options);

} // namespace Host
