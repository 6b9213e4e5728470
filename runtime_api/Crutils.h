// Unit Crutils of the runtime package Cr208_r120: helpers for showing binary data.
#pragma once

#include "System.h"

// The hexadecimal text of the first Count bytes of Buffer: two upper-case digits a byte, most
// significant nibble first, no separators ("00A1FF"). A Count of 0 gives the empty text, and Buffer
// may then be nil; a nil Buffer with a Count above 0 raises EConvertError.
UnicodeString BufferToHex(const Byte* Buffer, Cardinal Count);
