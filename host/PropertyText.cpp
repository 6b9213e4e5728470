/*
 * Finds properties by path and turns their values into transcript text. FormatValue picks the form
 * by the kind of data held, and type information matters only for ordinals. Text takes one of two
 * routes: UTF-16 values go through QuoteText in full, while raw script bytes are first shortened
 * by EchoedPart and then escaped by EscapeAll, which also makes invalid bytes visible.
 */
#include "PropertyText.h"

#include "Classes.h"
#include "Codecs.h"
#include "ScriptError.h"

#include <cstdio>

namespace Host {

TPropertyRef ResolveProperty(TObject* Root, std::string_view Path) {
    TPropPath Found = FindPropPath(Root, Path);
    // On a failure Instance is the object at which the search stopped, so the message names that
    // object's class rather than the root's.
    const std::string Class(Found.Instance->ClassName());
    switch (Found.Failure) {
    case TPropPath::TFailure::None:
        return {Found.Instance, Found.Prop};
    case TPropPath::TFailure::EmptySegment:
        throw EScriptError("malformed property path " + QuoteBytes(Path));
    case TPropPath::TFailure::UnknownProperty:
        throw EScriptError(Class + " has no published property " + EscapeBytes(Found.Segment));
    case TPropPath::TFailure::NoSubObject:
    case TPropPath::TFailure::NilObject:
        break;
    }
    // Reached by the two cases in which a segment that should lead further holds no object.
    throw EScriptError("property " + EscapeBytes(Found.Segment) + " of " + Class + " holds no object");
}

std::string HexText(std::uint64_t Value, int Digits) {
    char Buffer[32];
    // Digits is a minimum, filled with zeros: 0x1FF with two digits still prints as 0x1FF.
    std::snprintf(Buffer, sizeof Buffer, "0x%0*llX", Digits, static_cast<unsigned long long>(Value));
    return Buffer;
}

std::string QuoteText(std::u16string_view Text) {
    std::u16string Plain;
    std::string Out = "\"";
    // Ordinary characters are collected and converted as a run, because a surrogate pair converted
    // one unit at a time would not give its character.
    auto Flush = [&] {
        Out += UnicodeToUtf8(Plain);
        Plain.clear();
    };
    for (char16_t C : Text) {
        if (C == u'"' || C == u'\\') {
            Flush();
            Out += '\\';
            Out += static_cast<char>(C);
        } else if (C < 0x20 || (C >= 0x7F && C <= 0x9F)) {
            Flush();
            char Buffer[8];
            std::snprintf(Buffer, sizeof Buffer, "\\u%04X", static_cast<unsigned>(C));
            Out += Buffer;
        } else {
            Plain += C;
        }
    }
    // Text after the last escaped character is still waiting in Plain.
    Flush();
    return Out + "\"";
}

namespace {

// The length of the valid UTF-8 sequence at the start of Bytes and its code point, or 0.
size_t Utf8Sequence(std::string_view Bytes, char32_t& Code) {
    size_t Length = 0;
    return Cr::Codec::NextUtf8(Bytes, Length, Code) ? Length : 0;
}

// The longest part of an argument that a message echoes, so that a megabyte line does not come back
// whole: the prefix ends at a character boundary at or before this many bytes.
constexpr size_t EchoLimit = 200;

// The bytes an echo shows: all of them, or a prefix that splits no UTF-8 sequence.
std::string_view EchoedPart(std::string_view Bytes) {
    // A text of exactly 200 bytes is still echoed whole, without a mark.
    if (Bytes.size() <= EchoLimit)
        return Bytes;
    size_t End = 0;
    while (End < EchoLimit) {
        char32_t Code = 0;
        size_t Length = Utf8Sequence(Bytes.substr(End), Code);
        // An invalid byte counts as one byte, as in EscapeAll, which also keeps the loop moving.
        if (Length == 0)
            Length = 1;
        // With 199 ASCII bytes and then a three-byte character, the sum is 202, so the prefix ends
        // at 199.
        if (End + Length > EchoLimit)
            break;
        End += Length;
    }
    return Bytes.substr(0, End);
}

// The count is that of the original bytes, before cutting and escaping.
std::string CutMark(std::string_view Bytes) {
    return "... (cut, " + std::to_string(Bytes.size()) + " bytes in all)";
}

std::string EscapeAll(std::string_view Bytes) {
    std::string Out;
    char Buffer[8];
    while (!Bytes.empty()) {
        char32_t Code = 0;
        size_t Length = Utf8Sequence(Bytes, Code);
        if (Length == 0) {
            // The cast to unsigned char keeps a byte such as 0xFF at two digits; a negative char
            // would be widened to eight.
            std::snprintf(Buffer, sizeof Buffer, "\\x%02X", static_cast<unsigned char>(Bytes[0]));
            Out += Buffer;
            Length = 1;
        } else if (Code == U'"' || Code == U'\\') {
            Out += '\\';
            Out += static_cast<char>(Code);
        } else if (Code < 0x20 || (Code >= 0x7F && Code <= 0x9F)) {
            std::snprintf(Buffer, sizeof Buffer, "\\u%04X", static_cast<unsigned>(Code));
            Out += Buffer;
        } else {
            Out += Bytes.substr(0, Length);
        }
        Bytes.remove_prefix(Length);
    }
    return Out;
}

} // namespace

// The limit applies before escaping, so the result can be longer than 200 characters: 200 control
// bytes become 1200.
std::string EscapeBytes(std::string_view Bytes) {
    std::string_view Part = EchoedPart(Bytes);
    return EscapeAll(Part) + (Part.size() < Bytes.size() ? CutMark(Bytes) : std::string());
}

std::string QuoteBytes(std::string_view Bytes) {
    std::string_view Part = EchoedPart(Bytes);
    // The mark stands outside the closing quote, so it cannot be taken for part of the text.
    return "\"" + EscapeAll(Part) + "\"" + (Part.size() < Bytes.size() ? CutMark(Bytes) : std::string());
}

namespace {

std::string OrdinalText(PTypeInfo Type, Int64 Value) {
    std::string_view Name = Type->Name ? std::string_view(Type->Name) : std::string_view();
    switch (Type->Kind) {
    // Narrowing a colour to 32 bits keeps negative values at eight digits: -1 prints as
    // 0xFFFFFFFF.
    case TTypeKind::tkInteger:
        // The platform's colours are 32-bit values, 0x00BBGGRR or 0xFF0000nn for a system colour.
        if (Name == "TColor")
            return HexText(static_cast<std::uint32_t>(Value), 8);
        return std::to_string(Value);
    case TTypeKind::tkEnumeration: {
        if (Name == "Boolean")
            return Value ? "True" : "False";
        // A value without an element name is printed as its number.
        std::string_view Element = GetEnumName(Type, Value);
        return Element.empty() ? std::to_string(Value) : std::string(Element);
    }
    case TTypeKind::tkSet: {
        std::string Out = "[";
        // Bit N stands for element N. Bits 0 and 2 of a set over a, b, c give "[a, c]", and an
        // empty set gives "[]".
        for (size_t Bit = 0; Bit < 64; ++Bit) {
            if (!(static_cast<std::uint64_t>(Value) & (std::uint64_t(1) << Bit)))
                continue;
            // Out starts with the bracket, so a length above 1 means that an element is already
            // there.
            if (Out.size() > 1)
                Out += ", ";
            // A bit beyond the named elements is shown by its number rather than dropped.
            if (Bit < Type->EnumNames.size())
                Out += Type->EnumNames[Bit];
            else
                Out += std::to_string(Bit);
        }
        return Out + "]";
    }
    default:
        return std::to_string(Value);
    }
}

std::string StringListText(const std::vector<UnicodeString>& Strings) {
    std::string Out = "(";
    for (size_t I = 0; I < Strings.size(); ++I)
        Out += (I ? ", " : "") + QuoteText(Strings[I]);
    return Out + ")";
}

std::string ObjectText(TObject* Object) {
    if (!Object)
        return "nil";
    // A string list shows its strings, as the form format writes Items.Strings.
    if (Object->InheritsFrom(TStrings::StaticClass()))
        return StringListText(static_cast<TStrings*>(Object)->ToVector());
    // A component without a name falls through to the class name in parentheses, like any other
    // object.
    if (Object->InheritsFrom(TComponent::StaticClass())) {
        const UnicodeString& Name = static_cast<TComponent*>(Object)->Name();
        if (!Name.empty())
            return UnicodeToUtf8(Name);
    }
    return "(" + std::string(Object->ClassName()) + ")";
}

std::string MethodText(const TMethodValue& Method) {
    if (!Method.Code)
        return "nil";
    // The name is looked up in the class of the object the handler belongs to. Without that
    // object, or without a name for the code address, the text is "(method)".
    if (Method.Data) {
        std::string_view Name = MethodName(Method.Data->ClassType(), Method.Code);
        if (!Name.empty())
            return std::string(Name);
    }
    return "(method)";
}

} // namespace

// std::visit picks the overload for the alternative held in Value; monostate, which holds no
// value, prints as nil.
std::string FormatValue(PTypeInfo Type, const TValue& Value) {
    struct TVisitor {
        PTypeInfo Type;
        std::string operator()(std::monostate) const { return "nil"; }
        std::string operator()(Int64 V) const { return OrdinalText(Type, V); }
        std::string operator()(const UnicodeString& V) const { return QuoteText(V); }
        std::string operator()(TObject* V) const { return ObjectText(V); }
        std::string operator()(const TMethodValue& V) const { return MethodText(V); }
        std::string operator()(const std::vector<UnicodeString>& V) const { return StringListText(V); }
        std::string operator()(const std::vector<Byte>& V) const {
            return "{" + std::to_string(V.size()) + " bytes}";
        }
    };
    return std::visit(TVisitor{Type}, Value);
}

// The value is read from the instance at the time of the call, so Ref.Instance must still exist.
std::string FormatProperty(const TPropertyRef& Ref) {
    return FormatValue(Ref.Prop->Type(), Ref.Prop->Get(Ref.Instance));
}

} // namespace Host
