#include "PropertyText.h"

#include <gtest/gtest.h>

namespace {

struct TQuoteCase {
    std::u16string Text;
    std::string Quoted;
};

TEST(PropertyText, QuoteTextEscapesQuotesBackslashesAndControlCharacters) {
    const TQuoteCase Cases[] = {
        {u"", "\"\""},
        {u"plain text", "\"plain text\""},
        {u"say \"hi\"", R"("say \"hi\"")"},
        {u"C:\\path\\", R"("C:\\path\\")"},
        {u"line\r\nnext\ttab", R"("line\u000D\u000Anext\u0009tab")"},
        {std::u16string(1, u'\0') + u"\x1F\x7F\x80\x9F", R"("\u0000\u001F\u007F\u0080\u009F")"},
        // Printable text outside ASCII is UTF-8, a surrogate pair included.
        {u"Grüße \u00A0\U0001F600", "\"Gr\xC3\xBC\xC3\x9F"
                                    "e \xC2\xA0\xF0\x9F\x98\x80\""},
    };
    for (const TQuoteCase& Case : Cases)
        EXPECT_EQ(Host::QuoteText(Case.Text), Case.Quoted);
}

} // namespace
