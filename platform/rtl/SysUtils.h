// Exceptions, conversions and the text routines of the run-time library.
#pragma once

#include "System.h"

#include <exception>
#include <string>

// The base of every error the platform raises. The IDE reports one as "ClassName: Message".
class Exception : public TObject, public std::exception {
    CR_DECLARE_CLASS(Exception, TObject)
public:
    explicit Exception(UnicodeString Message) : FMessage(std::move(Message)) {}
    explicit Exception(std::string_view Utf8Message) : FMessage(Utf8ToUnicode(Utf8Message)) {}

    const UnicodeString& Message() const { return FMessage; }
    void SetMessage(UnicodeString Message);
    // "ClassName: Message" in UTF-8, so that a test runner can show an uncaught one.
    const char* what() const noexcept override;

private:
    UnicodeString FMessage;
    std::string FWhat;
};

// Declares an exception class that adds nothing but its class reference.
#define CR_DECLARE_EXCEPTION(Self, Parent)                                                                   \
    class Self : public Parent {                                                                             \
        CR_DECLARE_CLASS(Self, Parent)                                                                       \
    public:                                                                                                  \
        using Parent::Parent;                                                                                \
    }

// The silent exception: it unwinds like any other, and the IDE reports nothing for it.
CR_DECLARE_EXCEPTION(EAbort, Exception);
CR_DECLARE_EXCEPTION(EConvertError, Exception);
CR_DECLARE_EXCEPTION(EInvalidCast, Exception);
CR_DECLARE_EXCEPTION(EAbstractError, Exception);
CR_DECLARE_EXCEPTION(EInvalidOperation, Exception);
CR_DECLARE_EXCEPTION(EPackageError, Exception);
CR_DECLARE_EXCEPTION(EResNotFound, Exception);
CR_DECLARE_EXCEPTION(EOSError, Exception);

// Casts an object reference as the platform's "as" operator does: nil stays nil, an object of
// another class raises EInvalidCast.
template <class T> T* As(TObject* Object) {
    if (!Object)
        return nullptr;
    if (!Object->InheritsFrom(T::StaticClass()))
        throw EInvalidCast(u"Invalid class typecast");
    return static_cast<T*>(Object);
}

// Parses a signed 32-bit integer by the platform's rules: leading blanks, an optional sign, then
// decimal digits or a hexadecimal number written with '$' or '0x'/'0X' (the sign may precede both).
// Anything else, trailing characters or a value out of range give Default.
Integer StrToIntDef(std::u16string_view Text, Integer Default);
// As StrToIntDef, but raises EConvertError ("'abc' is not a valid integer value").
Integer StrToInt(std::u16string_view Text);
bool TryStrToInt(std::u16string_view Text, Integer& Value);
UnicodeString IntToStr(Int64 Value);
UnicodeString IntToHex(Int64 Value, int Digits);

// Locale-aware upper-casing of UTF-16 text with the simple (length-keeping) case mapping: every code
// point maps to exactly one code point, so "ß" stays "ß".
UnicodeString AnsiUpperCase(std::u16string_view Text);
UnicodeString UpperCase(std::u16string_view Text);           // ASCII letters only
bool SameText(std::u16string_view A, std::u16string_view B); // ASCII case-insensitive

// The system's default ANSI code page (1252 unless the host sets another before first use).
Cardinal DefaultSystemCodePage();
void SetDefaultSystemCodePage(Cardinal CodePage);
// UTF-16 -> 8-bit text in CodePage; a character the code page lacks, an unpaired surrogate included,
// becomes '?'. Raises EConvertError for a code page that the system does not know.
AnsiString UnicodeToAnsi(std::u16string_view Text, Cardinal CodePage);
inline AnsiString UnicodeToAnsi(std::u16string_view Text) {
    return UnicodeToAnsi(Text, DefaultSystemCodePage());
}
UnicodeString AnsiToUnicode(std::string_view Text, Cardinal CodePage);
