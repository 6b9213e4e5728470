// The host built without Qt (CR_WITH_QT off): the window and screenshots are not available.
#include "QtBridge.h"

namespace Host {

struct TQtSessionScope::TState {};

TQtSessionScope::TQtSessionScope() : FOuter(nullptr) {}

TQtSessionScope::~TQtSessionScope() = default;

bool QtAvailable() {
    return false;
}

void SaveFormScreenshot(TCustomForm& /*Form*/, const std::string& /*FileName*/) {
    throw EInvalidOperation("screenshots need the Qt widget set, and this designhost was built without Qt");
}

} // namespace Host
