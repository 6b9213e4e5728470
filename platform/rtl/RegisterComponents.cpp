/*
 * Hands a page's component classes to the installed callback once they have been checked, and
 * raises EComponentError when none is installed.
 */
#include "Classes.h"

#include <atomic>

namespace {

std::atomic<TRegisterComponentsProc> InstalledProc{nullptr};

} // namespace

TRegisterComponentsProc SetRegisterComponentsProc(TRegisterComponentsProc Proc) {
    return InstalledProc.exchange(Proc);
}

TRegisterComponentsProc RegisterComponentsProc() {
    return InstalledProc.load();
}

void RegisterComponents(const UnicodeString& Page, std::span<const TClass> Classes) {
    // Read once, so that the null test and the call use the same procedure even if another thread
    // swaps it.
    TRegisterComponentsProc Proc = InstalledProc.load();
    if (!Proc)
        throw EComponentError(u"RegisterComponents: no IDE is registering components");
    // The whole list is checked before Proc runs: a nil third class keeps the first two from it
    // too.
    for (TClass Class : Classes) {
        if (!Class)
            throw EComponentError(u"RegisterComponents: a class for page \"" + Page + u"\" is nil");
        if (!Class->InheritsFrom(TComponent::StaticClass()))
            throw EComponentError("RegisterComponents: " + std::string(Class->ClassName()) +
                                  " is not a component class");
    }
    Proc(Page, Classes);
}

void RegisterComponents(const UnicodeString& Page, std::initializer_list<TClass> Classes) {
    RegisterComponents(Page, std::span<const TClass>(Classes.begin(), Classes.size()));
}
