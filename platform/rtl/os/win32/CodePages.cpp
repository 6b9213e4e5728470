// Code-page conversion on Windows: WideCharToMultiByte and MultiByteToWideChar with flags 0, so the
// answers are the system's own (its best-fit mappings, its default character).
#include "os/CodePages.h"

#include "SysUtils.h"
#include "os/win32/Win32.h"

namespace Cr::Os {

namespace {

void RequireCodePage(Cardinal CodePage) {
    if (!CodePageAvailable(CodePage))
        throw EConvertError("No mapping for code page " + std::to_string(CodePage));
}

[[noreturn]] void RaiseFailed(std::uint32_t Error, Cardinal CodePage) {
    throw EConvertError("Conversion with code page " + std::to_string(CodePage) +
                        " failed: " + Win32::ErrorMessage(Error));
}

// The system also converts with the stateful code pages (UTF-7, ISO-2022, HZ), whose bytes depend on
// shift sequences around the characters; like the Linux build, the run-time library offers only the
// stateless ones.
bool IsStateful(Cardinal CodePage) {
    switch (CodePage) {
    case 65000: // UTF-7
    case 50220: // ISO-2022-JP
    case 50221:
    case 50222:
    case 50225: // ISO-2022-KR
    case 50227: // ISO-2022-CN
    case 50229:
    case 52936: // HZ-GB2312
        return true;
    default:
        return false;
    }
}

} // namespace

Cardinal SystemAnsiCodePage() {
    return Win32::AnsiCodePage();
}

bool CodePageAvailable(Cardinal CodePage) {
    return !IsStateful(CodePage) && Win32::CodePageValid(CodePage);
}

std::string FromUnicode(std::u16string_view Text, Cardinal CodePage) {
    RequireCodePage(CodePage);
    std::string Out;
    std::uint32_t Error = 0;
    if (!Win32::WideToMultiByte(CodePage, Text, Out, Error))
        RaiseFailed(Error, CodePage);
    return Out;
}

std::u16string ToUnicode(std::string_view Text, Cardinal CodePage) {
    RequireCodePage(CodePage);
    std::u16string Out;
    std::uint32_t Error = 0;
    if (!Win32::MultiByteToWide(CodePage, Text, Out, Error))
        RaiseFailed(Error, CodePage);
    return Out;
}

} // namespace Cr::Os
