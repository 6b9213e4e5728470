// The Windows build's main window over the designer model: the menu bar, the palette, the inspector,
// the design form with its components and their context menus, the status bar. It draws what the model holds
// and turns a person's input into the model's operations; every rule (names, places, what may be
// deleted, what a file or package command does) is the model's or the host's shared code's.
#pragma once

#include "Designer.h"
#include "FormFileCommands.h"
#include "InspectorPane.h"
#include "PackageSet.h"
#include "os/MainFrame.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class TWin32Application;

namespace Host {

class TDesignPackage;

class TWin32MainWindow : private Win32Main::TFrameListener {
public:
    // Package is the package the host was started with; it outlives the window. Packages installed
    // from the window belong to it. The packages' dialogs run as the platform's own windows, on the
    // Windows widget set that is installed or else on one the window installs for its lifetime.
    explicit TWin32MainWindow(TDesignPackage& Package);
    ~TWin32MainWindow() override;

    TDesigner& Designer() { return FDesigner; }
    Win32Main::TFrame& Frame() { return *FFrame; }
    TWin32InspectorPane& Inspector() { return *FInspector; }
    // The palette's classes, numbered across its pages as its buttons are.
    TClass PaletteClass(int Index) const { return FClasses.at(static_cast<size_t>(Index)); }
    std::vector<TDesignPackage*> Packages() const { return FPackages.Packages(); }

    // Drops one component of each palette class onto the form, in a grid; a class whose constructor
    // raises goes to OnError and is left out.
    void DropEachPaletteClass(const std::function<void(const std::string&)>& OnError);
    // Draws the window into a PNG file; raises Exception when it cannot be drawn or written.
    void SaveScreenshot(const std::string& FileName);

    // The menus' commands, as the menu entries and their keys carry them out. File and package
    // commands return whether they were carried out (a person can cancel a question or a dialog).
    bool NewForm() { return FFiles.New(); }
    bool OpenForm() { return FFiles.Open(); }
    bool OpenFormFile(const std::string& FileName) { return FFiles.OpenFile(FileName); }
    bool SaveForm() { return FFiles.Save(); }
    bool SaveFormAs() { return FFiles.SaveAs(); }
    bool InstallPackage(const std::string& FileName);
    bool RemovePackage(TDesignPackage& Package);
    void ShowInstalledPackages();

    // What the window asks a person, replaceable so that tests answer for them; each defaults to
    // the system's dialog owned by the window.
    std::function<TSaveAnswer(const std::string& Question)> AskToSave;
    // The file to open (Saving false) or save to, in UTF-8; empty when the person cancels.
    std::function<std::string(bool Saving)> ChooseFile;
    // The package file to install; empty when the person cancels.
    std::function<std::string()> ChoosePackage;
    std::function<void(const std::string& Text)> ShowError;
    std::function<bool(const std::string& Question)> Confirm;

private:
    void PaletteClicked(int Index) override;
    void SurfacePressed(int X, int Y, bool AddToSelection, bool Alt) override;
    void SurfaceDragged(int X, int Y, bool Alt) override;
    void SurfaceReleased(int X, int Y, bool Alt) override;
    bool SurfaceDoubleClicked(int X, int Y) override;
    void ContextMenuAsked(int X, int Y, bool Keyboard) override;
    Win32Main::TSurfaceTip SurfaceTipAt(int X, int Y) const override;
    void DesignKeyPressed(TDesignKey Key, bool Shift, bool Ctrl) override;
    void CommandChosen(int Id) override;
    void MenuOpening() override;
    bool CloseAsked() override;

    // Runs a direct manipulation of the form (a drop, a click, a drag, Del, a value in the
    // inspector); a refusal or an error is shown in the status bar.
    void Act(const std::function<void()>& Operation);
    // Runs a call into the model or the package as the IDE does: an exception it lets through is
    // shown in the IDE's message box (Application->HandleException) and the window goes on.
    bool AsTheIde(const std::function<void()>& Call);
    // Shows an error of the window's own (a file, a package) through ShowError, or in a message box.
    void ReportError(const std::string& Text);
    // The folder of the form's file, where the file dialogs open; empty for a new form.
    std::u16string FormFolder() const;
    void BuildPalette();
    void BuildMenus();
    void UpdateEditMenu();
    // The form drawn as the model holds it; during a drag the selection offset by (DX, DY).
    void ShowForm(int DX = 0, int DY = 0);
    void ShowContextMenu(TComponent& Component, int X, int Y, bool FromKeyboard);
    TComponent* ComponentAt(int X, int Y) const;
    bool HasComponentsSelected() const;
    void DeleteSelection();
    void Paste();
    // The part of an offset (DX, DY) that keeps every selected component off the surface's top and
    // left.
    std::pair<int, int> ReachOf(int DX, int DY) const;
    // The offset a drag of (DX, DY) moves the selection by: with Snap, the grabbed component on the
    // grid (GridDragOffset), and kept by ReachOf.
    std::pair<int, int> DragOffset(const TComponent& Grabbed, int DX, int DY, bool Snap) const;
    void CancelDrop();

    // The Windows widget set, for the dialogs that the package's editors open, when none is
    // installed yet; it outlives the design form.
    std::unique_ptr<TWin32Application> FWidgets;
    TPackageSet FPackages;
    TDesigner FDesigner;
    TFormFileCommands FFiles;
    std::vector<TClass> FClasses;
    std::unordered_map<TClass, Win32Main::TPicture> FBitmaps;
    std::unique_ptr<Win32Main::TFrame> FFrame;
    std::unique_ptr<TWin32InspectorPane> FInspector;
    int FPending = -1;
    TComponent* FGrabbed = nullptr;
    int FPressX = 0;
    int FPressY = 0;
    // The edges of the form's border a drag is resizing (TFormEdges), and the client size the form
    // is drawn with meanwhile; it changes once, on the release.
    int FResizing = feNone;
    std::pair<int, int> FResizedTo;
    // A rubber band from the press at (FPressX, FPressY); with Shift or Ctrl it adds to the selection.
    bool FBanding = false;
    bool FBandAdds = false;
};

} // namespace Host
