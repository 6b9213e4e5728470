#include "Classes.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include <algorithm>
#include <map>
#include <strings.h>

TClass EComponentError::StaticClass() {
    return DefineClass<EComponentError>("EComponentError");
}
TClass EStringListError::StaticClass() {
    return DefineClass<EStringListError>("EStringListError");
}
TClass EFilerError::StaticClass() {
    return DefineClass<EFilerError>("EFilerError");
}
TClass EReadError::StaticClass() {
    return DefineClass<EReadError>("EReadError");
}
TClass EWriteError::StaticClass() {
    return DefineClass<EWriteError>("EWriteError");
}
TClass EClassNotFound::StaticClass() {
    return DefineClass<EClassNotFound>("EClassNotFound");
}
TClass EStreamError::StaticClass() {
    return DefineClass<EStreamError>("EStreamError");
}
TClass EFOpenError::StaticClass() {
    return DefineClass<EFOpenError>("EFOpenError");
}
TClass EFCreateError::StaticClass() {
    return DefineClass<EFCreateError>("EFCreateError");
}

// TPersistent

TClass TPersistent::StaticClass() {
    return DefineClass<TPersistent>("TPersistent");
}

void TPersistent::Assign(const TPersistent* Source) {
    std::string From = Source ? std::string(Source->ClassName()) : "nil";
    throw EConvertError("Cannot assign a " + From + " to a " + std::string(ClassName()));
}

// TComponent

namespace {

const TPropInfo ComponentProps[] = {
    Property<&TComponent::Name, &TComponent::SetName>("Name"),
    Property<&TComponent::Tag, &TComponent::SetTag>("Tag"),
};
const TPublishedTable ComponentPublished{ComponentProps};

} // namespace

TClass TComponent::StaticClass() {
    return DefineClass<TComponent>("TComponent", &ComponentPublished);
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    FComponentState.Include(TComponentStateItem::csDestroying);
    while (!FFreeNotifies.empty()) {
        TComponent* C = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        C->RemoveNotification(this);
        C->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(Integer Index) const {
    if (Index < 0 || Index >= ComponentCount())
        throw EComponentError("List index out of bounds (" + std::to_string(Index) + ")");
    return FComponents[static_cast<size_t>(Index)];
}

Integer TComponent::ComponentIndex() const {
    if (!FOwner)
        return -1;
    auto It = std::find(FOwner->FComponents.begin(), FOwner->FComponents.end(), this);
    return static_cast<Integer>(It - FOwner->FComponents.begin());
}

void TComponent::SetComponentIndex(Integer Value) {
    if (!FOwner)
        return;
    std::vector<TComponent*>& List = FOwner->FComponents;
    auto From = std::find(List.begin(), List.end(), this);
    const auto Last = static_cast<Integer>(List.size()) - 1;
    auto To = List.begin() + std::clamp<Integer>(Value, 0, Last);
    if (To < From)
        std::rotate(To, From, From + 1);
    else if (From < To)
        std::rotate(From, From + 1, To + 1);
}

TComponent* TComponent::FindComponent(std::u16string_view AName) const {
    if (AName.empty())
        return nullptr;
    for (TComponent* C : FComponents)
        if (SameText(C->FName, AName))
            return C;
    return nullptr;
}

void TComponent::SetName(const UnicodeString& NewName) {
    if (NewName == FName)
        return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(u"'" + NewName + u"' is not a valid component name");
    if (FOwner && !NewName.empty()) {
        TComponent* Other = FOwner->FindComponent(NewName);
        if (Other && Other != this)
            throw EComponentError(u"A component named " + NewName + u" already exists");
    }
    FName = NewName;
}

void TComponent::SetDesigning(bool Value) {
    SetComponentStateItem(TComponentStateItem::csDesigning, Value);
    for (TComponent* C : FComponents)
        C->SetDesigning(Value);
}

void TComponent::SetComponentStateItem(TComponentStateItem Item, bool On) {
    if (On)
        FComponentState.Include(Item);
    else
        FComponentState.Exclude(Item);
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this)
        return;
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    if (!AComponent->FName.empty()) {
        TComponent* Other = FindComponent(AComponent->FName);
        if (Other)
            throw EComponentError(u"A component named " + AComponent->FName + u" already exists");
    }
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    auto It = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (It == FComponents.end())
        return;
    Notification(AComponent, TOperation::opRemove);
    // Notification may have changed the list; look the component up again.
    It = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (It != FComponents.end())
        FComponents.erase(It);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    // Newest first. Each one leaves the list itself when it is destroyed; a component that an owned
    // one destroys on its way out (a control freeing its children) is gone from the list by then.
    while (!FComponents.empty())
        FComponents.back()->Free();
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::BeginLoading() {
    SetComponentStateItem(TComponentStateItem::csLoading, true);
    SetComponentStateItem(TComponentStateItem::csReading, true);
}

void TComponent::Loaded() {
    SetComponentStateItem(TComponentStateItem::csLoading, false);
    SetComponentStateItem(TComponentStateItem::csReading, false);
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
        AComponent->FFreeNotifies.end())
        AComponent->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent)
        return;
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
    std::erase(FFreeNotifies, AComponent);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == TOperation::opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // A component told here may free others of the list: index from the end, checked each time.
    for (std::size_t I = FComponents.size(); I > 0; --I)
        if (I <= FComponents.size())
            FComponents[I - 1]->Notification(AComponent, Operation);
}

// TStrings

namespace {

const TPropInfo StringsProps[] = {
    Property<&TStrings::ToVector, &TStrings::SetStrings>("Strings"),
};
const TPublishedTable StringsPublished{StringsProps};

} // namespace

TClass TStrings::StaticClass() {
    return DefineClass<TStrings>("TStrings", &StringsPublished);
}

Integer TStrings::Add(const UnicodeString& S) {
    Integer Index = Count();
    Insert(Index, S);
    return Index;
}

Integer TStrings::IndexOf(std::u16string_view S) const {
    for (Integer I = 0; I < Count(); ++I)
        if (SameText(Get(I), S))
            return I;
    return -1;
}

void TStrings::Assign(const TPersistent* Source) {
    if (Source && Source->InheritsFrom(TStrings::StaticClass())) {
        SetStrings(static_cast<const TStrings*>(Source)->ToVector());
        return;
    }
    TPersistent::Assign(Source);
}

UnicodeString TStrings::Text() const {
    UnicodeString Out;
    for (Integer I = 0; I < Count(); ++I) {
        Out += Get(I);
        Out += u"\r\n";
    }
    return Out;
}

void TStrings::SetText(std::u16string_view Value) {
    std::vector<UnicodeString> Lines;
    size_t Start = 0;
    for (size_t I = 0; I < Value.size(); ++I) {
        if (Value[I] == u'\r' || Value[I] == u'\n') {
            Lines.emplace_back(Value.substr(Start, I - Start));
            if (Value[I] == u'\r' && I + 1 < Value.size() && Value[I + 1] == u'\n')
                ++I;
            Start = I + 1;
        }
    }
    if (Start < Value.size())
        Lines.emplace_back(Value.substr(Start));
    SetStrings(Lines);
}

std::vector<UnicodeString> TStrings::ToVector() const {
    std::vector<UnicodeString> Out;
    Out.reserve(static_cast<size_t>(Count()));
    for (Integer I = 0; I < Count(); ++I)
        Out.push_back(Get(I));
    return Out;
}

void TStrings::SetStrings(const std::vector<UnicodeString>& Values) {
    BeginUpdate();
    try {
        Clear();
        for (const UnicodeString& S : Values)
            Add(S);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::BeginUpdate() {
    if (FUpdateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate() {
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

// TStringList

TClass TStringList::StaticClass() {
    return DefineClass<TStringList>("TStringList");
}

void TStringList::CheckIndex(Integer Index, bool AllowEnd) const {
    if (Index < 0 || Index > Count() || (!AllowEnd && Index == Count()))
        throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

UnicodeString TStringList::Get(Integer Index) const {
    CheckIndex(Index, false);
    return FItems[static_cast<size_t>(Index)];
}

void TStringList::Put(Integer Index, const UnicodeString& S) {
    CheckIndex(Index, false);
    FItems[static_cast<size_t>(Index)] = S;
    Changed();
}

void TStringList::Insert(Integer Index, const UnicodeString& S) {
    CheckIndex(Index, true);
    FItems.insert(FItems.begin() + Index, S);
    Changed();
}

void TStringList::Delete(Integer Index) {
    CheckIndex(Index, false);
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TStringList::Clear() {
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

void TStringList::Changed() {
    if (UpdateCount() > 0)
        FChangedWhileUpdating = true;
    else
        OnChange(this);
}

void TStringList::SetUpdateState(bool Updating) {
    if (!Updating && FChangedWhileUpdating) {
        FChangedWhileUpdating = false;
        OnChange(this);
    }
}

// The class registry

namespace {

struct TNoCase {
    bool operator()(const std::string& A, const std::string& B) const {
        return strcasecmp(A.c_str(), B.c_str()) < 0;
    }
};

std::map<std::string, TClass, TNoCase>& ClassRegistry() {
    static std::map<std::string, TClass, TNoCase> Registry;
    return Registry;
}

} // namespace

void RegisterClass(TClass Class) {
    auto& Registry = ClassRegistry();
    std::string Name(Class->ClassName());
    auto It = Registry.find(Name);
    if (It != Registry.end()) {
        if (It->second == Class)
            return;
        throw EFilerError("A class named " + Name + " already exists");
    }
    Registry.emplace(Name, Class);
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
    for (TClass C : Classes)
        RegisterClass(C);
}

void UnRegisterClass(TClass Class) {
    auto& Registry = ClassRegistry();
    auto It = Registry.find(std::string(Class->ClassName()));
    if (It != Registry.end() && It->second == Class)
        Registry.erase(It);
}

TClass GetClass(std::string_view Name) {
    auto& Registry = ClassRegistry();
    auto It = Registry.find(std::string(Name));
    return It == Registry.end() ? nullptr : It->second;
}

TClass FindClass(std::string_view Name) {
    if (TClass C = GetClass(Name))
        return C;
    throw EClassNotFound("Class " + std::string(Name) + " not found");
}

bool IsValidIdent(std::u16string_view Ident) {
    if (Ident.empty())
        return false;
    auto Alpha = [](char16_t C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_'; };
    if (!Alpha(Ident[0]))
        return false;
    for (char16_t C : Ident.substr(1))
        if (!Alpha(C) && !(C >= u'0' && C <= u'9'))
            return false;
    return true;
}
