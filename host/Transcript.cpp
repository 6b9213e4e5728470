/*
 * Writes transcript lines, errors and raw bytes to two C streams, flushing after each.
 */
#include "Transcript.h"

namespace Host {

void TTranscript::Line(std::string_view Text) {
    std::fwrite(Text.data(), 1, Text.size(), FOut);
    std::fputc('\n', FOut);
    std::fflush(FOut);
}

void TTranscript::Error(std::string_view Text) {
    // Flushed first, so the error follows the lines before it.
    std::fflush(FOut);
    std::fwrite(Text.data(), 1, Text.size(), FErr);
    std::fputc('\n', FErr);
    std::fflush(FErr);
}

void TTranscript::Bytes(const void* Data, size_t Size) {
    std::fwrite(Data, 1, Size, FOut);
    std::fflush(FOut);
}

} // namespace Host
