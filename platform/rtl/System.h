// The run-time library's base unit: the fundamental types, TObject and its class references, method
// pointers and flag sets. Every other unit of the platform and of the packages builds on this one.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

using Integer = std::int32_t;
using SmallInt = std::int16_t;
using Cardinal = std::uint32_t;
using Byte = std::uint8_t;
using Word = std::uint16_t;
using Int64 = std::int64_t;
using Boolean = bool;

// Text. UI strings are UTF-16; 8-bit strings hold bytes in some code page (the ANSI code page where
// the name says so). UnicodeString and WideString are one type here: both are UTF-16 on the platform.
using UnicodeString = std::u16string;
using WideString = std::u16string;
using AnsiString = std::string;
using RawByteString = std::string;

class TObject;
class TMetaClass;
struct TPublishedTable;

// A class reference ("class of TObject"). Null stands for nil.
using TClass = const TMetaClass*;

template <class... T> struct TTypeList {};

// Run-time type information: the description of a type that a published property, field or method
// has. The tables that use them and the access through them are in TypInfo.h.
enum class TTypeKind {
    tkInteger,     // 32-bit integer; may name constants (clBtnFace) through IntegerIdents
    tkEnumeration, // enumerations and Boolean; value is the ordinal
    tkSet,         // set of an enumeration; value is the bit set
    tkUString,     // UTF-16 string
    tkClass,       // an object-valued sub-property (Font, Items, Picture) or a component reference
    tkMethod,      // an event: a method pointer
    tkStrings,     // a list of strings (Items.Strings)
    tkBinary,      // binary data (Picture.Data)
};

struct TIdentMapEntry {
    Integer Value;
    const char* Name;
};

struct TTypeInfo {
    TTypeKind Kind;
    const char* Name;
    // tkEnumeration: the element names by ordinal; tkSet: the element type's names.
    std::span<const char* const> EnumNames = {};
    // tkInteger: identifiers that stand for values of this type (clBtnFace = 0xFF00000F).
    std::span<const TIdentMapEntry> IntegerIdents = {};
    // tkClass: the class reference of the property's type.
    TClass ClassRef = nullptr;
};

using PTypeInfo = const TTypeInfo*;

// TypeInfoOf<T>::Get() is the description of type T (TypInfo.h says who defines which).
template <class T, class Enable = void> struct TypeInfoOf;

// The boilerplate every class with a class reference carries. Put it first in the class body; define
// StaticClass in the class's .cpp with DefineClass (below).
#define CR_DECLARE_CLASS(Self, Parent)                                                                       \
public:                                                                                                      \
    using inherited = Parent;                                                                                \
    static TClass StaticClass();                                                                             \
    TClass ClassType() const override {                                                                      \
        return StaticClass();                                                                                \
    }                                                                                                        \
                                                                                                             \
private:

class TObject {
public:
    // The constructor arguments that a class reference of this hierarchy passes. A root class of a
    // hierarchy that is created by class reference (TComponent, the editors) redefines this.
    using TFactoryArgs = TTypeList<>;

    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;

    static TClass StaticClass();
    virtual TClass ClassType() const { return StaticClass(); }
    std::string_view ClassName() const;
    bool InheritsFrom(TClass Class) const;

    // Called once the constructor has finished, by Create<T> and by class references; a form reads
    // its resource and fires OnCreate here, where the object is complete and virtual calls dispatch
    // to the most derived class, as on the platform.
    virtual void AfterConstruction() {}
    // Called before the destructor when the object is freed (Free, TOwned, an owner freeing what it
    // owns).
    virtual void BeforeDestruction() {}

    // Frees the object as the platform's Free does: BeforeDestruction (a form fires OnDestroy there),
    // then the destructor. Every platform object is freed this way, directly or through TOwned.
    void Free();
};

// Frees through TObject::Free; a null pointer is left alone, as Free of nil is on the platform.
struct TFree {
    void operator()(TObject* Object) const {
        if (Object)
            Object->Free();
    }
};

// An object that its creator frees (Free on every path out).
template <class T> using TOwned = std::unique_ptr<T, TFree>;

// The metaclass behind a class reference: the class's name, its parent, how to create an instance,
// and the published tables that the form reader and the property inspector use.
class TMetaClass {
public:
    using TErasedFactory = void (*)();
    using TRaiser = void (*)(const TObject&);

    // FactoryArgs names the argument list the factory was built for (see Cr::Detail::ArgumentsName).
    // Raiser throws a copy of an object of the class (exception classes only).
    TMetaClass(const char* Name, TClass Parent, TErasedFactory Factory, const char* FactoryArgs,
               const TPublishedTable* Published, TRaiser Raiser = nullptr)
        : FName(Name), FParent(Parent), FFactory(Factory), FFactoryArgs(FactoryArgs), FPublished(Published),
          FRaiser(Raiser), FClassInfo{TTypeKind::tkClass, Name, {}, {}, this} {}
    TMetaClass(const TMetaClass&) = delete;
    TMetaClass& operator=(const TMetaClass&) = delete;

    std::string_view ClassName() const { return FName; }
    TClass ClassParent() const { return FParent; }
    bool InheritsFrom(TClass Other) const;
    // False for abstract classes and classes with no constructor of their hierarchy's signature.
    bool CanCreate() const { return FFactory != nullptr; }
    // This class's own published tables, or null; walk ClassParent() for the inherited ones.
    const TPublishedTable* Published() const { return FPublished; }
    // The description of the class type (tkClass, named as the class), which TypeInfoOf<T*> gives:
    // one per class in the process, like the metaclass that holds it.
    PTypeInfo ClassInfo() const { return &FClassInfo; }

    // Creates an instance through the class reference, as "TComponentClass(Ref).Create(Owner)" would:
    // the most derived constructor runs, then AfterConstruction; the caller owns the result. Base
    // names the hierarchy whose constructor signature is used; the class must inherit from it and its
    // factory must take that signature (a class of a hierarchy with a constructor of its own cannot
    // be created through an ancestor's). Raises EInvalidCast when either does not hold and
    // EAbstractError when the class cannot be created.
    template <class Base, class... A> TOwned<Base> Create(A... Args) const;

    // Whether RaiseCopy can throw an object of this class: it is an exception class (a descendant of
    // std::exception) that can be copied.
    bool CanRaiseCopy() const { return FRaiser != nullptr; }
    // Throws a copy of Object, which is of exactly this class, made by the code of the module that
    // defines the class (where the class's StaticClass is): an exception raised by one module's code
    // can so outlive that module, whose copy of the class's virtual table and destructor go with it.
    [[noreturn]] void RaiseCopy(const TObject& Object) const {
        FRaiser(Object);
        std::terminate(); // a raiser always throws
    }

private:
    bool TakesArguments(const char* FactoryArgs) const;
    [[noreturn]] void RaiseCannotCreate(TClass Base, const char* FactoryArgs) const;

    const char* FName;
    TClass FParent;
    TErasedFactory FFactory;
    const char* FFactoryArgs;
    const TPublishedTable* FPublished;
    TRaiser FRaiser;
    TTypeInfo FClassInfo;
};

namespace Cr::Detail {

// The name of an argument list, the same in every module. A type descriptor is one per module where
// a template is instantiated, so factories are matched by this name, never by a descriptor's address.
template <class List> const char* ArgumentsName() {
    return typeid(List).name();
}

// Tells the root class of Self's hierarchy that an object of exactly the class Self has been
// constructed, for what it learns from the class itself: a root class that wants to know declares
// a public static member template ConstructedAs<Self>(Self*). TComponent uses it to tell the
// components that keep its Notification apart from those that override it.
template <class Self> void ConstructedAs(Self* Object) {
    if constexpr (requires { Self::template ConstructedAs<Self>(Object); })
        Self::template ConstructedAs<Self>(Object);
}

template <class Self, class... A> TObject* Construct(A... Args) {
    Self* Object = new Self(Args...);
    ConstructedAs(Object);
    return static_cast<TObject*>(Object);
}

template <class Self, class List> struct TFactoryOf;
template <class Self, class... A> struct TFactoryOf<Self, TTypeList<A...>> {
    static TMetaClass::TErasedFactory Get() {
        if constexpr (std::is_abstract_v<Self> || !std::is_constructible_v<Self, A...>)
            return nullptr;
        else
            return reinterpret_cast<TMetaClass::TErasedFactory>(&Construct<Self, A...>);
    }
};

template <class Self> void RaiseAs(const TObject& Object) {
    throw static_cast<const Self&>(Object);
}

template <class Self> TMetaClass::TRaiser RaiserOf() {
    if constexpr (std::is_base_of_v<std::exception, Self> && std::is_copy_constructible_v<Self> &&
                  !std::is_abstract_v<Self>)
        return &RaiseAs<Self>;
    else
        return nullptr;
}

// Runs AfterConstruction; an exception there frees the object again and propagates.
template <class T> T* Constructed(T* Object) {
    try {
        Object->AfterConstruction();
    } catch (...) {
        delete Object;
        throw;
    }
    return Object;
}

} // namespace Cr::Detail

// Defines the metaclass of Self once; call it from Self::StaticClass(). The parent is the class that
// CR_DECLARE_CLASS named as inherited.
template <class Self> TClass DefineClass(const char* Name, const TPublishedTable* Published = nullptr) {
    using TArgs = typename Self::TFactoryArgs;
    static const TMetaClass Meta(Name, Self::inherited::StaticClass(),
                                 Cr::Detail::TFactoryOf<Self, TArgs>::Get(),
                                 Cr::Detail::ArgumentsName<TArgs>(), Published, Cr::Detail::RaiserOf<Self>());
    return &Meta;
}

// Creates an object as the platform's constructor call does: the constructor, then AfterConstruction.
// The caller owns the result; release() it where an owner component is to free it instead.
template <class T, class... A> TOwned<T> Create(A&&... Args) {
    T* Object = new T(std::forward<A>(Args)...);
    Cr::Detail::ConstructedAs(Object);
    return TOwned<T>(Cr::Detail::Constructed(Object));
}

template <class Base, class... A> TOwned<Base> TMetaClass::Create(A... Args) const {
    static_assert(std::is_same_v<typename Base::TFactoryArgs, TTypeList<A...>>,
                  "the arguments must match the hierarchy's constructor");
    const char* Arguments = Cr::Detail::ArgumentsName<TTypeList<A...>>();
    if (!InheritsFrom(Base::StaticClass()) || !TakesArguments(Arguments) || !FFactory)
        RaiseCannotCreate(Base::StaticClass(), Arguments);
    auto Factory = reinterpret_cast<TObject* (*)(A...)>(FFactory);
    return TOwned<Base>(static_cast<Base*>(Cr::Detail::Constructed(Factory(Args...))));
}

// A method pointer ("procedure(...) of object"): the code of a method plus the object it is bound
// to. A null code pointer stands for an unassigned event; calling it does nothing.
template <class... Args> class TEvent {
public:
    using TCode = void (*)(TObject* Self, Args...);

    TEvent() = default;
    TEvent(TObject* Data, TCode Code) : FData(Data), FCode(Code) {}

    // Binds member function M of Object's class: TEvent<TObject*>::Bind<&TForm1::Button1Click>(this).
    template <auto M, class C> static TEvent Bind(C* Object) {
        return TEvent(static_cast<TObject*>(Object), &Thunk<M, C>);
    }

    explicit operator bool() const { return FCode != nullptr; }
    void operator()(Args... A) const {
        if (FCode)
            FCode(FData, A...);
    }
    TObject* Data() const { return FData; }
    TCode Code() const { return FCode; }
    friend bool operator==(const TEvent& L, const TEvent& R) = default;

    template <auto M, class C> static void Thunk(TObject* Self, Args... A) {
        (static_cast<C*>(Self)->*M)(A...);
    }

private:
    TObject* FData = nullptr;
    TCode FCode = nullptr;
};

using TNotifyEvent = TEvent<TObject* /*Sender*/>;

// A set of a small enumeration ("set of TFoo"): bit n stands for the element of ordinal n, so the
// set's value is the platform's.
template <class E> class TFlagSet {
public:
    using TBits = std::uint64_t;

    constexpr TFlagSet() = default;
    constexpr TFlagSet(std::initializer_list<E> Items) {
        for (E Item : Items)
            FBits |= Bit(Item);
    }
    static constexpr TFlagSet FromBits(TBits Bits) {
        TFlagSet S;
        S.FBits = Bits;
        return S;
    }

    constexpr TBits Bits() const { return FBits; }
    constexpr bool Contains(E Item) const { return (FBits & Bit(Item)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TFlagSet& Include(E Item) {
        FBits |= Bit(Item);
        return *this;
    }
    constexpr TFlagSet& Exclude(E Item) {
        FBits &= ~Bit(Item);
        return *this;
    }
    constexpr friend TFlagSet operator+(TFlagSet L, TFlagSet R) { return FromBits(L.FBits | R.FBits); }
    constexpr friend TFlagSet operator-(TFlagSet L, TFlagSet R) { return FromBits(L.FBits & ~R.FBits); }
    constexpr friend TFlagSet operator*(TFlagSet L, TFlagSet R) { return FromBits(L.FBits & R.FBits); }
    constexpr friend bool operator==(TFlagSet L, TFlagSet R) = default;

private:
    static constexpr TBits Bit(E Item) { return TBits(1) << static_cast<unsigned>(Item); }
    TBits FBits = 0;
};

// UTF-8 <-> UTF-16 for the host's terminal and for literals; invalid sequences become U+FFFD.
UnicodeString Utf8ToUnicode(std::string_view Utf8);
std::string UnicodeToUtf8(std::u16string_view Text);

// Errors. On the platform the SysUtils unit declares them; they are declared here, with the
// base, so that a unit can declare, raise and catch errors without depending on SysUtils' routines.
//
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
    mutable std::string FWhat; // what()'s text, made on first use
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
