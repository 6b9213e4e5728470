#include "System.h"

#include "Codecs.h"
#include "SysUtils.h"

TClass TObject::StaticClass() {
    static const TMetaClass Meta("TObject", nullptr, nullptr, nullptr);
    return &Meta;
}

std::string_view TObject::ClassName() const {
    return ClassType()->ClassName();
}

bool TObject::InheritsFrom(TClass Class) const {
    return ClassType()->InheritsFrom(Class);
}

bool TMetaClass::InheritsFrom(TClass Other) const {
    for (TClass C = this; C; C = C->FParent)
        if (C == Other)
            return true;
    return false;
}

void TMetaClass::RaiseCannotCreate(TClass Base) const {
    if (!InheritsFrom(Base))
        throw EInvalidCast("Invalid class typecast: " + std::string(FName) + " is not a " +
                           std::string(Base->ClassName()));
    throw EAbstractError("Cannot create an instance of abstract class " + std::string(FName));
}

// A malformed sequence becomes one U+FFFD for its first byte; reading goes on at the next byte.
UnicodeString Utf8ToUnicode(std::string_view Utf8) {
    UnicodeString Out;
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
    Out.reserve(Text.size());
    for (size_t I = 0; I < Text.size();) {
        char32_t Cp = Cr::Codec::NextUtf16(Text, I);
        Cr::Codec::AppendUtf8(Out, Cr::Codec::IsSurrogate(Cp) ? U'\xFFFD'
                                                              : Cp); // an unpaired one has no UTF-8 form
    }
    return Out;
}
