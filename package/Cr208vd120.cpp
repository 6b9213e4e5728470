// The package's main unit: the exports through which the IDE's package loader initialises,
// registers and finalises the package, and the package's unit table.
#include "CrDesign.h"
#include "SysUtils.h"
#include "Vclx.h"

namespace {

// The package requires vclx120 but calls nothing of it. A linker keeps a required library only when
// the module refers to something of it (PE has no --no-as-needed), so the package holds the address of
// vclx120's one function.
[[gnu::used]] HMODULE (*const RequiresVclx)() = &Vclx::Module;

// The units of this module in initialization order: SysInit first, the units in the order of their
// dependencies, the main unit last. None of them has work to do when the package is loaded or
// unloaded, so every entry is empty. The required packages initialise their own units when the
// process attaches their modules, before this one.
const TPackageUnitEntry Units[] = {
    {nullptr, nullptr}, // SysInit
    {nullptr, nullptr}, // CrKeyEd2
    {nullptr, nullptr}, // CrKeyEd1
    {nullptr, nullptr}, // CrDesign
    {nullptr, nullptr}, // Cr208vd120
};
const TPackageInfoTable UnitTable{static_cast<Integer>(std::size(Units)), Units};

} // namespace

CR_PACKAGE_EXPORTS(UnitTable)

// The registration procedure of unit CrDesign, exported under the name the loader looks up.
extern "C" void CrDesign_Register();
extern "C" void CrDesign_Register() {
    CrDesign::Register();
}
