// The host's output: transcript lines on standard output, errors on standard error, both UTF-8 and
// flushed line by line so that a reader of a pipe sees every line as soon as it is made.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace Host {

class TTranscript {
public:
    explicit TTranscript(std::FILE* Out = stdout, std::FILE* Err = stderr) : FOut(Out), FErr(Err) {}

    void Line(std::string_view Text);
    void Error(std::string_view Text);
    // Raw bytes, as the resource command writes them.
    void Bytes(const void* Data, size_t Size);

private:
    std::FILE* FOut;
    std::FILE* FErr;
};

} // namespace Host
