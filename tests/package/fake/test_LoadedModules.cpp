// The loader calls that the fake runtime's check (FakeRuntimeCheck.cpp) relies on: it finds the
// module that is loaded under a file name, and tells whether that module exports a symbol itself. A
// symbol that a module only reaches through a module it depends on must not count (on Linux, dlsym
// looks there too), and asking about a file that is not loaded must not load it.
#include "os/LoadedModules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using CrFake::Os::LoadedModuleFiles;
using CrFake::Os::ModuleExports;

namespace {

TEST(FakeRuntimeLoaderView, ModuleExportsCountsOnlyTheModulesOwnExports) {
    struct TCase {
        const char* Module;
        const char* Symbol;
        bool Exported;
    };
    const TCase Cases[] = {
        {"Cr208_r120.bpl", "CrFakeRuntimeLoaded", true},
        {"Cr208vd120.bpl", "CrDesign_Register", true},
        // The package depends on the fake, which exports it.
        {"Cr208vd120.bpl", "CrFakeRuntimeLoaded", false},
        {"Cr208_r120.bpl", "CrDesign_Register", false},
        {"Cr208_r120.bpl", "NoSuchSymbol", false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Module) + " " + C.Symbol);
        const std::vector<std::string> Files = LoadedModuleFiles(C.Module);
        ASSERT_EQ(Files.size(), 1u);
        EXPECT_EQ(ModuleExports(Files.front(), C.Symbol), C.Exported);
    }
}

TEST(FakeRuntimeLoaderView, AModuleThatIsNotLoadedIsNeitherFoundNorLoaded) {
    EXPECT_TRUE(LoadedModuleFiles("CrNoSuchModule.bpl").empty());

    // The real runtime lies one folder up from the fake, and this program never loads it.
    const std::vector<std::string> Files = LoadedModuleFiles("Cr208_r120.bpl");
    ASSERT_EQ(Files.size(), 1u);
    const std::filesystem::path Real =
        std::filesystem::path(Files.front()).parent_path().parent_path() / "Cr208_r120.bpl";
    ASSERT_TRUE(std::filesystem::exists(Real)) << Real.string();
    // GenerateRandomKey's symbol, which the real runtime exports.
    EXPECT_FALSE(ModuleExports(Real.string(), "_Z17GenerateRandomKeyPhi"));
    EXPECT_EQ(LoadedModuleFiles("Cr208_r120.bpl"), Files);
}

} // namespace
