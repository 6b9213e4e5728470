// The script language's lexical rules: one command a line, arguments separated by blanks, "..."
// quoting one argument, '#' starting a comment outside quotes.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

// A line that the lexer or a command cannot accept. Its text is the cause alone; the script runner
// adds the line number when it reports it.
// Text() is the whole message; what() stops at a NUL byte, should the message hold one.
class EScriptError : public std::runtime_error {
public:
    explicit EScriptError(const std::string& Text) : std::runtime_error(Text), FText(Text) {}
    const std::string& Text() const { return FText; }

private:
    std::string FText;
};

// Splits one script line (UTF-8) into its arguments. Blanks (space, tab, carriage return) separate
// arguments; an argument that starts with '"' runs to the next unescaped '"', with \" standing for a
// quote and \\ for a backslash inside it, and must be followed by a blank, a comment or the end. '#'
// outside quotes starts a comment that runs to the end of the line. An empty or comment-only line
// gives no arguments. Raises EScriptError for an unterminated quote, an unknown escape or a quote in
// the middle of an argument.
std::vector<std::string> TokenizeScriptLine(std::string_view Line);

} // namespace Host
