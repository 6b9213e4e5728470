// One way for the IDE stand-in and the tests to hear what the class library reports: the headless
// widget set's hooks and the application's exception handler, installed for a scope's lifetime.
#pragma once

#include "Forms.h"
#include "HeadlessWidgetSet.h"

// What a TRecorderScope installs: every hook of the headless widget set and Application's
// OnException. Whatever is left unset hears nothing while the scope lives (an unassigned OnException
// lets exceptions reach the widget set's ShowException, as on the platform).
struct TRecorders : THeadlessHooks {
    TExceptionEvent OnException;
};

// Installs Recorders on construction and puts back, on destruction, exactly what was installed
// before, so that scopes nest: the innermost scope hears everything while it lives, and the one
// around it hears again once it ends. Hooks that code sets directly while the scope lives are undone
// with it.
class TRecorderScope {
public:
    explicit TRecorderScope(TRecorders Recorders);
    ~TRecorderScope();
    TRecorderScope(const TRecorderScope&) = delete;
    TRecorderScope& operator=(const TRecorderScope&) = delete;

private:
    TRecorders FPrevious;
};
