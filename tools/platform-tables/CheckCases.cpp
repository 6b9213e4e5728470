// Runs the shared cases of tests/rtl/PlatformAnswerCases.h against the platform's own calls, so that
// every case there is known to be the platform's answer. A Windows program, run under Wine by
// ./dev check-tables; prints each case that the platform answers otherwise and exits with 1 then.
#include "PlatformAnswerCases.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int Failures = 0;

// Size counts units, not bytes. Each value brings its own leading blank, which is why the format
// string in Report has none before its %s: bytes 41 and 80 give " 41 80", the unit 00E9 gives "
// 00E9".
std::string Hex(const void* Data, size_t Size, size_t UnitSize) {
    std::string Text;
    char Buffer[8];
    for (size_t I = 0; I < Size; ++I) {
        unsigned Value = UnitSize == 1 ? static_cast<const unsigned char*>(Data)[I]
                                       : static_cast<const char16_t*>(Data)[I];
        std::snprintf(Buffer, sizeof Buffer, UnitSize == 1 ? " %02X" : " %04X", Value);
        Text += Buffer;
    }
    return Text.empty() ? " (empty)" : Text;
}

// Counts and prints a difference and stays silent on a match. Callers name TUnit outright, which
// lets an argument that is no view, such as the std::u16string of the upper-case loop, convert to
// one.
template <class TUnit>
void Report(const char* What, unsigned CodePage, std::basic_string_view<TUnit> Expected,
            std::basic_string_view<TUnit> Got, std::string Input) {
    if (Expected == Got)
        return;
    ++Failures;
    std::printf("%s, code page %u, input%s: expected%s, the platform gives%s\n", What, CodePage,
                Input.c_str(), Hex(Expected.data(), Expected.size(), sizeof(TUnit)).c_str(),
                Hex(Got.data(), Got.size(), sizeof(TUnit)).c_str());
}

// Works because wchar_t has 16 bits on Windows. The result carries no length and need not end in a
// null, so callers pass the size along.
const wchar_t* Wide(std::u16string_view Text) {
    return reinterpret_cast<const wchar_t*>(Text.data());
}

} // namespace

int main() {
    using namespace PlatformAnswers;
    for (const TToAnsiCase& C : ToAnsiCases) {
        char Out[256];
        // The platform's conversion calls treat a length of 0 as an error, so an empty text counts
        // as converted to nothing without asking.
        int Length = C.Text.empty()
                         ? 0
                         : WideCharToMultiByte(C.CodePage, 0, Wide(C.Text), static_cast<int>(C.Text.size()),
                                               Out, sizeof Out, nullptr, nullptr);
        // A failed call returns 0 and is compared as an empty answer, so it shows up as a
        // difference whenever the case expects bytes.
        Report<char>("WideCharToMultiByte", C.CodePage, C.Bytes,
                     std::string_view(Out, Length > 0 ? Length : 0), Hex(C.Text.data(), C.Text.size(), 2));
    }
    for (const TToUnicodeCase& C : ToUnicodeCases) {
        wchar_t Out[256];
        int Length = C.Bytes.empty() ? 0
                                     : MultiByteToWideChar(C.CodePage, 0, C.Bytes.data(),
                                                           static_cast<int>(C.Bytes.size()), Out, 256);
        Report<char16_t>("MultiByteToWideChar", C.CodePage, C.Text,
                         std::u16string_view(reinterpret_cast<const char16_t*>(Out), Length > 0 ? Length : 0),
                         Hex(C.Bytes.data(), C.Bytes.size(), 1));
    }
    for (const TUpperCase& C : UpperCases) {
        std::u16string Text(C.Text);
        // The call changes the buffer in place, hence the copy: C.Text is still needed to print
        // the input.
        CharUpperBuffW(reinterpret_cast<wchar_t*>(Text.data()), static_cast<DWORD>(Text.size()));
        // Upper-casing depends on no code page, so 0 is only a filler for the message.
        Report<char16_t>("CharUpperBuffW", 0, C.Upper, Text, Hex(C.Text.data(), C.Text.size(), 2));
    }
    std::printf("%d of the shared cases differ from the platform's answers\n", Failures);
    return Failures == 0 ? 0 : 1;
}
