// The shell stand-in on Windows: the system mode is the system's own ShellExecuteW; the record and
// fail modes never reach it.
#include "ShellControl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The mode and sink outlive a test, so they are put back afterwards; a sink left behind would
// still refer to the destroyed locals of the test body.
class SystemShell : public ::testing::Test {
protected:
    void TearDown() override {
        SetShellMode(TShellMode::smSystem);
        SetShellSink({});
    }
};

TEST_F(SystemShell, TheSystemAnswersForFilesThatCannotBeOpened) {
    struct TCase {
        const char16_t* Operation;
        const char16_t* File;
        HINSTANCE Expected;
    };
    // The folder does not exist either, so no program can start. The rows cover an explicit verb,
    // the default one chosen by null, and an executable as the target.
    const TCase Cases[] = {
        {u"open", u"C:\\cr-no-such-folder\\missing.txt", SE_ERR_FNF},
        {nullptr, u"C:\\cr-no-such-folder\\missing.txt", SE_ERR_FNF},
        {u"open", u"C:\\cr-no-such-folder\\missing.exe", SE_ERR_FNF},
    };
    for (const TCase& C : Cases) {
        HINSTANCE Result = ShellExecuteW(nullptr, C.Operation, C.File, nullptr, nullptr, SW_SHOWNORMAL);
        EXPECT_EQ(Result, C.Expected) << "file " << UnicodeToUtf8(C.File);
        EXPECT_FALSE(ShellExecuteSucceeded(Result));
    }
}

TEST_F(SystemShell, TheRecordAndFailModesNeverCallTheSystem) {
    std::vector<TShellCall> Calls;
    SetShellSink([&](const TShellCall& C) { Calls.push_back(C); });
    // A result of 42 for a missing file can come just from the record mode, so it proves that the
    // system was not asked.
    SetShellMode(TShellMode::smRecord);
    // The system would answer SE_ERR_FNF for this file.
    EXPECT_EQ(ShellExecuteW(nullptr, u"open", u"C:\\cr-no-such-folder\\missing.txt", u"-p", nullptr, SW_SHOW),
              42);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].File, u"C:\\cr-no-such-folder\\missing.txt");
    EXPECT_EQ(Calls[0].Parameters, u"-p");
    SetShellMode(TShellMode::smFail);
    EXPECT_EQ(ShellExecuteW(nullptr, u"open", u"https://example.org/", nullptr, nullptr, SW_SHOW),
              SE_ERR_NOASSOC);
    // The sink is still installed, so an unchanged count shows that the fail mode did not record
    // its call.
    EXPECT_EQ(Calls.size(), 1u);
}

} // namespace
