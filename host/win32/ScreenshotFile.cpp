/*
 * Puts PNG bytes that are already encoded on disk by way of a ".tmp" neighbour of the target. A
 * failure in the write or in the rename removes that neighbour and raises EFCreateError with the
 * system's cause.
 */
#include "ScreenshotFile.h"

#include "Classes.h"
#include "HostPaths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Host {

void WriteScreenshotFile(const std::string& Png, const std::string& FileName) {
    // Written beside the file and renamed over it: a write that fails half-way leaves the old file.
    const std::filesystem::path Target = FilePath(FileName);
    std::filesystem::path Temporary = Target;
    Temporary += ".tmp";
    {
        errno = 0;
        std::ofstream Out(Temporary, std::ios::binary | std::ios::trunc);
        Out.write(Png.data(), static_cast<std::streamsize>(Png.size()));
        Out.close();
        // Close flushes the stream, so a full disk may show only there; this one test covers the
        // open, the write and the close.
        if (!Out) {
            const std::string Cause = std::strerror(errno ? errno : EIO);
            std::error_code Ignored;
            std::filesystem::remove(Temporary, Ignored);
            throw EFCreateError("Cannot write the screenshot \"" + FileName + "\": " + Cause);
        }
    }
    std::error_code Error;
    std::filesystem::rename(Temporary, Target, Error);
    if (Error) {
        std::filesystem::remove(Temporary, Error);
        throw EFCreateError("Cannot write the screenshot \"" + FileName + "\": " + Error.message());
    }
}

} // namespace Host
