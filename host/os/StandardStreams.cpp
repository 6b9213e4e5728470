// UseBinaryStandardStreams on Linux: the streams carry bytes unchanged already.
#include "HostPaths.h"

namespace Host {

void UseBinaryStandardStreams() {}

} // namespace Host
