// The part of reading a file whole that is the same on every system: the bound on its size. The
// system's own file (os/Files.cpp, os/win32/Files.cpp) opens the file and reads from it.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Cr::Os {

// Reads an open file whole into Bytes when it holds at most Limit bytes. Read(Buffer, Size) reads at
// most Size bytes into Buffer and returns how many, 0 at the end of the file, or a negative number
// with errno set (EINTR: read again). SizeHint is the size the system reports, or 0 for none: it is
// only a hint (a file may grow while it is read, and some files report no size), so the read stops
// one byte past the limit whatever it said. Returns false with Error set as ReadRegularFile says.
template <class TRead>
bool ReadBounded(std::uintmax_t SizeHint, std::size_t Limit, std::string& Bytes, std::string& Error,
                 TRead&& Read) {
    const auto TooLarge = [&] {
        Error = "the file holds more than " + std::to_string(Limit) + " bytes";
        Bytes.clear();
        return false;
    };
    Bytes.clear();
    if (SizeHint > Limit)
        return TooLarge();
    char Buffer[65536];
    while (true) {
        const auto Got = Read(Buffer, sizeof Buffer);
        if (Got < 0 && errno == EINTR)
            continue;
        if (Got < 0) {
            Error = std::strerror(errno);
            return false;
        }
        if (Got == 0)
            return true;
        Bytes.append(Buffer, static_cast<std::size_t>(Got));
        if (Bytes.size() > Limit)
            return TooLarge();
    }
}

} // namespace Cr::Os
