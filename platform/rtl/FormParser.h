// The tokenizer and parser of the classic text form format: text in, a tree of objects out, with the
// line of every node. It knows nothing of components; the form reader (ReadComponentFromText in the
// classes unit) applies the tree to a component tree.
#pragma once

#include "System.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TFormValueKind { fvInteger, fvFloat, fvString, fvSymbol, fvSet, fvList, fvBinary, fvCollection };

struct TFormProperty;

// One 'item ... end' of a collection value.
struct TFormItem {
    Integer Line = 0;
    std::vector<TFormProperty> Properties;
};

// A property value as written. Only the members of its kind are set.
struct TFormValue {
    TFormValueKind Kind = TFormValueKind::fvInteger;
    Integer Line = 0;
    // fvInteger and fvFloat: the literal as written ("-11", "$00FF0000", "1.5e3s"); fvSymbol: the
    // identifier, dots included ("clBtnFace", "Form1.Button1").
    std::string Text;
    Int64 IntValue = 0;                     // fvInteger; a '$' literal is its unsigned value
    double FloatValue = 0;                  // fvFloat
    char FloatSuffix = 0;                   // fvFloat: 's', 'c', 'd' or 0
    UnicodeString StringValue;              // fvString: every piece joined
    std::vector<std::string> Elements;      // fvSet
    std::vector<TFormValue> Items;          // fvList
    std::vector<Byte> Bytes;                // fvBinary
    std::vector<TFormItem> CollectionItems; // fvCollection

    bool IsHex() const { return Kind == TFormValueKind::fvInteger && !Text.empty() && Text[0] == '$'; }
};

struct TFormProperty {
    Integer Line = 0;
    std::string Name; // as written, dots included: "Font.Height"
    TFormValue Value;
};

enum class TFormObjectKind { okObject, okInherited, okInline };

struct TFormObject {
    TFormObjectKind Kind = TFormObjectKind::okObject;
    Integer Line = 0;
    std::string Name; // empty for an unnamed object ("object TLabel")
    std::string ClassName;
    std::optional<Int64> Index; // "object Name: TClass [n]"
    std::vector<TFormProperty> Properties;
    std::vector<TFormObject> Children;
};

// Parses Text, which holds one root object, and returns it; anything after the root's 'end' is not
// looked at. Text is UTF-8 (a BOM is skipped; the format itself is ASCII and writes other characters
// as #nnn) with LF or CRLF line ends. The first syntax error raises EReadError with the message
// "<ResourceName>, line <N>: <cause>".
TFormObject ParseFormText(std::string_view Text, std::string_view ResourceName);

// Raises EReadError with the message "<ResourceName>, line <Line>: <Cause>", the form every error of
// the parser and the reader takes.
[[noreturn]] void RaiseFormError(std::string_view ResourceName, Integer Line, std::string_view Cause);
