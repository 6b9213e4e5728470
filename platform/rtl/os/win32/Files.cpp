// Reading files whole on Windows, through the C run time's wide functions: the name is UTF-16 there,
// and the run time's errors are the same texts as on Linux.
#include "os/Files.h"

#include "os/BoundedRead.h"
#include "os/win32/Win32.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace Cr::Os {

namespace {

// The pointer is good only while S lives and is unchanged; wchar_t is 16 bits wide on Windows, so
// the units match.
const wchar_t* W(const std::u16string& S) {
    return reinterpret_cast<const wchar_t*>(S.c_str());
}

std::string NotRegularFile(unsigned short Mode) {
    // The mask drops the permission bits, leaving the file type to compare as a whole.
    const char* Kind = (Mode & _S_IFMT) == _S_IFDIR   ? "a directory"
                       : (Mode & _S_IFMT) == _S_IFIFO ? "a named pipe"
                       : (Mode & _S_IFMT) == _S_IFCHR ? "a character device"
                                                      : "not a regular file";
    return std::string("the file is ") + Kind + ", not a regular file";
}

} // namespace

bool ReadRegularFile(const std::string& Path, std::size_t Limit, std::string& Bytes, std::string& Error) {
    const std::u16string Wide = Win32::Widen(Path);
    struct _stat64 Status {};
    if (_wstat64(W(Wide), &Status) != 0) {
        Error = std::strerror(errno);
        return false;
    }
    // The type is checked before opening, since opening a pipe or a device can itself have an
    // effect.
    if ((Status.st_mode & _S_IFMT) != _S_IFREG) {
        Error = NotRegularFile(Status.st_mode);
        return false;
    }
    // Binary mode keeps the run time from turning CR LF into LF and from taking Ctrl-Z as the end
    // of the file.
    int Fd = _wopen(W(Wide), _O_RDONLY | _O_BINARY);
    if (Fd < 0) {
        Error = std::strerror(errno);
        return false;
    }
    struct TCloser {
        int Fd;
        ~TCloser() { _close(Fd); }
    } Closer{Fd};
    if (_fstat64(Fd, &Status) != 0 || (Status.st_mode & _S_IFMT) != _S_IFREG) {
        Error = NotRegularFile(Status.st_mode);
        return false;
    }
    return ReadBounded(
        static_cast<std::uintmax_t>(Status.st_size), Limit, Bytes, Error,
        [Fd](char* Buffer, std::size_t Count) { return _read(Fd, Buffer, static_cast<unsigned>(Count)); });
}

bool WriteWholeFile(const std::string& Path, std::string_view Bytes, bool& Created, std::string& Error) {
    // The widened temporary lives until the end of this full expression, so its pointer outlasts
    // the call. The permission flags matter only when the file is new; an existing one is emptied
    // at once, so a later failure does not bring its old content back.
    int Fd = _wopen(W(Win32::Widen(Path)), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    Created = Fd >= 0;
    if (Fd < 0) {
        Error = std::strerror(errno);
        return false;
    }
    while (!Bytes.empty()) {
        // _write returns an int, so a piece is held to 1 << 30 bytes, whose count still fits: 2.5
        // GiB is offered as 1, 1 and 0.5 GiB if each piece is taken whole.
        const unsigned Chunk = Bytes.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(Bytes.size());
        int Put = _write(Fd, Bytes.data(), Chunk);
        if (Put <= 0) {
            // The message is taken before _close, which may change errno; a count of 0 sets none
            // and is reported as EIO.
            Error = std::strerror(Put < 0 ? errno : EIO);
            _close(Fd);
            return false;
        }
        Bytes.remove_prefix(static_cast<size_t>(Put));
    }
    if (_close(Fd) != 0) {
        Error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace Cr::Os
