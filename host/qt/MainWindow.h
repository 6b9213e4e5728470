// designhost's main window: the palette, the design form and the property inspector, on the Qt
// widget set. The window is the IDE's shell around the host's designer; every call into the
// package goes through the same editors and registries as a scripted session.
#pragma once

#include "DesignEditors.h"
#include "DesignPackage.h"
#include "Designer.h"

#include <QMainWindow>
#include <QPixmap>

#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QMenu;
class QTableWidget;
class QTabWidget;

namespace Host {

class TDesignSurface;

class TMainWindow : public QMainWindow {
public:
    explicit TMainWindow(TDesignPackage& Package);
    ~TMainWindow() override;

    TDesigner& Designer() { return FDesigner; }
    // The palette bitmap of a class (the package's BITMAP resource named after it in upper case),
    // or a null pixmap when the package has none.
    QPixmap PaletteBitmap(TClass Class) const;
    // The palette class whose button is down, or null.
    TClass PendingClass() const;
    void ClearPendingClass();

    // Drops a component of the pending class where a person clicked on the design form.
    void DropAt(TClass Class, QPoint Position);
    void Select(TComponent* Component);
    TComponent* Selected() const { return FSelected; }
    // The context menu of a component: its editor's verbs, each item prepared by the editor.
    void ShowContextMenu(TComponent& Component, QPoint GlobalPosition);
    // Fills Menu with the verbs of a new editor for Component, item I for verb I, and returns the
    // editor, which must live while the menu is up; null when the editor raised.
    TOwned<TComponentEditor> FillContextMenu(TComponent& Component, QMenu& Menu);
    // A double-click on a component: its editor's Edit, as in the IDE.
    void EditComponent(TComponent& Component);

    // Runs a call into the package as the IDE does: an exception it lets through is shown in a
    // message box "CLASS: MESSAGE" (through Application->HandleException) and the window goes on.
    void AsTheIde(const std::function<void()>& Call);

    QTabWidget* PaletteTabs() const { return FPaletteTabs; }
    QTableWidget* Inspector() const { return FInspector; }
    QWidget* DesignSurface() const;

private:
    void BuildPalette();
    void BuildInspector();
    void RefreshInspector();
    void ScheduleRefresh();

    TDesignPackage& FPackage;
    TDesigner FDesigner;
    QTabWidget* FPaletteTabs = nullptr;
    QButtonGroup* FPaletteButtons = nullptr;
    std::vector<TClass> FPaletteClasses; // by button id
    TDesignSurface* FSurface = nullptr;
    QTableWidget* FInspector = nullptr;
    TComponent* FSelected = nullptr;
    // The editors of the inspector's rows; they live as long as the rows.
    std::vector<TOwned<TPropertyEditor>> FRowEditors;
    bool FRefreshing = false;
};

} // namespace Host
