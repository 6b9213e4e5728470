#include "HostPaths.h"

namespace Host {

std::string DefaultPackagePath() {
    return ExecutableDir() + "/Cr208vd120.bpl";
}

} // namespace Host
