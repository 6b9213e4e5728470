// The script language's lexical rules: one command a line, arguments separated by blanks, "..."
// quoting one argument, '#' starting a comment outside quotes.
#pragma once

#include "ScriptError.h"

#include <string>
#include <string_view>
#include <vector>

namespace Host {

// Splits one script line (UTF-8) into its arguments. Blanks (space, tab, carriage return) separate
// arguments; an argument that starts with '"' runs to the next unescaped '"', with \" standing for a
// quote and \\ for a backslash inside it, and must be followed by a blank, a comment or the end. '#'
// outside quotes starts a comment that runs to the end of the line. An empty or comment-only line
// gives no arguments. Raises EScriptError for an unterminated quote, an unknown escape or a quote in
// the middle of an argument.
std::vector<std::string> TokenizeScriptLine(std::string_view Line);

} // namespace Host
