// Writing a drawing of the Windows build (a dialog or the main window) to its PNG file.
#pragma once

#include <string>

namespace Host {

// Writes Png to FileName (UTF-8), beside it first and renamed over it, so that a write that fails
// half-way leaves the old file. Raises EFCreateError "Cannot write the screenshot "FILE": cause".
void WriteScreenshotFile(const std::string& Png, const std::string& FileName);

} // namespace Host
