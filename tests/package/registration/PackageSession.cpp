#include "PackageSession.h"

#include "Classes.h"
#include "Controls.h"
#include "Crclass.h"
#include "Crrsa.h"
#include "DesignRegistry.h"
#include "Forms.h"
#include "HeadlessWidgetSet.h"

#include <cstring>
#include <fstream>
#include <set>

namespace {

// The key buffer of unit CrKeyEd1, looked up by its C++ name as the package exports it.
const char* const KeyBufferSymbol = "_ZN8CrKeyEd19KeyBufferE";

std::array<Byte, 33> KeyBuffer(HMODULE Module) {
    std::array<Byte, 33> Copy{};
    const void* Address = GetPackageProc(Module, KeyBufferSymbol);
    if (!Address)
        throw EPackageError("the package exports no " + std::string(KeyBufferSymbol));
    std::memcpy(Copy.data(), Address, Copy.size());
    return Copy;
}

void Click(TCustomForm& Form, const char16_t* Control) {
    TControl* Target = As<TControl>(Form.FindComponent(Control));
    if (!Target)
        throw EComponentError(u"the dialog has no control " + UnicodeString(Control));
    Target->UserClick();
}

// A user who clicks Controls in order, one click a turn, noting each dialog that it acts on first.
class TClicker : public THeadlessUser {
public:
    TClicker(std::initializer_list<const char16_t*> Controls, std::string& Dialogs)
        : FControls(Controls), FDialogs(Dialogs) {}
    bool Act(TCustomForm& Form) override {
        if (FNext == 0)
            FDialogs += std::string(Form.ClassName()) + " ";
        if (FNext == FControls.size())
            return false;
        Click(Form, FControls[FNext++]);
        return true;
    }

private:
    std::vector<const char16_t*> FControls;
    std::string& FDialogs;
    size_t FNext = 0;
};

std::set<TClass> ClassesOnThePalette() {
    std::set<TClass> Classes;
    for (const TPalettePage& Page : Palette().Pages())
        Classes.insert(Page.Classes.begin(), Page.Classes.end());
    return Classes;
}

// Takes the package's registrations away and unloads it on every path out, as the IDE does when a
// package is removed: its editors go with its module, and the palette classes it added (the runtime
// package's, which outlive it) are those that were not on the palette before.
struct TLoadedPackage {
    explicit TLoadedPackage(const std::string& File) : Before(ClassesOnThePalette()), Module(LoadPackage(File)) {}
    ~TLoadedPackage() {
        UnregisterDesignModule(Module);
        Palette().RemoveIf([this](TClass Class) { return !Before.contains(Class); });
        UnloadPackage(Module);
    }
    TLoadedPackage(const TLoadedPackage&) = delete;
    TLoadedPackage& operator=(const TLoadedPackage&) = delete;
    std::set<TClass> Before;
    HMODULE Module;
};

} // namespace

TPackageSessionReport RunPackageSession(const std::string& PackageFile) {
    TPackageSessionReport Report;
    InstallPaletteHook();
    TLoadedPackage Package(PackageFile);
    Report.KeyBufferAtLoad = KeyBuffer(Package.Module);
    auto Register =
        reinterpret_cast<void (*)()>(GetPackageProc(Package.Module, UnitRegisterSymbol("CrDesign").c_str()));
    if (!Register)
        throw EPackageError("the package exports no CrDesign_Register");
    Register();

    TOwned<TCrBlowfish> Cipher = Create<TCrBlowfish>(static_cast<TComponent*>(nullptr));
    TOwned<TCrRSA> Rsa = Create<TCrRSA>(static_cast<TComponent*>(nullptr));
    {
        // A random 128-bit key, then Close.
        TClicker User({u"btnGenerate", u"btnClose"}, Report.Dialogs);
        THeadlessUserScope Scope(User);
        GetComponentEditor(Cipher.get(), nullptr)->ExecuteVerb(0);
    }
    Report.KeyBufferAfterGeneration = KeyBuffer(Package.Module);
    {
        // A 128-bit key pair, then Close.
        TClicker User({u"btnGenerate", u"btnClose"}, Report.Dialogs);
        THeadlessUserScope Scope(User);
        GetComponentEditor(Rsa.get(), nullptr)->ExecuteVerb(0);
    }
    {
        // The About box of the Version property, closed with OK.
        TClicker User({u"Button1"}, Report.Dialogs);
        THeadlessUserScope Scope(User);
        GetPropertyEditor(Cipher.get(), GetPropInfo(Cipher->ClassType(), "Version"), nullptr)->Edit();
    }
    return Report;
}

bool IsMapped(const std::string& Name) {
    std::ifstream Maps("/proc/self/maps");
    std::string Line;
    while (std::getline(Maps, Line))
        if (Line.size() >= Name.size() && Line.compare(Line.size() - Name.size(), Name.size(), Name) == 0)
            return true;
    return false;
}
