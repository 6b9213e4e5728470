/*
 * Exchanges the process-wide hooks and exception handler for a scope's lifetime; nested scopes
 * must end in reverse order.
 */
#include "RecorderScope.h"

#include <utility>

TRecorderScope::TRecorderScope(TRecorders Recorders) {
    FPrevious.OnException = Application->OnException();
    Application->SetOnException(Recorders.OnException);
    THeadlessHooks& Installed = HeadlessWidgetSet();
    // Only the hooks slice is exchanged; the widget set's users stay.
    static_cast<THeadlessHooks&>(FPrevious) =
        std::exchange(Installed, std::move(static_cast<THeadlessHooks&>(Recorders)));
}

TRecorderScope::~TRecorderScope() {
    static_cast<THeadlessHooks&>(HeadlessWidgetSet()) = std::move(static_cast<THeadlessHooks&>(FPrevious));
    Application->SetOnException(FPrevious.OnException);
}
