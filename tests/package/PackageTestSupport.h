// What the package's dialog tests share: a fixture that records what the host sees (messages,
// exceptions that reach the application, cursor changes, the dialogs that open and how they end),
// a headless user that takes scripted steps on the open dialog, and snapshots of a component's
// published properties.
#pragma once

#include "Classes.h"
#include "Forms.h"
#include "HeadlessWidgetSet.h"
#include "RecordingTest.h"
#include "ShellControl.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TReportedException {
    std::string ClassName;
    std::string Message;
};

// The host's exception handler: what Application->HandleException hands on.
class TExceptionRecorder : public TObject {
public:
    void Handle(TObject*, const Exception& E) {
        Reported.push_back({std::string(E.ClassName()), U8(E.Message())});
    }
    std::vector<TReportedException> Reported;
};

struct TModalEnd {
    std::string FormClass;
    TModalResult Result;
};

// The published properties of a component, read through its class's tables, for before/after
// comparisons.
inline std::vector<std::pair<std::string, TValue>> PublishedSnapshot(const TComponent& Component) {
    std::vector<std::pair<std::string, TValue>> Values;
    for (const TPropInfo* Prop : GetPropList(Component.ClassType()))
        Values.emplace_back(Prop->Name, GetPropValue(&Component, *Prop));
    return Values;
}

// How many components that the application object owns are of class Class or derived from it.
inline int OwnedByApplication(TClass Class) {
    int Count = 0;
    for (Integer I = 0; I < Application->ComponentCount(); ++I)
        if (Application->Components(I)->InheritsFrom(Class))
            ++Count;
    return Count;
}

class TPackageTest : public TRecordingTest {
protected:
    using TStep = TStepUser::TStep;

    void SetUp() override {
        TRecorders R;
        R.OnShowMessage = [this](const UnicodeString& Text) { Messages.push_back(U8(Text)); };
        R.OnShowException = [this](const Exception& E) {
            Unreported.push_back({std::string(E.ClassName()), U8(E.Message())});
        };
        R.OnScreenCursorChanged = [this](TCursor C) { Cursors.push_back(C); };
        R.OnModalBegin = [this](TCustomForm& Form) {
            Opened.push_back(std::string(Form.ClassName()));
            if (OnOpened)
                OnOpened(Form);
        };
        R.OnModalEnd = [this](TCustomForm& Form, TModalResult Result) {
            Ended.push_back({std::string(Form.ClassName()), Result});
        };
        R.OnException = TExceptionEvent::Bind<&TExceptionRecorder::Handle>(&Host);
        Record(std::move(R));
        FShell.emplace(TShellMode::smRecord, [this](const TShellCall& Call) { ShellCalls.push_back(Call); });
    }

    void TearDown() override {
        TRecordingTest::TearDown();
        FShell.reset();
    }

    // Runs Action (an ExecuteVerb, an Edit) while a user takes Steps, one per turn of the modal loop,
    // on whichever dialog is open. Steps left over when the dialog closes are a test error.
    void WithUser(std::vector<TStep> Steps, const std::function<void()>& Action) {
        TStepUser User(std::move(Steps));
        {
            THeadlessUserScope Scope(User);
            Action();
        }
        EXPECT_TRUE(User.Done()) << "the dialog closed after " << User.StepsTaken() << " steps";
    }

    // Runs Action while a user takes one step that a person could not take, which ends ShowModal
    // with an EUserAction; checks that the exception comes out of Action and that no dialog of
    // class FormClass is left behind.
    void ExpectFreedWhenShowModalRaises(const std::function<void()>& Action, TStep Refused,
                                        TClass FormClass) {
        TStepUser User({std::move(Refused)});
        THeadlessUserScope Scope(User);
        EXPECT_THROW(Action(), EUserAction);
        EXPECT_EQ(Opened.size(), 1u);
        EXPECT_EQ(OwnedByApplication(FormClass), 0);
    }

    // Shows Form modally while a user takes Steps; returns the modal result.
    TModalResult ShowWith(TCustomForm& Form, std::vector<TStep> Steps) {
        TModalResult Result = mrNone;
        WithUser(std::move(Steps), [&] { Result = Form.ShowModal(); });
        return Result;
    }

    std::vector<std::string> Messages;
    std::vector<TReportedException> Unreported; // reached the widget set: the host installed no handler
    std::vector<TCursor> Cursors;
    std::vector<std::string> Opened;
    std::vector<TModalEnd> Ended;
    std::vector<TShellCall> ShellCalls;
    TExceptionRecorder Host;
    // Called when a dialog has been shown, before the user's first step.
    std::function<void(TCustomForm& Form)> OnOpened;

private:
    std::optional<TShellModeScope> FShell;
};

// The dialog of class T that the user's step is given.
template <class T> T& DialogAs(TCustomForm& Form) {
    return *As<T>(&Form);
}
