#include "TypInfo.h"

#include "Classes.h"
#include "Codecs.h"

#include <algorithm>

TClass EPropertyError::StaticClass() {
    return DefineClass<EPropertyError>("EPropertyError");
}

namespace {

const char* const BooleanNames[] = {"False", "True"};

template <class F> void ForEachTable(TClass Class, F&& Visit) {
    for (TClass C = Class; C; C = C->ClassParent())
        if (const TPublishedTable* Table = C->Published())
            if (Visit(*Table))
                return;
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
    const TPropInfo* Found = nullptr;
    ForEachTable(Class, [&](const TPublishedTable& T) {
        for (const TPropInfo& P : T.Properties)
            if (SameIdent(P.Name, Name)) {
                Found = &P;
                return true;
            }
        return false;
    });
    return Found;
}

std::vector<const TPropInfo*> GetPropList(TClass Class) {
    std::vector<TClass> Chain;
    for (TClass C = Class; C; C = C->ClassParent())
        Chain.push_back(C);
    std::vector<const TPropInfo*> List;
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
        if (const TPublishedTable* T = (*It)->Published())
            for (const TPropInfo& P : T->Properties) {
                // A redeclaration in a descendant replaces the ancestor's entry in place.
                auto Same = std::find_if(List.begin(), List.end(),
                                         [&](const TPropInfo* Q) { return SameIdent(Q->Name, P.Name); });
                if (Same != List.end())
                    *Same = &P;
                else
                    List.push_back(&P);
            }
    return List;
}

const TFieldInfo* FindPublishedField(TClass Class, std::string_view Name) {
    const TFieldInfo* Found = nullptr;
    ForEachTable(Class, [&](const TPublishedTable& T) {
        for (const TFieldInfo& F : T.Fields)
            if (SameIdent(F.Name, Name)) {
                Found = &F;
                return true;
            }
        return false;
    });
    return Found;
}

std::vector<const TFieldInfo*> GetFieldList(TClass Class) {
    std::vector<TClass> Chain;
    for (TClass C = Class; C; C = C->ClassParent())
        Chain.push_back(C);
    std::vector<const TFieldInfo*> List;
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
        if (const TPublishedTable* T = (*It)->Published())
            for (const TFieldInfo& F : T->Fields)
                List.push_back(&F);
    return List;
}

const TMethodInfo* FindPublishedMethod(TClass Class, std::string_view Name) {
    const TMethodInfo* Found = nullptr;
    ForEachTable(Class, [&](const TPublishedTable& T) {
        for (const TMethodInfo& M : T.Methods)
            if (SameIdent(M.Name, Name)) {
                Found = &M;
                return true;
            }
        return false;
    });
    return Found;
}

std::string_view MethodName(TClass Class, void (*Code)()) {
    std::string_view Found;
    ForEachTable(Class, [&](const TPublishedTable& T) {
        for (const TMethodInfo& M : T.Methods)
            if (M.Code == Code) {
                Found = M.Name;
                return true;
            }
        return false;
    });
    return Found;
}

void Cr::Detail::RaiseWrongValueKind(const char* Expected) {
    throw EConvertError(std::string("Invalid property value: expected ") + Expected);
}

TPropPath FindPropPath(TObject* Root, std::string_view Path) {
    TPropPath Result;
    Result.Instance = Root;
    std::string_view Rest = Path;
    while (true) {
        size_t Dot = Rest.find('.');
        Result.Segment = Rest.substr(0, Dot);
        Result.Prop = nullptr;
        if (Result.Segment.empty()) {
            Result.Failure = TPropPath::TFailure::EmptySegment;
            return Result;
        }
        Result.Prop = GetPropInfo(Result.Instance->ClassType(), Result.Segment);
        if (!Result.Prop) {
            Result.Failure = TPropPath::TFailure::UnknownProperty;
            return Result;
        }
        if (Dot == std::string_view::npos)
            return Result;
        PTypeInfo Type = Result.Prop->Type();
        if (Type->Kind != TTypeKind::tkClass || !Type->ClassRef ||
            Type->ClassRef->InheritsFrom(TComponent::StaticClass())) {
            Result.Failure = TPropPath::TFailure::NoSubObject;
            return Result;
        }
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
    if (!Prop.Set)
        throw EPropertyError("Property " + std::string(Prop.Name) + " is read-only");
    Prop.Set(Instance, Value);
}

UnicodeString GetStrProp(const TObject* Instance, const TPropInfo& Prop) {
    TValue V = Prop.Get(Instance);
    if (auto* S = std::get_if<UnicodeString>(&V))
        return *S;
    Cr::Detail::RaiseWrongValueKind("a string");
}

void SetStrProp(TObject* Instance, const TPropInfo& Prop, const UnicodeString& Value) {
    SetPropValue(Instance, Prop, TValue(Value));
}

Int64 GetOrdProp(const TObject* Instance, const TPropInfo& Prop) {
    TValue V = Prop.Get(Instance);
    if (auto* I = std::get_if<Int64>(&V))
        return *I;
    Cr::Detail::RaiseWrongValueKind("an ordinal value");
}

void SetOrdProp(TObject* Instance, const TPropInfo& Prop, Int64 Value) {
    SetPropValue(Instance, Prop, TValue(Value));
}

std::string_view GetEnumName(PTypeInfo Type, Int64 Ordinal) {
    if (Type->Kind == TTypeKind::tkEnumeration || Type->Kind == TTypeKind::tkSet) {
        if (Ordinal >= 0 && static_cast<size_t>(Ordinal) < Type->EnumNames.size())
            return Type->EnumNames[static_cast<size_t>(Ordinal)];
        return {};
    }
    for (const TIdentMapEntry& E : Type->IntegerIdents)
        if (E.Value == Ordinal)
            return E.Name;
    return {};
}

bool IdentToOrdinal(PTypeInfo Type, std::string_view Ident, Int64& Value) {
    if (Type->Kind == TTypeKind::tkEnumeration || Type->Kind == TTypeKind::tkSet) {
        for (size_t I = 0; I < Type->EnumNames.size(); ++I)
            if (SameIdent(Type->EnumNames[I], Ident)) {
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
    return false;
}
