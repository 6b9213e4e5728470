// Holds the Linux build's rtl against the platform's own answers that DumpAnswers wrote: for every
// code page, which of the two converts it, and for each code page that both convert, every UTF-16
// unit written and every byte and pair of bytes read. Prints a line for each code page that the two
// treat differently and exits with 1 then; the code pages that the platform converts and the rtl
// refuses are listed on one line, which tools/README.md explains.
//   compare_answers FOLDER
#include "SysUtils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t FromEntry = 5, ToEntry = 5, Units = 0x10000;

bool Accepts(Cardinal CodePage) {
    try {
        UnicodeToAnsi(u"a", CodePage);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

std::u16string UnitsAt(const std::string& Data, std::size_t At) {
    std::u16string Text;
    for (int I = 0; I < static_cast<unsigned char>(Data[At]); ++I)
        Text.push_back(static_cast<char16_t>(static_cast<unsigned char>(Data[At + 1 + 2 * I]) |
                                             static_cast<unsigned char>(Data[At + 2 + 2 * I]) << 8));
    return Text;
}

// The number of units written otherwise and of byte sequences read otherwise than the platform does.
struct TDifference {
    int Written = 0, Read = 0;
    std::string Example;
};

TDifference Compare(Cardinal CodePage, const std::string& Data) {
    TDifference D;
    for (std::size_t U = 0; U < Units; ++U) {
        const char* Entry = Data.data() + U * FromEntry;
        const std::string Platform(Entry + 1, static_cast<unsigned char>(Entry[0]));
        const char16_t Unit = static_cast<char16_t>(U);
        if (UnicodeToAnsi(std::u16string_view(&Unit, 1), CodePage) != Platform && D.Written++ == 0) {
            char Text[32];
            std::snprintf(Text, sizeof Text, " (U+%04X)", static_cast<unsigned>(U));
            D.Example = Text;
        }
    }
    const std::size_t Singles = Units * FromEntry;
    for (std::size_t B = 0; B < 256; ++B)
        if (AnsiToUnicode(std::string(1, static_cast<char>(B)), CodePage) !=
            UnitsAt(Data, Singles + B * ToEntry))
            ++D.Read;
    const std::size_t Pairs = Singles + 256 * ToEntry;
    if (Data.size() > Pairs)
        for (std::size_t P = 0; P < Units; ++P) {
            const std::string Bytes{static_cast<char>(P >> 8), static_cast<char>(P & 0xFF)};
            if (AnsiToUnicode(Bytes, CodePage) != UnitsAt(Data, Pairs + P * ToEntry))
                ++D.Read;
        }
    return D;
}

} // namespace

int main(int Argc, char** Argv) {
    if (Argc != 2) {
        std::fprintf(stderr, "usage: compare_answers FOLDER\n");
        return 2;
    }
    int Failures = 0, Compared = 0, Differing = 0;
    std::string Refused;
    for (Cardinal CodePage = 2; CodePage < 0x10000; ++CodePage) {
        if (CodePage == 65000 || CodePage == 65001)
            continue;
        const std::filesystem::path File =
            std::filesystem::path(Argv[1]) / ("cp" + std::to_string(CodePage) + ".bin");
        std::ifstream In(File, std::ios::binary);
        const std::string Data{std::istreambuf_iterator<char>(In), {}};
        const bool Rtl = Accepts(CodePage);
        if (Data.empty()) {
            if (Rtl) {
                std::printf("code page %u: the rtl converts it, the platform has no such code page\n",
                            CodePage);
                ++Failures;
            }
            continue;
        }
        const std::size_t Single = Units * FromEntry + 256 * ToEntry;
        if (Data.size() != Single && Data.size() != Single + Units * ToEntry) {
            std::printf("code page %u: %s is no answer file\n", CodePage, File.c_str());
            ++Failures;
            continue;
        }
        if (!Rtl) {
            Refused += " " + std::to_string(CodePage);
            continue;
        }
        ++Compared;
        const TDifference D = Compare(CodePage, Data);
        if (D.Written || D.Read) {
            std::printf("code page %u: %d units written and %d byte sequences read otherwise%s\n", CodePage,
                        D.Written, D.Read, D.Example.c_str());
            ++Failures;
            ++Differing;
        }
    }
    std::printf("%d of %d code pages answer as the platform does; the platform converts and the rtl "
                "refuses:%s\n",
                Compared - Differing, Compared, Refused.c_str());
    return Failures == 0 ? 0 : 1;
}
