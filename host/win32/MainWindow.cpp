#include "MainWindow.h"

#include "DesignPackage.h"
#include "DesignRegistry.h"
#include "Graphics.h"
#include "HostPaths.h"
#include "ScreenshotFile.h"
#include "Win32WidgetSet.h"
#include "Windows.h"

#include "Codecs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace Host {

namespace {

std::u16string Latin1(std::string_view Text) {
    return std::u16string(Text.begin(), Text.end());
}

// The grid of the design surface: drops and drags land on a multiple of it.
constexpr int GridStep = 8;
// The inspector's width, at the left of the design surface.
constexpr int InspectorWidth = 280;

TWin32WidgetSet* NativeWidgets() {
    return dynamic_cast<TWin32WidgetSet*>(&WidgetSet());
}

int Snap(int Value) {
    return Value < 0 ? -Snap(-Value) : (Value + GridStep / 2) / GridStep * GridStep;
}

Win32Main::TPicture PaletteBitmap(TDesignPackage& Package, TClass Class) {
    auto Dib = FindResourceData(Package.Module(), Cr::Codec::AsciiUpper(Class->ClassName()), RT_BITMAP);
    if (!Dib)
        return {};
    try {
        TBitmap Bitmap;
        Bitmap.LoadFromDIB(*Dib);
        return {static_cast<int>(Bitmap.Width()), static_cast<int>(Bitmap.Height()), Bitmap.ToARGB32()};
    } catch (const Exception&) {
        // A malformed palette bitmap leaves the button with its class name only.
        return {};
    }
}

} // namespace

TWin32MainWindow::TWin32MainWindow(TDesignPackage& Package)
    : FPackage(Package), FWidgets(NativeWidgets() ? nullptr : std::make_unique<TWin32Application>()) {
    std::vector<Win32Main::TPaletteEntry> Entries;
    std::u16string Page;
    // The package's page: the palette's page that holds its classes.
    for (const TPalettePage& P : Palette().Pages()) {
        for (TClass Class : P.Classes) {
            const auto& Own = Package.PaletteClasses();
            if (std::find(Own.begin(), Own.end(), Class) == Own.end())
                continue;
            if (Page.empty())
                Page = std::u16string(P.Name.begin(), P.Name.end());
            FClasses.push_back(Class);
            Win32Main::TPicture Bitmap = PaletteBitmap(Package, Class);
            FBitmaps[Class] = Bitmap;
            std::u16string Name = Latin1(Class->ClassName());
            Entries.push_back({Name, Bitmap, Name.substr(1)});
        }
    }
    UnicodeString Description = Package.Description();
    std::u16string Title =
        u"designhost - " + (Description.empty() ? Latin1(Package.FileName())
                                                : std::u16string(Description.begin(), Description.end()));
    Win32Main::TFrameListener& Listener = *this;
    FFrame = std::make_unique<Win32Main::TFrame>(Listener, Title, Page, Entries);
    FInspector = std::make_unique<TWin32InspectorPane>(FDesigner, FFrame->Window(),
                                                       [this](const std::function<void()>& Op) { Act(Op); });
    FFrame->SetSidePane(FInspector->Frame().Window(), InspectorWidth);
    // The editors' dialogs are owned by this window, and it is disabled while one is modal.
    NativeWidgets()->SetMainWindow(FFrame->Window());
    FDesigner.OnModified = [this] { ShowForm(); };
    FDesigner.OnSelectionChanged = [this] { ShowForm(); };
    FDesigner.OnDeleting = [this](TComponent& Component) {
        if (FGrabbed == &Component)
            FGrabbed = nullptr;
        FInspector->Forget(Component);
    };
    FDesigner.OnFormReplacing = [this] { FInspector->ForgetAll(); };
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

void TWin32MainWindow::ShowForm() {
    TForm& Form = FDesigner.Form();
    std::vector<Win32Main::TIcon> Icons;
    for (Integer I = 0; I < Form.ComponentCount(); ++I) {
        TComponent& Component = *Form.Components(I);
        TPoint At = DesignPosition(Component);
        auto It = FBitmaps.find(Component.ClassType());
        UnicodeString Name = Component.Name();
        Icons.push_back({static_cast<int>(At.X), static_cast<int>(At.Y),
                         It == FBitmaps.end() ? nullptr : &It->second,
                         std::u16string(Name.begin(), Name.end()), FDesigner.IsSelected(Component)});
    }
    FFrame->SetSurface(static_cast<int>(Form.ClientWidth()), static_cast<int>(Form.ClientHeight()),
                       std::move(Icons));
    UnicodeString FormName = Form.Name();
    std::u16string Status = std::u16string(FormName.begin(), FormName.end());
    const auto& Selection = FDesigner.Selection();
    if (Selection.size() == 1 && Selection[0] != &Form) {
        UnicodeString Name = Selection[0]->Name();
        Status = std::u16string(Name.begin(), Name.end()) + u": " + Latin1(Selection[0]->ClassName());
    } else if (Selection.size() > 1) {
        Status = std::u16string(u"") + Latin1(std::to_string(Selection.size())) + u" components selected";
    }
    FFrame->SetStatus(Status);
    FInspector->Refresh();
}

void TWin32MainWindow::Act(const std::function<void()>& Operation) {
    try {
        Operation();
    } catch (const Exception& E) {
        UnicodeString Message = E.Message();
        FFrame->SetStatus(std::u16string(Message.begin(), Message.end()));
    }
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

void TWin32MainWindow::PaletteClicked(int Index) {
    // One palette button at most is down: the class the next click on the form drops.
    FPending = FPending == Index ? -1 : Index;
    FFrame->SetPaletteDown(FPending);
}

void TWin32MainWindow::SurfacePressed(int X, int Y, bool AddToSelection) {
    FGrabbed = nullptr;
    if (FPending >= 0) {
        TClass Class = FClasses[static_cast<size_t>(FPending)];
        FPending = -1;
        FFrame->SetPaletteDown(-1);
        Act([&] { FDesigner.Drop(Class, TPoint{Snap(X), Snap(Y)}); });
        return;
    }
    TComponent* Hit = ComponentAt(X, Y);
    Act([&] {
        if (!Hit) {
            if (!AddToSelection)
                FDesigner.Select(&FDesigner.Form());
        } else if (AddToSelection) {
            FDesigner.ToggleSelected(*Hit);
        } else {
            if (!FDesigner.IsSelected(*Hit))
                FDesigner.Select(Hit);
            FGrabbed = Hit;
            FPressX = X;
            FPressY = Y;
        }
    });
}

void TWin32MainWindow::SurfaceReleased(int X, int Y) {
    if (!FGrabbed)
        return;
    FGrabbed = nullptr;
    int DX = X - FPressX;
    int DY = Y - FPressY;
    if (DX == 0 && DY == 0)
        return;
    Act([&] { FDesigner.MoveSelection(Snap(DX), Snap(DY)); });
}

void TWin32MainWindow::DeletePressed() {
    const auto& Selection = FDesigner.Selection();
    if (Selection.empty() || (Selection.size() == 1 && Selection[0] == &FDesigner.Form()))
        return;
    Act([&] { FDesigner.DeleteSelection(); });
    // The inspector goes on with the form, as it does after a click beside every component.
    if (FDesigner.Selection().empty())
        Act([&] { FDesigner.Select(&FDesigner.Form()); });
}

void TWin32MainWindow::EscapePressed() {
    FPending = -1;
    FFrame->SetPaletteDown(-1);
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
