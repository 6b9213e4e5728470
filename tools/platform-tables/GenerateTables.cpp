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

// The code pages asked: the platform's ANSI code pages and the two OEM code pages of the Western
// locales.
const unsigned CodePages[] = {437,  850,  874,  932,  936,  949,  950,  1250,
                              1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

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

bool IsSingleByte(unsigned CodePage) {
    CPINFO Info;
    if (!GetCPInfo(CodePage, &Info))
        Fail("GetCPInfo refused a code page", CodePage, 0);
    return Info.MaxCharSize == 1;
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
    wchar_t Table[256];
    for (unsigned Byte = 0; Byte < 256; ++Byte) {
        std::wstring Units = ToUnits(CodePage, Byte);
        if (Units.size() != 1)
            Fail("a byte of a single-byte code page gave no single unit", CodePage, Byte);
        Table[Byte] = Units[0];
    }
    std::vector<TEntry> BestFit;
    for (unsigned Unit = 0; Unit < 0x10000; ++Unit) {
        unsigned Plain = '?';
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
    Write("// Code page %u: the units it writes as a look-alike (best fit).\n", CodePage);
    WriteArray("TBestFit", "BestFit", CodePage, BestFit, " {0x%04X, 0x%02X},");
}

// A multi-byte code page: what each single byte reads as (0xFFFF for a lead byte), the unit that it
// reads an undefined sequence as, and the units that it writes as a look-alike: those that it writes
// neither as the single byte that reads as them nor as bytes that read back as them, nor as '?'.
void WriteMultiByte(unsigned CodePage) {
    wchar_t Table[256];
    for (unsigned Byte = 0; Byte < 256; ++Byte) {
        if (IsDBCSLeadByteEx(CodePage, static_cast<BYTE>(Byte))) {
            Table[Byte] = 0xFFFF;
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
    std::vector<TEntry> BestFit;
    for (unsigned Unit = 0; Unit < 0x10000; ++Unit) {
        unsigned Packed = FromUnit(CodePage, static_cast<wchar_t>(Unit));
        unsigned Single = 0x10000;
        for (unsigned Byte = 0; Byte < 256 && Single > 0xFF; ++Byte)
            if (Table[Byte] == static_cast<wchar_t>(Unit))
                Single = Byte;
        if (Single <= 0xFF) {
            if (Packed != Single)
                BestFit.push_back({Unit, Packed});
            continue;
        }
        if (Packed == '?')
            continue;
        std::wstring Back = ToUnits(CodePage, Packed);
        if (Back.size() != 1 || Back[0] != static_cast<wchar_t>(Unit))
            BestFit.push_back({Unit, Packed});
    }
    Write("\n// Code page %u: what each single byte reads as, 0xFFFF for a lead byte.\n", CodePage);
    WriteUnitTable("Bytes", CodePage, Table);
    Write("// Code page %u reads an undefined sequence as U+%04X.\n", CodePage,
          static_cast<unsigned>(Info.UnicodeDefaultChar));
    Write("inline constexpr char16_t Default%u = 0x%04X;\n", CodePage,
          static_cast<unsigned>(Info.UnicodeDefaultChar));
    Write("// Code page %u: the units it does not hold but writes as a look-alike (best fit); one byte as\n"
          "// itself, two as lead * 256 + trail.\n",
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
    for (unsigned CodePage : CodePages)
        (IsSingleByte(CodePage) ? Single : Multi).push_back(CodePage);
    for (unsigned CodePage : Single)
        WriteSingleByte(CodePage);
    for (unsigned CodePage : Multi)
        WriteMultiByte(CodePage);
    Write("\ninline constexpr TSingleByteTables SingleByteTables[] = {\n");
    for (unsigned CodePage : Single)
        Write("    {%u, Bytes%u, BestFit%u},\n", CodePage, CodePage, CodePage);
    Write("};\n");
    Write("\ninline constexpr TMultiByteTables MultiByteTables[] = {\n");
    for (unsigned CodePage : Multi)
        Write("    {%u, Bytes%u, Default%u, BestFit%u},\n", CodePage, CodePage, CodePage, CodePage);
    Write("};\n");
    WriteUpperCase();
    Write("\n} // namespace Cr::Os::Tables\n");
    std::fwrite(Out.data(), 1, Out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
