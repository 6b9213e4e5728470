/*
 * Checks how a property path given as text is resolved against a control, and how text and raw
 * bytes become quoted, escaped literals. Each test runs a table of cases through one loop. A path
 * case expects either an instance and property or an exact error message, while the quoting cases
 * compare the whole output, so a change in the wording of a message breaks them.
 */
#include "PropertyText.h"

#include "ScriptLexer.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

TEST(PropertyText, ADottedPathReachesTheSubObjectsOfAControlAndNothingElse) {
    auto Label = Create<TLabel>(nullptr);
    auto Edit = Create<TEdit>(nullptr);
    // The reference is set so that the FocusControl.Text case shows a live component being
    // refused, not merely an empty property.
    Label->SetFocusControl(Edit.get());
    struct TCase {
        const char* Path;
        const char* Error; // empty: found
        // Compared by address: font.COLOR must lead to the label's own font object. Rows with an
        // error leave this and Prop null.
        const TObject* Instance;
        const char* Prop;
    } Cases[] = {
        {"Caption", "", Label.get(), "Caption"},
        {"font.COLOR", "", Label->Font(), "Color"},
        {"Font.Colour", "TFont has no published property Colour", nullptr, nullptr},
        {"Font..Color", "malformed property path \"Font..Color\"", nullptr, nullptr},
        {"Font.", "malformed property path \"Font.\"", nullptr, nullptr},
        {".Color", "malformed property path \".Color\"", nullptr, nullptr},
        {"Caption.Length", "property Caption of TLabel holds no object", nullptr, nullptr},
        // A reference to another component is no part of the control: the inspector shows no rows
        // under it, and a form file never names its properties.
        {"FocusControl.Text", "property FocusControl of TLabel holds no object", nullptr, nullptr},
    };
    for (const TCase& C : Cases) {
        try {
            Host::TPropertyRef Ref = Host::ResolveProperty(Label.get(), C.Path);
            EXPECT_STREQ(C.Error, "") << C.Path;
            EXPECT_EQ(Ref.Instance, C.Instance) << C.Path;
            // The declared spelling is expected, so font.COLOR must yield Color: matching ignores
            // letter case.
            EXPECT_STREQ(Ref.Prop->Name, C.Prop) << C.Path;
        } catch (const Host::EScriptError& E) {
            // A path that should be found has an empty Error, so an unexpected refusal fails here
            // and shows its message.
            EXPECT_STREQ(E.what(), C.Error) << C.Path;
        }
    }
}

struct TQuoteCase {
    // A string object, not a pointer, because one case starts with a NUL character.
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

struct TQuoteBytesCase {
    const char* What;
    std::string Bytes;
    std::string Quoted;
};

TEST(PropertyText, QuoteBytesEscapesAndCutsLongArguments) {
    // In its case the total is 198 + 3 + 4 = 205 bytes, though only 198 are shown.
    const std::string Euro = "\xE2\x82\xAC"; // three bytes
    const TQuoteBytesCase Cases[] = {
        {"plain", "abc", "\"abc\""},
        {"escapes", "a\"b\\c\td", R"("a\"b\\c\u0009d")"},
        {"bytes outside UTF-8", "\xFF\xC3(", R"("\xFF\xC3(")"},
        {"exactly 200 bytes", std::string(200, 'x'), "\"" + std::string(200, 'x') + "\""},
        {"one byte more", std::string(201, 'x'),
         "\"" + std::string(200, 'x') + "\"... (cut, 201 bytes in all)"},
        {"a megabyte", std::string(1 << 20, 'y'),
         "\"" + std::string(200, 'y') + "\"... (cut, 1048576 bytes in all)"},
        // The cut never splits a character: 198 + 3 bytes would pass 200.
        {"a character across the limit", std::string(198, 'z') + Euro + "tail",
         "\"" + std::string(198, 'z') + "\"... (cut, 205 bytes in all)"},
        {"escapes before the cut count as their bytes", std::string(200, '"') + "!",
         "\"" +
             [] {
                 std::string E;
                 // Two output characters for each input quote: 400 characters stand for 200 bytes,
                 // so the limit counts input, not escaped output.
                 for (int I = 0; I < 200; ++I)
                     E += "\\\"";
                 return E;
             }() +
             "\"... (cut, 201 bytes in all)"},
    };
    for (const TQuoteBytesCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        EXPECT_EQ(Host::QuoteBytes(Case.Bytes), Case.Quoted);
        std::string Unquoted = Case.Quoted.substr(1);
        // The last quote is the closing one even in a cut case, as the note after it contains
        // none. EscapeBytes must therefore give the same escapes and the same cut note, just
        // without the quotes.
        Unquoted.erase(Unquoted.rfind('"'), 1);
        EXPECT_EQ(Host::EscapeBytes(Case.Bytes), Unquoted);
    }
}

} // namespace
