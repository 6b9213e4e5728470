// The script language's one error: a line that the lexer or a command cannot accept.
#pragma once

#include <stdexcept>
#include <string>

namespace Host {

// Its text is the cause alone; the script runner adds the line number when it reports it. Text() is
// the whole message; what() stops at a NUL byte, should the message hold one.
class EScriptError : public std::runtime_error {
public:
    explicit EScriptError(const std::string& Text) : std::runtime_error(Text), FText(Text) {}
    const std::string& Text() const { return FText; }

private:
    std::string FText;
};

} // namespace Host
