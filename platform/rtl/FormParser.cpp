/*
 * Turns the text of a form into a tree of TFormObject nodes by recursive descent, looking at one
 * token at a time. ParseFormText creates a parser that owns a lexer; Advance pulls the next token
 * into FToken, and each parsing method starts with FToken on the first token of what it reads.
 * ParseObject stops on the closing 'end', while ParseProperty and ParseValue stop one token past
 * what they read, so callers advance after the former and not after the latter. Errors from both
 * classes go through RaiseFormError, which throws, so a caller gets a whole tree or none.
 */
#include "FormParser.h"

#include "Classes.h"
#include "Codecs.h"

#include <charconv>
#include <cstdint>
#include <limits>

void RaiseFormError(std::string_view ResourceName, Integer Line, std::string_view Cause) {
    std::string Message(ResourceName);
    Message += ", line ";
    Message += std::to_string(Line);
    Message += ": ";
    Message += Cause;
    throw EReadError(Message);
}

namespace {

// tkChar is the catch-all: a character that starts no other token comes through as one, and the
// parser decides whether it may stand there.
enum class TTokenKind { tkEOF, tkSymbol, tkString, tkInteger, tkFloat, tkBinary, tkChar };

// Besides Kind and Line, only the fields that belong to the kind are filled. A default token is
// tkEOF, which is what Next returns at the end of the text.
struct TToken {
    TTokenKind Kind = TTokenKind::tkEOF;
    Integer Line = 0;
    std::string Text; // symbol, number as written, or the one character of tkChar
    UnicodeString Str;
    Int64 Int = 0;
    double Float = 0;
    char Suffix = 0;
    std::vector<Byte> Bytes;

    // The kind is tested too, because the text of a number such as "-5" also begins with a
    // punctuation character.
    bool IsChar(char C) const { return Kind == TTokenKind::tkChar && Text[0] == C; }
    // Compares the whole symbol without regard to ASCII case: "END" is the keyword "end", but
    // "end.x", which the lexer reads as one symbol, is not.
    bool IsKeyword(std::string_view Keyword) const {
        return Kind == TTokenKind::tkSymbol && Cr::Codec::AsciiSameText(Text, Keyword);
    }
    bool IsObjectKeyword() const {
        return IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline");
    }
};

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
bool IsHexDigit(char C) {
    return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}
bool IsIdentStart(char C) {
    // Bytes of 0x80 and above fall outside these ranges whether char is signed or not, so a
    // non-ASCII letter outside quotes becomes tkChar tokens, one per byte.
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}
bool IsIdentChar(char C) {
    return IsIdentStart(C) || IsDigit(C);
}

// How an error message names a token: its type, or a character in quotes.
std::string Describe(const TToken& Token) {
    switch (Token.Kind) {
    case TTokenKind::tkEOF:
        return "EOF";
    case TTokenKind::tkSymbol:
        return "Symbol";
    case TTokenKind::tkString:
        return "String";
    case TTokenKind::tkInteger:
        return "Integer";
    case TTokenKind::tkFloat:
        return "Float";
    case TTokenKind::tkBinary:
        return "Binary";
    case TTokenKind::tkChar:
        break;
    }
    // Without the cast, a byte above 0x7F could print as a negative number where char is signed;
    // with it, 0xC3 is named #195.
    auto C = static_cast<unsigned char>(Token.Text[0]);
    if (C > ' ' && C < 0x7F)
        return "'" + Token.Text + "'";
    return "#" + std::to_string(C);
}

// Scans the text once, front to back, and hands out one token per call to Next. It keeps views of
// the text and of the resource name, so both must outlive it.
class TFormLexer {
public:
    TFormLexer(std::string_view Text, std::string_view ResourceName)
        : FText(Text), FResourceName(ResourceName) {
        // For a text shorter than three bytes substr returns what there is, so the comparison
        // simply fails.
        if (FText.substr(0, 3) == "\xEF\xBB\xBF")
            FPos = 3;
    }

    [[noreturn]] void Fail(Integer Line, std::string_view Cause) const {
        RaiseFormError(FResourceName, Line, Cause);
    }

    TToken Next() {
        SkipBlanks();
        TToken Token;
        // Taken after the blanks and before the token is read, so a token carries the line on
        // which it starts.
        Token.Line = FLine;
        if (AtEnd()) {
            Token.Line = EofLine();
            return Token;
        }
        char C = Peek();
        // '-' and '$' begin a number only when a digit follows directly; otherwise they become
        // tkChar tokens.
        if (IsIdentStart(C))
            ReadSymbol(Token);
        else if (IsDigit(C) || (C == '-' && IsDigit(Peek(1))))
            ReadNumber(Token);
        else if (C == '$' && IsHexDigit(Peek(1)))
            ReadHex(Token);
        else if (C == '\'' || C == '#')
            ReadString(Token);
        else if (C == '{')
            ReadBinary(Token);
        else {
            Token.Kind = TTokenKind::tkChar;
            Token.Text.assign(1, C);
            ++FPos;
        }
        return Token;
    }

private:
    bool AtEnd() const { return FPos >= FText.size(); }
    // The end of the text lies on its last line: a final line break ends that line, it does not
    // begin another one.
    Integer EofLine() const { return FLine > 1 && FText.back() == '\n' ? FLine - 1 : FLine; }
    // Past the end this gives '\0', which is no digit, letter or punctuation tested for, so
    // lookahead needs no bounds check. A real zero byte looks the same, so code that must tell
    // them apart asks AtEnd.
    char Peek(size_t Ahead = 0) const { return FPos + Ahead < FText.size() ? FText[FPos + Ahead] : '\0'; }

    // The one place where FLine grows. The other readers must therefore not step over a line feed
    // themselves, or later errors would name the wrong line. A carriage return is a plain blank,
    // so CRLF counts once.
    void SkipBlanks() {
        while (!AtEnd()) {
            char C = Peek();
            if (C == '\n')
                ++FLine;
            else if (C != ' ' && C != '\t' && C != '\r')
                return;
            ++FPos;
        }
    }

    // An identifier with touching dots: "Font.Height", "Form1.Button1".
    void ReadSymbol(TToken& Token) {
        size_t Start = FPos;
        for (;;) {
            while (IsIdentChar(Peek()))
                ++FPos;
            // A dot belongs to the symbol only if an identifier starts right after it:
            // "Font.Height" is one token, while "Font." is a symbol followed by the character '.'.
            if (Peek() != '.' || !IsIdentStart(Peek(1)))
                break;
            ++FPos;
        }
        Token.Kind = TTokenKind::tkSymbol;
        Token.Text = FText.substr(Start, FPos - Start);
    }

    void ReadDigits() {
        while (IsDigit(Peek()))
            ++FPos;
    }

    void ReadNumber(TToken& Token) {
        size_t Start = FPos;
        bool Negative = Peek() == '-';
        if (Negative)
            ++FPos;
        ReadDigits();
        bool IsFloat = false;
        // The point needs a digit after it, so "1." is the integer 1 and a separate '.'.
        if (Peek() == '.' && IsDigit(Peek(1))) {
            ++FPos;
            ReadDigits();
            IsFloat = true;
        }
        // The exponent is taken only if it has digits; "1e" is the integer 1 and the symbol "e".
        // In "1.5e-3" the step below is 2, over the 'e' and the sign, and ReadDigits takes the 3.
        if ((Peek() == 'e' || Peek() == 'E') &&
            (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
            FPos += IsDigit(Peek(1)) ? 1 : 2;
            ReadDigits();
            IsFloat = true;
        }
        Token.Text = FText.substr(Start, FPos - Start);
        const char* First = FText.data() + Start;
        const char* Last = FText.data() + FPos;
        if (!IsFloat) {
            Token.Kind = TTokenKind::tkInteger;
            // The range includes the '-', so the lowest Int64, -9223372036854775808, can be read;
            // converting the digits first and negating afterwards would overflow.
            auto [End, Error] = std::from_chars(First, Last, Token.Int);
            if (Error != std::errc() || End != Last)
                Fail(Token.Line, "Integer " + Token.Text + " is out of range");
            return;
        }
        // Only integers take a sign in this format.
        if (Negative)
            Fail(Token.Line, "Invalid property value: a float (" + Token.Text + ") cannot have a sign");
        Token.Kind = TTokenKind::tkFloat;
        auto [End, Error] = std::from_chars(First, Last, Token.Float);
        if (Error != std::errc() || End != Last)
            Fail(Token.Line, "Float " + Token.Text + " is out of range");
        // The suffix must touch the number and be lower case. It joins Text, to keep the literal
        // as written, but is not part of the range converted above. An integer has already
        // returned, so "5s" is 5 and the symbol "s".
        if (Peek() == 's' || Peek() == 'c' || Peek() == 'd') {
            Token.Suffix = Peek();
            ++FPos;
            Token.Text += Token.Suffix;
        }
    }

    void ReadHex(TToken& Token) {
        // Start stays on the '$', so Text keeps it; TFormValue::IsHex recognises a hexadecimal
        // literal by it.
        size_t Start = FPos++;
        std::uint64_t Value = 0;
        bool Overflow = false;
        while (IsHexDigit(Peek())) {
            // If any of the top four bits is set, the next shift would push it out. Counting bits
            // rather than digits lets leading zeros through, and the loop runs on so that the
            // message shows the whole literal.
            if (Value >> 60)
                Overflow = true;
            Value = (Value << 4) | static_cast<std::uint64_t>(Cr::Codec::HexDigitValue(Peek()));
            ++FPos;
        }
        Token.Kind = TTokenKind::tkInteger;
        Token.Text = FText.substr(Start, FPos - Start);
        // The largest value accepted is $7FFFFFFFFFFFFFFF. There is no wrapping to negative
        // numbers: $FFFFFFFF is 4294967295.
        if (Overflow || Value > static_cast<std::uint64_t>(std::numeric_limits<Int64>::max()))
            Fail(Token.Line, "Integer " + Token.Text + " is out of range");
        Token.Int = static_cast<Int64>(Value);
    }

    // Quoted runs and #nnn character codes that touch make one string; '' inside quotes is a quote.
    void ReadString(TToken& Token) {
        Token.Kind = TTokenKind::tkString;
        // Each pass adds one quoted run or one character code, and the first character that starts
        // neither ends the string: 'a'#13'b' takes three passes and gives three units.
        for (;;) {
            if (Peek() == '\'') {
                ++FPos;
                std::string Run;
                for (;;) {
                    // A quoted run may not cross a line; longer strings are written as pieces
                    // joined with '+', which ParseValue handles.
                    if (AtEnd() || Peek() == '\n' || Peek() == '\r')
                        Fail(Token.Line, "Unterminated string");
                    char C = Peek();
                    ++FPos;
                    if (C == '\'') {
                        // A second quote directly after the first means a literal one: it is
                        // stepped over and a single quote is added, so 'It''s' gives It's.
                        if (Peek() != '\'')
                            break;
                        ++FPos;
                    }
                    Run += C;
                }
                // Converted as a whole run, since one character may take several UTF-8 bytes.
                Token.Str += Utf8ToUnicode(Run);
            } else if (Peek() == '#') {
                ++FPos;
                if (!IsDigit(Peek()))
                    Fail(Token.Line, "Invalid character code: decimal digits expected after '#'");
                Cardinal Code = 0;
                while (IsDigit(Peek())) {
                    // Code stops growing once it passes 0xFFFF, so it reaches 655359 at most and
                    // cannot overflow, however many digits follow; they are still consumed. A
                    // character above U+FFFF is written as two codes, such as #55357#56832.
                    if (Code <= 0xFFFF)
                        Code = Code * 10 + static_cast<Cardinal>(Peek() - '0');
                    ++FPos;
                }
                // A code beyond one UTF-16 code unit stands for #0, as the format's readers take it.
                Token.Str += static_cast<char16_t>(Code > 0xFFFF ? 0 : Code);
            } else {
                return;
            }
        }
    }

    // '{' hex pairs '}', with blanks and line breaks allowed between the pairs.
    void ReadBinary(TToken& Token) {
        Token.Kind = TTokenKind::tkBinary;
        ++FPos;
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail(EofLine(), "Unterminated byte value");
            char C = Peek();
            if (C == '}') {
                ++FPos;
                return;
            }
            if (!IsHexDigit(C)) {
                // A token made up only so that Describe can word the character as it does in other
                // errors.
                TToken Bad;
                Bad.Kind = TTokenKind::tkChar;
                Bad.Text.assign(1, C);
                Fail(FLine, "Invalid binary value: " + Describe(Bad) + " is not a hexadecimal digit");
            }
            // The two digits of a byte must touch: "0A FF" is two bytes, while "0 A" is an error.
            if (!IsHexDigit(Peek(1)))
                Fail(FLine, "Unterminated byte value");
            Token.Bytes.push_back(
                static_cast<Byte>(Cr::Codec::HexDigitValue(C) << 4 | Cr::Codec::HexDigitValue(Peek(1))));
            FPos += 2;
        }
    }

    std::string_view FText;
    std::string_view FResourceName;
    // A byte offset, not a character count.
    size_t FPos = 0;
    Integer FLine = 1;
};

// How deep objects, lists and collections may nest, counted together: the parser, the reader and the
// tree's destructors all recurse once per level, so a deeper text would overflow the stack.
constexpr int MaxNestingDepth = 256;

// The grammar on top of the lexer: one method per construct, recursing for nested objects and
// values. FToken is the only lookahead.
class TFormTextParser {
public:
    TFormTextParser(std::string_view Text, std::string_view ResourceName) : FLexer(Text, ResourceName) {}

    TFormObject ParseRoot() {
        Advance();
        if (!FToken.IsObjectKeyword())
            ExpectedKeyword("object");
        // The root's 'end' is the last token looked at: whatever follows it is not part of the form.
        return ParseObject();
    }

private:
    // Replaces the whole token, so whatever is needed from the old one must be copied or moved out
    // first.
    void Advance() { FToken = FLexer.Next(); }

    // Counts one level of nesting for as long as it lives; the level opens at the current token.
    class TNestingLevel {
    public:
        // The check comes before the increment: when it throws, the destructor does not run, so
        // FDepth must not have changed yet. 256 open levels are allowed and the 257th fails.
        explicit TNestingLevel(TFormTextParser& Parser) : FParser(Parser) {
            if (FParser.FDepth == MaxNestingDepth)
                FParser.Fail("objects or values nested more than " + std::to_string(MaxNestingDepth) +
                             " levels deep");
            ++FParser.FDepth;
        }
        ~TNestingLevel() { --FParser.FDepth; }
        // A copy would lower FDepth a second time when destroyed.
        TNestingLevel(const TNestingLevel&) = delete;
        TNestingLevel& operator=(const TNestingLevel&) = delete;

    private:
        TFormTextParser& FParser;
    };

    [[noreturn]] void Fail(std::string_view Cause) const { FLexer.Fail(FToken.Line, Cause); }

    [[noreturn]] void WrongToken(std::string_view Expected) const {
        Fail("Wrong token type: " + std::string(Expected) + " expected but " + Describe(FToken) + " found");
    }

    [[noreturn]] void ExpectedKeyword(std::string_view Keyword) const {
        if (FToken.Kind != TTokenKind::tkSymbol)
            WrongToken("Symbol");
        Fail("'" + std::string(Keyword) + "' expected but '" + FToken.Text + "' found");
    }

    // Only checks; the caller advances. The same holds for ExpectIdent.
    void ExpectChar(char C) const {
        if (!FToken.IsChar(C))
            WrongToken(std::string("'") + C + "'");
    }

    // A plain identifier: object names, class names and set elements take no dots.
    std::string ExpectIdent() const {
        if (FToken.Kind != TTokenKind::tkSymbol)
            WrongToken("Symbol");
        if (FToken.Text.find('.') != std::string::npos)
            Fail("Identifier expected but '" + FToken.Text + "' found");
        return FToken.Text;
    }

    // Leaves FToken on the object's 'end'.
    TFormObject ParseObject() {
        TNestingLevel Level(*this);
        TFormObject Object;
        Object.Line = FToken.Line;
        if (FToken.IsKeyword("inherited"))
            Object.Kind = TFormObjectKind::okInherited;
        else if (FToken.IsKeyword("inline"))
            Object.Kind = TFormObjectKind::okInline;
        Advance();
        // Whether this is the object's name or its class shows only at the next token: in "object
        // Button1: TButton" the ':' makes it the name, in "object TLabel" it is the class.
        std::string First = ExpectIdent();
        Advance();
        if (FToken.IsChar(':')) {
            Object.Name = std::move(First);
            Advance();
            Object.ClassName = ExpectIdent();
            Advance();
            if (FToken.IsChar('[')) {
                Advance();
                if (FToken.Kind != TTokenKind::tkInteger)
                    WrongToken("Integer");
                Object.Index = FToken.Int;
                Advance();
                ExpectChar(']');
                Advance();
            }
        } else {
            Object.ClassName = std::move(First);
        }
        for (;;) {
            // The end of the text also fails here, so an object without its 'end' is reported
            // rather than accepted.
            if (FToken.Kind != TTokenKind::tkSymbol)
                WrongToken("Symbol");
            if (FToken.IsKeyword("end"))
                return Object;
            // Keywords are tested before properties, so a property of an object cannot be called
            // "object", "inherited", "inline" or "end".
            if (FToken.IsObjectKeyword()) {
                Object.Children.push_back(ParseObject());
                // Steps over the child's 'end'; otherwise the loop would take it for this object's
                // own. ParseProperty below needs no such step.
                Advance();
                continue;
            }
            // Properties come first; once a nested object has begun, only objects and 'end' follow.
            if (!Object.Children.empty())
                Fail("'object' or 'end' expected but '" + FToken.Text + "' found");
            Object.Properties.push_back(ParseProperty());
        }
    }

    TFormProperty ParseProperty() {
        TFormProperty Property;
        Property.Line = FToken.Line;
        Property.Name = FToken.Text;
        Advance();
        ExpectChar('=');
        Advance();
        Property.Value = ParseValue();
        return Property;
    }

    // Leaves FToken on the token after the value.
    TFormValue ParseValue() {
        TFormValue Value;
        Value.Line = FToken.Line;
        switch (FToken.Kind) {
        case TTokenKind::tkInteger:
            Value.Kind = TFormValueKind::fvInteger;
            Value.Text = FToken.Text;
            Value.IntValue = FToken.Int;
            Advance();
            return Value;
        case TTokenKind::tkFloat:
            Value.Kind = TFormValueKind::fvFloat;
            Value.Text = FToken.Text;
            Value.FloatValue = FToken.Float;
            Value.FloatSuffix = FToken.Suffix;
            Advance();
            return Value;
        case TTokenKind::tkString:
            Value.Kind = TFormValueKind::fvString;
            Value.StringValue = FToken.Str;
            Advance();
            // The pieces around '+' may stand on different lines and make one value. Without the
            // '+', strings in a list stay separate items: ('a' 'b') holds two, ('a' + 'b') one.
            while (FToken.IsChar('+')) {
                Advance();
                if (FToken.Kind != TTokenKind::tkString)
                    WrongToken("String");
                Value.StringValue += FToken.Str;
                Advance();
            }
            return Value;
        case TTokenKind::tkSymbol:
            Value.Kind = TFormValueKind::fvSymbol;
            Value.Text = FToken.Text;
            Advance();
            return Value;
        case TTokenKind::tkBinary:
            Value.Kind = TFormValueKind::fvBinary;
            // The bytes can be moved out because the Advance that follows replaces the token.
            Value.Bytes = std::move(FToken.Bytes);
            Advance();
            return Value;
        case TTokenKind::tkEOF:
        case TTokenKind::tkChar:
            break;
        }
        // Each of these helpers also consumes its closing bracket, so FToken ends up after the
        // value as in the cases above. The end of the text matches no bracket and reaches Fail.
        if (FToken.IsChar('['))
            ParseSet(Value);
        else if (FToken.IsChar('('))
            ParseList(Value);
        else if (FToken.IsChar('<'))
            ParseCollection(Value);
        else
            Fail("Invalid property value: " + Describe(FToken) + " found");
        return Value;
    }

    // Opens no nesting level, since elements are plain identifiers and nothing recurses. "[]" is
    // an empty set; a comma must be followed by another element, so "[a,]" fails.
    void ParseSet(TFormValue& Value) {
        Value.Kind = TFormValueKind::fvSet;
        Advance();
        if (FToken.IsChar(']')) {
            Advance();
            return;
        }
        for (;;) {
            Value.Elements.push_back(ExpectIdent());
            Advance();
            if (FToken.IsChar(']'))
                break;
            if (!FToken.IsChar(','))
                WrongToken("']'");
            Advance();
        }
        Advance();
    }

    // Items are separated by blanks and line breaks only; a comma is not a value.
    void ParseList(TFormValue& Value) {
        TNestingLevel Level(*this);
        Value.Kind = TFormValueKind::fvList;
        Advance();
        while (!FToken.IsChar(')')) {
            // Tested here so that the message names the missing ')'; ParseValue would only report
            // an invalid value.
            if (FToken.Kind == TTokenKind::tkEOF)
                WrongToken("')'");
            Value.Items.push_back(ParseValue());
        }
        Advance();
    }

    void ParseCollection(TFormValue& Value) {
        // One level for the whole collection, however many items it has; values inside the items
        // open their own.
        TNestingLevel Level(*this);
        Value.Kind = TFormValueKind::fvCollection;
        Advance();
        while (!FToken.IsChar('>')) {
            if (!FToken.IsKeyword("item"))
                ExpectedKeyword("item");
            TFormItem Item;
            Item.Line = FToken.Line;
            Advance();
            for (;;) {
                // An item holds properties only, up to its own 'end', and may be empty: "<item
                // end>" is a collection of one item without properties.
                if (FToken.Kind != TTokenKind::tkSymbol)
                    WrongToken("Symbol");
                if (FToken.IsKeyword("end"))
                    break;
                Item.Properties.push_back(ParseProperty());
            }
            Value.CollectionItems.push_back(std::move(Item));
            // Moves from the item's 'end' to the next "item" or the closing '>'.
            Advance();
        }
        Advance();
    }

    TFormLexer FLexer;
    TToken FToken;
    // The levels now open, changed only by TNestingLevel, so it falls back correctly on return and
    // when an error unwinds.
    int FDepth = 0;
};

} // namespace

// The parser lives only for this call, so its views of Text and ResourceName need not stay valid
// afterwards.
TFormObject ParseFormText(std::string_view Text, std::string_view ResourceName) {
    return TFormTextParser(Text, ResourceName).ParseRoot();
}
