// Asks the platform itself how it converts text and upper-cases it, and writes the answers as the
// C++ tables that the Linux build's rtl uses in place of these calls (platform/rtl/os/PlatformTables.h).
// A Windows program: built with the MinGW-w64 compiler and run under Wine (tools/platform-tables/README.md);
// the tables go to standard output.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

namespace {

// The code pages asked are every code page that the platform offers (IsValidCodePage), except UTF-7
// and UTF-8, which are no tables, and the multi-byte code pages of the Mac and of EUC: the others'
// two-byte characters are written out in full, and those six would double the tables. The rtl
// refuses what is not here.
constexpr unsigned UTF7 = 65000, UTF8 = 65001;
const unsigned UnwrittenMultiByte[] = {10001, 10002, 10003, 10008, 20932, 20949};

[[noreturn]] void Fail(const char* What, unsigned A, unsigned B) {
    std::fprintf(stderr, "GenerateTables: %s (%04X, %04X)\n", What, A, B);
    std::exit(1);
}

std::string Out;

void Write(const char* Format, ...) __attribute__((format(printf, 1, 2)));
void Write(const char* Format, ...) {
    char Buffer[512];
    va_list Args;
    va_start(Args, Format);
    int Length = std::vsnprintf(Buffer, sizeof Buffer, Format, Args);
    va_end(Args);
    Out.append(Buffer, static_cast<size_t>(Length));
}

// The bytes of one UTF-16 unit in CodePage, as the platform converts it with flags 0, packed into a
// number: one byte as itself, two bytes as lead * 256 + trail.
unsigned FromUnit(unsigned CodePage, wchar_t Unit) {
    char Bytes[8];
    int Length = WideCharToMultiByte(CodePage, 0, &Unit, 1, Bytes, sizeof Bytes, nullptr, nullptr);
    if (Length == 1)
        return static_cast<unsigned char>(Bytes[0]);
    if (Length == 2)
        return static_cast<unsigned char>(Bytes[0]) * 256u + static_cast<unsigned char>(Bytes[1]);
    Fail("WideCharToMultiByte gave neither one nor two bytes", CodePage, Unit);
}

// The UTF-16 text the platform reads from the packed bytes, or an empty one.
std::wstring ToUnits(unsigned CodePage, unsigned Packed) {
    char Bytes[2];
    int Length = 0;
    if (Packed > 0xFF)
        Bytes[Length++] = static_cast<char>(Packed >> 8);
    Bytes[Length++] = static_cast<char>(Packed & 0xFF);
    wchar_t Units[4];
    int Count = MultiByteToWideChar(CodePage, 0, Bytes, Length, Units, 4);
    return std::wstring(Units, Count > 0 ? static_cast<size_t>(Count) : 0);
}

struct TEntry {
    unsigned Key, Value;
};

// An array of entries "{Key, Value}", six a line; an empty one as an empty span, since C++ has no
// array of no elements.
void WriteArray(const char* Type, const char* Name, unsigned CodePage, const std::vector<TEntry>& Entries,
                const char* Format) {
    if (Entries.empty()) {
        Write("inline constexpr std::span<const %s> %s%u;\n", Type, Name, CodePage);
        return;
    }
    Write("inline constexpr %s %s%u[] = {\n", Type, Name, CodePage);
    for (size_t I = 0; I < Entries.size(); ++I) {
        Write(I % 6 == 0 ? "   " : "");
        Write(Format, Entries[I].Key, Entries[I].Value);
        Write(I % 6 == 5 || I + 1 == Entries.size() ? "\n" : "");
    }
    Write("};\n");
}

unsigned MaxCharSize(unsigned CodePage) {
    CPINFO Info;
    if (!GetCPInfo(CodePage, &Info))
        Fail("GetCPInfo refused a code page", CodePage, 0);
    return Info.MaxCharSize;
}

void WriteUnitTable(const char* Name, unsigned CodePage, const wchar_t* Table) {
    Write("inline constexpr char16_t %s%u[256] = {\n", Name, CodePage);
    for (unsigned Row = 0; Row < 256; Row += 8) {
        Write("   ");
        for (unsigned Byte = Row; Byte < Row + 8; ++Byte)
            Write(" 0x%04X,", static_cast<unsigned>(Table[Byte]));
        Write("\n");
    }
    Write("};\n");
}

// A single-byte code page: what each byte reads as, then the units that the plain rule would write
// otherwise. The plain rule writes a unit as the lowest byte that reads as it, and one that no byte
// reads as as '?'.
void WriteSingleByte(unsigned CodePage) {
    CPINFO Info;
    if (!GetCPInfo(CodePage, &Info))
        Fail("GetCPInfo refused a code page", CodePage, 0);
    const unsigned Missing = static_cast<unsigned char>(Info.DefaultChar[0]);
    wchar_t Table[256];
    for (unsigned Byte = 0; Byte < 256; ++Byte) {
        std::wstring Units = ToUnits(CodePage, Byte);
        if (Units.size() != 1)
            Fail("a byte of a single-byte code page gave no single unit", CodePage, Byte);
        Table[Byte] = Units[0];
    }
    std::vector<TEntry> BestFit;
    for (unsigned Unit = 0; Unit < 0x10000; ++Unit) {
        unsigned Plain = Missing;
        for (unsigned Byte = 0; Byte < 256; ++Byte)
            if (Table[Byte] == static_cast<wchar_t>(Unit)) {
                Plain = Byte;
                break;
            }
        unsigned Packed = FromUnit(CodePage, static_cast<wchar_t>(Unit));
        if (Packed > 0xFF)
            Fail("a single-byte code page wrote two bytes", CodePage, Unit);
        if (Packed != Plain)
            BestFit.push_back({Unit, Packed});
    }
    Write("\n// Code page %u: what each byte reads as.\n", CodePage);
    WriteUnitTable("Bytes", CodePage, Table);
    Write("// Code page %u writes a unit that no byte reads as, and that has no look-alike, as 0x%02X.\n",
          CodePage, Missing);
    Write("inline constexpr unsigned char Missing%u = 0x%02X;\n", CodePage, Missing);
    Write("// Code page %u: the units it writes as a look-alike (best fit).\n", CodePage);
    WriteArray("TBestFit", "BestFit", CodePage, BestFit, " {0x%04X, 0x%02X},");
}

// The units of a char16_t string literal, written as the characters themselves in UTF-8 where they
// are printable, so that a row of the tables reads as the text it decodes to; the others, and a
// second '?' in a row (no trigraph), as escapes. An escape that a hex digit follows would take the
// digit in, so the literal is split there.
struct TLiteral {
    size_t Count = 0;
    bool AfterEscape = false, AfterQuestionMark = false;

    void Add(wchar_t Unit) {
        ++Count;
        const unsigned U = static_cast<unsigned>(Unit);
        const bool Hex = (U >= '0' && U <= '9') || (U >= 'A' && U <= 'F') || (U >= 'a' && U <= 'f');
        if (U == '?' && AfterQuestionMark) {
            Write("\\?");
            AfterEscape = AfterQuestionMark = false;
            return;
        }
        AfterQuestionMark = U == '?';
        if (U < 0x20 || (U >= 0x7F && U < 0xA0) || U == '"' || U == '\\' || (U >= 0xD800 && U < 0xE000) ||
            U == 0x2028 || U == 0x2029 || U == 0xFEFF || U >= 0xFFF0) {
            Write("\\x%04X", U);
            AfterEscape = true;
            return;
        }
        if (AfterEscape && Hex)
            Write("\" u\"");
        AfterEscape = false;
        char Bytes[4];
        int Length = 0;
        if (U < 0x80) {
            Bytes[Length++] = static_cast<char>(U);
        } else if (U < 0x800) {
            Bytes[Length++] = static_cast<char>(0xC0 | (U >> 6));
            Bytes[Length++] = static_cast<char>(0x80 | (U & 0x3F));
        } else {
            Bytes[Length++] = static_cast<char>(0xE0 | (U >> 12));
            Bytes[Length++] = static_cast<char>(0x80 | ((U >> 6) & 0x3F));
            Bytes[Length++] = static_cast<char>(0x80 | (U & 0x3F));
        }
        Out.append(Bytes, static_cast<size_t>(Length));
    }
};

// A multi-byte code page: what each single byte reads as (0xFFFF for a lead byte), the unit that
// it reads an undefined sequence as, what each lead byte reads as with each trail byte, and the units
// that the plain rule would write otherwise. The plain rule writes a unit as the lowest single byte
// that reads as it (never a lead byte), else as the lowest pair that reads as it, else as '?'.
void WriteMultiByte(unsigned CodePage) {
    wchar_t Table[256];
    std::vector<unsigned> Leads;
    for (unsigned Byte = 0; Byte < 256; ++Byte) {
        if (IsDBCSLeadByteEx(CodePage, static_cast<BYTE>(Byte))) {
            Table[Byte] = 0xFFFF;
            Leads.push_back(Byte);
            continue;
        }
        std::wstring Units = ToUnits(CodePage, Byte);
        if (Units.size() != 1 || Units[0] == 0xFFFF)
            Fail("a single byte of a multi-byte code page gave no single unit", CodePage, Byte);
        Table[Byte] = Units[0];
    }
    CPINFOEXW Info;
    if (!GetCPInfoExW(CodePage, 0, &Info))
        Fail("GetCPInfoExW refused a code page", CodePage, 0);
    const wchar_t Default = Info.UnicodeDefaultChar;

    // Every lead byte with every trail byte but NUL reads as one unit: a character, or Default. The
    // trail bytes that any pair is defined with span FirstTrail to LastTrail.
    std::vector<wchar_t> Pairs(Leads.size() * 256, Default);
    unsigned FirstTrail = 0xFF, LastTrail = 0;
    for (size_t L = 0; L < Leads.size(); ++L)
        for (unsigned Trail = 1; Trail < 256; ++Trail) {
            std::wstring Units = ToUnits(CodePage, Leads[L] * 256 + Trail);
            if (Units.size() != 1)
                Fail("a lead byte and a trail byte gave no single unit", CodePage, Leads[L] * 256 + Trail);
            Pairs[L * 256 + Trail] = Units[0];
            if (Units[0] != Default) {
                FirstTrail = Trail < FirstTrail ? Trail : FirstTrail;
                LastTrail = Trail > LastTrail ? Trail : LastTrail;
            }
        }
    if (Leads.empty() || FirstTrail > LastTrail)
        Fail("a multi-byte code page without two-byte characters", CodePage, 0);

    // The plain rule's answer for each unit.
    std::vector<unsigned> Plain(0x10000, '?');
    std::vector<bool> Decided(0x10000, false);
    for (unsigned Byte = 0; Byte < 256; ++Byte)
        if (Table[Byte] != 0xFFFF && !Decided[Table[Byte]]) {
            Plain[Table[Byte]] = Byte;
            Decided[Table[Byte]] = true;
        }
    for (size_t L = 0; L < Leads.size(); ++L)
        for (unsigned Trail = FirstTrail; Trail <= LastTrail; ++Trail) {
            const wchar_t Unit = Pairs[L * 256 + Trail];
            if (Unit != Default && !Decided[Unit]) {
                Plain[Unit] = Leads[L] * 256 + Trail;
                Decided[Unit] = true;
            }
        }
    std::vector<TEntry> BestFit;
    for (unsigned Unit = 0; Unit < 0x10000; ++Unit) {
        unsigned Packed = FromUnit(CodePage, static_cast<wchar_t>(Unit));
        if (Packed != Plain[Unit])
            BestFit.push_back({Unit, Packed});
    }

    Write("\n// Code page %u: what each single byte reads as, 0xFFFF for a lead byte.\n", CodePage);
    WriteUnitTable("Bytes", CodePage, Table);
    Write("// Code page %u reads an undefined sequence as U+%04X.\n", CodePage,
          static_cast<unsigned>(Default));
    Write("inline constexpr char16_t Default%u = 0x%04X;\n", CodePage, static_cast<unsigned>(Default));
    Write("// Code page %u: what each lead byte reads as with the trail bytes 0x%02X to 0x%02X, lead byte\n"
          "// after lead byte; any other trail byte but NUL gives the default unit.\n",
          CodePage, FirstTrail, LastTrail);
    Write("inline constexpr TPairRows Pairs%u{0x%02X, 0x%02X,\n    u\"", CodePage, FirstTrail, LastTrail);
    TLiteral Literal;
    for (size_t L = 0; L < Leads.size(); ++L)
        for (unsigned Trail = FirstTrail; Trail <= LastTrail; ++Trail) {
            if (Literal.Count == 32) {
                Write("\"\n    u\"");
                Literal = {};
            }
            Literal.Add(Pairs[L * 256 + Trail]);
        }
    Write("\"};\n");
    Write("// Code page %u: the units it writes otherwise than as the lowest single byte or pair that reads\n"
          "// as them, or as '?' (best fit); one byte as itself, two as lead * 256 + trail.\n",
          CodePage);
    WriteArray("TBestFit", "BestFit", CodePage, BestFit, " {0x%04X, 0x%04X},");
}

// The platform's upper case of one code point: a unit alone, or a pair for one outside the BMP.
unsigned UpperOf(unsigned CodePoint) {
    if (CodePoint < 0x10000) {
        wchar_t Unit = static_cast<wchar_t>(CodePoint);
        CharUpperBuffW(&Unit, 1);
        return Unit;
    }
    unsigned Offset = CodePoint - 0x10000;
    wchar_t Pair[2] = {static_cast<wchar_t>(0xD800 + (Offset >> 10)),
                       static_cast<wchar_t>(0xDC00 + (Offset & 0x3FF))};
    CharUpperBuffW(Pair, 2);
    if (Pair[0] < 0xD800 || Pair[0] > 0xDBFF || Pair[1] < 0xDC00 || Pair[1] > 0xDFFF)
        Fail("CharUpperBuffW turned a surrogate pair into something else", Pair[0], Pair[1]);
    return 0x10000 + ((Pair[0] - 0xD800u) << 10) + (Pair[1] - 0xDC00u);
}

void WriteUpperCase() {
    std::vector<TEntry> Changed;
    for (unsigned CodePoint = 0; CodePoint < 0x110000; ++CodePoint) {
        unsigned Upper = UpperOf(CodePoint);
        if (Upper != CodePoint) {
            if ((CodePoint < 0x10000) != (Upper < 0x10000))
                Fail("CharUpperBuffW changed the number of units", CodePoint, Upper);
            Changed.push_back({CodePoint, Upper});
        }
    }
    // Runs "{First, Last, Delta, Stride}": every Stride-th code point from First to Last maps to
    // itself plus Delta; the ones skipped in between stay as they are.
    Write("\n// CharUpperBuffW: the code points it changes (a code point outside the BMP as a pair).\n");
    Write("inline constexpr TCaseRun UpperCaseRuns[] = {\n");
    for (size_t I = 0; I < Changed.size();) {
        int Delta = static_cast<int>(Changed[I].Value) - static_cast<int>(Changed[I].Key);
        unsigned Stride = 1;
        if (I + 1 < Changed.size() && Changed[I + 1].Key == Changed[I].Key + 2 &&
            static_cast<int>(Changed[I + 1].Value) - static_cast<int>(Changed[I + 1].Key) == Delta)
            Stride = 2;
        size_t J = I + 1;
        while (J < Changed.size() && Changed[J].Key == Changed[J - 1].Key + Stride &&
               static_cast<int>(Changed[J].Value) - static_cast<int>(Changed[J].Key) == Delta)
            ++J;
        if (J == I + 1)
            Stride = 1;
        Write("    {0x%05X, 0x%05X, %d, %u},\n", Changed[I].Key, Changed[J - 1].Key, Delta, Stride);
        I = J;
    }
    Write("};\n");
}

} // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);
    if (GetUserDefaultLCID() != 0x0409)
        Fail("the tables are asked under the locale en-US (run with LC_ALL=C)", GetUserDefaultLCID(), 0);

    Write(
        "// Generated by tools/platform-tables (./dev tables): the platform's own answers, asked under Wine\n"
        "// with the locale en-US. Do not edit; ./dev check-tables compares this file with a new run.\n"
        "// clang-format off\n"
        "#pragma once\n\n"
        "#include \"os/PlatformTableTypes.h\"\n\n"
        "namespace Cr::Os::Tables {\n");
    std::vector<unsigned> Single, Multi;
    for (unsigned CodePage = 1; CodePage < 0x10000; ++CodePage) {
        if (CodePage == UTF7 || CodePage == UTF8 || !IsValidCodePage(CodePage))
            continue;
        const unsigned Size = MaxCharSize(CodePage);
        bool Unwritten = Size > 2;
        for (unsigned Left : UnwrittenMultiByte)
            Unwritten = Unwritten || Left == CodePage;
        if (!Unwritten)
            (Size == 1 ? Single : Multi).push_back(CodePage);
    }
    for (unsigned CodePage : Single)
        WriteSingleByte(CodePage);
    for (unsigned CodePage : Multi)
        WriteMultiByte(CodePage);
    Write("\ninline constexpr TSingleByteTables SingleByteTables[] = {\n");
    for (unsigned CodePage : Single)
        Write("    {%u, Bytes%u, Missing%u, BestFit%u},\n", CodePage, CodePage, CodePage, CodePage);
    Write("};\n");
    Write("\ninline constexpr TMultiByteTables MultiByteTables[] = {\n");
    for (unsigned CodePage : Multi)
        Write("    {%u, Bytes%u, Default%u, Pairs%u, BestFit%u},\n", CodePage, CodePage, CodePage, CodePage,
              CodePage);
    Write("};\n");
    WriteUpperCase();
    Write("\n} // namespace Cr::Os::Tables\n");
    std::fwrite(Out.data(), 1, Out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
