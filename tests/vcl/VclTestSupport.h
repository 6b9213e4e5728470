// Helpers shared by the class library's tests: a fixture that records what the headless widget set
// reports, and a way to run a modal dialog with a list of user steps.
#pragma once

#include "Forms.h"
#include "HeadlessWidgetSet.h"
#include "RecordingTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct TRecordedException {
    std::string ClassName;
    UnicodeString Message;
};

// Records messages, reported exceptions and cursor changes; restores the globals it touches.
class THeadlessTest : public TRecordingTest {
protected:
    void SetUp() override {
        TRecorders R;
        R.OnShowMessage = [this](const UnicodeString& Text) { Messages.push_back(Text); };
        R.OnShowException = [this](const Exception& E) {
            Exceptions.push_back({std::string(E.ClassName()), E.Message()});
        };
        R.OnScreenCursorChanged = [this](TCursor C) { Cursors.push_back(C); };
        Record(std::move(R));
    }

    // Shows Form modally while a user takes Steps, one per turn of the modal loop.
    static TModalResult RunModal(TCustomForm& Form, std::vector<TStepUser::TStep> Steps) {
        TStepUser User(std::move(Steps));
        THeadlessUserScope Scope(User);
        return Form.ShowModal();
    }

    std::vector<UnicodeString> Messages;
    std::vector<TRecordedException> Exceptions;
    std::vector<TCursor> Cursors;
};

// The message of an EUserAction that Action raises, or a note that it raised none.
template <class F> UnicodeString RefusalOf(F&& Action) {
    try {
        Action();
    } catch (const EUserAction& E) {
        return E.Message();
    }
    return u"(no refusal)";
}
