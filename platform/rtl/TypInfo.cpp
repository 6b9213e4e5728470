/*
 * Finds published properties, fields and methods, resolves dotted property paths, and reads,
 * writes and names property values. Lookups climb from a class to its ancestors, while lists run
 * from the root class down; both skip classes without a table and return pointers into the tables,
 * not copies. FindPropPath turns a path into an instance and a property, the pair that the typed
 * accessors take and pass to the property's own Get and Set.
 */
#include "TypInfo.h"

#include "Classes.h"
#include "Codecs.h"

#include <algorithm>

TClass EPropertyError::StaticClass() {
    // The class has no constructor without arguments, so its factory is null and it cannot be
    // created by class reference. It can be copied, so it does get a raiser.
    return DefineClass<EPropertyError>("EPropertyError");
}

namespace {

// Indexed by ordinal, matching ToValue, which turns false into 0 and true into 1.
const char* const BooleanNames[] = {"False", "True"};

// Every lookup of a published table walks one kind of entry (Properties, Fields or Methods) of the
// class and its ancestors. FindEntry gives the most derived entry that Match accepts.
template <class TEntry, class TMatch>
const TEntry* FindEntry(TClass Class, std::span<const TEntry> TPublishedTable::*Kind, TMatch&& Match) {
    // Kind is a member pointer that picks the span to search, so one walk serves all three kinds.
    // A null Class finds nothing, and within one table the first match wins.
    for (TClass C = Class; C; C = C->ClassParent())
        if (const TPublishedTable* Table = C->Published())
            for (const TEntry& E : Table->*Kind)
                if (Match(E))
                    return &E;
    return nullptr;
}

template <class TEntry>
const TEntry* FindNamedEntry(TClass Class, std::span<const TEntry> TPublishedTable::*Kind,
                             std::string_view Name) {
    return FindEntry(Class, Kind, [&](const TEntry& E) { return SameIdent(E.Name, Name); });
}

// The entries of one kind, ancestors' first, each table in declaration order. With Redeclared, an
// entry of a descendant that has an ancestor's name replaces that entry in place.
template <class TEntry>
std::vector<const TEntry*> ListEntries(TClass Class, std::span<const TEntry> TPublishedTable::*Kind,
                                       bool Redeclared) {
    std::vector<TClass> Chain;
    // Collected from the class up to the root, then read backwards below to put ancestors first.
    for (TClass C = Class; C; C = C->ClassParent())
        Chain.push_back(C);
    std::vector<const TEntry*> List;
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
        if (const TPublishedTable* Table = (*It)->Published())
            for (const TEntry& E : Table->*Kind) {
                // The end iterator means that there is nothing to replace. It stays so when
                // Redeclared is false, and entries of the same name are then all listed.
                auto Same = List.end();
                if (Redeclared)
                    Same = std::find_if(List.begin(), List.end(),
                                        [&](const TEntry* Q) { return SameIdent(Q->Name, E.Name); });
                // If an ancestor publishes Left and Top and a descendant publishes Left again, the
                // list is the descendant's Left, then Top.
                if (Same != List.end())
                    *Same = &E;
                else
                    List.push_back(&E);
            }
    return List;
}

} // namespace

bool SameIdent(std::string_view A, std::string_view B) {
    return Cr::Codec::AsciiSameText(A, B);
}

PTypeInfo TypeInfoOf<Integer>::Get() {
    static const TTypeInfo Info{TTypeKind::tkInteger, "Integer"};
    return &Info;
}
PTypeInfo TypeInfoOf<Boolean>::Get() {
    static const TTypeInfo Info{TTypeKind::tkEnumeration, "Boolean", BooleanNames};
    return &Info;
}
PTypeInfo TypeInfoOf<UnicodeString>::Get() {
    static const TTypeInfo Info{TTypeKind::tkUString, "string"};
    return &Info;
}
PTypeInfo TypeInfoOf<TNotifyEvent>::Get() {
    static const TTypeInfo Info{TTypeKind::tkMethod, "TNotifyEvent"};
    return &Info;
}
PTypeInfo TypeInfoOf<std::vector<UnicodeString>>::Get() {
    static const TTypeInfo Info{TTypeKind::tkStrings, "TStrings"};
    return &Info;
}
PTypeInfo TypeInfoOf<std::vector<Byte>>::Get() {
    static const TTypeInfo Info{TTypeKind::tkBinary, "TBytes"};
    return &Info;
}

const TPropInfo* GetPropInfo(TClass Class, std::string_view Name) {
    return FindNamedEntry(Class, &TPublishedTable::Properties, Name);
}

std::vector<const TPropInfo*> GetPropList(TClass Class) {
    // Replacing redeclared entries keeps the list in step with GetPropInfo, which also gives the
    // most derived one.
    return ListEntries(Class, &TPublishedTable::Properties, true);
}

const TFieldInfo* FindPublishedField(TClass Class, std::string_view Name) {
    return FindNamedEntry(Class, &TPublishedTable::Fields, Name);
}

std::vector<const TFieldInfo*> GetFieldList(TClass Class) {
    // Fields of the same name in two classes can be separate members, each with its own setter, so
    // both are kept.
    return ListEntries(Class, &TPublishedTable::Fields, false);
}

const TMethodInfo* FindPublishedMethod(TClass Class, std::string_view Name) {
    return FindNamedEntry(Class, &TPublishedTable::Methods, Name);
}

std::string_view MethodName(TClass Class, void (*Code)()) {
    // Code has to be the very thunk that Method erased. Thunks are instantiated on the member and
    // on a class, so TEvent::Bind yields the same one when its object's static type is the class
    // in the member pointer.
    const TMethodInfo* Found =
        FindEntry(Class, &TPublishedTable::Methods, [&](const TMethodInfo& M) { return M.Code == Code; });
    return Found ? std::string_view(Found->Name) : std::string_view();
}

void Cr::Detail::RaiseWrongValueKind(const char* Expected) {
    throw EConvertError(std::string("Invalid property value: expected ") + Expected);
}

TPropPath FindPropPath(TObject* Root, std::string_view Path) {
    TPropPath Result;
    // Root must not be null, as its ClassType is called below. Segment will be a view into Path,
    // so the caller's text must outlive the result.
    Result.Instance = Root;
    std::string_view Rest = Path;
    while (true) {
        // For "Font.Color" the first pass takes Font and leaves Color in Rest; the second finds no
        // dot, takes all of Rest and returns with the font as Instance.
        size_t Dot = Rest.find('.');
        Result.Segment = Rest.substr(0, Dot);
        // Cleared so that a failure on this segment does not report the previous segment's
        // property.
        Result.Prop = nullptr;
        // Also reached by an empty path, and by "Font." on its second pass, when Rest is empty.
        if (Result.Segment.empty()) {
            Result.Failure = TPropPath::TFailure::EmptySegment;
            return Result;
        }
        Result.Prop = GetPropInfo(Result.Instance->ClassType(), Result.Segment);
        if (!Result.Prop) {
            Result.Failure = TPropPath::TFailure::UnknownProperty;
            return Result;
        }
        // The last segment may be of any kind, even a component reference, and its getter is not
        // called.
        if (Dot == std::string_view::npos)
            return Result;
        PTypeInfo Type = Result.Prop->Type();
        // The declared type decides here, before the getter runs. ClassRef is tested first because
        // a description may leave it null.
        if (Type->Kind != TTypeKind::tkClass || !Type->ClassRef ||
            Type->ClassRef->InheritsFrom(TComponent::StaticClass())) {
            Result.Failure = TPropPath::TFailure::NoSubObject;
            return Result;
        }
        // The path keeps only the object pointer from this value; it does not own the object.
        TValue Value = GetPropValue(Result.Instance, *Result.Prop);
        auto* Object = std::get_if<TObject*>(&Value);
        if (!Object || !*Object) {
            Result.Failure = TPropPath::TFailure::NilObject;
            return Result;
        }
        Result.Instance = *Object;
        Rest.remove_prefix(Dot + 1);
    }
}

TValue GetPropValue(const TObject* Instance, const TPropInfo& Prop) {
    return Prop.Get(Instance);
}

void SetPropValue(TObject* Instance, const TPropInfo& Prop, const TValue& Value) {
    // Property leaves Set null when it is given no setter. Instance must be of the class that
    // publishes Prop, because the thunks cast to it without a check.
    if (!Prop.Set)
        throw EPropertyError("Property " + std::string(Prop.Name) + " is read-only");
    Prop.Set(Instance, Value);
}

UnicodeString GetStrProp(const TObject* Instance, const TPropInfo& Prop) {
    TValue V = Prop.Get(Instance);
    if (auto* S = std::get_if<UnicodeString>(&V))
        return *S;
    // Does not return, so no value is needed after it.
    Cr::Detail::RaiseWrongValueKind("a string");
}

void SetStrProp(TObject* Instance, const TPropInfo& Prop, const UnicodeString& Value) {
    SetPropValue(Instance, Prop, TValue(Value));
}

Int64 GetOrdProp(const TObject* Instance, const TPropInfo& Prop) {
    TValue V = Prop.Get(Instance);
    // Booleans, enumerations, integers and sets all arrive as Int64; a set that holds element 63
    // reads as a negative number.
    if (auto* I = std::get_if<Int64>(&V))
        return *I;
    Cr::Detail::RaiseWrongValueKind("an ordinal value");
}

void SetOrdProp(TObject* Instance, const TPropInfo& Prop, Int64 Value) {
    // The setter's conversion narrows without a range check: 300 given to a Byte property arrives
    // as 44.
    SetPropValue(Instance, Prop, TValue(Value));
}

std::string_view GetEnumName(PTypeInfo Type, Int64 Ordinal) {
    if (Type->Kind == TTypeKind::tkEnumeration || Type->Kind == TTypeKind::tkSet) {
        // For a set, Ordinal is an element's number and not the bit value: bits 5 hold elements 0
        // and 2, to be asked for one at a time.
        if (Ordinal >= 0 && static_cast<size_t>(Ordinal) < Type->EnumNames.size())
            return Type->EnumNames[static_cast<size_t>(Ordinal)];
        return {};
    }
    // Entries are signed 32-bit values, so 0xFF00000F is held as -16777201 and an Ordinal of
    // 4278190095 does not match it. Where several names share a value, the first is given.
    for (const TIdentMapEntry& E : Type->IntegerIdents)
        if (E.Value == Ordinal)
            return E.Name;
    return {};
}

bool IdentToOrdinal(PTypeInfo Type, std::string_view Ident, Int64& Value) {
    if (Type->Kind == TTypeKind::tkEnumeration || Type->Kind == TTypeKind::tkSet) {
        for (size_t I = 0; I < Type->EnumNames.size(); ++I)
            if (SameIdent(Type->EnumNames[I], Ident)) {
                // For a set this too is the element's number, which the caller must shift into a
                // bit.
                Value = static_cast<Int64>(I);
                return true;
            }
        return false;
    }
    for (const TIdentMapEntry& E : Type->IntegerIdents)
        if (SameIdent(E.Name, Ident)) {
            Value = E.Value;
            return true;
        }
    // Value is left untouched when no name matches, here and in the branch above.
    return false;
}
