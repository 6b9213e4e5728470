#include "DesignEditors.h"

#include "DesignRegistry.h"
#include "SysUtils.h"

#include <algorithm>

TClass EDesignError::StaticClass() {
    return DefineClass<EDesignError>("EDesignError");
}

namespace {

// Strips spaces and tabs only, at both ends; blank text gives an empty string. For " ab " First is
// 1 and Last is 2, so two characters are kept.
UnicodeString Trimmed(std::u16string_view S) {
    size_t First = S.find_first_not_of(u" \t");
    if (First == std::u16string_view::npos)
        return {};
    // Cannot fail here: First has already found a character that is neither space nor tab.
    size_t Last = S.find_last_not_of(u" \t");
    return UnicodeString(S.substr(First, Last - First + 1));
}

UnicodeString TypeName(PTypeInfo Type) {
    return Utf8ToUnicode(Type->Name);
}

} // namespace

// TComponentEditor

TClass TComponentEditor::StaticClass() {
    return DefineClass<TComponentEditor>("TComponentEditor");
}

// The component is required, but the designer may be null.
TComponentEditor::TComponentEditor(TComponent* AComponent, IDesigner* ADesigner)
    : FComponent(AComponent), FDesigner(ADesigner) {
    if (!AComponent)
        throw EDesignError("A component editor needs a component");
}

// The first verb doubles as the default action. An editor with no verbs does nothing, so
// ExecuteVerb is not called with an index that GetVerbCount does not cover.
void TComponentEditor::Edit() {
    if (GetVerbCount() > 0)
        ExecuteVerb(0);
}

void TComponentEditor::ExecuteVerb(Integer /*Index*/) {}

UnicodeString TComponentEditor::GetVerb(Integer /*Index*/) {
    return {};
}

Integer TComponentEditor::GetVerbCount() {
    return 0;
}

void TComponentEditor::Copy() {}

void TComponentEditor::PrepareItem(Integer /*Index*/, IMenuItem* /*AItem*/) {}

void TComponentEditor::EditProperty(TPropertyEditor* /*Prop*/, bool& /*Continue*/) {}

// TDefaultEditor

TClass TDefaultEditor::StaticClass() {
    return DefineClass<TDefaultEditor>("TDefaultEditor");
}

// Offers the component's properties one by one to EditProperty, which records its choice in FBest
// and FBestRank, and then runs the Edit of the chosen editor. Nothing happens when the component
// has no event property.
void TDefaultEditor::Edit() {
    // The editors live only for this call; the guard forgets the one remembered on every path out, so
    // that no pointer to a freed editor outlasts it.
    struct TForget {
        TDefaultEditor* Self;
        ~TForget() {
            Self->FBest = nullptr;
            Self->FBestRank = -1;
        }
    } Forget{this};
    // The rank starts at -1, below the lowest rank EditProperty gives, so that even an event of
    // rank 0 is taken when nothing better turns up.
    FBest = nullptr;
    FBestRank = -1;

    // Owns the editors until the end of the call. FBest points at one of them, so they must all be
    // kept until FBest->Edit() has returned, not just the current one.
    std::vector<TOwned<TPropertyEditor>> Editors;
    bool Continue = true;
    for (const TPropInfo* Prop : GetPropList(Component()->ClassType())) {
        Editors.push_back(GetPropertyEditor(Component(), Prop, Designer()));
        EditProperty(Editors.back().get(), Continue);
        // Stopping early saves building editors for the remaining properties once the choice is
        // final.
        if (!Continue)
            break;
    }
    // Runs after the loop because a later property may still outrank an earlier one.
    if (FBest)
        FBest->Edit();
}

// Ranks the event properties and remembers the best so far; other kinds of property are passed
// over. With OnClick, OnChange and OnExit in that order, the ranks are 1, 2 and 0, so OnChange is
// chosen. If none of the three preferred names occurs, the first event wins with rank 0.
void TDefaultEditor::EditProperty(TPropertyEditor* Prop, bool& Continue) {
    if (!Prop || Prop->GetPropType()->Kind != TTypeKind::tkMethod)
        return;
    std::string_view Name = Prop->GetPropInfo()->Name;
    int Rank = SameIdent(Name, "OnCreate")   ? 3
               : SameIdent(Name, "OnChange") ? 2
               : SameIdent(Name, "OnClick")  ? 1
                                             : 0;
    // Strictly greater, so that among events of equal rank the one listed first stays.
    if (Rank > FBestRank) {
        FBest = Prop;
        FBestRank = Rank;
    }
    // No rank is higher than 3, so the search can end here.
    if (Rank == 3)
        Continue = false;
}

// TPropertyEditor

TClass TPropertyEditor::StaticClass() {
    return DefineClass<TPropertyEditor>("TPropertyEditor");
}

void TPropertyEditor::Initialize() {}

// Fills one slot of the list sized by the constructor. Both pointers must be set, because Entry
// takes a null instance as the sign of a slot not yet filled.
void TPropertyEditor::SetPropEntry(Integer Index, TPersistent* AInstance, const TPropInfo* APropInfo) {
    if (Index < 0 || Index >= PropCount())
        throw EDesignError("Property editor entry " + std::to_string(Index) + " is out of range (0.." +
                           std::to_string(PropCount() - 1) + ")");
    if (!AInstance || !APropInfo)
        throw EDesignError("A property editor entry needs an instance and a property");
    FEntries[static_cast<size_t>(Index)] = TEntry{AInstance, APropInfo};
}

// Creates the slots empty; each must be given its pair through SetPropEntry before a value is read
// or written.
TPropertyEditor::TPropertyEditor(IDesigner* ADesigner, Integer APropCount) : FDesigner(ADesigner) {
    // Checked before the resize, since a negative count cast to size_t would become a huge one. It
    // also guarantees that entry 0, from which the name and type are taken, exists.
    if (APropCount < 1)
        throw EDesignError("A property editor needs at least one instance, not " +
                           std::to_string(APropCount));
    FEntries.resize(static_cast<size_t>(APropCount));
}

// Judges by the value alone, not by a default declared for the property: no value, zero, a null
// object, a method without code and an empty string or other empty container count as default.
bool TPropertyEditor::GetIsDefault() {
    TValue V = GetErasedValue();
    return std::visit(
        [](const auto& X) {
            using T = std::decay_t<decltype(X)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<T, Int64>)
                return X == 0;
            else if constexpr (std::is_same_v<T, TObject*>)
                return X == nullptr;
            else if constexpr (std::is_same_v<T, TMethodValue>)
                return X.Code == nullptr;
            else
                return X.empty();
        },
        V);
}

void TPropertyEditor::Activate() {}

// Compares each further instance with entry 0, so a single instance is always equal to itself.
// Descendants replace this with a comparison on their own typed getter.
bool TPropertyEditor::AllEqual() {
    TValue First = GetErasedValue(0);
    for (Integer I = 1; I < PropCount(); ++I)
        if (GetErasedValue(I) != First)
            return false;
    return true;
}

bool TPropertyEditor::AutoFill() {
    return true;
}

void TPropertyEditor::Edit() {}

// Read-only matches SetValue below, which raises; a descendant that accepts text replaces both.
TPropertyAttributes TPropertyEditor::GetAttributes() {
    return {TPropertyAttribute::paReadOnly};
}

Integer TPropertyEditor::GetEditLimit() {
    return 255;
}

UnicodeString TPropertyEditor::GetName() {
    return Utf8ToUnicode(GetPropInfo()->Name);
}

void TPropertyEditor::GetProperties(const TGetPropProc& /*Proc*/) {}

const TPropInfo* TPropertyEditor::GetPropInfo() {
    return Entry(0).Prop;
}

// Shows the type in place of a value, such as "(TFont)" for a property of type TFont.
UnicodeString TPropertyEditor::GetValue() {
    return u"(" + TypeName(GetPropType()) + u")";
}

// Goes through GetValue, so both forms give the same text; SetValueW pairs with SetValue in the
// same way.
UnicodeString TPropertyEditor::GetValueW() {
    return GetValue();
}

void TPropertyEditor::GetValues(const TGetStrProc& /*Proc*/) {}

void TPropertyEditor::SetValue(const UnicodeString& /*Value*/) {
    throw EPropertyError(u"Property " + GetName() + u" cannot be set from text");
}

void TPropertyEditor::SetValueW(const WideString& Value) {
    SetValue(Value);
}

TPersistent* TPropertyEditor::GetComponent(Integer Index) const {
    return Entry(Index).Instance;
}

// Taken from entry 0 and used for every entry, so the instances edited together are expected to
// share one property type.
PTypeInfo TPropertyEditor::GetPropType() const {
    return Entry(0).Prop->Type();
}

// The checked way to a slot, used by the getters and by ForEachEntry: it raises for an index
// outside the list and for a slot SetPropEntry has not filled, so callers may use the instance and
// property without testing them.
const TPropertyEditor::TEntry& TPropertyEditor::Entry(Integer Index) const {
    if (Index < 0 || Index >= PropCount())
        throw EDesignError("Property editor entry " + std::to_string(Index) + " is out of range (0.." +
                           std::to_string(PropCount() - 1) + ")");
    const TEntry& E = FEntries[static_cast<size_t>(Index)];
    if (!E.Instance)
        throw EDesignError("Property editor entry " + std::to_string(Index) + " is not set");
    return E;
}

// Visits the entries in index order. An exception from Visit ends the walk, and the entries after
// it are not visited.
template <class F> void TPropertyEditor::ForEachEntry(F&& Visit) {
    for (Integer I = 0; I < PropCount(); ++I) {
        const TEntry& E = Entry(I);
        Visit(E.Instance, *E.Prop);
    }
}

TValue TPropertyEditor::GetErasedValue(Integer Index) const {
    const TEntry& E = Entry(Index);
    return GetPropValue(E.Instance, *E.Prop);
}

UnicodeString TPropertyEditor::GetStrValue(Integer Index) const {
    const TEntry& E = Entry(Index);
    return GetStrProp(E.Instance, *E.Prop);
}

// Writes the same value to each instance, then reports the change once for the whole group. The
// other typed setters follow the same pattern.
void TPropertyEditor::SetStrValue(const UnicodeString& Value) {
    ForEachEntry([&](TPersistent* Instance, const TPropInfo& Prop) { SetStrProp(Instance, Prop, Value); });
    Modified();
}

Int64 TPropertyEditor::GetOrdValue(Integer Index) const {
    const TEntry& E = Entry(Index);
    return GetOrdProp(E.Instance, *E.Prop);
}

void TPropertyEditor::SetOrdValue(Int64 Value) {
    ForEachEntry([&](TPersistent* Instance, const TPropInfo& Prop) { SetOrdProp(Instance, Prop, Value); });
    Modified();
}

// A null object is a valid result and means the property is unassigned; only a value of another
// kind raises.
TObject* TPropertyEditor::GetObjValue(Integer Index) const {
    TValue V = GetErasedValue(Index);
    if (auto* Object = std::get_if<TObject*>(&V))
        return *Object;
    throw EConvertError("Invalid property value: expected an object");
}

void TPropertyEditor::SetObjValue(TObject* Value) {
    ForEachEntry(
        [&](TPersistent* Instance, const TPropInfo& Prop) { SetPropValue(Instance, Prop, TValue(Value)); });
    Modified();
}

// An unbound event is returned as a method whose Code is null, which callers test; only a value of
// another kind raises.
TMethodValue TPropertyEditor::GetMethodValue(Integer Index) const {
    TValue V = GetErasedValue(Index);
    if (auto* Method = std::get_if<TMethodValue>(&V))
        return *Method;
    throw EConvertError("Invalid property value: expected a method");
}

void TPropertyEditor::SetMethodValue(const TMethodValue& Value) {
    ForEachEntry(
        [&](TPersistent* Instance, const TPropInfo& Prop) { SetPropValue(Instance, Prop, TValue(Value)); });
    Modified();
}

// Without a designer the new value still stands, and there is simply no one to notify.
void TPropertyEditor::Modified() {
    if (FDesigner)
        FDesigner->Modified();
}

// TOrdinalProperty

TClass TOrdinalProperty::StaticClass() {
    return DefineClass<TOrdinalProperty>("TOrdinalProperty");
}

bool TOrdinalProperty::AllEqual() {
    Int64 First = GetOrdValue(0);
    for (Integer I = 1; I < PropCount(); ++I)
        if (GetOrdValue(I) != First)
            return false;
    return true;
}

TPropertyAttributes TOrdinalProperty::GetAttributes() {
    return {TPropertyAttribute::paMultiSelect, TPropertyAttribute::paRevertable};
}

Integer TOrdinalProperty::GetEditLimit() {
    return 63;
}

// TIntegerProperty

TClass TIntegerProperty::StaticClass() {
    return DefineClass<TIntegerProperty>("TIntegerProperty");
}

// Offers a value list only when the type has named values, the same entries GetValues hands out.
TPropertyAttributes TIntegerProperty::GetAttributes() {
    TPropertyAttributes A = TOrdinalProperty::GetAttributes();
    if (!GetPropType()->IntegerIdents.empty())
        A.Include(TPropertyAttribute::paValueList);
    return A;
}

// Prefers the name of a value and falls back to digits, so a number without a name can still be
// shown.
UnicodeString TIntegerProperty::GetValue() {
    Int64 V = GetOrdValue();
    std::string_view Ident = GetEnumName(GetPropType(), V);
    return Ident.empty() ? IntToStr(V) : Utf8ToUnicode(Ident);
}

void TIntegerProperty::GetValues(const TGetStrProc& Proc) {
    for (const TIdentMapEntry& E : GetPropType()->IntegerIdents)
        Proc(Utf8ToUnicode(E.Name));
}

// Tries the text as a name first and as a number second, which makes it accept both forms GetValue
// produces.
void TIntegerProperty::SetValue(const UnicodeString& Value) {
    Int64 V;
    if (!IdentToOrdinal(GetPropType(), UnicodeToUtf8(Trimmed(Value)), V))
        V = StrToInt(Value);
    SetOrdValue(V);
}

// TEnumProperty

TClass TEnumProperty::StaticClass() {
    return DefineClass<TEnumProperty>("TEnumProperty");
}

TPropertyAttributes TEnumProperty::GetAttributes() {
    return {TPropertyAttribute::paMultiSelect, TPropertyAttribute::paValueList,
            TPropertyAttribute::paSortList, TPropertyAttribute::paRevertable};
}

UnicodeString TEnumProperty::GetValue() {
    Int64 V = GetOrdValue();
    std::string_view Name = GetEnumName(GetPropType(), V);
    return Name.empty() ? IntToStr(V) : Utf8ToUnicode(Name);
}

void TEnumProperty::GetValues(const TGetStrProc& Proc) {
    for (const char* Name : GetPropType()->EnumNames)
        Proc(Utf8ToUnicode(Name));
}

// Has no numeric fallback of its own, unlike TIntegerProperty: text that IdentToOrdinal does not
// resolve raises and leaves the property as it was.
void TEnumProperty::SetValue(const UnicodeString& Value) {
    Int64 V;
    if (!IdentToOrdinal(GetPropType(), UnicodeToUtf8(Trimmed(Value)), V))
        throw EPropertyError(u"Invalid property value '" + Value + u"' for " + GetName());
    SetOrdValue(V);
}

// TSetProperty

TClass TSetProperty::StaticClass() {
    return DefineClass<TSetProperty>("TSetProperty");
}

UnicodeString TSetProperty::GetValue() {
    auto Bits = static_cast<std::uint64_t>(GetOrdValue());
    UnicodeString Text = u"[";
    for (unsigned I = 0; I < 64; ++I) {
        if (!(Bits & (std::uint64_t(1) << I)))
            continue;
        // The text already holds the opening bracket, so a length above 1 means an element
        // precedes this one.
        if (Text.size() > 1)
            Text += u',';
        std::string_view Name = GetEnumName(GetPropType(), I);
        Text += Name.empty() ? IntToStr(I) : Utf8ToUnicode(Name);
    }
    return Text + u"]";
}

// Parses the bracketed list into a bit mask and writes it only once every item has been resolved,
// so a bad item changes nothing. For "[A, C]" with ordinals 0 and 2, the items become bits 1 and
// 4, and 5 is stored. Blanks around items are ignored, and a repeated name sets the same bit
// again.
void TSetProperty::SetValue(const UnicodeString& Value) {
    UnicodeString Text = Trimmed(Value);
    auto Invalid = [&]() {
        return EPropertyError(u"Invalid property value '" + Value + u"' for " + GetName());
    };
    // The length test comes first: front and back need a non-empty string, and a lone bracket must
    // not pass as both ends.
    if (Text.size() < 2 || Text.front() != u'[' || Text.back() != u']')
        throw Invalid();
    // A view into Text, which therefore has to stay unchanged while the items are read.
    std::u16string_view Inner(Text.data() + 1, Text.size() - 2);
    std::uint64_t Bits = 0;
    // Blank brackets mean the empty set. Without this test the loop would see one empty item and
    // look it up as a name.
    if (!Trimmed(Inner).empty()) {
        size_t Start = 0;
        while (true) {
            size_t Comma = Inner.find(u',', Start);
            // After the last comma the count is npos, which makes substr take the rest. Start may
            // then equal the length, as in "[A,]", which substr allows and which yields an empty
            // item.
            UnicodeString Item =
                Trimmed(Inner.substr(Start, Comma == std::u16string_view::npos ? Comma : Comma - Start));
            Int64 Ordinal;
            // Ordinal is read only after the lookup succeeded. The range test keeps the shift
            // below defined, as shifting a 64-bit value by 64 or more, or by a negative count, is
            // not.
            if (!IdentToOrdinal(GetPropType(), UnicodeToUtf8(Item), Ordinal) || Ordinal < 0 || Ordinal >= 64)
                throw Invalid();
            Bits |= std::uint64_t(1) << Ordinal;
            if (Comma == std::u16string_view::npos)
                break;
            Start = Comma + 1;
        }
    }
    SetOrdValue(static_cast<Int64>(Bits));
}

// TStringProperty

TClass TStringProperty::StaticClass() {
    return DefineClass<TStringProperty>("TStringProperty");
}

bool TStringProperty::AllEqual() {
    UnicodeString First = GetStrValue(0);
    for (Integer I = 1; I < PropCount(); ++I)
        if (GetStrValue(I) != First)
            return false;
    return true;
}

TPropertyAttributes TStringProperty::GetAttributes() {
    return {TPropertyAttribute::paMultiSelect, TPropertyAttribute::paRevertable};
}

Integer TStringProperty::GetEditLimit() {
    return 255;
}

UnicodeString TStringProperty::GetValue() {
    return GetStrValue();
}

void TStringProperty::SetValue(const UnicodeString& Value) {
    SetStrValue(Value);
}

// TClassProperty

TClass TClassProperty::StaticClass() {
    return DefineClass<TClassProperty>("TClassProperty");
}

TPropertyAttributes TClassProperty::GetAttributes() {
    return {TPropertyAttribute::paMultiSelect, TPropertyAttribute::paSubProperties,
            TPropertyAttribute::paReadOnly};
}

// Hands Proc one editor for each published property of the object the property holds. Several
// instances would each have their own object, so sub-properties are given for a single one only; a
// null object or one that is no TPersistent has none to give.
void TClassProperty::GetProperties(const TGetPropProc& Proc) {
    if (PropCount() != 1)
        return;
    TObject* Object = GetObjValue();
    if (!Object || !Object->InheritsFrom(TPersistent::StaticClass()))
        return;
    auto* Sub = static_cast<TPersistent*>(Object);
    for (const TPropInfo* Prop : GetPropList(Sub->ClassType()))
        Proc(PropertyEditors().GetEditor(Sub, Prop, Designer()));
}

// Shows the class of the object actually held, which may descend from the declared type; empty
// when there is none.
UnicodeString TClassProperty::GetValue() {
    TObject* Object = GetObjValue();
    if (!Object)
        return {};
    return u"(" + Utf8ToUnicode(Object->ClassName()) + u")";
}

// TComponentProperty

TClass TComponentProperty::StaticClass() {
    return DefineClass<TComponentProperty>("TComponentProperty");
}

TPropertyAttributes TComponentProperty::GetAttributes() {
    return {TPropertyAttribute::paMultiSelect, TPropertyAttribute::paRevertable};
}

// Shows a component by its name, the text SetValue looks up again. An object that is no component,
// or null, gets the text of TClassProperty.
UnicodeString TComponentProperty::GetValue() {
    TObject* Object = GetObjValue();
    if (Object && Object->InheritsFrom(TComponent::StaticClass()))
        return static_cast<TComponent*>(Object)->Name();
    return TClassProperty::GetValue();
}

// Resolves the name through the designer and checks the class before assigning. Blank text clears
// the reference and needs no designer, which is why it is handled first.
void TComponentProperty::SetValue(const UnicodeString& Value) {
    UnicodeString Name = Trimmed(Value);
    if (Name.empty()) {
        SetObjValue(nullptr);
        return;
    }
    if (!Designer())
        throw EDesignError(u"Property " + GetName() + u" has no designer to find " + Name);
    TComponent* Found = Designer()->GetComponent(Name);
    if (!Found)
        throw EPropertyError(u"Invalid property value: there is no component named " + Name);
    PTypeInfo Type = GetPropType();
    // A property type without a class reference accepts whatever component was found.
    if (Type->ClassRef && !Found->InheritsFrom(Type->ClassRef))
        throw EPropertyError(u"Invalid property value: " + Name + u" is a " +
                             Utf8ToUnicode(Found->ClassName()) + u", not a " +
                             Utf8ToUnicode(Type->ClassRef->ClassName()));
    SetObjValue(Found);
}

// TMethodProperty

TClass TMethodProperty::StaticClass() {
    return DefineClass<TMethodProperty>("TMethodProperty");
}

bool TMethodProperty::AllEqual() {
    TMethodValue First = GetMethodValue(0);
    for (Integer I = 1; I < PropCount(); ++I)
        if (!(GetMethodValue(I) == First))
            return false;
    return true;
}

// Opens the handler of an event, creating and binding one first if the event is unbound. For
// OnClick of a component named Button1 the new handler is Button1Click.
void TMethodProperty::Edit() {
    if (!Designer())
        throw EDesignError(u"Property " + GetName() + u" has no designer to show its handler");
    IDesigner& D = *Designer();
    TMethodValue Current = GetMethodValue();
    UnicodeString Name;
    if (Current.Code) {
        // An event bound to something other than a handler of the root keeps its binding: the editor
        // has nothing to show and must not replace it.
        Name = D.GetMethodName(Current);
        if (Name.empty())
            throw EDesignError(u"The handler of " + GetName() + u" is no method of the designed form");
    } else {
        Name = GetFormMethodName();
        // Binds the one new method to every instance being edited, although its name comes from
        // entry 0. The binding is made before ShowMethod is asked to show it.
        SetMethodValue(D.CreateMethod(Name, GetPropType()));
    }
    D.ShowMethod(Name);
}

TPropertyAttributes TMethodProperty::GetAttributes() {
    return {TPropertyAttribute::paMultiSelect, TPropertyAttribute::paValueList,
            TPropertyAttribute::paSortList, TPropertyAttribute::paRevertable};
}

Integer TMethodProperty::GetEditLimit() {
    return 63;
}

// Asks the designer for the name when there is one; otherwise looks it up in the class of the
// object the method is bound to. An unbound event, or code without an object, gives empty text.
UnicodeString TMethodProperty::GetValue() {
    TMethodValue M = GetMethodValue();
    if (!M.Code)
        return {};
    if (Designer())
        return Designer()->GetMethodName(M);
    return M.Data ? Utf8ToUnicode(MethodName(M.Data->ClassType(), M.Code)) : UnicodeString();
}

// Lists the methods of the designed root that could handle this event, walking from its own class
// up through the ancestors.
void TMethodProperty::GetValues(const TGetStrProc& Proc) {
    if (!Designer() || !Designer()->GetRoot())
        return;
    PTypeInfo Type = GetPropType();
    std::vector<std::string_view> Seen;
    for (TClass C = Designer()->GetRoot()->ClassType(); C; C = C->ClassParent()) {
        // A class may publish nothing of its own; the walk still goes on to its parent.
        const TPublishedTable* Table = C->Published();
        if (!Table)
            continue;
        for (const TMethodInfo& M : Table->Methods) {
            // A descendant's method hides an ancestor's of the same name.
            bool Hidden = std::any_of(Seen.begin(), Seen.end(),
                                      [&](std::string_view S) { return SameIdent(S, M.Name); });
            if (Hidden)
                continue;
            // Recorded before the type test, so that a descendant's method of a different type
            // also hides the ancestor's method of that name.
            Seen.push_back(M.Name);
            // Compares type pointers, so a method matches only when it refers to the very same
            // type record as the event.
            if (M.Type() == Type)
                Proc(Utf8ToUnicode(M.Name));
        }
    }
}

// Blank text unbinds the event on every instance. Any other text must be a valid identifier and is
// passed to the designer's CreateMethod together with the event's type.
void TMethodProperty::SetValue(const UnicodeString& Value) {
    UnicodeString Name = Trimmed(Value);
    if (Name.empty()) {
        SetMethodValue(TMethodValue{});
        return;
    }
    if (!IsValidIdent(Name))
        throw EPropertyError(u"'" + Name + u"' is not a valid method name");
    if (!Designer())
        throw EDesignError(u"Property " + GetName() + u" has no designer to bind " + Name);
    SetMethodValue(Designer()->CreateMethod(Name, GetPropType()));
}

// Builds a handler name from the component's name and the event's name without its leading "On":
// Edit1 and OnChange give Edit1Change. It raises for an instance that is no component or has no
// name, as there is then nothing to start the name with.
UnicodeString TMethodProperty::GetFormMethodName() {
    TPersistent* Instance = GetComponent(0);
    if (!Instance->InheritsFrom(TComponent::StaticClass()))
        throw EDesignError(u"Only a component's events get handlers, not those of a " +
                           Utf8ToUnicode(Instance->ClassName()));
    const UnicodeString& Owner = static_cast<TComponent*>(Instance)->Name();
    if (Owner.empty())
        throw EDesignError(u"A component without a name has no handler names");
    std::string_view Event = GetPropInfo()->Name;
    // Longer than two characters, so that a property called just "On" keeps its name and the event
    // part does not become empty.
    if (Event.size() > 2 && SameIdent(Event.substr(0, 2), "On"))
        Event.remove_prefix(2);
    return Owner + Utf8ToUnicode(Event);
}
