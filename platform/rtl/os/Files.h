// Reading and writing files whole, as the run-time library does for what a person names (a form
// file), the names in UTF-8 on every platform. Only a regular file is read at all, so that a named pipe
// cannot make the caller wait for a writer and a device cannot be read without end. Plain C++ types only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Cr::Os {

// Reads the regular file Path (UTF-8) whole into Bytes when it holds at most Limit bytes. Returns
// false with Error saying why it did not: "the file is a named pipe, not a regular file" (a folder,
// a device, a socket alike), "the file holds more than N bytes", or the system's message for a file
// that cannot be found, opened or read.
bool ReadRegularFile(const std::string& Path, std::size_t Limit, std::string& Bytes, std::string& Error);

// Creates the file Path (UTF-8), or empties it, and writes Bytes to it. Returns false with Error set
// to the system's message, and Created telling whether the file could be opened at all.
bool WriteWholeFile(const std::string& Path, std::string_view Bytes, bool& Created, std::string& Error);

#ifndef _WIN32
// Opens Path for reading when it names a regular file, without blocking should it have become a
// named pipe since it was looked up, and returns the descriptor, which the caller closes. Returns -1
// with Refusal set for a path that names anything else, and -1 with Refusal empty and errno set for a
// path that cannot be looked up or opened.
int OpenRegularFile(const std::string& Path, std::string& Refusal);
#endif

} // namespace Cr::Os
