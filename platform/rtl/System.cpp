/*
 * Answers class queries for objects, checks ancestry and creation arguments on metaclasses, and
 * converts text between UTF-8 and UTF-16. An object's queries go through the virtual ClassType to
 * its metaclass, whose parent links form a chain ending at null. Both conversions decode one code
 * point at a time and encode it again.
 */
#include "System.h"

#include "Codecs.h"

#include <cstring>

TClass TObject::StaticClass() {
    // The root has no parent and no factory, so CanCreate is false for TObject itself.
    static const TMetaClass Meta("TObject", nullptr, nullptr, Cr::Detail::ArgumentsName<TFactoryArgs>(),
                                 nullptr);
    return &Meta;
}

void TObject::Free() {
    // Must come before delete: once destructors start, virtual calls no longer reach the most
    // derived class.
    BeforeDestruction();
    delete this;
}

std::string_view TObject::ClassName() const {
    return ClassType()->ClassName();
}

bool TObject::InheritsFrom(TClass Class) const {
    return ClassType()->InheritsFrom(Class);
}

bool TMetaClass::InheritsFrom(TClass Other) const {
    // Starts at this, so a class inherits from itself; a null Other gives false.
    for (TClass C = this; C; C = C->FParent)
        if (C == Other)
            return true;
    return false;
}

bool TMetaClass::TakesArguments(const char* FactoryArgs) const {
    return std::strcmp(FFactoryArgs, FactoryArgs) == 0;
}

void TMetaClass::RaiseCannotCreate(TClass Base, const char* FactoryArgs) const {
    if (!InheritsFrom(Base))
        throw EInvalidCast("Invalid class typecast: " + std::string(FName) + " is not a " +
                           std::string(Base->ClassName()));
    if (!TakesArguments(FactoryArgs))
        throw EInvalidCast("Invalid class typecast: " + std::string(FName) +
                           " is not created with the constructor arguments of " +
                           std::string(Base->ClassName()));
    // Create also comes here for a null factory, the one cause left after the two checks above.
    throw EAbstractError("Cannot create an instance of abstract class " + std::string(FName));
}

// A malformed sequence becomes one U+FFFD for its first byte; reading goes on at the next byte.
UnicodeString Utf8ToUnicode(std::string_view Utf8) {
    UnicodeString Out;
    // Enough for well-formed text: four UTF-8 bytes become at most two UTF-16 units.
    Out.reserve(Utf8.size());
    for (size_t I = 0; I < Utf8.size();) {
        char32_t Cp = 0;
        if (!Cr::Codec::NextUtf8(Utf8, I, Cp)) {
            Cp = U'\xFFFD';
            ++I;
        }
        Cr::Codec::AppendUtf16(Out, Cp);
    }
    return Out;
}

std::string UnicodeToUtf8(std::u16string_view Text) {
    std::string Out;
    // Only a starting size: U+20AC is one unit but three bytes.
    Out.reserve(Text.size());
    for (size_t I = 0; I < Text.size();) {
        char32_t Cp = Cr::Codec::NextUtf16(Text, I);
        Cr::Codec::AppendUtf8(Out, Cr::Codec::IsSurrogate(Cp) ? U'\xFFFD'
                                                              : Cp); // an unpaired one has no UTF-8 form
    }
    return Out;
}
