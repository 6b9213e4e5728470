/*
 * Splits a script line into arguments in one pass from left to right. Each round of the outer loop
 * skips a blank, stops at a comment, or reads one quoted or bare argument and appends it. Errors
 * raise EScriptError, so no partial list is returned.
 */
#include "ScriptLexer.h"

#include "PropertyText.h"

namespace Host {

namespace {

bool IsBlank(char C) {
    return C == ' ' || C == '\t' || C == '\r';
}

} // namespace

std::vector<std::string> TokenizeScriptLine(std::string_view Line) {
    std::vector<std::string> Args;
    size_t I = 0;
    while (I < Line.size()) {
        char C = Line[I];
        if (IsBlank(C)) {
            ++I;
            continue;
        }
        if (C == '#')
            break;
        std::string Arg;
        if (C == '"') {
            ++I;
            bool Closed = false;
            while (I < Line.size()) {
                char Q = Line[I++];
                if (Q == '"') {
                    Closed = true;
                    break;
                }
                if (Q == '\\') {
                    // A backslash at the very end leaves Closed false, so the line is reported as
                    // unterminated.
                    if (I >= Line.size())
                        break;
                    char E = Line[I++];
                    if (E != '"' && E != '\\')
                        throw EScriptError("unknown escape \\" + EscapeBytes(std::string_view(&E, 1)) +
                                           " in a quoted argument (only \\\" and \\\\ exist)");
                    Arg += E;
                    continue;
                }
                Arg += Q;
            }
            if (!Closed)
                throw EScriptError("unterminated quoted argument");
            if (I < Line.size() && !IsBlank(Line[I]) && Line[I] != '#')
                throw EScriptError("a quoted argument must be followed by a blank");
        } else {
            // A '#' ends a bare argument without a blank before it: abc#x gives abc.
            while (I < Line.size() && !IsBlank(Line[I]) && Line[I] != '#') {
                if (Line[I] == '"')
                    throw EScriptError("a quote in the middle of an argument; quote the whole argument");
                Arg += Line[I++];
            }
        }
        // Runs for an empty quoted argument too, so "" counts as an argument.
        Args.push_back(std::move(Arg));
    }
    return Args;
}

} // namespace Host
