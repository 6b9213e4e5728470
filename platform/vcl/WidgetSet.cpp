#include "WidgetSet.h"

#include "HeadlessWidgetSet.h"

namespace {

// Null while the headless widget set is in use.
TWidgetSet* Installed = nullptr;

} // namespace

TWidgetSet::~TWidgetSet() = default;

TWidgetSet& WidgetSet() {
    return Installed ? *Installed : HeadlessWidgetSet();
}

TWidgetSet* SetWidgetSet(TWidgetSet* Value) {
    TWidgetSet* Previous = Installed;
    Installed = Value == &HeadlessWidgetSet() ? nullptr : Value;
    return Previous;
}
