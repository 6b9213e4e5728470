// Code-page conversion. The Linux build answers as the platform does from tables asked of the
// platform itself (os/PlatformTables.h, every code page in full), and UTF-8 from the system's
// converter library; a Windows build puts WideCharToMultiByte and MultiByteToWideChar behind the
// same functions.
#pragma once

#include "System.h"

#include <string>
#include <string_view>

namespace Cr::Os {

// The code page the system's ANSI functions use: the stand-in's 1252, GetACP on Windows.
Cardinal SystemAnsiCodePage();
// True when CodePage names an 8-bit (single- or multi-byte) code page that the system can convert:
// on Linux UTF-8 and the code pages of the tables (tools/README.md says which), every one of which
// the platform converts. 0 (CP_ACP) is the default code page; 1 (CP_OEMCP) is, on Linux, the OEM
// code page that the platform pairs with the default one (437 for 1252, 866 for 1251).
bool CodePageAvailable(Cardinal CodePage);
// UTF-16 -> CodePage, as the platform converts with flags 0: a unit the code page lacks is written
// as its look-alike where the platform has one ("Ā" as 'A' in 1252), else as '?' ('o' in EBCDIC).
// Every UTF-16 unit counts alone, so a pair outside the BMP or an unpaired surrogate gives one '?'
// for each unit, and nothing is dropped. UTF-8 (65001) writes an unpaired surrogate as EF BF BD.
// Raises EConvertError for an unknown code page.
std::string FromUnicode(std::u16string_view Text, Cardinal CodePage);
// CodePage -> UTF-16, as the platform reads with flags 0: every byte as the platform reads it (0xD2
// in 1253 is the private-use U+F8FA); in a multi-byte code page a lead byte and the byte after it
// are one character, or the code page's default unit (U+30FB in 932, '?' in the others) when it
// defines none. UTF-8 reads what does not decode as U+FFFD. Raises EConvertError for an unknown code
// page.
std::u16string ToUnicode(std::string_view Text, Cardinal CodePage);

} // namespace Cr::Os
