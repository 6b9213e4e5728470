// The Windows build's main window over the designer model: the palette, the inspector, the design
// form with its components, the status bar. It draws what the model holds and turns a person's input into the
// model's operations; every rule (names, places, what may be deleted) is the model's.
#pragma once

#include "Designer.h"
#include "InspectorPane.h"
#include "os/MainFrame.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class TWin32Application;

namespace Host {

class TDesignPackage;

class TWin32MainWindow : private Win32Main::TFrameListener {
public:
    explicit TWin32MainWindow(TDesignPackage& Package);
    ~TWin32MainWindow() override;

    TDesigner& Designer() { return FDesigner; }
    Win32Main::TFrame& Frame() { return *FFrame; }
    TWin32InspectorPane& Inspector() { return *FInspector; }
    TClass PaletteClass(int Index) const { return FClasses.at(static_cast<size_t>(Index)); }

    // Drops one component of each palette class onto the form, in a grid; a class whose constructor
    // raises goes to OnError and is left out.
    void DropEachPaletteClass(const std::function<void(const std::string&)>& OnError);
    // Draws the window into a PNG file; raises Exception when it cannot be drawn or written.
    void SaveScreenshot(const std::string& FileName);

private:
    void PaletteClicked(int Index) override;
    void SurfacePressed(int X, int Y, bool AddToSelection) override;
    void SurfaceReleased(int X, int Y) override;
    void DeletePressed() override;
    void EscapePressed() override;

    // Runs a model operation; a refusal or an error is shown in the status bar.
    void Act(const std::function<void()>& Operation);
    void ShowForm();
    TComponent* ComponentAt(int X, int Y) const;

    TDesignPackage& FPackage;
    // The Windows widget set, for the dialogs that the package's editors open, when none is
    // installed yet; it outlives the design form.
    std::unique_ptr<TWin32Application> FWidgets;
    TDesigner FDesigner;
    std::vector<TClass> FClasses;
    std::unordered_map<TClass, Win32Main::TPicture> FBitmaps;
    std::unique_ptr<Win32Main::TFrame> FFrame;
    std::unique_ptr<TWin32InspectorPane> FInspector;
    int FPending = -1;
    TComponent* FGrabbed = nullptr;
    int FPressX = 0;
    int FPressY = 0;
};

} // namespace Host
