/*
 * Checks that recorder scopes nest: the innermost one receives messages and exceptions, and its
 * end restores the hooks that were there before. Two listeners write to one shared list, so the
 * final comparison proves both who heard each report and in what order.
 */
#include "Dialogs.h"
#include "RecorderScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Who heard what: each recorder writes its name and what reached it.
class TListener : public TObject {
public:
    TListener(std::string Name, std::vector<std::string>& Heard) : FName(std::move(Name)), FHeard(Heard) {}

    TRecorders Recorders() {
        // Both hooks keep a pointer to this listener, so it must outlive any scope given them.
        TRecorders R;
        R.OnShowMessage = [this](const UnicodeString& Text) {
            FHeard.push_back(FName + " message " + UnicodeToUtf8(Text));
        };
        R.OnException = TExceptionEvent::Bind<&TListener::Exception>(this);
        return R;
    }
    // Within this class the method's name hides the exception type, hence the leading :: on the
    // parameter.
    void Exception(TObject*, const ::Exception& E) {
        FHeard.push_back(FName + " exception " + UnicodeToUtf8(E.Message()));
    }

private:
    std::string FName;
    std::vector<std::string>& FHeard;
};

// Goes through both channels, so each call adds two entries, message first.
void Report(const char* Text) {
    ShowMessage(Utf8ToUnicode(Text));
    Application->HandleException(EInvalidOperation(Text));
}

} // namespace

TEST(RecorderScope, TheInnermostScopeHearsEverythingAndEachEndPutsBackWhatWasBefore) {
    std::vector<std::string> Heard;
    TListener Outer("outer", Heard);
    TListener Inner("inner", Heard);
    TExceptionEvent Before = Application->OnException();
    {
        TRecorderScope OuterScope(Outer.Recorders());
        Report("1");
        {
            TRecorderScope InnerScope(Inner.Recorders());
            // A hook set directly while the scope lives goes with the scope.
            HeadlessWidgetSet().OnModalBegin = [&](TCustomForm&) { Heard.push_back("stray"); };
            Report("2");
        }
        // Checked while the outer scope still lives: the inner one must restore even a hook its
        // recorders never set.
        EXPECT_FALSE(HeadlessWidgetSet().OnModalBegin);
        Report("3");
    }
    EXPECT_FALSE(HeadlessWidgetSet().OnShowMessage);
    EXPECT_EQ(Application->OnException(), Before);
    EXPECT_EQ(Heard, (std::vector<std::string>{"outer message 1", "outer exception 1", "inner message 2",
                                               "inner exception 2", "outer message 3", "outer exception 3"}));
}
