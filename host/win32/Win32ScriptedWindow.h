// The Windows build's main window as a script's window (TScriptedWindow): a person's mouse and keys
// go into the system's input queue at the window's points on the screen (os/WindowInput), so that a
// window a modal dialog has disabled gets none of them, and the lines run from the thread's message
// loop, the dialogs' loops included.
#pragma once

#include "WindowScript.h"
#include "os/MainFrame.h"

#include <optional>

namespace Host {

class TWin32MainWindow;

class TWin32ScriptedWindow : public TScriptedWindow {
public:
    // The window's own questions are answered for the script: unsaved changes are dropped when the
    // window closes at the end, and an error it shows goes to Out as "error shown: TEXT".
    TWin32ScriptedWindow(TWin32MainWindow& Window, TTranscript& Out);
    ~TWin32ScriptedWindow() override;

    TDesigner& Designer() override;
    bool ClickPalette(const std::string& ClassName) override;
    void Press(int X, int Y, TModifierKeys Keys) override;
    bool RightClick(TComponent& Component, const std::string& Entry) override;
    void Drag(TComponent& Component, int DX, int DY, TModifierKeys Keys) override;
    void Key(const TKeyPress& Key) override;
    TMenuChoice Menu(const std::string& Menu, const std::string& Entry, std::string& EntryShown) override;
    void Minimise() override;
    void Snap(const std::string& FileName) override;
    TPoint IconPlace(TComponent& Component) override;
    bool IconSelected(TComponent& Component) override;
    std::string Title() override;
    TClass PendingClass() override;
    std::vector<TShownWindow> Windows() override;
    void Later(int Milliseconds, std::function<void()> Then) override;
    void Close(int Status) override;

private:
    // The window of the modal dialog that blocks the others; null when none is up.
    void* ModalWindow() const;
    std::optional<Win32Main::TIcon> ShownIcon(const TComponent& Component) const;

    TWin32MainWindow& FWindow;
};

} // namespace Host
