// The POSIX calls behind os/Files.h.
#include "os/Files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Cr::Os {

// Done counts the bytes already taken, so each call gets the untaken rest: with 10 bytes and a
// first call that takes 4, the next is offered 6 from offset 4. Empty input succeeds without a
// call.
std::string WriteAll(const TWriteSome& WriteSome, std::span<const char> Bytes) {
    std::size_t Done = 0;
    while (Done < Bytes.size()) {
        int Error = 0;
        std::ptrdiff_t N = WriteSome(Bytes.data() + Done, Bytes.size() - Done, Error);
        if (N < 0 && Error == EINTR)
            continue;
        if (N < 0)
            return std::strerror(Error);
        if (N == 0)
            return "the system took none of the remaining " + std::to_string(Bytes.size() - Done) + " bytes";
        Done += static_cast<std::size_t>(N);
    }
    return {};
}

std::string WriteFileReplacing(const std::string& FileName, std::span<const char> Bytes) {
    // A name of its own for each attempt, so that two writers never share a temporary file.
    static std::atomic<unsigned> Attempts{0};
    std::string Temporary;
    int Fd = -1;
    do {
        Temporary = FileName + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(Attempts++);
        // O_EXCL refuses a name that already exists, such as a leftover of an earlier process with
        // the same id; the loop then tries the next number.
        Fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (Fd < 0 && errno == EEXIST);
    if (Fd < 0)
        return std::strerror(errno);
    std::string Cause = WriteAll(
        [Fd](const char* Data, std::size_t Size, int& Error) -> std::ptrdiff_t {
            ssize_t N = ::write(Fd, Data, Size);
            Error = N < 0 ? errno : 0;
            return N;
        },
        Bytes);
    // Closing can report a write error that came late, so it counts as a failure too, but an
    // earlier cause is kept.
    if (::close(Fd) != 0 && Cause.empty())
        Cause = std::strerror(errno);
    // The rename comes after a successful close, so FileName never gets half-written content.
    if (Cause.empty() && std::rename(Temporary.c_str(), FileName.c_str()) != 0)
        Cause = std::strerror(errno);
    if (!Cause.empty())
        std::remove(Temporary.c_str());
    return Cause;
}

} // namespace Cr::Os
