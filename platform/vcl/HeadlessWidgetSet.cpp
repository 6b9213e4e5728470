#include "HeadlessWidgetSet.h"

#include <algorithm>

THeadlessUser::~THeadlessUser() = default;

bool TStepUser::Act(TCustomForm& Form) {
    if (FNext >= FSteps.size())
        return false;
    // The step counts as taken even when it raises, so a failing step is not repeated.
    const TStep& Step = FSteps[FNext++];
    Step(Form);
    return true;
}

THeadlessWidgetSet& HeadlessWidgetSet() {
    // Never destroyed: controls that the class library frees while the process exits still tell
    // the widget set, after every static object of this module may be gone.
    static THeadlessWidgetSet* Instance = new THeadlessWidgetSet;
    return *Instance;
}

Integer THeadlessWidgetSet::ShowModal(TCustomForm& Form) {
    ReportModalBegin(Form);
    while (Form.ModalResult() == mrNone) {
        THeadlessUser* User = CurrentUser();
        bool Acted = false;
        try {
            Acted = User && User->Act(Form);
        } catch (const EUserAction&) {
            throw;
        } catch (const Exception& E) {
            Application->HandleException(E);
            continue;
        }
        if (Acted || Form.ModalResult() != mrNone)
            continue;
        // Nobody has anything more to do: the person closes the window with the system menu.
        try {
            Form.Close();
        } catch (const EUserAction&) {
            throw;
        } catch (const Exception& E) {
            Application->HandleException(E);
        }
        if (Form.ModalResult() == mrNone)
            throw EInvalidOperation(
                Form.DisplayName() +
                u" stays open: the user has nothing more to do and closing it was refused");
    }
    TModalResult Result = Form.ModalResult();
    ReportModalEnd(Form, Result);
    return Result;
}

void THeadlessWidgetSet::ProcessMessages() {
    if (OnProcessMessages)
        OnProcessMessages();
}

void THeadlessWidgetSet::ShowMessage(const UnicodeString& Text) {
    ReportMessage(Text);
}

void THeadlessWidgetSet::ShowException(const Exception& E) {
    ReportException(E);
}

void THeadlessWidgetSet::ControlChanged(TControl& Control, TControlChange Change) {
    if (OnControlChanged)
        OnControlChanged(Control, Change);
}

void THeadlessWidgetSet::ControlDestroying(TControl&) {}

void THeadlessWidgetSet::ScreenCursorChanged(TCursor Cursor) {
    if (OnScreenCursorChanged)
        OnScreenCursorChanged(Cursor);
}

void THeadlessWidgetSet::PushUser(THeadlessUser& User) {
    FUsers.push_back(&User);
}

void THeadlessWidgetSet::PopUser(THeadlessUser& User) {
    auto It = std::find(FUsers.rbegin(), FUsers.rend(), &User);
    if (It == FUsers.rend())
        throw EInvalidOperation(u"The headless user to remove is not installed");
    FUsers.erase(std::next(It).base());
}

void THeadlessWidgetSet::ResetHooks() {
    static_cast<THeadlessHooks&>(*this) = THeadlessHooks{};
}
