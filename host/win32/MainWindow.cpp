#include "MainWindow.h"

#include "DesignEditors.h"
#include "DesignPackage.h"
#include "DesignRegistry.h"
#include "HostPaths.h"
#include "IdeCall.h"
#include "ScreenshotFile.h"
#include "Win32WidgetSet.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace Host {

namespace {

using Win32Main::TMenuEntry;

std::u16string Latin1(std::string_view Text) {
    return std::u16string(Text.begin(), Text.end());
}

std::u16string Wide(const std::string& Utf8) {
    UnicodeString Text = Utf8ToUnicode(Utf8);
    return std::u16string(Text.begin(), Text.end());
}

std::string Utf8(const std::u16string& Text) {
    return UnicodeToUtf8(UnicodeString(Text.begin(), Text.end()));
}

// A component as the status bar and its icon's tool tip name it: "NAME: CLASS".
std::u16string NameAndClass(const TComponent& Component) {
    UnicodeString Name = Component.Name();
    return std::u16string(Name.begin(), Name.end()) + u": " + Latin1(Component.ClassName());
}

// The inspector's width, at the left of the design surface.
constexpr int InspectorWidth = 280;

TWin32WidgetSet* NativeWidgets() {
    return dynamic_cast<TWin32WidgetSet*>(&WidgetSet());
}

// The menus' commands; a context menu's verbs are numbered from VerbBase.
enum TCommand : int {
    cmNew = 1,
    cmOpen,
    cmSave,
    cmSaveAs,
    cmExit,
    cmUndo,
    cmRedo,
    cmCut,
    cmCopy,
    cmPaste,
    cmDelete,
    cmSelectAll,
    cmInstallPackage,
    cmInstalledPackages,
    cmContextDelete,
    VerbBase = 1000,
};

const std::vector<Win32Main::TFileFilter> FormFilters{{u"Form files (*.dfm)", u"*.dfm"},
                                                      {u"All files (*.*)", u"*.*"}};
const std::vector<Win32Main::TFileFilter> PackageFilters{{u"Packages (*.bpl)", u"*.bpl"},
                                                         {u"All files (*.*)", u"*.*"}};

// A context-menu entry as the editor's PrepareItem sees it.
class TEntryMenuItem : public IMenuItem {
public:
    explicit TEntryMenuItem(TMenuEntry& Entry) : FEntry(Entry) {}
    UnicodeString Caption() const override { return UnicodeString(FEntry.Text.begin(), FEntry.Text.end()); }
    void SetCaption(const UnicodeString& Value) override { FEntry.Text.assign(Value.begin(), Value.end()); }
    bool Enabled() const override { return FEntry.Enabled; }
    void SetEnabled(bool Value) override { FEntry.Enabled = Value; }
    bool Visible() const override { return FVisible; }
    void SetVisible(bool Value) override { FVisible = Value; }
    bool Checked() const override { return FEntry.Checked; }
    void SetChecked(bool Value) override { FEntry.Checked = Value; }

private:
    TMenuEntry& FEntry;
    bool FVisible = true;
};

} // namespace

TWin32MainWindow::TWin32MainWindow(TDesignPackage& Package)
    : FWidgets(NativeWidgets() ? nullptr : std::make_unique<TWin32Application>()), FPackages(Package),
      FFiles(FDesigner, {[this](const std::string& Question) {
                             if (AskToSave)
                                 return AskToSave(Question);
                             switch (FFrame->ShowBox(Wide(Question), Win32Main::TBoxKind::bkYesNoCancel)) {
                             case Win32Main::TBoxAnswer::baYes:
                                 return TSaveAnswer::saSave;
                             case Win32Main::TBoxAnswer::baNo:
                                 return TSaveAnswer::saDiscard;
                             default:
                                 return TSaveAnswer::saCancel;
                             }
                         },
                         [this](bool Saving) {
                             if (ChooseFile)
                                 return ChooseFile(Saving);
                             return Utf8(FFrame->ChooseFile(Saving, Saving ? u"Save Form As" : u"Open Form",
                                                            FormFilters, FormFolder()));
                         },
                         [this](const std::string& Text) { ReportError(Text); }}) {
    Win32Main::TFrameListener& Listener = *this;
    FFrame = std::make_unique<Win32Main::TFrame>(Listener, Wide(FFiles.Title()),
                                                 std::vector<Win32Main::TPalettePage>{});
    FInspector = std::make_unique<TWin32InspectorPane>(FDesigner, FFrame->Window(),
                                                       [this](const std::function<void()>& Op) { Act(Op); });
    FFrame->SetSidePane(FInspector->Frame().Window(), InspectorWidth);
    // The editors' dialogs are owned by this window, and it is disabled while one is modal.
    NativeWidgets()->SetMainWindow(FFrame->Window());
    BuildPalette();
    BuildMenus();
    FDesigner.OnModified = [this] { ShowForm(); };
    FDesigner.OnSelectionChanged = [this] { ShowForm(); };
    FDesigner.OnDeleting = [this](TComponent& Component) {
        if (FGrabbed == &Component)
            FGrabbed = nullptr;
        FInspector->Forget(Component);
    };
    FDesigner.OnFormReplacing = [this] {
        FGrabbed = nullptr;
        FResizing = feNone;
        FBanding = false;
        FInspector->ForgetAll();
    };
    ShowForm();
}

TWin32MainWindow::~TWin32MainWindow() {
    // The components go before the packages their classes come from, the hooks before the window.
    FDesigner.OnModified = nullptr;
    FDesigner.OnSelectionChanged = nullptr;
    FDesigner.OnDeleting = nullptr;
    FDesigner.OnFormReplacing = nullptr;
    if (TWin32WidgetSet* Widgets = NativeWidgets(); Widgets && Widgets->MainWindow() == FFrame->Window())
        Widgets->SetMainWindow(nullptr);
    FInspector->ForgetAll();
    FDesigner.Clear();
}

void TWin32MainWindow::BuildPalette() {
    // Rebuilt whenever a package comes or goes: a tab for each page of the palette.
    std::vector<Win32Main::TPalettePage> Pages;
    FClasses.clear();
    FBitmaps.clear();
    for (const TPalettePage& P : Palette().Pages()) {
        Win32Main::TPalettePage Page{std::u16string(P.Name.begin(), P.Name.end()), {}};
        for (TClass Class : P.Classes) {
            FClasses.push_back(Class);
            Win32Main::TPicture Bitmap;
            if (auto Pixels = FPackages.PaletteBitmap(Class))
                Bitmap = {Pixels->Width, Pixels->Height, std::move(Pixels->Pixels)};
            FBitmaps[Class] = Bitmap;
            std::u16string Name = Latin1(Class->ClassName());
            Page.Entries.push_back({Name, Bitmap, Name.substr(1)});
        }
        Pages.push_back(std::move(Page));
    }
    FPending = -1;
    FFrame->SetPalette(Pages);
}

void TWin32MainWindow::BuildMenus() {
    using Win32Main::TMenu;
    std::vector<TMenu> Menus{
        {u"&File",
         {{cmNew, u"&New\tCtrl+N"},
          {cmOpen, u"&Open...\tCtrl+O"},
          {cmSave, u"&Save\tCtrl+S"},
          {cmSaveAs, u"Save &As..."},
          {},
          {cmExit, u"E&xit"}}},
        {u"&Edit",
         {{cmUndo, u"&Undo\tCtrl+Z"},
          {cmRedo, u"&Redo\tCtrl+Y"},
          {},
          {cmCut, u"Cu&t\tCtrl+X"},
          {cmCopy, u"&Copy\tCtrl+C"},
          {cmPaste, u"&Paste\tCtrl+V"},
          {cmDelete, u"&Delete\tDel"},
          {},
          {cmSelectAll, u"Select &All"}}},
        {u"&Component",
         {{cmInstallPackage, u"&Install Package..."}, {cmInstalledPackages, u"Installed &Packages..."}}},
    };
    FFrame->SetMenus(Menus, {{cmNew, 'N'},
                             {cmOpen, 'O'},
                             {cmSave, 'S'},
                             {cmUndo, 'Z'},
                             {cmRedo, 'Y'},
                             {cmRedo, 'Z', true},
                             {cmCut, 'X'},
                             {cmCopy, 'C'},
                             {cmPaste, 'V'}});
    UpdateEditMenu();
}

void TWin32MainWindow::UpdateEditMenu() {
    // Undo and Redo name the step they take back or do again, as the platform's designer does.
    const std::string UndoName = FDesigner.UndoName(), RedoName = FDesigner.RedoName();
    FFrame->SetMenuEntry(cmUndo, u"&Undo" + (UndoName.empty() ? u"" : u" " + Wide(UndoName)) + u"\tCtrl+Z",
                         FDesigner.CanUndo());
    FFrame->SetMenuEntry(cmRedo, u"&Redo" + (RedoName.empty() ? u"" : u" " + Wide(RedoName)) + u"\tCtrl+Y",
                         FDesigner.CanRedo());
    const bool Components = HasComponentsSelected();
    FFrame->SetMenuEntry(cmCut, u"Cu&t\tCtrl+X", Components);
    FFrame->SetMenuEntry(cmCopy, u"&Copy\tCtrl+C", Components);
    FFrame->SetMenuEntry(cmDelete, u"&Delete\tDel", Components);
}

void TWin32MainWindow::MenuOpening() {
    UpdateEditMenu();
}

void TWin32MainWindow::ShowForm(int DX, int DY) {
    TForm& Form = FDesigner.Form();
    std::vector<Win32Main::TIcon> Icons;
    for (Integer I = 0; I < Form.ComponentCount(); ++I) {
        TComponent& Component = *Form.Components(I);
        TPoint At = DesignPosition(Component);
        auto It = FBitmaps.find(Component.ClassType());
        UnicodeString Name = Component.Name();
        const bool Selected = FDesigner.IsSelected(Component);
        Icons.push_back({static_cast<int>(At.X) + (Selected ? DX : 0),
                         static_cast<int>(At.Y) + (Selected ? DY : 0),
                         It == FBitmaps.end() ? nullptr : &It->second,
                         std::u16string(Name.begin(), Name.end()), Selected});
    }
    const auto [Width, Height] = FResizing ? FResizedTo
                                           : std::pair<int, int>(static_cast<int>(Form.ClientWidth()),
                                                                 static_cast<int>(Form.ClientHeight()));
    FFrame->SetSurface(Width, Height, std::move(Icons), FDesigner.IsSelected(Form));
    UnicodeString FormName = Form.Name();
    std::u16string Status = std::u16string(FormName.begin(), FormName.end());
    const auto& Selection = FDesigner.Selection();
    if (Selection.size() == 1 && Selection[0] != &Form) {
        Status = NameAndClass(*Selection[0]);
    } else if (Selection.size() > 1) {
        Status = std::u16string(u"") + Latin1(std::to_string(Selection.size())) + u" components selected";
    }
    FFrame->SetStatus(Status);
    FFrame->SetTitle(Wide(FFiles.Title()));
    UpdateEditMenu();
    FInspector->Refresh();
}

std::u16string TWin32MainWindow::FormFolder() const {
    // A person goes on where they left off: in the current form's folder.
    if (FDesigner.FileName().empty())
        return {};
    std::u8string Folder = FilePath(FDesigner.FileName()).parent_path().make_preferred().u8string();
    return Wide(std::string(Folder.begin(), Folder.end()));
}

void TWin32MainWindow::ReportError(const std::string& Text) {
    if (ShowError)
        ShowError(Text);
    else
        FFrame->ShowBox(Wide(Text), Win32Main::TBoxKind::bkError);
}

void TWin32MainWindow::Act(const std::function<void()>& Operation) {
    try {
        Operation();
    } catch (const Exception& E) {
        UnicodeString Message = E.Message();
        FFrame->SetStatus(std::u16string(Message.begin(), Message.end()));
    }
}

bool TWin32MainWindow::AsTheIde(const std::function<void()>& Call) {
    return CallAsTheIde(
        Call, [this](const std::string& Text) { FFrame->ShowBox(Wide(Text), Win32Main::TBoxKind::bkError); });
}

TComponent* TWin32MainWindow::ComponentAt(int X, int Y) const {
    TForm& Form = FDesigner.Form();
    for (Integer I = Form.ComponentCount() - 1; I >= 0; --I) {
        TComponent* Component = Form.Components(I);
        TPoint At = DesignPosition(*Component);
        if (X >= At.X && Y >= At.Y && X < At.X + Win32Main::IconBoxSize && Y < At.Y + Win32Main::IconBoxSize)
            return Component;
    }
    return nullptr;
}

Win32Main::TSurfaceTip TWin32MainWindow::SurfaceTipAt(int X, int Y) const {
    // An icon's box has its component's tip, as in the Qt window.
    const TComponent* Hit = ComponentAt(X, Y);
    if (!Hit)
        return {};
    const TPoint At = DesignPosition(*Hit);
    return {NameAndClass(*Hit), static_cast<int>(At.X), static_cast<int>(At.Y)};
}

bool TWin32MainWindow::HasComponentsSelected() const {
    const auto& Selection = FDesigner.Selection();
    return !Selection.empty() && Selection[0] != &FDesigner.Form();
}

void TWin32MainWindow::PaletteClicked(int Index) {
    // One palette button at most is down: the class the next click on the form drops.
    FPending = FPending == Index ? -1 : Index;
    FFrame->SetPaletteDown(FPending);
}

void TWin32MainWindow::SurfacePressed(int X, int Y, bool AddToSelection, bool Alt) {
    FGrabbed = nullptr;
    FResizing = feNone;
    FBanding = false;
    if (FPending >= 0) {
        TClass Class = FClasses[static_cast<size_t>(FPending)];
        CancelDrop();
        // On the grid's nearest point; with Alt exactly where the mouse is; wholly on the surface.
        const auto [Width, Height] = SurfaceExtent();
        const auto [AtX, AtY] =
            InsideSurface(Alt ? X : SnapToGrid(X), Alt ? Y : SnapToGrid(Y), Width, Height);
        const TPoint At{AtX, AtY};
        Act([&] { FDesigner.Drop(Class, At); });
        return;
    }
    TComponent* Hit = ComponentAt(X, Y);
    TForm& Form = FDesigner.Form();
    if (int Edges = Hit ? feNone : FormEdgesAt(X, Y, Form.ClientWidth(), Form.ClientHeight())) {
        // The form's border: the drag resizes the form, which is selected.
        FResizing = Edges;
        FResizedTo = {static_cast<int>(Form.ClientWidth()), static_cast<int>(Form.ClientHeight())};
        Act([&] { FDesigner.Select(&Form); });
        return;
    }
    FPressX = X;
    FPressY = Y;
    Act([&] {
        if (!Hit) {
            // A drag from here is a rubber band.
            FBanding = true;
            FBandAdds = AddToSelection;
            if (!AddToSelection)
                FDesigner.Select(&FDesigner.Form());
        } else if (AddToSelection) {
            FDesigner.ToggleSelected(*Hit);
        } else {
            if (!FDesigner.IsSelected(*Hit))
                FDesigner.Select(Hit);
            FGrabbed = Hit;
        }
    });
}

std::pair<int, int> TWin32MainWindow::SurfaceExtent() const {
    TForm& Form = FDesigner.Form();
    std::pair<int, int> Extent(static_cast<int>(Form.ClientWidth()), static_cast<int>(Form.ClientHeight()));
    for (Integer I = 0; I < Form.ComponentCount(); ++I) {
        const TPoint At = DesignPosition(*Form.Components(I));
        Extent = HoldIcon(Extent, static_cast<int>(At.X), static_cast<int>(At.Y));
    }
    return Extent;
}

std::pair<int, int> TWin32MainWindow::ReachOf(int DX, int DY) const {
    std::vector<std::pair<int, int>> Positions;
    for (TComponent* C : FDesigner.Selection()) {
        if (C == &FDesigner.Form())
            continue;
        const TPoint At = DesignPosition(*C);
        Positions.emplace_back(static_cast<int>(At.X), static_cast<int>(At.Y));
    }
    const auto [Width, Height] = SurfaceExtent();
    return KeepOnSurface(Positions, DX, DY, Width, Height);
}

std::pair<int, int> TWin32MainWindow::DragOffset(const TComponent& Grabbed, int DX, int DY, bool Snap) const {
    // A click is no drag: it leaves a component that is off the grid where it is.
    if (DX == 0 && DY == 0)
        return {0, 0};
    const TPoint At = DesignPosition(Grabbed);
    std::tie(DX, DY) = GridDragOffset(static_cast<int>(At.X), static_cast<int>(At.Y), DX, DY, Snap);
    return ReachOf(DX, DY);
}

void TWin32MainWindow::SurfaceDragged(int X, int Y, bool Alt) {
    TForm& Form = FDesigner.Form();
    if (FResizing) {
        FResizedTo = DraggedFormSize(FResizing, X, Y, Form.ClientWidth(), Form.ClientHeight(), !Alt);
        ShowForm();
        return;
    }
    if (FBanding) {
        FFrame->SetBand(true, FPressX, FPressY, X, Y);
        return;
    }
    // The icons follow the mouse, the grabbed one on the grid unless Alt is held; the form changes
    // once, on the release.
    if (!FGrabbed)
        return;
    auto [DX, DY] = DragOffset(*FGrabbed, X - FPressX, Y - FPressY, !Alt);
    ShowForm(DX, DY);
}

void TWin32MainWindow::SurfaceReleased(int X, int Y, bool Alt) {
    if (const int Edges = std::exchange(FResizing, feNone)) {
        TForm& Form = FDesigner.Form();
        const auto [Width, Height] =
            DraggedFormSize(Edges, X, Y, Form.ClientWidth(), Form.ClientHeight(), !Alt);
        ShowForm();
        if (Width != Form.ClientWidth() || Height != Form.ClientHeight())
            Act([&] { ResizeFormClient(FDesigner, Width, Height); });
        return;
    }
    if (std::exchange(FBanding, false)) {
        FFrame->SetBand(false);
        const auto Touched =
            BandSelection(FDesigner, FPressX, FPressY, X, Y, Win32Main::IconBoxSize, FBandAdds);
        if (Touched)
            Act([&] { FDesigner.Select(*Touched); });
        return;
    }
    TComponent* Grabbed = std::exchange(FGrabbed, nullptr);
    if (!Grabbed)
        return;
    auto [DX, DY] = DragOffset(*Grabbed, X - FPressX, Y - FPressY, !Alt);
    if (DX == 0 && DY == 0) {
        ShowForm();
        return;
    }
    // On a refusal the icons go back where their components are.
    ShowForm();
    Act([&] { FDesigner.MoveSelection(DX, DY); });
}

void TWin32MainWindow::ContextMenuAsked(int X, int Y, bool Keyboard) {
    FGrabbed = nullptr;
    FResizing = feNone;
    FBanding = false;
    FFrame->SetBand(false);
    TComponent* Component = nullptr;
    if (Keyboard) {
        // The menu of the first selected component, at its icon.
        if (HasComponentsSelected())
            Component = FDesigner.Selection()[0];
        if (!Component)
            return;
        TPoint At = DesignPosition(*Component);
        X = static_cast<int>(At.X) + Win32Main::IconBoxSize / 2;
        Y = static_cast<int>(At.Y) + Win32Main::IconBoxSize / 2;
    } else if (FPending < 0) {
        Component = ComponentAt(X, Y);
        if (!Component)
            return;
        if (!FDesigner.IsSelected(*Component))
            AsTheIde([&] { FDesigner.Select(Component); });
    }
    if (Component)
        ShowContextMenu(*Component, X, Y, Keyboard);
}

void TWin32MainWindow::ShowContextMenu(TComponent& Component, int X, int Y, bool FromKeyboard) {
    // The editor's verbs, each prepared by the editor, then the host's Delete. The editor lives while
    // its menu is up, as the IDE keeps it for the one right-click.
    TOwned<TComponentEditor> Editor;
    std::vector<TMenuEntry> Entries;
    bool Complete = AsTheIde([&] {
        Editor = GetComponentEditor(&Component, &FDesigner);
        Integer Count = Editor->GetVerbCount();
        for (Integer I = 0; I < Count; ++I) {
            UnicodeString Verb = Editor->GetVerb(I);
            TMenuEntry Entry{VerbBase + static_cast<int>(I), std::u16string(Verb.begin(), Verb.end())};
            TEntryMenuItem Item(Entry);
            Editor->PrepareItem(I, &Item);
            if (Item.Visible())
                Entries.push_back(Entry);
        }
    });
    if (!Complete) {
        // Verbs the editor could not finish are not offered; the host's entries are.
        Entries.clear();
        Editor.reset();
    }
    if (!Entries.empty())
        Entries.push_back({});
    Entries.push_back({cmContextDelete, u"Delete\tDel"});
    const int Chosen = FFrame->PopupMenu(Entries, X, Y, FromKeyboard);
    if (Chosen == cmContextDelete) {
        if (!FDesigner.IsSelected(Component))
            AsTheIde([&] { FDesigner.Select(&Component); });
        DeleteSelection();
    } else if (Chosen >= VerbBase && Editor) {
        AsTheIde([&] { Editor->ExecuteVerb(Chosen - VerbBase); });
        // A verb may rename any component.
        ShowForm();
    }
}

void TWin32MainWindow::DeleteSelection() {
    if (!HasComponentsSelected())
        return;
    AsTheIde([&] { FDesigner.DeleteSelection(); });
}

bool TWin32MainWindow::SurfaceDoubleClicked(int X, int Y) {
    // On a component's icon its editor's Edit; elsewhere, or while a drop is pending, a press.
    TComponent* Hit = FPending < 0 ? ComponentAt(X, Y) : nullptr;
    if (!Hit)
        return false;
    FGrabbed = nullptr;
    AsTheIde([&] { EditComponent(FDesigner, *Hit); });
    // The editor may have changed any component.
    ShowForm();
    return true;
}

void TWin32MainWindow::CancelDrop() {
    FPending = -1;
    FFrame->SetPaletteDown(-1);
}

void TWin32MainWindow::DesignKeyPressed(TDesignKey Key, bool Shift, bool Ctrl) {
    PressDesignKey(
        FDesigner, Key, Shift, Ctrl, FPending >= 0,
        {[this](int DX, int DY) {
             std::tie(DX, DY) = ReachOf(DX, DY);
             if (DX != 0 || DY != 0)
                 Act([&] { FDesigner.MoveSelection(DX, DY); });
         },
         [this](int Width, int Height) { Act([&] { ResizeFormClient(FDesigner, Width, Height); }); },
         [this] { CancelDrop(); }, [this] { Act([&] { FDesigner.Select(&FDesigner.Form()); }); },
         [this] { DeleteSelection(); }});
}

void TWin32MainWindow::Paste() {
    // Form text, from this window or another, or copied out of a form file.
    const std::u16string Text = FFrame->ClipboardText();
    if (!Text.empty())
        AsTheIde([&] { FDesigner.Paste(Utf8(Text)); });
}

void TWin32MainWindow::CommandChosen(int Id) {
    switch (Id) {
    case cmNew:
        NewForm();
        break;
    case cmOpen:
        OpenForm();
        break;
    case cmSave:
        SaveForm();
        break;
    case cmSaveAs:
        SaveFormAs();
        break;
    case cmExit:
        FFrame->AskToClose();
        break;
    case cmUndo:
        if (FDesigner.CanUndo())
            AsTheIde([&] { FDesigner.Undo(); });
        break;
    case cmRedo:
        if (FDesigner.CanRedo())
            AsTheIde([&] { FDesigner.Redo(); });
        break;
    case cmCut:
    case cmCopy:
        if (HasComponentsSelected()) {
            std::string Text;
            if (AsTheIde([&] { Text = Id == cmCut ? FDesigner.CutSelection() : FDesigner.CopySelection(); }))
                FFrame->SetClipboardText(Wide(Text));
        }
        break;
    case cmPaste:
        Paste();
        break;
    case cmDelete:
        DeleteSelection();
        break;
    case cmSelectAll:
        AsTheIde([&] { FDesigner.SelectAll(); });
        break;
    case cmInstallPackage: {
        std::string Name = ChoosePackage
                               ? ChoosePackage()
                               : Utf8(FFrame->ChooseFile(false, u"Install Package", PackageFilters, {}));
        if (!Name.empty())
            InstallPackage(Name);
        break;
    }
    case cmInstalledPackages:
        ShowInstalledPackages();
        break;
    default:
        break;
    }
}

bool TWin32MainWindow::CloseAsked() {
    return FFiles.MaySpoilChanges();
}

bool TWin32MainWindow::InstallPackage(const std::string& FileName) {
    std::string Error;
    if (!FPackages.Install(FileName, Error)) {
        ReportError(Error);
        return false;
    }
    BuildPalette();
    ShowForm();
    return true;
}

bool TWin32MainWindow::RemovePackage(TDesignPackage& Package) {
    auto Ask = [this](const std::string& Question) {
        return Confirm ? Confirm(Question)
                       : FFrame->ShowBox(Wide(Question), Win32Main::TBoxKind::bkYesNo) ==
                             Win32Main::TBoxAnswer::baYes;
    };
    auto Error = [this](const std::string& Text) { ReportError(Text); };
    if (!FPackages.Remove(Package, FDesigner, Ask, Error, [this] { FPending = -1; }))
        return false;
    BuildPalette();
    ShowForm();
    return true;
}

void TWin32MainWindow::ShowInstalledPackages() {
    auto Items = [this] {
        std::vector<std::u16string> Lines;
        for (TDesignPackage* P : Packages()) {
            UnicodeString Description = P->Description();
            Lines.push_back(Wide(P->FileName()) + u" - " +
                            (Description.empty() ? u"(no description)"
                                                 : std::u16string(Description.begin(), Description.end())));
        }
        return Lines;
    };
    FFrame->ShowList(
        u"Installed Packages", Items, [](int Row) { return Row > 0; },
        [this](int Row) {
            std::vector<TDesignPackage*> All = Packages();
            if (Row > 0 && static_cast<size_t>(Row) < All.size())
                RemovePackage(*All[static_cast<size_t>(Row)]);
        });
}

void TWin32MainWindow::DropEachPaletteClass(const std::function<void(const std::string&)>& OnError) {
    const int Step = GridStep;
    const int Columns = std::max(1, (static_cast<int>(FDesigner.Form().ClientWidth()) - Step) /
                                        (Win32Main::IconWidth + Step));
    int Index = 0;
    for (TClass Class : FClasses) {
        TPoint At{Step + (Index % Columns) * (Win32Main::IconWidth + Step),
                  Step + (Index / Columns) * (Win32Main::IconHeight + Step + 2)};
        try {
            FDesigner.Drop(Class, At);
            ++Index;
        } catch (const Exception& E) {
            OnError("exception " + std::string(E.ClassName()) + ": " + UnicodeToUtf8(E.Message()));
        }
    }
}

void TWin32MainWindow::SaveScreenshot(const std::string& FileName) {
    Win32Main::TPicture Picture;
    if (!FFrame->Capture(Picture))
        throw EInvalidOperation("the main window could not be drawn");
    TFormPicture Png{Picture.Width, Picture.Height, std::move(Picture.Pixels)};
    WriteScreenshotFile(EncodePng(Png), FileName);
}

} // namespace Host
