// UseBinaryStandardStreams on Windows: the C run time's text mode would write LF as CR LF and read
// CR LF as LF; binary mode passes bytes through. HostPaths.h declares nothing of <windows.h>.
#include "HostPaths.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace Host {

void UseBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

} // namespace Host
