// A design-time package loaded into the host as an IDE loads one: the module, its package
// information, and what its registration procedures put into the IDE's registries.
#pragma once

#include "DesignRegistry.h"
#include "SysUtils.h"

#include <string>
#include <vector>

namespace Host {

class TDesignPackage {
public:
    enum class TLoadMode {
        lmRegister,     // load, then call the registration procedure of every unit that has one
        lmResourcesOnly // load only: for reading the module's resources
    };

    // Loads FileName with LoadPackage (which checks the exports and PACKAGEINFO and calls
    // Initialize); an exception from Initialize comes back as an EPackageError naming the file. In lmRegister
    // mode it then calls "<Unit>_Register" of each contained unit that exports one, in the order of
    // PACKAGEINFO; the palette hook is installed before that. An exception from a registration procedure
    // unloads the package again and is reported as an EPackageError naming the file, the unit and the
    // exception.
    explicit TDesignPackage(const std::string& FileName, TLoadMode Mode = TLoadMode::lmRegister);
    // Removes the package's registrations, then unloads it.
    ~TDesignPackage();
    TDesignPackage(const TDesignPackage&) = delete;
    TDesignPackage& operator=(const TDesignPackage&) = delete;

    const std::string& FileName() const { return FFileName; }
    HMODULE Module() const { return FModule; }
    const TPackageInfo& Info() const { return FInfo; }
    // Whether the contained unit exports a registration procedure.
    bool HasRegister(const std::string& Unit) const;

    // The classes the package put on the palette, in the order of the palette's pages; the registries
    // record each registration with the module that made it, so that another package's are never
    // among them.
    const std::vector<TClass>& PaletteClasses() const { return FPaletteAdded; }
    // The DESCRIPTION resource's text, empty without one.
    UnicodeString Description() const;

    // The registrations the package made, in the order it made them.
    std::vector<TComponentEditorEntry> ComponentEditors() const;
    std::vector<TPropertyEditorEntry> PropertyEditors() const;

private:
    void Register();
    void Unregister();

    std::string FFileName;
    HMODULE FModule = nullptr;
    TPackageInfo FInfo;
    std::vector<std::string> FRegisteringUnits;
    bool FRegistered = false;
    // The palette classes the registries record as the package's, taken when it has registered.
    std::vector<TClass> FPaletteAdded;
};

// Decodes a resource of UTF-16LE text (DESCRIPTION), dropping the terminating null characters.
UnicodeString DecodeUtf16Resource(std::span<const Byte> Data);

} // namespace Host
