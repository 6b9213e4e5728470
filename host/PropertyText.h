// How the host names and prints published properties: dotted paths to sub-properties (Font.Color)
// and the transcript's value format.
#pragma once

#include "TypInfo.h"

#include <string>
#include <string_view>

namespace Host {

// A property reached from an object by a dotted path: the object that owns the last segment and
// that segment's description.
struct TPropertyRef {
    TObject* Instance = nullptr;
    const TPropInfo* Prop = nullptr;
};

// Resolves Path ("Caption", "Font.Color") from Root: every segment but the last must be an
// object-valued property holding an object. Raises EScriptError naming the class that lacks the
// segment, or the segment that holds no object.
TPropertyRef ResolveProperty(TObject* Root, std::string_view Path);

// Text in double quotes, UTF-8, with \" for a quote, \\ for a backslash and \uXXXX (four upper-case
// hexadecimal digits of the UTF-16 code unit) for every control character.
std::string QuoteText(std::u16string_view Text);

// Script text (UTF-8 bytes, as a script line holds them) for a message, with the escapes of
// QuoteText: \" and \\, \uXXXX for every control character, and \xHH (two upper-case hexadecimal
// digits) for each byte that is no part of valid UTF-8. EscapeBytes leaves out the quotes. A text
// longer than 200 bytes is cut at a character boundary and marked: "prefix"... (cut, N bytes in all).
std::string EscapeBytes(std::string_view Bytes);
std::string QuoteBytes(std::string_view Bytes);

// Integers in decimal, 0x + eight hexadecimal digits for a colour (a property of type TColor),
// True/False for Boolean, the element name of an enumeration, [a, b] for a set, a quoted string, a
// list of strings as ("a", "b"), a component by its name, another object as (TClass), nil for no
// object or no handler, a handler by its method name and binary data as {N bytes}.
std::string FormatValue(PTypeInfo Type, const TValue& Value);
std::string FormatProperty(const TPropertyRef& Ref);

// 0x followed by Digits upper-case hexadecimal digits.
std::string HexText(std::uint64_t Value, int Digits);

} // namespace Host
