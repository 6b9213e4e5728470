// The Qt main window as a script's window (TScriptedWindow): a person's mouse and keys through Qt's
// window system interface, which blocks input to a window that a modal dialog blocks, and what the
// window shows read from its widgets.
#pragma once

#include "WindowScript.h"

#include <QObject>

namespace Host {

class TMainWindow;

class TQtScriptedWindow : public QObject, public TScriptedWindow {
public:
    // The window's own questions are answered for the script: unsaved changes are dropped when the
    // window closes at the end, and an error it shows goes to Out as "error shown: TEXT".
    TQtScriptedWindow(TMainWindow& Window, TTranscript& Out);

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
    // The host's own modal windows (a file dialog, a question box) run no loop that the widget set
    // reports: one of them shown is a modal loop starting.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    TMainWindow& FWindow;
};

} // namespace Host
