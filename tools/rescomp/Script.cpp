/*
 * Compiles a resource script into a TScript: the resources with their finished bytes, and the
 * input files they came from. Each line is split into tokens, its type and name are checked, and
 * the third token picks the branch that builds the data. The helpers get a TLineContext, through
 * which they report a fault at the script's file and line. The first fault throws, so a caller
 * never receives a half-built script.
 */
#include "Script.h"

#include "Codecs.h"
#include "Diagnostics.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace Cr::Codec;

// Keywords, names and paths are read from Utf8, the data of text resources from Utf16. The two
// differ for an escaped surrogate: Utf8 then holds U+FFFD, and only Utf16 keeps the unit as
// written.
struct TToken {
    std::string Utf8;
    std::u16string Utf16; // the same text as UTF-16; a \u escape may give an unpaired surrogate
    bool Quoted = false;
};

class TLineContext {
public:
    TLineContext(const std::string& File, int Line) : FFile(File), FLine(Line) {}
    [[noreturn]] void Fail(const std::string& Cause) const { RaiseAt(FFile, FLine, Cause); }
    int Line() const { return FLine; }

private:
    // Only a reference, so the file name must outlive the context. CompileScriptText makes a new
    // context for each line from its own parameter.
    const std::string& FFile;
    int FLine;
};

// Decodes one UTF-8 sequence at Text[I]; a malformed one is an error of the script line.
char32_t DecodeUtf8(const std::string& Text, size_t& I, const TLineContext& Where) {
    char32_t Cp = 0;
    if (!NextUtf8(Text, I, Cp))
        Where.Fail("the line is not valid UTF-8");
    return Cp;
}

// Splits a line into blank-separated tokens. "..." quotes one token, with the escapes \" \\ \n \r
// \t and \uXXXX (one UTF-16 code unit); '#' outside quotes starts a comment.
std::vector<TToken> Tokenize(const std::string& Line, const TLineContext& Where) {
    std::vector<TToken> Tokens;
    size_t I = 0;
    while (true) {
        // '\r' counts as a blank, so scripts with CRLF line ends need no special care.
        while (I < Line.size() && (Line[I] == ' ' || Line[I] == '\t' || Line[I] == '\r'))
            ++I;
        if (I == Line.size() || Line[I] == '#')
            return Tokens;
        TToken Token;
        if (Line[I] == '"') {
            Token.Quoted = true;
            ++I;
            // Reads up to the closing quote. A pair of quotes with nothing between them still
            // yields a token, which is the one way to write an empty argument.
            while (true) {
                if (I >= Line.size())
                    Where.Fail("the quoted text has no closing '\"'");
                char C = Line[I];
                if (C == '"') {
                    ++I;
                    break;
                }
                if (C == '\\') {
                    // A backslash at the very end of the line has nothing to escape, so the text
                    // cannot have been closed either.
                    if (I + 1 >= Line.size())
                        Where.Fail("the quoted text has no closing '\"'");
                    char E = Line[I + 1];
                    I += 2;
                    char32_t Cp;
                    switch (E) {
                    case '"':
                    case '\\':
                        Cp = static_cast<char32_t>(E);
                        break;
                    case 'n':
                        Cp = U'\n';
                        break;
                    case 'r':
                        Cp = U'\r';
                        break;
                    case 't':
                        Cp = U'\t';
                        break;
                    case 'u': {
                        Cp = 0;
                        for (int K = 0; K < 4; ++K) {
                            int D = I + K < Line.size() ? HexDigitValue(Line[I + K]) : -1;
                            if (D < 0)
                                Where.Fail("\\u needs four hexadecimal digits");
                            Cp = Cp << 4 | static_cast<char32_t>(D);
                        }
                        I += 4;
                        Token.Utf16 += static_cast<char16_t>(Cp);
                        AppendUtf8(Token.Utf8, IsSurrogate(Cp) ? U'\uFFFD' : Cp);
                        continue;
                    }
                    default:
                        Where.Fail(std::string("unknown escape \\") + E);
                    }
                    AppendUtf8(Token.Utf8, Cp);
                    AppendUtf16(Token.Utf16, Cp);
                    continue;
                }
                char32_t Cp = DecodeUtf8(Line, I, Where);
                AppendUtf8(Token.Utf8, Cp);
                AppendUtf16(Token.Utf16, Cp);
            }
            // Without this check "a"b would quietly become two tokens.
            if (I < Line.size() && Line[I] != ' ' && Line[I] != '\t' && Line[I] != '\r' && Line[I] != '#')
                Where.Fail("a blank must follow the closing '\"'");
        } else {
            // A '#' ends a word even without a blank before it: ab#c is the word ab and a comment.
            // A word has at least one character here, since blanks, '#' and '"' were handled
            // above.
            while (I < Line.size() && Line[I] != ' ' && Line[I] != '\t' && Line[I] != '\r' &&
                   Line[I] != '#') {
                if (Line[I] == '"')
                    Where.Fail("'\"' inside a word; quote the whole word");
                char32_t Cp = DecodeUtf8(Line, I, Where);
                AppendUtf8(Token.Utf8, Cp);
                AppendUtf16(Token.Utf16, Cp);
            }
        }
        Tokens.push_back(std::move(Token));
    }
}

TBytes ReadFileBytes(const fs::path& Path, const TLineContext& Where) {
    std::string Why;
    std::optional<std::string> Text = ReadWholeFile(Path.string(), Why);
    if (!Text)
        Where.Fail("cannot open '" + Path.string() + "'" + Because(Why));
    return TBytes(Text->begin(), Text->end());
}

// Low byte first whatever the host's byte order, with neither a length nor a terminator: U+20AC
// becomes AC 20.
TBytes Utf16Le(const std::u16string& Text) {
    TBytes Out;
    for (char16_t C : Text) {
        Out.push_back(static_cast<std::uint8_t>(C & 0xFF));
        Out.push_back(static_cast<std::uint8_t>(C >> 8));
    }
    return Out;
}

// An identifier of C++ and of the platform's language alike: ASCII letters, digits and '_', not
// starting with a digit.
bool IsIdentifier(const std::string& Name) {
    if (Name.empty() || (Name[0] >= '0' && Name[0] <= '9'))
        return false;
    for (char C : Name)
        if (!(C == '_' || (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z')))
            return false;
    return true;
}

// Joins all tokens from First on before pairing the digits, so blanks may fall anywhere: "4 D5A"
// gives 4D 5A. No digits at all give empty data.
TBytes HexBytes(const std::vector<TToken>& Tokens, size_t First, const TLineContext& Where) {
    std::string Digits;
    for (size_t I = First; I < Tokens.size(); ++I)
        Digits += Tokens[I].Utf8;
    if (Digits.size() % 2 != 0)
        Where.Fail("hex needs an even number of hexadecimal digits");
    TBytes Out;
    for (size_t I = 0; I < Digits.size(); I += 2) {
        int Hi = HexDigitValue(Digits[I]), Lo = HexDigitValue(Digits[I + 1]);
        if (Hi < 0 || Lo < 0)
            Where.Fail("'" + Digits.substr(I, 2) + "' is not a hexadecimal byte");
        Out.push_back(static_cast<std::uint8_t>(Hi << 4 | Lo));
    }
    return Out;
}

// A 32-bit number, decimal or with a 0x prefix.
bool ParseCardinal(const std::string& Text, std::uint32_t& Value) {
    int Base = 10;
    size_t I = 0;
    // A bare "0x" is too short for this branch, is read as decimal and fails at the 'x'.
    if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
        Base = 16;
        I = 2;
    }
    if (I == Text.size())
        return false;
    std::uint64_t V = 0;
    for (; I < Text.size(); ++I) {
        // One digit function serves both bases; comparing with Base turns away A to F in a decimal
        // number.
        int D = HexDigitValue(Text[I]);
        if (D < 0 || D >= Base)
            return false;
        V = V * static_cast<unsigned>(Base) + static_cast<unsigned>(D);
        // Checking after each digit keeps V within 32 bits before the next multiplication, so the
        // 64-bit sum cannot overflow however long the text is. Value is written only on success.
        if (V > 0xFFFFFFFFu)
            return false;
    }
    Value = static_cast<std::uint32_t>(V);
    return true;
}

// Empty text gives no items, but empty pieces are kept: "A,,B" gives three items and "A," gives
// two. CheckPackageName then refuses the empty ones, so a stray comma is an error.
std::vector<std::string> SplitList(const std::string& Text) {
    std::vector<std::string> Items;
    if (Text.empty())
        return Items;
    size_t Start = 0;
    while (true) {
        size_t Comma = Text.find(',', Start);
        Items.push_back(Text.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start));
        if (Comma == std::string::npos)
            return Items;
        Start = Comma + 1;
    }
}

// The limit of 255 comes from the single length byte that PutName writes. ':' is refused because
// it separates a unit from its flags in the contains list.
void CheckPackageName(const std::string& Name, const char* What, const TLineContext& Where) {
    if (Name.empty())
        Where.Fail(std::string("an empty ") + What + " name in the list");
    if (Name.size() > 255)
        Where.Fail(std::string(What) + " name '" + Name + "' is longer than 255 bytes");
    for (char C : Name)
        if (static_cast<unsigned char>(C) <= 0x20 || static_cast<unsigned char>(C) >= 0x7F || C == ':')
            Where.Fail(std::string(What) + " name '" + Name +
                       "' holds a character that is not printable ASCII");
}

// A leading digit means a number, anything else names joined by '+', whose bits are ORed:
// main+weak gives 0x01 | 0x04 = 0x05. Empty text or a trailing '+' leaves an empty name, which is
// reported as unknown.
std::uint8_t ParseUnitFlags(const std::string& Text, const std::string& Unit, const TLineContext& Where) {
    std::uint32_t Number;
    if (!Text.empty() && Text[0] >= '0' && Text[0] <= '9') {
        if (!ParseCardinal(Text, Number) || Number > 0xFF)
            Where.Fail("flags '" + Text + "' of unit " + Unit + " are not a number from 0 to 255");
        return static_cast<std::uint8_t>(Number);
    }
    static const std::map<std::string, std::uint8_t> Names{
        {"main", 0x01}, {"package", 0x02}, {"weak", 0x04}, {"orgweak", 0x08}, {"implicit", 0x10}};
    std::uint8_t Flags = 0;
    size_t Start = 0;
    while (true) {
        size_t Plus = Text.find('+', Start);
        std::string Name = Text.substr(Start, Plus == std::string::npos ? std::string::npos : Plus - Start);
        auto It = Names.find(Name);
        if (It == Names.end())
            Where.Fail("unknown unit flag '" + Name + "' of unit " + Unit +
                       " (main, package, weak, orgweak, implicit or a number)");
        Flags |= It->second;
        if (Plus == std::string::npos)
            return Flags;
        Start = Plus + 1;
    }
}

// A length byte followed by the characters, without a terminator. Call CheckPackageName first: the
// cast would cut a length above 255.
void PutName(TBytes& Out, const std::string& Name) {
    Out.push_back(static_cast<std::uint8_t>(Name.size()));
    Out.insert(Out.end(), Name.begin(), Name.end());
}

// flags=N requires=A.bpl,B.bpl contains=Unit[:FLAGS],... (layout: package/PACKAGEINFO.md)
TBytes PackageInfo(const std::vector<TToken>& Tokens, size_t First, const TLineContext& Where) {
    // The keys are collected before anything is written, so they may come in any order on the line
    // while the order of the output stays fixed.
    std::map<std::string, std::string> Values;
    for (size_t I = First; I < Tokens.size(); ++I) {
        const std::string& Item = Tokens[I].Utf8;
        // Splits at the first '=', so a value may itself contain one.
        size_t Equals = Item.find('=');
        if (Equals == std::string::npos)
            Where.Fail("'" + Item + "' is not KEY=VALUE");
        std::string Key = Item.substr(0, Equals);
        if (Key != "flags" && Key != "requires" && Key != "contains")
            Where.Fail("unknown packageinfo key '" + Key + "' (flags, requires, contains)");
        if (!Values.emplace(Key, Item.substr(Equals + 1)).second)
            Where.Fail("packageinfo key '" + Key + "' is given twice");
    }
    if (!Values.count("flags"))
        Where.Fail("packageinfo needs flags=");
    std::uint32_t Flags;
    if (!ParseCardinal(Values["flags"], Flags))
        Where.Fail("flags '" + Values["flags"] + "' are not a 32-bit number");
    TBytes Out;
    PutU32Le(Out, Flags);
    // A missing key yields an empty string here and so an empty list, written as a count of 0.
    // Only flags= is required.
    std::vector<std::string> Requires = SplitList(Values["requires"]);
    PutU32Le(Out, static_cast<std::uint32_t>(Requires.size()));
    for (const std::string& Name : Requires) {
        CheckPackageName(Name, "package", Where);
        PutName(Out, Name);
    }
    std::vector<std::string> Contains = SplitList(Values["contains"]);
    PutU32Le(Out, static_cast<std::uint32_t>(Contains.size()));
    for (const std::string& Item : Contains) {
        size_t Colon = Item.find(':');
        // Without a colon, Colon is npos and substr returns the whole item.
        std::string Name = Item.substr(0, Colon);
        CheckPackageName(Name, "unit", Where);
        // The flag byte goes before the name, and is 0 for a unit without flags. Unit1:package is
        // written as 02, then 05 and the five letters.
        Out.push_back(Colon == std::string::npos ? 0 : ParseUnitFlags(Item.substr(Colon + 1), Name, Where));
        PutName(Out, Name);
    }
    return Out;
}

} // namespace

TScript CompileScript(const std::string& ScriptFile) {
    std::string Why;
    std::optional<std::string> Text = ReadWholeFile(ScriptFile, Why);
    if (!Text)
        throw TResCompError(ScriptFile + ": cannot open the resource script" + Because(Why));
    return CompileScriptText(*Text, ScriptFile);
}

// ScriptFile is not opened here; it serves the error messages, the list of inputs and the folder
// that relative paths start from.
TScript CompileScriptText(const std::string& Text, const std::string& ScriptFile) {
    TScript Script;
    Script.Inputs.push_back(ScriptFile);
    // Empty for a bare file name, and paths then count from the working directory. An absolute
    // path in the script replaces the folder when the two are joined.
    const fs::path Folder = fs::path(ScriptFile).parent_path();
    // Maps type and name to the line that defined them. Both are upper-cased first, so logo and
    // LOGO clash, while an RCDATA and a BITMAP may share a name.
    std::map<std::pair<std::string, std::string>, int> Seen;
    std::istringstream Lines(Text);
    std::string Line;
    int LineNo = 0;
    while (std::getline(Lines, Line)) {
        ++LineNo;
        TLineContext Where(ScriptFile, LineNo);
        std::vector<TToken> Tokens = Tokenize(Line, Where);
        if (Tokens.empty())
            continue;
        // Makes Tokens[0] to Tokens[2] valid for the rest of the loop and keeps the subtraction
        // for Args from wrapping below zero.
        if (Tokens.size() < 3)
            Where.Fail("expected TYPE NAME SOURCE ...");
        TResource Res;
        Res.Line = LineNo;
        Res.Type = AsciiUpper(Tokens[0].Utf8);
        if (Res.Type != "RCDATA" && Res.Type != "BITMAP" && Res.Type != "STRING")
            Where.Fail("unknown resource type '" + Tokens[0].Utf8 + "' (RCDATA, BITMAP or STRING)");
        Res.Name = AsciiUpper(Tokens[1].Utf8);
        if (Res.Name.empty())
            Where.Fail("an empty resource name");
        for (char C : Res.Name)
            if (static_cast<unsigned char>(C) <= 0x20 || static_cast<unsigned char>(C) >= 0x7F)
                Where.Fail("resource name '" + Tokens[1].Utf8 +
                           "' holds a character that is not printable ASCII");
        // A failed emplace leaves the existing entry alone, so It still gives the line of the
        // first definition.
        if (auto [It, New] = Seen.emplace(std::pair(Res.Type, Res.Name), LineNo); !New)
            Where.Fail(Res.Type + " " + Res.Name + " is already defined on line " +
                       std::to_string(It->second));

        const std::string Source = Tokens[2].Utf8;
        const size_t Args = Tokens.size() - 3;
        // Must run before Tokens[3] is read, since a line may end after its source word.
        auto OneArgument = [&] {
            if (Args != 1)
                Where.Fail("'" + Source + "' takes one argument, not " + std::to_string(Args));
        };
        auto Allowed = [&](std::initializer_list<const char*> Types) {
            for (const char* T : Types)
                if (Res.Type == T)
                    return;
            Where.Fail("a resource of type " + Res.Type + " cannot be made from '" + Source + "'");
        };
        // Source words are compared as written, in lower case, unlike the type and the name.
        if (Source == "file") {
            Allowed({"RCDATA"});
            OneArgument();
            fs::path Path = Folder / Tokens[3].Utf8;
            Res.Data = ReadFileBytes(Path, Where);
            Script.Inputs.push_back(Path.string());
        } else if (Source == "text") {
            Allowed({"RCDATA", "STRING"});
            OneArgument();
            Res.Data = Utf16Le(Tokens[3].Utf16);
        } else if (Source == "resourcestring") {
            Allowed({"STRING"});
            OneArgument();
            // Checks the name as written, because RecordName keeps that spelling while Res.Name is
            // upper-cased.
            if (!IsIdentifier(Tokens[1].Utf8))
                Where.Fail("resource string name '" + Tokens[1].Utf8 +
                           "' is not an identifier (letters, digits and '_', not starting with a digit)");
            Res.Data = Utf16Le(Tokens[3].Utf16);
            Res.RecordName = Tokens[1].Utf8;
        } else if (Source == "hex") {
            // Open to all three types and to any number of arguments, so neither check is made.
            // The bytes are taken as they are, even for a BITMAP.
            Res.Data = HexBytes(Tokens, 3, Where);
        } else if (Source == "packageinfo") {
            Allowed({"RCDATA"});
            Res.Data = PackageInfo(Tokens, 3, Where);
        } else if (Source == "pixmap") {
            Allowed({"BITMAP"});
            OneArgument();
            fs::path Path = Folder / Tokens[3].Utf8;
            Script.Inputs.push_back(Path.string());
            std::string Why;
            // Read here rather than through ReadPixmap, so that a file that cannot be opened is
            // reported at the script line that names it.
            std::optional<std::string> Text = ReadWholeFile(Path.string(), Why);
            if (!Text)
                Where.Fail("cannot open '" + Path.string() + "'" + Because(Why));
            try {
                Res.Data = MakeDib(ParsePixmap(*Text, Path.string()));
            } catch (const TResCompError& E) {
                // The message already holds the pixmap's file and line. Raising it again puts the
                // script's place in front, so both can be found.
                Where.Fail(E.what());
            }
        } else {
            Where.Fail("unknown source '" + Source +
                       "' (file, text, resourcestring, hex, packageinfo or pixmap)");
        }
        Script.Resources.push_back(std::move(Res));
    }
    return Script;
}
