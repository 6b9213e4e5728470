// How a main window runs a call into the designer model or a package: as the IDE does, an exception
// of the class library that the call lets through goes to Application->HandleException (the IDE's
// message box, "CLASS: MESSAGE" on the Qt widget set) and the window goes on.
#pragma once

#include <functional>
#include <string>

namespace Host {

// Runs Call; another exception than the class library's goes to ShowOther with its text. Returns
// whether the call completed.
bool CallAsTheIde(const std::function<void()>& Call,
                  const std::function<void(const std::string& Text)>& ShowOther);

} // namespace Host
