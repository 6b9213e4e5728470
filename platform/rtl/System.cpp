#include "System.h"

#include "SysUtils.h"

#include <cstring>

TClass TObject::StaticClass() {
    static const TMetaClass Meta("TObject", nullptr, nullptr, Cr::Detail::ArgumentsName<TFactoryArgs>(),
                                 nullptr);
    return &Meta;
}

void TObject::Free() {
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
    throw EAbstractError("Cannot create an instance of abstract class " + std::string(FName));
}

UnicodeString Utf8ToUnicode(std::string_view Utf8) {
    UnicodeString Out;
    Out.reserve(Utf8.size());
    const auto* P = reinterpret_cast<const unsigned char*>(Utf8.data());
    const auto* End = P + Utf8.size();
    while (P < End) {
        unsigned char C = *P;
        char32_t Cp;
        int Extra;
        if (C < 0x80) {
            Cp = C;
            Extra = 0;
        } else if ((C & 0xE0) == 0xC0) {
            Cp = C & 0x1F;
            Extra = 1;
        } else if ((C & 0xF0) == 0xE0) {
            Cp = C & 0x0F;
            Extra = 2;
        } else if ((C & 0xF8) == 0xF0) {
            Cp = C & 0x07;
            Extra = 3;
        } else {
            Out.push_back(u'\xFFFD');
            ++P;
            continue;
        }
        if (End - P < Extra + 1) {
            Out.push_back(u'\xFFFD');
            ++P;
            continue;
        }
        bool Ok = true;
        for (int I = 1; I <= Extra; ++I) {
            if ((P[I] & 0xC0) != 0x80) {
                Ok = false;
                break;
            }
            Cp = (Cp << 6) | (P[I] & 0x3F);
        }
        static const char32_t Min[] = {0, 0x80, 0x800, 0x10000};
        if (!Ok || Cp < Min[Extra] || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) {
            Out.push_back(u'\xFFFD');
            ++P;
            continue;
        }
        P += Extra + 1;
        if (Cp >= 0x10000) {
            Cp -= 0x10000;
            Out.push_back(static_cast<char16_t>(0xD800 + (Cp >> 10)));
            Out.push_back(static_cast<char16_t>(0xDC00 + (Cp & 0x3FF)));
        } else {
            Out.push_back(static_cast<char16_t>(Cp));
        }
    }
    return Out;
}

std::string UnicodeToUtf8(std::u16string_view Text) {
    std::string Out;
    Out.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        char32_t Cp = Text[I];
        if (Cp >= 0xD800 && Cp <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
            Text[I + 1] <= 0xDFFF) {
            Cp = 0x10000 + ((Cp - 0xD800) << 10) + (Text[I + 1] - 0xDC00);
            ++I;
        } else if (Cp >= 0xD800 && Cp <= 0xDFFF) {
            Cp = 0xFFFD; // an unpaired surrogate has no UTF-8 form
        }
        if (Cp < 0x80) {
            Out.push_back(static_cast<char>(Cp));
        } else if (Cp < 0x800) {
            Out.push_back(static_cast<char>(0xC0 | (Cp >> 6)));
            Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
        } else if (Cp < 0x10000) {
            Out.push_back(static_cast<char>(0xE0 | (Cp >> 12)));
            Out.push_back(static_cast<char>(0x80 | ((Cp >> 6) & 0x3F)));
            Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
        } else {
            Out.push_back(static_cast<char>(0xF0 | (Cp >> 18)));
            Out.push_back(static_cast<char>(0x80 | ((Cp >> 12) & 0x3F)));
            Out.push_back(static_cast<char>(0x80 | ((Cp >> 6) & 0x3F)));
            Out.push_back(static_cast<char>(0x80 | (Cp & 0x3F)));
        }
    }
    return Out;
}
