// The package loaded and unloaded in one process a few hundred times, each time used as a developer
// uses it: after every unload nothing of it is left in the registries, the module list or the
// address space, and a reload starts with a zero key buffer again. Under the asan preset
// LeakSanitizer checks that the cycles leak nothing.
#include "PackageSession.h"

#include "DesignRegistry.h"
#include "WipeObserver.h"

#include <gtest/gtest.h>

namespace {

constexpr int Cycles = 300;

bool IsListed(std::string_view Name) {
    for (const TLibModule* Module : EnumModules())
        if (Name == Module->Name)
            return true;
    return false;
}

TEST(LoadCycles, EachUnloadLeavesNothingOfThePackageAndEachLoadStartsAfresh) {
    const std::array<Byte, 33> Zero{};
    for (int Cycle = 0; Cycle < Cycles; ++Cycle) {
        SCOPED_TRACE("cycle " + std::to_string(Cycle));
        TPackageSessionReport Report = RunPackageSession(CR_PACKAGE_FILE);
        ASSERT_EQ(Report.KeyBufferAtLoad, Zero);
        ASSERT_NE(Report.KeyBufferAfterGeneration, Zero);
        ASSERT_EQ(Report.Dialogs, "TfrmSymmetricKey TfrmRSAKeys TCrAboutForm ");
        ASSERT_TRUE(ComponentEditors().Entries().empty());
        ASSERT_TRUE(PropertyEditors().Entries().empty());
        ASSERT_TRUE(Palette().Pages().empty());
        ASSERT_FALSE(IsListed("Cr208vd120.bpl"));
        ASSERT_FALSE(IsMapped("/Cr208vd120.bpl"));
    }
}

// The last key stays in the package's key buffer until the package goes: the unload wipes it, before
// the pages are unmapped.
TEST(LoadCycles, TheUnloadWipesTheLastKey) {
    std::vector<std::vector<Byte>> Wiped;
    TWipeObserverScope Observer(
        [&](std::span<const Byte> Bytes) { Wiped.emplace_back(Bytes.begin(), Bytes.end()); });
    TPackageSessionReport Report = RunPackageSession(CR_PACKAGE_FILE);
    const std::vector<Byte> LastKey(Report.KeyBufferAfterGeneration.begin(),
                                    Report.KeyBufferAfterGeneration.end());
    ASSERT_FALSE(Wiped.empty());
    EXPECT_EQ(Wiped.back(), LastKey);
}

} // namespace
