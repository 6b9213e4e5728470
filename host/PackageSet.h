// The packages of a main window: the one designhost started with, then those a person installed
// from the window, in order; and the palette bitmaps of their classes. What installing and removing
// a package does is the same whichever toolkit draws the window, which only asks the person.
#pragma once

#include "DesignPackage.h"
#include "Designer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Host {

// A palette bitmap's pixels: 0xAARRGGBB, top row first.
struct TPaletteBitmap {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

class TPackageSet {
public:
    explicit TPackageSet(TDesignPackage& Started) : FStarted(Started) {}
    TPackageSet(const TPackageSet&) = delete;
    TPackageSet& operator=(const TPackageSet&) = delete;

    // The package the host started with, then those installed, in order.
    std::vector<TDesignPackage*> Packages() const;
    TDesignPackage& Started() const { return FStarted; }

    // Component > Install Package...: loads the package file and registers it. As on the command
    // line, a bare name is the file in the current folder, never one looked up on the loader's search
    // path. Returns null with Error ("error: ...", as designhost info reports a load error) when the
    // file is installed already or does not load; nothing changes then.
    TDesignPackage* Install(const std::string& FileName, std::string& Error);

    // Removes an installed package: when components of its classes are on the designer's form,
    // Confirm is asked first ("Remove FILE? Its N component(s) on the form will be deleted: A, B.")
    // and they are deleted on yes, with the history (whose steps could bring them back); Unloading is
    // called then, for the window to drop what refers to the package's classes, and the package is
    // unloaded. The package the host started with stays: ShowError, and false; false too when the
    // person says no.
    bool Remove(TDesignPackage& Package, TDesigner& Designer,
                const std::function<bool(const std::string&)>& Confirm,
                const std::function<void(const std::string&)>& ShowError,
                const std::function<void()>& Unloading);

    // The BITMAP resource named after the class in upper case, from the package that registered it
    // (the started one when none of them did); none when it has no such bitmap or a malformed one,
    // which leaves the palette button with the class name only.
    std::optional<TPaletteBitmap> PaletteBitmap(TClass Class) const;

private:
    TDesignPackage& FStarted;
    std::vector<std::unique_ptr<TDesignPackage>> FInstalled;
};

} // namespace Host
