/*
 * Loads a design-time package, runs the registration procedures of its units and answers what they
 * registered. The constructor collects the units that export a registration symbol, and Register
 * calls those with the palette hook installed and the module set as the registering one. The
 * editor queries filter the shared registries by module handle, while the palette classes are
 * copied once registration has finished. Registrations have to go before the module is unloaded,
 * so both the destructor and the failing constructor call Unregister first.
 */
#include "DesignPackage.h"

#include "Codecs.h"
#include "SysUtils.h"
#include "Windows.h"

namespace Host {

TDesignPackage::TDesignPackage(const std::string& FileName, TLoadMode Mode) : FFileName(FileName) {
    try {
        FModule = LoadPackage(FileName);
    } catch (const EPackageError&) {
        throw;
    } catch (const std::exception& E) {
        // LoadPackage names the file in its own errors; what the package's Initialize raises does not.
        throw EPackageError(FileName + ": the package's initialization raised " + E.what());
    }
    // A constructor that throws gets no destructor call, so from here on the catch below has to
    // undo the registrations and unload the module itself.
    try {
        FInfo = GetPackageInfo(FModule);
        for (const TPackageUnitInfo& Unit : FInfo.Contains)
            if (GetPackageProc(FModule, UnitRegisterSymbol(Unit.Name).c_str()))
                FRegisteringUnits.push_back(Unit.Name);
        if (Mode == TLoadMode::lmRegister)
            Register();
    } catch (...) {
        Unregister();
        UnloadPackage(FModule);
        throw;
    }
}

TDesignPackage::~TDesignPackage() {
    Unregister();
    try {
        UnloadPackage(FModule);
    } catch (...) {
        // A failing Finalize cannot be reported from a destructor; the module is closed all the same.
    }
}

bool TDesignPackage::HasRegister(const std::string& Unit) const {
    for (const std::string& U : FRegisteringUnits)
        if (U == Unit)
            return true;
    return false;
}

void TDesignPackage::Register() {
    InstallPaletteHook();
    TRegisteringModuleScope Scope(FModule);
    // Set before the first procedure runs: if the second of three units raises, Unregister still
    // removes what the first one registered.
    FRegistered = true;
    for (const std::string& Unit : FRegisteringUnits) {
        auto* Proc = reinterpret_cast<void (*)()>(GetPackageProc(FModule, UnitRegisterSymbol(Unit).c_str()));
        try {
            Proc();
        } catch (const Exception& E) {
            throw EPackageError(FFileName + ": the registration procedure of unit " + Unit + " raised " +
                                std::string(E.ClassName()) + ": " + UnicodeToUtf8(E.Message()));
        } catch (const std::exception& E) {
            throw EPackageError(FFileName + ": the registration procedure of unit " + Unit +
                                " failed: " + E.what());
        }
    }
    FPaletteAdded = Palette().ClassesOf(FModule);
}

UnicodeString TDesignPackage::Description() const {
    auto Data = FindResourceData(FModule, "DESCRIPTION", RT_RCDATA);
    return Data ? DecodeUtf16Resource(*Data) : UnicodeString();
}

void TDesignPackage::Unregister() {
    if (!FRegistered)
        return;
    // Clearing the flag makes a second call return at once, and empties the two editor queries.
    FRegistered = false;
    FPaletteAdded.clear();
    UnregisterDesignModule(FModule);
}

std::vector<TComponentEditorEntry> TDesignPackage::ComponentEditors() const {
    std::vector<TComponentEditorEntry> Own;
    for (const TComponentEditorEntry& Entry : ::ComponentEditors().Entries())
        if (FRegistered && Entry.Module == FModule)
            Own.push_back(Entry);
    return Own;
}

std::vector<TPropertyEditorEntry> TDesignPackage::PropertyEditors() const {
    std::vector<TPropertyEditorEntry> Own;
    for (const TPropertyEditorEntry& Entry : ::PropertyEditors().Entries())
        if (FRegistered && Entry.Module == FModule)
            Own.push_back(Entry);
    return Own;
}

UnicodeString DecodeUtf16Resource(std::span<const Byte> Data) {
    UnicodeString Text = Cr::Codec::DecodeUtf16Le(Data);
    // Only nulls at the end go; one in the middle of the text stays.
    while (!Text.empty() && Text.back() == u'\0')
        Text.pop_back();
    return Text;
}

} // namespace Host
