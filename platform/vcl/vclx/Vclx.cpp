// vclx120: the class library's extension package (Vclx.h).
#include "Vclx.h"
#include "ModuleList.h"

namespace Vclx {

HMODULE Module() {
    return HInstance;
}

} // namespace Vclx
