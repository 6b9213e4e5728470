/*
 * Checks ParseFormText, which turns the text of a form into a tree of TFormObject, TFormProperty
 * and TFormValue. The Dump overloads write such a tree as text with the line number of each node,
 * so that one string comparison covers structure, values and lines together; ParseError and
 * StringValue reduce a parse to its message or to one string. The tests go from accepted texts to
 * refused ones, whose messages must name the right line, and end with the limit on nesting, for
 * which four builders generate texts of a given depth.
 */
#include "Classes.h"
#include "FormParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

using testing::HasSubstr;
using testing::StartsWith;

namespace {

std::string DumpString(const UnicodeString& S) {
    std::string Out = "'";
    for (char16_t C : S) {
        if (C >= 0x20 && C < 0x7F) {
            Out += static_cast<char>(C);
        } else {
            char Buffer[8];
            std::snprintf(Buffer, sizeof Buffer, "\\u%04X", static_cast<unsigned>(C));
            Out += Buffer;
        }
    }
    return Out + "'";
}

// Declared ahead because properties and values dump each other: a collection value holds items,
// whose properties hold values again.
std::string Dump(const TFormValue& V);

// P.Line is where the property's name stands, and the value adds its own line at the end, so the
// two can be checked apart.
std::string Dump(const std::vector<TFormProperty>& Properties, const std::string& Indent) {
    std::string Out;
    for (const TFormProperty& P : Properties)
        Out += Indent + P.Name + "@" + std::to_string(P.Line) + " = " + Dump(P.Value) + "\n";
    return Out;
}

// One line per property, values tagged by kind, each node with its line.
std::string Dump(const TFormValue& V) {
    std::string Out;
    switch (V.Kind) {
    case TFormValueKind::fvInteger:
        Out = "int " + std::to_string(V.IntValue);
        break;
    case TFormValueKind::fvFloat:
        // to_string gives six decimals, so 2.5E-1s shows as 0.250000s. A suffix of zero means none
        // and adds nothing.
        Out = "float " + std::to_string(V.FloatValue) + (V.FloatSuffix ? std::string(1, V.FloatSuffix) : "");
        break;
    case TFormValueKind::fvString:
        Out = "str " + DumpString(V.StringValue);
        break;
    case TFormValueKind::fvSymbol:
        Out = "sym " + V.Text;
        break;
    case TFormValueKind::fvSet:
        Out = "set [";
        for (const std::string& E : V.Elements)
            Out += " " + E;
        Out += " ]";
        break;
    case TFormValueKind::fvList:
        Out = "list (";
        for (const TFormValue& I : V.Items)
            Out += " " + Dump(I);
        Out += " )";
        break;
    case TFormValueKind::fvBinary: {
        Out = "bin {";
        for (Byte B : V.Bytes) {
            char Buffer[4];
            std::snprintf(Buffer, sizeof Buffer, "%02X", B);
            Out += Buffer;
        }
        Out += "}";
        break;
    }
    case TFormValueKind::fvCollection:
        Out = "coll <";
        for (const TFormItem& I : V.CollectionItems) {
            Out += " item@" + std::to_string(I.Line) + " {\n" + Dump(I.Properties, "      ") + "    }";
        }
        Out += " >";
        break;
    }
    return Out + "@" + std::to_string(V.Line);
}

std::string Dump(const TFormObject& O, const std::string& Indent = "") {
    // Indexed by the number behind O.Kind, so the order of the names has to follow that of the
    // enumerators.
    static const char* const Kinds[] = {"object", "inherited", "inline"};
    // A missing name shows as -, and brackets appear only if the object has a position, so absence
    // is checked as well as value.
    std::string Out = Indent + Kinds[static_cast<int>(O.Kind)] + " " + (O.Name.empty() ? "-" : O.Name) +
                      ": " + O.ClassName + (O.Index ? " [" + std::to_string(*O.Index) + "]" : "") + "@" +
                      std::to_string(O.Line) + "\n";
    Out += Dump(O.Properties, Indent + "  ");
    for (const TFormObject& C : O.Children)
        Out += Dump(C, Indent + "  ");
    return Out;
}

// Returns the message of the EReadError, or "no error" when the text is accepted. Another kind of
// exception is not caught and fails the test. TEST is the name that the messages are expected to
// begin with.
std::string ParseError(std::string_view Text) {
    try {
        ParseFormText(Text, "TEST");
    } catch (const EReadError& E) {
        return UnicodeToUtf8(E.Message());
    }
    return "no error";
}

// Puts ValueText into a one-property object and returns the string that the parser makes of it.
// ValueText may hold line breaks, which is how pieces joined across lines are tested.
UnicodeString StringValue(std::string_view ValueText) {
    TFormObject O = ParseFormText("object A: TA\n  S = " + std::string(ValueText) + "\nend\n", "TEST");
    EXPECT_EQ(O.Properties.size(), 1u);
    EXPECT_EQ(O.Properties[0].Value.Kind, TFormValueKind::fvString);
    return O.Properties[0].Value.StringValue;
}

} // namespace

TEST(FormParser, ReadsEveryValueKindWithItsLine) {
    // A list, a binary value or a collection carries the line of its opening bracket, and what it
    // holds the line where that stands: Items.Strings is on 12, its last list on 15. Hex digits
    // may be in either case, with blanks and line breaks between bytes, so 0A0b FF and 00 become
    // 0A0BFF00. $00FF0000 is 16711680.
    const char* Text = "object Form1: TForm1\n"
                       "  Left = -11\n"
                       "  Color = $00FF0000\n"
                       "  Ratio = 1.5\n"
                       "  Scale = 2.5E-1s\n"
                       "  Big = 3e2\n"
                       "  Caption = 'Key'\n"
                       "  Font.Style = [fsBold, fsItalic]\n"
                       "  Anchors = []\n"
                       "  Position = poScreenCenter\n"
                       "  Parent = Form2.Panel1\n"
                       "  Items.Strings = (\n"
                       "    '64'\n"
                       "    1 sym\n"
                       "    ('nested'))\n"
                       "  Picture.Data = {\n"
                       "    0A0b FF\n"
                       "    00}\n"
                       "  Columns = <\n"
                       "    item\n"
                       "      Width = 50\n"
                       "    end\n"
                       "    item\n"
                       "    end>\n"
                       "  Empty = <>\n"
                       "  object Label1: TLabel\n"
                       "    object TTimer\n"
                       "    end\n"
                       "  end\n"
                       "end\n";
    EXPECT_EQ(Dump(ParseFormText(Text, "TEST")),
              "object Form1: TForm1@1\n"
              "  Left@2 = int -11@2\n"
              "  Color@3 = int 16711680@3\n"
              "  Ratio@4 = float 1.500000@4\n"
              "  Scale@5 = float 0.250000s@5\n"
              "  Big@6 = float 300.000000@6\n"
              "  Caption@7 = str 'Key'@7\n"
              "  Font.Style@8 = set [ fsBold fsItalic ]@8\n"
              "  Anchors@9 = set [ ]@9\n"
              "  Position@10 = sym poScreenCenter@10\n"
              "  Parent@11 = sym Form2.Panel1@11\n"
              "  Items.Strings@12 = list ( str '64'@13 int 1@14 sym sym@14 "
              "list ( str 'nested'@15 )@15 )@12\n"
              "  Picture.Data@16 = bin {0A0BFF00}@16\n"
              "  Columns@19 = coll < item@20 {\n"
              "      Width@21 = int 50@21\n"
              "    } item@23 {\n"
              "    } >@19\n"
              "  Empty@25 = coll < >@25\n"
              "  object Label1: TLabel@26\n"
              "    object -: TTimer@27\n");
}

TEST(FormParser, AcceptsTheFormatsVariants) {
    const char* Lf = "object Form1: TForm1\n  Caption = 'a' +\n    'b'\n  object B: TB\n  end\nend\n";
    std::string Expected = Dump(ParseFormText(Lf, "TEST"));
    // The garbage after the root's end holds an open quote and an open brace, which would be
    // errors if the parser read on.
    struct TCase {
        const char* What;
        std::string Text;
    } Cases[] = {
        {"CRLF line ends",
         "object Form1: TForm1\r\n  Caption = 'a' +\r\n    'b'\r\n  object B: TB\r\n  end\r\nend\r\n"},
        {"a UTF-8 BOM", "\xEF\xBB\xBF" + std::string(Lf)},
        {"keywords in any case",
         "OBJECT Form1: TForm1\n  Caption = 'a' +\n    'b'\n  Object B: TB\n  END\nEnd\n"},
        {"tabs and blanks around ':'",
         "object Form1 :\tTForm1\n  Caption='a'+\n    'b'\n  object B : TB\n  end\nend\n"},
        {"'+' at the start of the next line",
         "object Form1: TForm1\n  Caption = 'a'\n    + 'b'\n  object B: TB\n  end\nend\n"},
        {"anything after the root's end", std::string(Lf) + "garbage 'unterminated\n{ 0"},
        {"no line break at the end",
         "object Form1: TForm1\n  Caption = 'a' +\n    'b'\n  object B: TB\n  end\nend"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(Dump(ParseFormText(C.Text, "TEST")), Expected) << C.What;
}

TEST(FormParser, ReadsInheritedAndInlineObjectsWithPositions) {
    const char* Text = "inherited Form1: TForm1\n"
                       "  inherited Button1: TButton [2]\n"
                       "  end\n"
                       "  inline Frame1: TFrame1\n"
                       "  end\n"
                       "end\n";
    EXPECT_EQ(Dump(ParseFormText(Text, "TEST")), "inherited Form1: TForm1@1\n"
                                                 "  inherited Button1: TButton [2]@2\n"
                                                 "  inline Frame1: TFrame1@4\n");
}

TEST(FormParser, JoinsStringPieces) {
    // A code that does not fit 16 bits gives a zero character and is not wrapped: the long row of
    // nines would wrap to FFFF. Digits are decimal even after a leading zero, so #065 is A. Within
    // quotes, braces, brackets and # are plain text, and a doubled quote stands for one.
    struct TCase {
        const char* Text;
        UnicodeString Expected;
    } Cases[] = {
        {"'a'#13#10'b' + 'c'", u"a\r\nb"
                               u"c"},
        {"'part one' +\n    'part two'", u"part onepart two"},
        {"'a' +\n 'b' +\n 'c'", u"abc"},
        {"'it''s'", u"it's"},
        {"''''", u"'"},
        {"''", u""},
        {"#8364' 5'", u"\u20AC 5"},
        {"#65536", std::u16string(1, u'\0')},
        {"#99999999999999999999999", std::u16string(1, u'\0')},
        {"#065#0066", u"AB"},
        {"'K\xC3\xA4se'", u"K\u00E4se"},
        {"'a{b}(c)#d'", u"a{b}(c)#d"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(StringValue(C.Text), C.Expected) << C.Text;
}

TEST(FormParser, RejectsWhatTheFormatDoesNotAllow) {
    // Line is the line the message must name, and Cause a part of what follows it. A string left
    // open is reported where it starts. At the end of the text the line is the last one with text,
    // not the empty one after the final break: a text that stops after 'a' + and a line break
    // reports 2.
    struct TCase {
        const char* Text;
        int Line;
        const char* Cause;
    } Cases[] = {
        // Strings.
        {"object A: TA\n  Caption = 'abc\nend\n", 2, "Unterminated string"},
        {"object A: TA\n  Caption = 'ab\r\ncd'\nend\n", 2, "Unterminated string"},
        {"object A: TA\n  Caption = 'ab", 2, "Unterminated string"},
        {"object A: TA\n  Caption = 'a'\n    'b'\nend\n", 3,
         "Wrong token type: Symbol expected but String found"},
        {"object A: TA\n  Caption = 'a' 'b'\nend\n", 2, "Symbol expected but String found"},
        {"object A: TA\n  Caption = #$41\nend\n", 2, "Invalid character code"},
        {"object A: TA\n  Caption = 'a' +\n  5\nend\n", 3,
         "Wrong token type: String expected but Integer found"},
        {"object A: TA\n  Caption = 'a' +\n", 2, "Wrong token type: String expected but EOF found"},
        // Numbers and other values.
        {"object A: TA\n  Left = +1\nend\n", 2, "Invalid property value"},
        {"object A: TA\n  Left = - 1\nend\n", 2, "Invalid property value"},
        {"object A: TA\n  Left = -$10\nend\n", 2, "Invalid property value"},
        {"object A: TA\n  Left = $\nend\n", 2, "Invalid property value"},
        {"object A: TA\n  Ratio = -1.5\nend\n", 2, "Invalid property value"},
        // 'end' is an identifier like any other, so here it is the value, and the object has no end.
        {"object A: TA\n  Left =\nend\n", 3, "Wrong token type: Symbol expected but EOF found"},
        {"object A: TA\n  Left =", 2, "Invalid property value: EOF found"},
        {"object A: TA\n  Left = 99999999999999999999\nend\n", 2, "out of range"},
        {"object A: TA\n  Left = $10000000000000000\nend\n", 2, "out of range"},
        {"object A: TA\n  Ratio = 1.\nend\n", 2, "Symbol expected but '.' found"},
        {"object A: TA\n  Items.Strings = ('a', 'b')\nend\n", 2, "Invalid property value"},
        {"object A: TA\n  Items.Strings = (\n  'a'\nend\n", 4,
         "Wrong token type: ')' expected but EOF found"},
        {"object A: TA\n  Style = [a,]\nend\n", 2, "Wrong token type: Symbol expected but ']' found"},
        {"object A: TA\n  Style = [a b]\nend\n", 2, "Wrong token type: ']' expected but Symbol found"},
        {"object A: TA\n  Style = [a.b]\nend\n", 2, "Identifier expected but 'a.b' found"},
        {"object A: TA\n  Data = {0A1}\nend\n", 2, "Unterminated byte value"},
        {"object A: TA\n  Data = {\n  0A\n  B 0}\nend\n", 4, "Unterminated byte value"},
        {"object A: TA\n  Data = {0A\n", 2, "Unterminated byte value"},
        {"object A: TA\n  Data = {0G}\nend\n", 2, "Unterminated byte value"},
        {"object A: TA\n  Data = {G0}\nend\n", 2, "Invalid binary value: 'G' is not a hexadecimal digit"},
        {"object A: TA\n  Cols = <\n    item [0]\n    end>\nend\n", 3, "Symbol expected but '[' found"},
        {"object A: TA\n  Cols = <\n    Width = 1\n  >\nend\n", 3, "'item' expected but 'Width' found"},
        // Names and structure.
        {"object A: TA\n  Left = 1\n", 2, "Wrong token type: Symbol expected but EOF found"},
        {"object A: TA\n  object B: TB\n    Left = 1\nend\n", 4,
         "Wrong token type: Symbol expected but EOF found"},
        {"", 1, "Wrong token type: Symbol expected but EOF found"},
        {"form A: TA\nend\n", 1, "'object' expected but 'form' found"},
        {"object A: TA\n  Font . Height = 1\nend\n", 2, "Wrong token type: '=' expected but '.' found"},
        {"object A: TA\n  Font.Height 1\nend\n", 2, "Wrong token type: '=' expected but Integer found"},
        {"object A: TA\n  Left = 1;\nend\n", 2, "Wrong token type: Symbol expected but ';' found"},
        {"object A: TA\n  object TB [1]\n  end\nend\n", 2, "Wrong token type: Symbol expected but '[' found"},
        {"object A: TA\n  object B: TB [x]\n  end\nend\n", 2,
         "Wrong token type: Integer expected but Symbol found"},
        {"object A: TA\n  object B: TB\n  end\n  Left = 1\nend\n", 4,
         "'object' or 'end' expected but 'Left' found"},
        {"object A.B: TA\nend\n", 1, "Identifier expected but 'A.B' found"},
        {"object A: 5\nend\n", 1, "Wrong token type: Symbol expected but Integer found"},
        {"object 'A': TA\nend\n", 1, "Wrong token type: Symbol expected but String found"},
        {"object A: TA\n  Caption = \xC3\xA4\nend\n", 2, "Invalid property value: #195 found"},
    };
    for (const TCase& C : Cases) {
        // Outside strings a character beyond ASCII is reported by its first byte: for C3 A4 the
        // message names 195, which is C3.
        std::string Message = ParseError(C.Text);
        EXPECT_THAT(Message, StartsWith("TEST, line " + std::to_string(C.Line) + ": ")) << C.Text;
        EXPECT_THAT(Message, HasSubstr(C.Cause)) << C.Text;
    }
}

namespace {

// Texts whose objects and values nest Depth levels deep, the root object counting as the first.
std::string NestedObjects(int Depth) {
    std::string Text;
    for (int I = 1; I <= Depth; ++I)
        Text += "object P" + std::to_string(I) + ": TPanel\n";
    for (int I = 1; I <= Depth; ++I)
        Text += "end\n";
    return Text;
}

std::string NestedLists(int Depth) {
    return "object Form1: TForm\n  Caption = " + std::string(Depth - 1, '(') + std::string(Depth - 1, ')') +
           "\nend\n";
}

// Each collection adds one level, its item none: depth 3 is the form and two collections, < item C
// = < item C = 1 end > end >. The 1 inside is a plain value and adds no level either, or depth 256
// would be refused.
std::string NestedCollections(int Depth) {
    std::string Open, Close;
    for (int I = 1; I < Depth; ++I) {
        Open += "< item C = ";
        Close += " end >";
    }
    return "object Form1: TForm\n  C = " + Open + "1" + Close + "\nend\n";
}

// Objects 200 deep, then lists and collections in turn in a property of the innermost object: the
// levels of all three count together.
std::string NestedMixed(int Depth) {
    std::string Open, Close;
    for (int I = 200; I < Depth; ++I)
        Open += I % 2 ? "(" : "< item C = ";
    for (int I = Depth - 1; I >= 200; --I)
        Close += I % 2 ? ")" : " end >";
    std::string Text;
    for (int I = 1; I <= 200; ++I)
        Text += "object P" + std::to_string(I) + ": TPanel\n";
    Text += "  C = " + Open + "1" + Close + "\n";
    for (int I = 1; I <= 200; ++I)
        Text += "end\n";
    return Text;
}

} // namespace

TEST(FormParser, LimitsHowDeepObjectsAndValuesNest) {
    struct TCase {
        const char* What;
        std::string (*Build)(int Depth);
        int ErrorLine; // of the level one past the limit; 0: that of the level itself
    } Cases[] = {
        {"objects", NestedObjects, 0},
        {"lists", NestedLists, 2},
        {"collections", NestedCollections, 2},
        {"objects, lists and collections", NestedMixed, 201},
    };
    const std::string Cause = "objects or values nested more than 256 levels deep";
    for (const TCase& C : Cases) {
        // 256 levels are still accepted and 257 are the first to fail, so a limit moved by one in
        // either direction shows up.
        EXPECT_EQ(ParseError(C.Build(256)), "no error") << C.What;
        // Only the nested objects have a line for each level; the other texts keep all their
        // nested values on one line.
        int Line = C.ErrorLine ? C.ErrorLine : 257;
        EXPECT_EQ(ParseError(C.Build(257)), "TEST, line " + std::to_string(Line) + ": " + Cause) << C.What;
        // Far deeper texts fail the same way instead of overflowing the stack.
        EXPECT_THAT(ParseError(C.Build(20000)), HasSubstr(Cause)) << C.What;
    }
}
