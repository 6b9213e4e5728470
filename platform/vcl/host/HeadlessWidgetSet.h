// The headless widget set: renders nothing and lets a "user" object drive every modal dialog
// through the controls' user actions, as a person would. It is installed by default, so tests and
// scripted sessions need nothing else.
#pragma once

#include "Forms.h"
#include "WidgetSet.h"

#include <functional>
#include <vector>

// Someone acting on modal dialogs. The modal loop calls Act with the dialog that is open (the inner
// one when dialogs nest) until the dialog's ModalResult is set.
class THeadlessUser {
public:
    virtual ~THeadlessUser();
    // Performs one or more user actions on Form; returns false when there is nothing more to do.
    // An exception that an event handler raises goes to Application->HandleException and the loop
    // calls Act again; an EUserAction (an action a person could not take) ends ShowModal with it,
    // since the user, not the dialog, is at fault.
    virtual bool Act(TCustomForm& Form) = 0;
};

// A user that takes a list of steps, one step per call of Act, whichever dialog is open.
class TStepUser : public THeadlessUser {
public:
    using TStep = std::function<void(TCustomForm& Form)>;

    TStepUser() = default;
    explicit TStepUser(std::vector<TStep> Steps) : FSteps(std::move(Steps)) {}
    void Add(TStep Step) { FSteps.push_back(std::move(Step)); }

    bool Act(TCustomForm& Form) override;
    // How many steps have run (a step that raised counts).
    std::size_t StepsTaken() const { return FNext; }
    bool Done() const { return FNext == FSteps.size(); }

private:
    std::vector<TStep> FSteps;
    std::size_t FNext = 0;
};

// The headless widget set's hooks, for the host and for tests; unset hooks do nothing, so by default
// the headless widget set prints and records nothing. TRecorderScope (RecorderScope.h) installs a set
// of them and restores the previous set.
struct THeadlessHooks {
    std::function<void(const UnicodeString& Text)> OnShowMessage;
    std::function<void(const Exception& E)> OnShowException;
    std::function<void(TCursor Cursor)> OnScreenCursorChanged;
    std::function<void()> OnProcessMessages;
    std::function<void(TControl& Control, TControlChange Change)> OnControlChanged;
    // Around each modal loop: once the dialog is shown, and when its loop ends with a result.
    std::function<void(TCustomForm& Form)> OnModalBegin;
    std::function<void(TCustomForm& Form, TModalResult Result)> OnModalEnd;

    // What every widget set reports, at the same points: a message and an exception box as they are
    // about to show (a message form of the widget set's own reports as a message, not as a modal
    // loop), a modal loop once its dialog is shown and when it ends with its result (not when it
    // ends with an error). Each calls its hook when it is set.
    void ReportMessage(const UnicodeString& Text) const {
        if (OnShowMessage)
            OnShowMessage(Text);
    }
    void ReportException(const Exception& E) const {
        if (OnShowException)
            OnShowException(E);
    }
    void ReportModalBegin(TCustomForm& Form) const {
        if (OnModalBegin)
            OnModalBegin(Form);
    }
    void ReportModalEnd(TCustomForm& Form, TModalResult Result) const {
        if (OnModalEnd)
            OnModalEnd(Form, Result);
    }
};

class THeadlessWidgetSet : public TWidgetSet, public THeadlessHooks {
public:
    // The modal loop: while Form.ModalResult() is mrNone, asks the current user to act. When there
    // is no user, or the user has nothing more to do while the dialog is still open, the loop closes
    // the dialog as a person closing the window with the system menu would (Form.Close, which gives
    // mrCancel); when even that leaves the dialog open (an OnClose handler refused), it raises
    // EInvalidOperation naming the form instead of waiting forever.
    Integer ShowModal(TCustomForm& Form) override;
    void ProcessMessages() override;
    void ShowMessage(const UnicodeString& Text) override;
    void ShowException(const Exception& E) override;
    void ControlChanged(TControl& Control, TControlChange Change) override;
    void ControlDestroying(TControl& Control) override;
    void ScreenCursorChanged(TCursor Cursor) override;

    // The users, innermost last; the last one acts on every dialog that opens.
    void PushUser(THeadlessUser& User);
    // Removes the innermost entry of User; raises EInvalidOperation when User is not installed.
    void PopUser(THeadlessUser& User);
    THeadlessUser* CurrentUser() const { return FUsers.empty() ? nullptr : FUsers.back(); }

    // Unsets every hook.
    void ResetHooks();

private:
    std::vector<THeadlessUser*> FUsers;
};

// The headless widget set of the process, installed unless SetWidgetSet chose another.
THeadlessWidgetSet& HeadlessWidgetSet();

// Makes User the innermost user of the headless widget set while the guard lives.
class THeadlessUserScope {
public:
    explicit THeadlessUserScope(THeadlessUser& User) : FUser(User) { HeadlessWidgetSet().PushUser(User); }
    ~THeadlessUserScope() { HeadlessWidgetSet().PopUser(FUser); }
    THeadlessUserScope(const THeadlessUserScope&) = delete;
    THeadlessUserScope& operator=(const THeadlessUserScope&) = delete;

private:
    THeadlessUser& FUser;
};
