// Makes sure, before any test runs, that the runtime package the design-time package calls is the
// fake one. If the real Cr208_r120.bpl answered instead, every recorded-call check would fail for
// the wrong reason, or an injected failure would never happen; the program stops loudly instead.
//
// The package names its dependency by file name only, and both loaders bind such a name to the module
// of that name that is loaded: the Linux loader through the program's run path (bin/fake first), the
// Windows loader from the program's own folder (the program runs from bin/fake, where the fake is
// Cr208_r120.bpl). So exactly one module of that name may be loaded, the one in bin/fake, and it
// must be the fake.
#include "FakeRuntime.h"
#include "os/LoadedModules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class TFakeRuntimeCheck : public ::testing::Environment {
public:
    void SetUp() override {
        const std::vector<std::string> Files = CrFake::Os::LoadedModuleFiles("Cr208_r120.bpl");
        ASSERT_FALSE(Files.empty()) << "no module Cr208_r120.bpl is loaded";
        std::string Listed;
        for (const std::string& File : Files)
            Listed += "\n  " + File;
        ASSERT_EQ(Files.size(), 1u) << "several modules are loaded as Cr208_r120.bpl, and the package is "
                                       "bound to only one of them:"
                                    << Listed;
        const std::string& Runtime = Files.front();
        ASSERT_TRUE(CrFake::Os::ModuleExports(Runtime, "CrFakeRuntimeLoaded"))
            << "the loaded " << Runtime << " is the real runtime, not the fake one: the fake must be "
            << "found first (the program's run path on Linux, the program's own folder on Windows)";
        ASSERT_EQ(std::filesystem::path(Runtime).parent_path().filename(), "fake")
            << "the fake runtime was loaded from " << Runtime << ", not from its folder bin/fake";

        // And the fake-only routine answers through the program's own binding.
        ASSERT_TRUE(CrFakeRuntimeLoaded());
    }
};

[[maybe_unused]] ::testing::Environment* const Check =
    ::testing::AddGlobalTestEnvironment(new TFakeRuntimeCheck);

} // namespace
