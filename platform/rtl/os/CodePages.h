// Code-page conversion through the system's converter library. A Windows build puts
// WideCharToMultiByte and MultiByteToWideChar behind the same functions.
#pragma once

#include "System.h"

#include <string>
#include <string_view>

namespace Cr::Os {

// The code page the system's ANSI functions use: the stand-in's 1252, GetACP on Windows.
Cardinal SystemAnsiCodePage();
// True when CodePage names an 8-bit (single- or multi-byte) code page that the system can convert.
bool CodePageAvailable(Cardinal CodePage);
// UTF-16 -> CodePage. Every character the code page lacks, an unpaired surrogate included, becomes
// one '?'; no best-fit replacement is made. Raises EConvertError for an unknown code page.
std::string FromUnicode(std::u16string_view Text, Cardinal CodePage);
// CodePage -> UTF-16. A byte sequence the code page does not define becomes U+FFFD. Raises
// EConvertError for an unknown code page.
std::u16string ToUnicode(std::string_view Text, Cardinal CodePage);

} // namespace Cr::Os
