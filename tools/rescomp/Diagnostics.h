// Errors of the resource compiler: each names the file and line it was found at.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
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

// The whole content of a regular file, or nothing when it cannot be opened, is something else (a
// folder, a device, a pipe) or cannot be read to its end. Why is then left empty for a file that
// does not exist or cannot be opened, and says what is wrong otherwise.
inline std::optional<std::string> ReadWholeFile(const std::string& FileName, std::string& Why) {
    Why.clear();
    std::error_code Error;
    const std::filesystem::file_status Status = std::filesystem::status(FileName, Error);
    if (std::filesystem::exists(Status) && !std::filesystem::is_regular_file(Status)) {
        Why = std::filesystem::is_directory(Status) ? "it is a folder" : "it is not a regular file";
        return std::nullopt;
    }
    std::ifstream In(FileName, std::ios::binary);
    if (!In)
        return std::nullopt;
    std::string Content;
    char Buffer[65536];
    while (In.read(Buffer, sizeof Buffer) || In.gcount() > 0)
        Content.append(Buffer, static_cast<size_t>(In.gcount()));
    // The loop ends at the end of the file (eofbit) or at a read error (badbit).
    if (In.bad() || !In.eof()) {
        Why = "it cannot be read";
        return std::nullopt;
    }
    return Content;
}

// ": Why", or nothing when Why is empty.
inline std::string Because(const std::string& Why) {
    return Why.empty() ? std::string() : ": " + Why;
}
