// The fixture of the tests that drive the class library: it installs what a test records of the
// widget set's reports for the test's lifetime, on the screen that every form of the tests was laid
// out for, and puts both back when the test ends.
#pragma once

#include "Forms.h"
#include "RecorderScope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Text of the class library as UTF-8, for comparisons with literals and for test messages.
inline std::string U8(std::u16string_view Text) {
    return UnicodeToUtf8(Text);
}

class TRecordingTest : public ::testing::Test {
protected:
    // Installs Recorders until the test ends (hooks left unset hear nothing) on a 1024x768 screen
    // with the default cursor, set before the recorders hear anything. A fixture calls it once, from
    // its SetUp.
    void Record(TRecorders Recorders) {
        ResetScreen();
        FRecorders.emplace(std::move(Recorders));
    }
    void TearDown() override {
        FRecorders.reset();
        ResetScreen();
    }

private:
    static void ResetScreen() {
        Screen->SetCursor(crDefault);
        Screen->SetWidth(1024);
        Screen->SetHeight(768);
    }

    std::optional<TRecorderScope> FRecorders;
};
