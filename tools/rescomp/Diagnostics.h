// Errors of the resource compiler: each names the file and line it was found at.
#pragma once

#include <fstream>
#include <optional>
#include <sstream>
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

// The whole content of a file, or nothing when it cannot be opened.
inline std::optional<std::string> ReadWholeFile(const std::string& FileName) {
    std::ifstream In(FileName, std::ios::binary);
    if (!In)
        return std::nullopt;
    std::ostringstream Content;
    Content << In.rdbuf();
    return Content.str();
}
