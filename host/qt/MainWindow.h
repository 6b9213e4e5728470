// designhost's main window: the palette, the design form and the property inspector, on the Qt
// widget set. The window is the IDE's shell around the host's designer; every call into the
// package goes through the same editors and registries as a scripted session.
#pragma once

#include "DesignEditors.h"
#include "DesignPackage.h"
#include "Designer.h"
#include "FormFileCommands.h"
#include "PackageSet.h"
#include "SurfaceInput.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QTableWidget;
class QTabWidget;

namespace Host {

class TDesignSurface;
class TInspectorTable;

class TMainWindow : public QMainWindow {
public:
    // Package is the package the host was started with; it outlives the window. Packages installed
    // from the window belong to it.
    explicit TMainWindow(TDesignPackage& Package);
    ~TMainWindow() override;

    TDesigner& Designer() { return FDesigner; }
    // The palette bitmap of a class (the BITMAP resource named after it in upper case, from the
    // package that registered it), or a null pixmap when that package has none.
    QPixmap PaletteBitmap(TClass Class) const;
    // The same, made once per class while the palette stays as it is (the design surface draws it
    // for every icon).
    const QPixmap& PaletteBitmapCached(TClass Class) const;
    // The palette class whose button is down, or null.
    TClass PendingClass() const;
    void ClearPendingClass();

    // Drops a component of Class at Position on the design surface (moved inside it where the icon
    // would stick out), selects it and returns it; null when its constructor raised, which is shown
    // as the IDE shows it. A click on the surface snaps Position to the grid first.
    TComponent* DropAt(TClass Class, QPoint Position);
    // Drops one component of each palette class, in a grid; what cannot be created is reported to
    // OnError and skipped.
    void DropEachPaletteClass(const std::function<void(const std::string&)>& OnError);

    // The selection: Select replaces it (null selects the form), ToggleSelected adds or removes one
    // component. The form is selected alone, never together with its components.
    void Select(TComponent* Component);
    void SelectOnly(const std::vector<TComponent*>& Components);
    void SelectForm();
    void ToggleSelected(TComponent& Component);
    bool IsSelected(const TComponent& Component) const { return FSelected.count(&Component) != 0; }
    bool IsForm(const TComponent& Component) const { return &Component == &FDesigner.Form(); }
    const std::vector<TComponent*>& Selection() const { return FShown; }
    // The one selected component or the form; null unless exactly one is selected.
    TComponent* Selected() const { return FShown.size() == 1 ? FShown.front() : nullptr; }
    // Whether the selection holds components (not the form, not nothing).
    bool HasComponentsSelected() const;
    void SelectAll();

    // Edit: the designer's history and its clipboard format on the system clipboard. Each is one
    // step of the history (but Copy); Cut, Copy and Delete need selected components.
    void Undo();
    void Redo();
    void CutSelection();
    void CopySelection();
    void Paste();
    // The Edit menu's entries: Undo and Redo name their step ("Undo Move").
    QAction* UndoAction() const { return FUndoAction; }
    QAction* RedoAction() const { return FRedoAction; }
    // The inspector's component selector: the form and each component, "NAME: CLASS".
    QComboBox* ComponentSelector() const { return FSelector; }
    // Deletes the selected components (the Del key, the context menu's Delete); the form stays.
    void DeleteSelection();
    // Moves the selected components by Delta, kept inside the design surface as a group.
    void MoveSelection(QPoint Delta);
    // The offset by which a drag of Delta moves the selection when Grabbed is the component under
    // the mouse: with Snap, such that Grabbed lands on the grid; kept inside the surface.
    QPoint SelectionDragDelta(const TComponent& Grabbed, QPoint Delta, bool Snap) const;
    // Gives the form's client area that size, at least one grid step each way.
    void ResizeForm(QSize ClientSize);
    // A key of the design surface, carried out as PressDesignKey decides.
    void DesignKeyPressed(TDesignKey Key, bool Shift, bool Ctrl);

    // The context menu of a component: its editor's verbs, each item prepared by the editor, then
    // the host's own entries (Delete). Opened by a right-click, Shift+F10 and the Menu key.
    // FromKeyboard: the menu opens with its first entry active, so that Return takes it, as a menu
    // opened by Shift+F10 or the Menu key does on the platform.
    void ShowContextMenu(TComponent& Component, QPoint GlobalPosition, bool FromKeyboard = false);
    // Fills Menu with the verbs of a new editor for Component, item I for verb I, then the host's
    // entries, and returns the editor, which must live while the menu is up; null when the editor
    // raised (the menu then holds the host's entries only).
    TOwned<TComponentEditor> FillContextMenu(TComponent& Component, QMenu& Menu);
    // A double-click on a component: its editor's Edit, as in the IDE.
    void EditComponent(TComponent& Component);

    // File > New, Open, Save, Save As. Each returns whether it was carried out: a person can cancel
    // the question about unsaved changes and the file dialog; an error is shown in a message box.
    bool NewForm();
    bool OpenForm();
    bool OpenFormFile(const std::string& FileName);
    bool SaveForm();
    bool SaveFormAs();
    // Asks, when the form has unsaved changes, whether to save them first; false when the person
    // cancels, or chose to save and the save failed.
    bool MaySpoilChanges();

    // Component > Install Package...: loads the package file and registers it; a load error is shown
    // as designhost info reports it ("error: ..."), and nothing changes. Returns whether it loaded.
    bool InstallPackage(const std::string& FileName);
    // The package the host started with, then those installed, in order.
    std::vector<TDesignPackage*> Packages() const;
    // Removes an installed package: deletes the components of its classes, unregisters and unloads
    // it. The package the host started with stays (false).
    bool RemovePackage(TDesignPackage& Package);
    // Component > Installed Packages...: the list with each package's description, and Remove.
    void ShowInstalledPackages();

    // What the window asks a person, replaceable so that tests answer for them.
    using TSaveAnswer = Host::TSaveAnswer;
    std::function<TSaveAnswer()> AskToSave;
    // The file to open (Saving false) or save to (true); empty when the person cancels.
    std::function<QString(bool Saving)> ChooseFile;
    // Shows an error the window reports itself (a file, a package).
    std::function<void(const QString& Text)> ShowError;
    // Asks a yes-or-no question (whether to remove a package and its components).
    std::function<bool(const QString& Question)> Confirm;
    // The message boxes the window shows itself, in the classic look of the package's dialogs.
    enum class TBoxKind { bkQuestion, bkError };
    QMessageBox::StandardButton MessageBox(TBoxKind Kind, const QString& Text,
                                           QMessageBox::StandardButtons Buttons,
                                           QMessageBox::StandardButton Default);

    // Runs a call into the package as the IDE does: an exception it lets through is shown in a
    // message box "CLASS: MESSAGE" (through Application->HandleException) and the window goes on.
    // Returns whether the call completed.
    bool AsTheIde(const std::function<void()>& Call);

    QTabWidget* PaletteTabs() const { return FPaletteTabs; }
    QTableWidget* Inspector() const;
    QWidget* DesignSurface() const;
    QScrollArea* SurfaceScroller() const { return FScroller; }
    // The package's description, which the status bar shows for good.
    QString StatusText() const;
    // Where the icon that shows Component is drawn on the surface, or a null rectangle; how many
    // icons there are.
    QRect IconRect(const TComponent& Component) const;
    int IconCount() const;
    // "designhost - FILE" with " *" while the form has unsaved changes.
    QString TitleText() const;

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // A person's action, during which the designer's changes are gathered into one update of the
    // surface, the title and the inspector when the outermost one ends.
    class TUserAction {
    public:
        explicit TUserAction(TMainWindow& Window) : FWindow(Window) { ++FWindow.FActionDepth; }
        ~TUserAction();
        TUserAction(const TUserAction&) = delete;
        TUserAction& operator=(const TUserAction&) = delete;

    private:
        TMainWindow& FWindow;
    };
    // A file dialog of the window's own; the window takes the focus back when it closes.
    QString AskForFile(bool Saving, const QString& Caption, const QString& Filters);
    void RepaintSelection(const std::vector<TComponent*>& Components);
    void SelectionChanged();
    void BuildEditMenu();
    void UpdateEditActions();
    void RefreshSelector();
    void FillSelector();
    QString SelectorText(const TComponent& Component) const;
    void TakeFocusBack();
    // Shows an error of the window's own through ShowError, or in a message box.
    void ReportError(const QString& Text);
    void BuildMenus();
    void BuildPalette();
    void BuildInspector();
    void RefreshInspector();
    // Shows row I of FRows in the table's row I, with the widgets its attributes ask for.
    void ShowRow(size_t I);
    void ScheduleRefresh();
    // The designer reported a change: shown at once, or when the person's action ends.
    void FormChanged();
    // The surface, the title and (unless read since) the inspector's rows made to match the form.
    void ShowChanges();

    TDesignPackage& FPackage;
    TPackageSet FPackages;
    TDesigner FDesigner;
    TFormFileCommands FFiles;
    QTabWidget* FPaletteTabs = nullptr;
    QButtonGroup* FPaletteButtons = nullptr;
    std::vector<TClass> FPaletteClasses; // by button id
    mutable std::unordered_map<TClass, QPixmap> FBitmaps;
    QScrollArea* FScroller = nullptr;
    TDesignSurface* FSurface = nullptr;
    TInspectorTable* FInspector = nullptr;
    // The designer's selection as last shown, and as a set for the icons' drawing.
    std::vector<TComponent*> FShown;
    QComboBox* FSelector = nullptr;
    QAction* FUndoAction = nullptr;
    QAction* FRedoAction = nullptr;
    QAction* FCutAction = nullptr;
    QAction* FCopyAction = nullptr;
    QAction* FPasteAction = nullptr;
    QAction* FDeleteAction = nullptr;
    bool FSelectionPending = false;
    std::unordered_set<const TComponent*> FSelected;
    QLabel* FStatus = nullptr;
    int FActionDepth = 0;
    // How many changes the designer reported, and how many there were when the inspector last read
    // its rows.
    unsigned FChanges = 0;
    unsigned FRowsRead = ~0u;
    bool FChangePending = false;
    // The designer's rows that the inspector shows, one for each row of the table, and the
    // components they were read for.
    std::vector<TInspectorRow> FRows;
    std::vector<TComponent*> FRowsOf;
    bool FRefreshing = false;
    bool FRefreshScheduled = false;
};

} // namespace Host
