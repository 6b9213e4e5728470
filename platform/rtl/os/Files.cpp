/*
 * Reads regular files and writes whole files through POSIX descriptors. A read goes through
 * OpenRegularFile, which checks the path's type before and after opening, then hands the
 * descriptor to ReadBounded together with the limit. The two outcomes of a failed open are told
 * apart by the refusal text: set for a wrong kind of file, empty when errno holds the cause.
 * Writing makes no such check and works on the target in place.
 */
#include "os/Files.h"

#include "os/BoundedRead.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Cr::Os {

namespace {

std::string NotRegularFile(mode_t Mode) {
    const char* Kind = S_ISDIR(Mode)    ? "a directory"
                       : S_ISFIFO(Mode) ? "a named pipe"
                       : S_ISCHR(Mode)  ? "a character device"
                       : S_ISBLK(Mode)  ? "a block device"
                       : S_ISSOCK(Mode) ? "a socket"
                                        : "not a regular file";
    return std::string("the file is ") + Kind + ", not a regular file";
}

} // namespace

int OpenRegularFile(const std::string& Path, std::string& Refusal) {
    Refusal.clear();
    struct stat Status {};
    if (stat(Path.c_str(), &Status) != 0)
        return -1;
    if (!S_ISREG(Status.st_mode)) {
        Refusal = NotRegularFile(Status.st_mode);
        return -1;
    }
    int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0)
        return -1;
    // The path may have come to name something else between stat and open, so the type that counts
    // is the one of the opened descriptor.
    if (fstat(Fd, &Status) != 0 || !S_ISREG(Status.st_mode)) {
        // close may overwrite errno, which the caller reads when Refusal is empty, so it is saved
        // and put back.
        const int Cause = errno;
        Refusal = S_ISREG(Status.st_mode) ? std::string() : NotRegularFile(Status.st_mode);
        close(Fd);
        errno = Cause;
        return -1;
    }
    return Fd;
}

bool ReadRegularFile(const std::string& Path, std::size_t Limit, std::string& Bytes, std::string& Error) {
    int Fd = OpenRegularFile(Path, Error);
    if (Fd < 0) {
        if (Error.empty())
            Error = std::strerror(errno);
        return false;
    }
    struct TCloser {
        int Fd;
        ~TCloser() { close(Fd); }
    } Closer{Fd};
    struct stat Status {};
    const std::uintmax_t Size = fstat(Fd, &Status) == 0 ? static_cast<std::uintmax_t>(Status.st_size) : 0;
    return ReadBounded(Size, Limit, Bytes, Error,
                       [Fd](char* Buffer, std::size_t Count) { return read(Fd, Buffer, Count); });
}

bool WriteWholeFile(const std::string& Path, std::string_view Bytes, bool& Created, std::string& Error) {
    int Fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    Created = Fd >= 0;
    if (Fd < 0) {
        Error = std::strerror(errno);
        return false;
    }
    // write may take only part: of 10 bytes, 4 taken leave 6 for the next round. Empty input skips
    // the loop and leaves an empty file.
    while (!Bytes.empty()) {
        ssize_t Put = write(Fd, Bytes.data(), Bytes.size());
        if (Put < 0 && errno == EINTR)
            continue;
        if (Put <= 0) {
            // A write that takes nothing sets no errno, so it is reported as EIO instead of
            // looping forever.
            Error = std::strerror(Put < 0 ? errno : EIO);
            close(Fd);
            return false;
        }
        Bytes.remove_prefix(static_cast<size_t>(Put));
    }
    // Some file systems report a failed write only at close, so its result decides success too.
    if (close(Fd) != 0) {
        Error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace Cr::Os
