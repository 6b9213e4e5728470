// vclx120: the class library's extension package. Packages built against the class library list it
// among their required packages; it offers them nothing but its module handle, whose function a
// requiring package refers to so that the dependency is kept in every module format (PE imports a
// DLL only when something of it is referred to).
#pragma once

#include "ModuleList.h"
#include "System.h"

namespace Vclx {

// vclx120's instance handle.
HMODULE Module();

} // namespace Vclx
