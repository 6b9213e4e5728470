// Makes sure, before any test runs, that the runtime package the design-time package calls is the
// fake one. If the real Cr208_r120.bpl answered instead, every recorded-call check would fail for
// the wrong reason, or an injected failure would never happen; the program stops loudly instead.
#include "Crcipher.h"
#include "FakeRuntime.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

class TFakeRuntimeCheck : public ::testing::Environment {
public:
    void SetUp() override {
        // The module the package's dependency is bound to: the one loaded under the soname.
        void* Runtime = dlopen("Cr208_r120.bpl", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(Runtime, nullptr) << "no module Cr208_r120.bpl is loaded";
        void* Marker = dlsym(Runtime, "CrFakeRuntimeLoaded");
        dlclose(Runtime);
        ASSERT_NE(Marker, nullptr) << "the loaded Cr208_r120.bpl is the real runtime, not the fake one: "
                                      "check the test program's run path";

        // And the key routine that every caller reaches is the fake's.
        Dl_info Info{};
        ASSERT_NE(dladdr(reinterpret_cast<void*>(&GenerateRandomKey), &Info), 0);
        std::string Path = Info.dli_fname ? Info.dli_fname : "";
        ASSERT_NE(Path.find("/fake/Cr208_r120.bpl"), std::string::npos)
            << "GenerateRandomKey comes from " << Path << ", not from the fake runtime";
        ASSERT_TRUE(CrFakeRuntimeLoaded());
    }
};

[[maybe_unused]] ::testing::Environment* const Check =
    ::testing::AddGlobalTestEnvironment(new TFakeRuntimeCheck);

} // namespace
