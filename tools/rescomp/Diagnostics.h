// Errors of the resource compiler: each names the file and line it was found at.
#pragma once

#include <stdexcept>
#include <string>

class TResCompError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "file:line: cause"
[[noreturn]] inline void RaiseAt(const std::string& File, int Line, const std::string& Cause) {
    throw TResCompError(File + ":" + std::to_string(Line) + ": " + Cause);
}
