/*
 * Checks how a script line is split into arguments, with one table of lines and their expected
 * arguments and one of lines that must throw EScriptError.
 */
#include "ScriptLexer.h"

#include <gtest/gtest.h>

namespace {

using Host::EScriptError;
using Host::TokenizeScriptLine;
using TArgs = std::vector<std::string>;

struct TLexCase {
    const char* Line;
    TArgs Args;
};

TEST(ScriptLexer, SplitsQuotesAndComments) {
    // An empty list means nothing to run, while an empty string in it is a real argument: type e
    // "" gives three. A # starts a comment even when glued to a word, but not inside quotes.
    const TLexCase Cases[] = {
        {"", {}},
        {"   \t  ", {}},
        {"# only a comment", {}},
        {"click btnClose", {"click", "btnClose"}},
        {"  click\tbtnClose  \r", {"click", "btnClose"}},
        {"type edtPassphrase \"two words\"", {"type", "edtPassphrase", "two words"}},
        {"type e \"\"", {"type", "e", ""}},
        {R"(type e "say \"hi\" \\ there")", {"type", "e", R"(say "hi" \ there)"}},
        {"type e \"# not a comment\" # a comment", {"type", "e", "# not a comment"}},
        {"click btnClose# trailing", {"click", "btnClose"}},
        {"type e \"a\"#c", {"type", "e", "a"}},
        {"type e C:\\path", {"type", "e", "C:\\path"}},
        {"type e \"Gr\xC3\xBC\xC3\x9F"
         "e\"",
         {"type", "e",
          "Gr\xC3\xBC\xC3\x9F"
          "e"}},
    };
    for (const TLexCase& Case : Cases)
        EXPECT_EQ(TokenizeScriptLine(Case.Line), Case.Args) << "line: " << Case.Line;
}

TEST(ScriptLexer, RejectsMalformedQuotes) {
    // Each line breaks one quoting rule. A quote can neither open inside a word nor have text
    // glued on after it closes.
    const char* const Lines[] = {
        "type e \"unterminated", "type e \"ends in a backslash\\", "type e \"bad \\n escape\"",
        "type e \"glued\"on",    "type e half\"quoted\"",
    };
    for (const char* Line : Lines)
        EXPECT_THROW(TokenizeScriptLine(Line), EScriptError) << "line: " << Line;
}

} // namespace
