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

} // namespace

Cardinal SystemAnsiCodePage() {
    return Win32::AnsiCodePage();
}

bool CodePageAvailable(Cardinal CodePage) {
    return Win32::CodePageValid(CodePage);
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
