// What the package's editors share: the modal launch of a dialog and the busy cursor.
#pragma once

#include "Controls.h"
#include "Forms.h"

#include <memory>

namespace CrDialogs {

// Creates a dialog of class T owned by the application object, shows it modally and frees it once
// ShowModal returns, also when it ends by an exception. No dialog survives from one invocation to
// the next.
template <class T> Integer ExecuteModal() {
    TOwned<T> Form = Create<T>(Application);
    return Form->ShowModal();
}

// Shows the busy cursor for as long as the guard lives and sets the default cursor back on every
// path out, so that an exception from a key routine cannot leave the hourglass behind.
class TBusyCursor {
public:
    TBusyCursor() { Screen->SetCursor(crHourGlass); }
    ~TBusyCursor() { Screen->SetCursor(crDefault); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

} // namespace CrDialogs
