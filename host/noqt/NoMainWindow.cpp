// Built without Qt, and not for Windows: there is no main window.
#include "QtBridge.h"

namespace Host {

bool MainWindowAvailable() {
    return false;
}

int RunMainWindow(TDesignPackage& /*Package*/, const TMainWindowOptions& /*Options*/) {
    throw EInvalidOperation("the main window needs Qt, and this designhost was built without Qt");
}

} // namespace Host
