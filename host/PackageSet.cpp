/*
 * Keeps the started package by reference and owns the installed ones, so only the latter can be
 * unloaded. Removal runs in a strict order of question, component deletion, window clean-up and
 * unloading, because objects of a package's classes need its code until they are gone. Pointers
 * handed out stay valid while the list grows and end when their package is removed.
 */
#include "PackageSet.h"

#include "Codecs.h"
#include "Graphics.h"
#include "HostPaths.h"
#include "Windows.h"

#include <algorithm>
#include <filesystem>

namespace Host {

std::vector<TDesignPackage*> TPackageSet::Packages() const {
    std::vector<TDesignPackage*> All{&FStarted};
    for (const auto& P : FInstalled)
        All.push_back(P.get());
    return All;
}

TDesignPackage* TPackageSet::Install(const std::string& FileName, std::string& Error) {
    std::string File = NamesItsFolder(FileName) ? FileName : "./" + FileName;
    std::error_code Ignored;
    // Canonical paths make different spellings of one file, such as "./a.bpl" and "../dir/a.bpl"
    // seen from dir, compare equal.
    auto Canonical = std::filesystem::weakly_canonical(FilePath(File), Ignored);
    for (TDesignPackage* P : Packages())
        if (std::filesystem::weakly_canonical(FilePath(P->FileName()), Ignored) == Canonical) {
            Error = "error: " + File + " is installed already";
            return nullptr;
        }
    try {
        // The package is constructed before the list is touched, so a failed load leaves
        // FInstalled as it was.
        FInstalled.push_back(std::make_unique<TDesignPackage>(File));
    } catch (const Exception& E) {
        Error = "error: " + UnicodeToUtf8(E.Message());
        return nullptr;
    } catch (const std::exception& E) {
        Error = std::string("error: ") + E.what();
        return nullptr;
    }
    return FInstalled.back().get();
}

bool TPackageSet::Remove(TDesignPackage& Package, TDesigner& Designer,
                         const std::function<bool(const std::string&)>& Confirm,
                         const std::function<void(const std::string&)>& ShowError,
                         const std::function<void()>& Unloading) {
    auto It = std::find_if(FInstalled.begin(), FInstalled.end(),
                           [&](const auto& P) { return P.get() == &Package; });
    if (It == FInstalled.end()) {
        ShowError("error: " + Package.FileName() + " is the package designhost was started with; it stays");
        return false;
    }
    // A person is asked before any component goes.
    const auto& Classes = Package.PaletteClasses();
    // This list serves the question only; DeleteComponentsOf works from the classes. The match is
    // on the exact class, not on descendants.
    std::vector<TComponent*> Doomed;
    TForm& Form = Designer.Form();
    for (Integer I = 0; I < Form.ComponentCount(); ++I)
        if (std::find(Classes.begin(), Classes.end(), Form.Components(I)->ClassType()) != Classes.end())
            Doomed.push_back(Form.Components(I));
    if (!Doomed.empty()) {
        std::string Names;
        // At most ten names are shown: with 12 components the text counts 12, names ten and ends
        // in ", ...".
        for (size_t I = 0; I < Doomed.size() && I < 10; ++I)
            Names += (I ? ", " : "") + UnicodeToUtf8(Doomed[I]->Name());
        if (Doomed.size() > 10)
            Names += ", ...";
        std::string Question = "Remove " + BareFileName(Package.FileName()) + "? Its " +
                               std::to_string(Doomed.size()) +
                               " component(s) on the form will be deleted: " + Names + ".";
        if (!Confirm(Question))
            return false;
    }
    // Its components go first, then what the window keeps of the package's classes (the inspector's
    // editors among them), then the package itself.
    Designer.DeleteComponentsOf(Classes);
    // Selecting the form leaves the selection on an object that outlives the package.
    Designer.Select(&Form);
    if (Unloading)
        Unloading();
    // This destroys the package, so neither Package nor Classes, which refer to it, may be used
    // afterwards.
    FInstalled.erase(It);
    return true;
}

std::optional<TPaletteBitmap> TPackageSet::PaletteBitmap(TClass Class) const {
    // The started package's module is the fallback. The loop does not stop at a match, so the last
    // package listing the class decides.
    HMODULE Module = FStarted.Module();
    for (TDesignPackage* P : Packages()) {
        const auto& Classes = P->PaletteClasses();
        if (std::find(Classes.begin(), Classes.end(), Class) != Classes.end())
            Module = P->Module();
    }
    auto Dib = FindResourceData(Module, Cr::Codec::AsciiUpper(Class->ClassName()), RT_BITMAP);
    if (!Dib)
        return std::nullopt;
    try {
        TBitmap Bitmap;
        Bitmap.LoadFromDIB(*Dib);
        return TPaletteBitmap{static_cast<int>(Bitmap.Width()), static_cast<int>(Bitmap.Height()),
                              Bitmap.ToARGB32()};
    } catch (const Exception&) {
        return std::nullopt;
    }
}

} // namespace Host
