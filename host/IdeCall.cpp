/*
 * Turns a failing call into a message and a false result; an exception of neither caught type
 * still propagates to the caller.
 */
#include "IdeCall.h"

#include "Forms.h"

#include <exception>

namespace Host {

bool CallAsTheIde(const std::function<void()>& Call,
                  const std::function<void(const std::string& Text)>& ShowOther) {
    try {
        Call();
        return true;
    } catch (const Exception& E) {
        Application->HandleException(E);
    } catch (const std::exception& E) {
        ShowOther(E.what());
    }
    return false;
}

} // namespace Host
