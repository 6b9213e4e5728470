// Asks the platform how it converts every UTF-16 unit, every byte and every pair of bytes, in every
// code page it offers but UTF-7 and UTF-8, and writes the answers as they come, one file a code page,
// for CompareAnswers to hold the Linux build's rtl against (./dev check-tables). A Windows program,
// run under Wine like GenerateTables.
//   DumpAnswers.exe FOLDER   writes FOLDER/cpN.bin for each code page N
//
// A file holds, each entry of fixed size:
//   65536 entries "UTF-16 unit U -> bytes": the number of bytes (0-4), then 4 bytes, unused ones 0;
//   256 entries "byte B -> units", then for a multi-byte code page 65536 entries "lead * 256 + trail
//   -> units": the number of units (0-2), then 2 units of 2 bytes, little-endian, unused ones 0.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void AddUnits(std::string& Out, unsigned CodePage, const char* Bytes, int Length) {
    wchar_t Units[4];
    int Count = MultiByteToWideChar(CodePage, 0, Bytes, Length, Units, 4);
    if (Count < 0 || Count > 2)
        Count = 0;
    Out.push_back(static_cast<char>(Count));
    for (int I = 0; I < 2; ++I) {
        const unsigned Unit = I < Count ? static_cast<unsigned>(Units[I]) : 0;
        Out.push_back(static_cast<char>(Unit & 0xFF));
        Out.push_back(static_cast<char>(Unit >> 8));
    }
}

std::string Answers(unsigned CodePage) {
    std::string Out;
    for (unsigned U = 0; U < 0x10000; ++U) {
        const wchar_t Unit = static_cast<wchar_t>(U);
        char Bytes[8];
        int Length = WideCharToMultiByte(CodePage, 0, &Unit, 1, Bytes, sizeof Bytes, nullptr, nullptr);
        if (Length < 0 || Length > 4)
            Length = 0;
        Out.push_back(static_cast<char>(Length));
        for (int I = 0; I < 4; ++I)
            Out.push_back(I < Length ? Bytes[I] : '\0');
    }
    for (unsigned B = 0; B < 256; ++B) {
        const char Byte = static_cast<char>(B);
        AddUnits(Out, CodePage, &Byte, 1);
    }
    CPINFO Info;
    if (GetCPInfo(CodePage, &Info) && Info.MaxCharSize == 2)
        for (unsigned Pair = 0; Pair < 0x10000; ++Pair) {
            const char Bytes[2] = {static_cast<char>(Pair >> 8), static_cast<char>(Pair & 0xFF)};
            AddUnits(Out, CodePage, Bytes, 2);
        }
    return Out;
}

} // namespace

int main(int Argc, char** Argv) {
    if (Argc != 2) {
        std::fprintf(stderr, "usage: DumpAnswers FOLDER\n");
        return 2;
    }
    for (unsigned CodePage = 1; CodePage < 0x10000; ++CodePage) {
        if (CodePage == 65000 || CodePage == 65001 || !IsValidCodePage(CodePage))
            continue;
        const std::string Data = Answers(CodePage);
        const std::string Name = std::string(Argv[1]) + "/cp" + std::to_string(CodePage) + ".bin";
        FILE* File = std::fopen(Name.c_str(), "wb");
        if (!File || std::fwrite(Data.data(), 1, Data.size(), File) != Data.size() ||
            std::fclose(File) != 0) {
            std::fprintf(stderr, "DumpAnswers: cannot write %s\n", Name.c_str());
            return 1;
        }
    }
    return 0;
}
