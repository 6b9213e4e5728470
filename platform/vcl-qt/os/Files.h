// Writing files: the Qt widget set's one door to the system's file calls. A file name is bytes on
// this system, and Qt's file classes would read it as text in the locale's encoding, so a name that
// is no valid UTF-8 would name another file; these calls take the bytes as they are. A Windows build
// puts CreateFileW, WriteFile and MoveFileExW behind the same functions.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace Cr::Os {

// Writes part of Data[0, Size) and returns how many bytes it wrote, or -1 with the system's error
// number in Error.
using TWriteSome = std::function<std::ptrdiff_t(const char* Data, std::size_t Size, int& Error)>;

// Writes all of Bytes through WriteSome, again after an interruption (EINTR) and after a partial
// write. Returns the cause of a failure, or an empty text. A call that writes nothing fails too:
// trying again would wait for ever on a device that takes no more.
std::string WriteAll(const TWriteSome& WriteSome, std::span<const char> Bytes);

// Writes Bytes to the file of exactly the name FileName through a new temporary file beside it
// that then replaces it, so that a failure leaves any earlier file as it was and no partial file
// behind. The permissions are those of a new file (0666 less the umask). Returns the cause of a
// failure, or an empty text.
std::string WriteFileReplacing(const std::string& FileName, std::span<const char> Bytes);

} // namespace Cr::Os
