// Run-time type information: type descriptions, and the published tables of a class (properties,
// fields, methods) that the form reader and the property inspector work from. The tables are built
// from member pointers, so the compiler checks every member and the reader checks every name.
#pragma once

#include "System.h"

#include <string_view>
#include <variant>
#include <vector>

// The type descriptions themselves (TTypeKind, TTypeInfo, PTypeInfo) are declared in System.h,
// because every class reference carries the description of its class type.

// TypeInfoOf<T>::Get() is the description of type T. The run-time library describes its own types
// (Integer, Boolean, UnicodeString, TNotifyEvent, ...); a unit that declares a published enumeration,
// integer alias with constants, or event type specialises it in its header and defines Get() in its
// .cpp, so that each description exists once in the process and may be compared by address. Never
// define a description in a header (an inline function's static, a template's static): each module
// would hold its own copy wherever the dynamic loader does not merge them (platform/README.md).
// (The template itself is declared in System.h, so that a unit's header declares its
// specialisations without this header.)

template <> struct TypeInfoOf<Integer> { static PTypeInfo Get(); };
template <> struct TypeInfoOf<Boolean> { static PTypeInfo Get(); };
template <> struct TypeInfoOf<UnicodeString> { static PTypeInfo Get(); };
template <> struct TypeInfoOf<TNotifyEvent> { static PTypeInfo Get(); };
template <> struct TypeInfoOf<std::vector<UnicodeString>> { static PTypeInfo Get(); };
template <> struct TypeInfoOf<std::vector<Byte>> { static PTypeInfo Get(); };
// Object-valued properties: any TObject-derived pointer. The description is the one that the class's
// metaclass carries, defined once beside StaticClass.
template <class T> struct TypeInfoOf<T*, std::enable_if_t<std::is_base_of_v<TObject, T>>> {
    static PTypeInfo Get() { return T::StaticClass()->ClassInfo(); }
};

// The type information of the platform's "string" type, as RegisterPropertyEditor takes it.
inline PTypeInfo TypeInfoString() {
    return TypeInfoOf<UnicodeString>::Get();
}

// An erased method pointer as a property value.
struct TMethodValue {
    TObject* Data = nullptr;
    void (*Code)() = nullptr;
    friend bool operator==(const TMethodValue&, const TMethodValue&) = default;
};

// A property's value in erased form. Integers, enumeration ordinals and set bits travel as Int64.
using TValue = std::variant<std::monostate, Int64, UnicodeString, TObject*, TMethodValue,
                            std::vector<UnicodeString>, std::vector<Byte>>;

struct TPropInfo {
    const char* Name;
    PTypeInfo (*Type)();
    TValue (*Get)(const TObject* Instance);
    void (*Set)(TObject* Instance, const TValue& Value); // null for a read-only property
    // Whether the form writer writes the property (see NotStored).
    bool Stored = true;
};

struct TFieldInfo {
    const char* Name;
    TClass (*ClassRef)();
    void (*Set)(TObject* Instance, TObject* Value);
    TObject* (*Get)(const TObject* Instance);
};

struct TMethodInfo {
    const char* Name;
    PTypeInfo (*Type)();             // the event type the method fits
    TMetaClass::TErasedFactory Code; // the erased thunk TEvent<...>::TCode
};

struct TPublishedTable {
    std::span<const TPropInfo> Properties = {};
    std::span<const TFieldInfo> Fields = {};
    std::span<const TMethodInfo> Methods = {};
};

// Whether two identifiers are the same, ASCII letters compared without case, as the platform
// compares names of properties, methods, classes and enumeration elements.
bool SameIdent(std::string_view A, std::string_view B);

// Lookups walk from the class to its ancestors; the most derived declaration wins.
const TPropInfo* GetPropInfo(TClass Class, std::string_view Name);
std::vector<const TPropInfo*> GetPropList(TClass Class); // ancestors' properties first
const TFieldInfo* FindPublishedField(TClass Class, std::string_view Name);
std::vector<const TFieldInfo*> GetFieldList(TClass Class); // declaration order, ancestors first
const TMethodInfo* FindPublishedMethod(TClass Class, std::string_view Name);
// The name of the published method of Class whose code is Code, or empty.
std::string_view MethodName(TClass Class, void (*Code)());

// A property reached from an object by a dotted path ("Caption", "Font.Color"), as the form format
// and the inspector's sub-property rows name it: every segment but the last is an object-valued
// property whose object belongs to the instance (a font, a string list; a reference to a component
// is no such object) and holds one. FindPropPath walks Path from Root; a segment that cannot be
// walked stops it with Failure saying why, Segment naming that segment and Instance the object that
// lacks it (or whose property it is). Case-insensitive, as GetPropInfo; a getter's exception
// propagates.
struct TPropPath {
    enum class TFailure {
        None,
        EmptySegment,    // "Font..Color", ".Color", "Font."
        UnknownProperty, // Instance's class publishes no property Segment
        NoSubObject,     // Segment (Prop) is no object-valued property of its own object
        NilObject,       // Segment (Prop) holds no object
    };
    TObject* Instance = nullptr;
    const TPropInfo* Prop = nullptr;
    TFailure Failure = TFailure::None;
    std::string_view Segment;
};
TPropPath FindPropPath(TObject* Root, std::string_view Path);

// Typed access through a property's description. A value of the wrong kind raises EConvertError;
// setting a read-only property raises EPropertyError.
TValue GetPropValue(const TObject* Instance, const TPropInfo& Prop);
void SetPropValue(TObject* Instance, const TPropInfo& Prop, const TValue& Value);
UnicodeString GetStrProp(const TObject* Instance, const TPropInfo& Prop);
void SetStrProp(TObject* Instance, const TPropInfo& Prop, const UnicodeString& Value);
Int64 GetOrdProp(const TObject* Instance, const TPropInfo& Prop);
void SetOrdProp(TObject* Instance, const TPropInfo& Prop, Int64 Value);
// The element name of an enumeration ordinal, or the identifier of an integer constant; empty when
// there is none.
std::string_view GetEnumName(PTypeInfo Type, Int64 Ordinal);
// The ordinal of an element name or the value of an integer identifier (case-insensitive); false when
// the type has no such identifier.
bool IdentToOrdinal(PTypeInfo Type, std::string_view Ident, Int64& Value);

CR_DECLARE_EXCEPTION(EPropertyError, Exception);

namespace Cr::Detail {

template <class T> struct TMemberTraits;
template <class C, class R> struct TMemberTraits<R (C::*)() const> {
    using Class = C;
    using Value = std::remove_cvref_t<R>;
};
template <class C, class V> struct TMemberTraits<void (C::*)(V)> {
    using Class = C;
    using Value = std::remove_cvref_t<V>;
};
template <class C, class F> struct TMemberTraits<F * C::*> {
    using Class = C;
    using Value = F*;
};

template <class V> TValue ToValue(const V& Value) {
    if constexpr (std::is_same_v<V, bool>)
        return Int64(Value ? 1 : 0);
    else if constexpr (std::is_enum_v<V>)
        return Int64(static_cast<std::underlying_type_t<V>>(Value));
    else if constexpr (std::is_integral_v<V>)
        return Int64(Value);
    else if constexpr (requires { Value.Bits(); })
        return Int64(Value.Bits());
    else if constexpr (std::is_pointer_v<V>)
        return static_cast<TObject*>(Value);
    else if constexpr (requires {
                           Value.Code();
                           Value.Data();
                       })
        return TMethodValue{Value.Data(), reinterpret_cast<void (*)()>(Value.Code())};
    else
        return Value;
}

[[noreturn]] void RaiseWrongValueKind(const char* Expected);

template <class V> V FromValue(const TValue& Value) {
    if constexpr (std::is_same_v<V, bool> || std::is_enum_v<V> || std::is_integral_v<V>) {
        auto* I = std::get_if<Int64>(&Value);
        if (!I)
            RaiseWrongValueKind("an ordinal value");
        if constexpr (std::is_same_v<V, bool>)
            return *I != 0;
        else
            return static_cast<V>(*I);
    } else if constexpr (requires { V::FromBits(0); }) {
        auto* I = std::get_if<Int64>(&Value);
        if (!I)
            RaiseWrongValueKind("a set");
        return V::FromBits(static_cast<typename V::TBits>(*I));
    } else if constexpr (std::is_pointer_v<V>) {
        auto* P = std::get_if<TObject*>(&Value);
        if (!P)
            RaiseWrongValueKind("an object");
        using T = std::remove_pointer_t<V>;
        if (*P && !(*P)->InheritsFrom(T::StaticClass()))
            RaiseWrongValueKind("an object of the property's class");
        return static_cast<V>(*P);
    } else if constexpr (requires { typename V::TCode; }) {
        auto* M = std::get_if<TMethodValue>(&Value);
        if (!M)
            RaiseWrongValueKind("a method");
        return V(M->Data, reinterpret_cast<typename V::TCode>(M->Code));
    } else {
        auto* S = std::get_if<V>(&Value);
        if (!S)
            RaiseWrongValueKind("a value of the property's type");
        return *S;
    }
}

template <auto Getter> TValue GetThunk(const TObject* Instance) {
    using C = typename TMemberTraits<decltype(Getter)>::Class;
    return ToValue((static_cast<const C*>(Instance)->*Getter)());
}
template <auto Setter> void SetThunk(TObject* Instance, const TValue& Value) {
    using Traits = TMemberTraits<decltype(Setter)>;
    (static_cast<typename Traits::Class*>(Instance)->*Setter)(FromValue<typename Traits::Value>(Value));
}

template <class M> struct TMethodTraits;
template <class C, class... A> struct TMethodTraits<void (C::*)(A...)> {
    using Class = C;
    using Event = TEvent<A...>;
};

} // namespace Cr::Detail

// A published property from a getter and an optional setter:
//   Property<&TControl::Left, &TControl::SetLeft>("Left")
// The property's type is the getter's result type; pass TypeInfo to name another description (an
// integer alias such as TColor that has constants of its own).
template <auto Getter, auto Setter = nullptr>
constexpr TPropInfo Property(const char* Name, PTypeInfo (*Type)() = nullptr) {
    using V = typename Cr::Detail::TMemberTraits<decltype(Getter)>::Value;
    TPropInfo Info{Name, Type ? Type : &TypeInfoOf<V>::Get, &Cr::Detail::GetThunk<Getter>, nullptr};
    if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>)
        Info.Set = &Cr::Detail::SetThunk<Setter>;
    return Info;
}

// A property that the form writer leaves out because another one stores the same state (a form's
// outer size beside its client size, a font's size in points beside its height in pixels): the
// platform's files carry the other one. The inspector still shows it.
constexpr TPropInfo NotStored(TPropInfo Info) {
    Info.Stored = false;
    return Info;
}

// A published field that the form reader fills by name: Field<&TForm1::Button1>("Button1").
template <auto Member> constexpr TFieldInfo Field(const char* Name) {
    using Traits = Cr::Detail::TMemberTraits<decltype(Member)>;
    using C = typename Traits::Class;
    using T = std::remove_pointer_t<typename Traits::Value>;
    return TFieldInfo{
        Name,
        &T::StaticClass,
        [](TObject* Instance, TObject* Value) {
            static_cast<C*>(Instance)->*Member = static_cast<T*>(Value);
        },
        [](const TObject* Instance) -> TObject* { return static_cast<const C*>(Instance)->*Member; },
    };
}

// A published method that a form resource binds by name: Method<&TForm1::Button1Click>("Button1Click").
template <auto M> constexpr TMethodInfo Method(const char* Name) {
    using Traits = Cr::Detail::TMethodTraits<decltype(M)>;
    using Event = typename Traits::Event;
    return TMethodInfo{Name, &TypeInfoOf<Event>::Get,
                       reinterpret_cast<void (*)()>(&Event::template Thunk<M, typename Traits::Class>)};
}
