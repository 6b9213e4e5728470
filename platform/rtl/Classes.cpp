/*
 * Keeps trees of owned components, string lists that report their changes, and a process-wide map
 * from class names to classes. A component enters its owner through InsertComponent, which keeps
 * three structures in step: the ownership list, a hash index of names and a list, ordered by
 * stamp, of the components that broadcasts must reach. Insertion and removal both end in
 * Notification, and destruction uses the same removal path, so code called from here may re-enter
 * and change the lists being walked. String lists route bulk changes through SetStrings, where a
 * nested update count folds many changes into one event.
 */
#include "Classes.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include "Codecs.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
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

// Reaching this version means that no override accepted the source. A null source is spelled
// "nil", so the message can be built without touching it.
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

// This runs before the derived constructors, so the owner's Notification sees only the TComponent
// part. FKeepsDefaultNotification is still false here, so the component enters the owner's FTold
// and leaves it only if ConstructedAs later reports the default Notification.
TComponent::TComponent(TComponent* AOwner) {
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    FComponentState.Include(TComponentStateItem::csDestroying);
    // Both sides of the request are dropped before C is told, so a handler that calls
    // RemoveFreeNotification finds nothing left to undo. The list is read afresh on each pass
    // because the handler may shorten it.
    while (!FFreeNotifies.empty()) {
        TComponent* C = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        C->RemoveNotification(this);
        C->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    // The owner still reads this object's name, stamp and request list while removing it, so this
    // has to happen in the destructor body, before the members are destroyed.
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(Integer Index) const {
    if (Index < 0 || Index >= ComponentCount())
        throw EComponentError("List index out of bounds (" + std::to_string(Index) + ")");
    return FComponents[static_cast<size_t>(Index)];
}

// A linear search of the owner's list; -1 means that there is no owner.
Integer TComponent::ComponentIndex() const {
    if (!FOwner)
        return -1;
    auto It = std::find(FOwner->FComponents.begin(), FOwner->FComponents.end(), this);
    return static_cast<Integer>(It - FOwner->FComponents.begin());
}

std::size_t TComponent::NameHash(std::u16string_view Name) noexcept {
    // FNV-1a over the folded units, its high bits mixed into the low ones that pick the slot.
    std::uint64_t H = 14695981039346656037ull;
    // The folding has to agree with SameText: two names that compare equal must hash alike, or
    // FindIndexed would start in the wrong place and miss one.
    for (char16_t C : Name)
        H = (H ^ static_cast<std::uint16_t>(Cr::Codec::AsciiUpperChar(C))) * 1099511628211ull;
    H ^= H >> 32;
    return static_cast<std::size_t>(H);
}

TComponent* TComponent::FindIndexed(std::u16string_view Name) const {
    if (FNames.empty())
        return nullptr;
    const std::size_t Mask = FNames.size() - 1, Hash = NameHash(Name);
    // The probe ends because the table always keeps an empty slot. With 16 slots the mask is 15,
    // so a hash of 47 starts at slot 15 and goes on at slot 0.
    for (std::size_t I = Hash & Mask;; I = (I + 1) & Mask) {
        const TNameSlot& Slot = FNames[I];
        if (!Slot.Component)
            return nullptr;
        // Comparing the stored hashes first spares most text comparisons; the text still decides,
        // since different names can share a hash.
        if (Slot.Hash == Hash && SameText(Slot.Component->FName, Name))
            return Slot.Component;
    }
}

void TComponent::MakeRoomForName() {
    // With 16 slots, a twelfth name fits (48 > 48 is false) and a thirteenth doubles the table to
    // 32 (52 > 48). An empty table gives 4 > 0 and starts at 16.
    if ((FNamedCount + 1) * 4 > FNames.size() * 3) {
        // The new block is allocated before the swap, so a failed allocation leaves the old index
        // intact.
        std::vector<TNameSlot> Old(std::max<std::size_t>(16, 2 * FNames.size()));
        Old.swap(FNames);
        for (const TNameSlot& Slot : Old)
            if (Slot.Component) {
                // The home slot depends on the table size, so each entry is placed anew; the
                // stored hash saves reading the name again.
                std::size_t I = Slot.Hash & (FNames.size() - 1);
                while (FNames[I].Component)
                    I = (I + 1) & (FNames.size() - 1);
                FNames[I] = Slot;
            }
    }
}

// Expects a non-empty name that the caller has already checked for duplicates; nothing here looks
// for one. Only MakeRoomForName can fail, and it runs before the table is touched.
void TComponent::IndexName(TComponent* AComponent) {
    MakeRoomForName();
    const std::size_t Mask = FNames.size() - 1, Hash = NameHash(AComponent->FName);
    std::size_t I = Hash & Mask;
    while (FNames[I].Component)
        I = (I + 1) & Mask;
    FNames[I] = {AComponent, Hash};
    ++FNamedCount;
}

// Must run while FName still holds the name that was indexed, because the search starts from that
// name's hash. The match is by address, and reaching an empty slot means the component was not
// indexed.
void TComponent::UnindexName(TComponent* AComponent) {
    if (FNames.empty())
        return;
    const std::size_t Mask = FNames.size() - 1;
    std::size_t I = NameHash(AComponent->FName) & Mask;
    while (FNames[I].Component != AComponent) {
        if (!FNames[I].Component)
            return;
        I = (I + 1) & Mask;
    }
    // Linear probing's deletion: each later slot of the run that may not sit before the gap (its
    // home lies cyclically after the gap, up to the slot itself) moves into it.
    for (std::size_t J = (I + 1) & Mask; FNames[J].Component; J = (J + 1) & Mask) {
        const std::size_t Home = FNames[J].Hash & Mask;
        // The second form serves a run that wraps past the table's end. With the gap at 3 and J at
        // 5, home 4 stays and home 3 moves; with the gap at 14 and J at 1, homes 15 and 0 stay and
        // home 13 moves. Moving an entry before its home would hide it from the probe.
        const bool StaysAfterGap = I <= J ? (I < Home && Home <= J) : (I < Home || Home <= J);
        if (!StaysAfterGap) {
            FNames[I] = FNames[J];
            I = J;
        }
    }
    FNames[I] = {};
    --FNamedCount;
}

void TComponent::SetComponentIndex(Integer Value) {
    if (!FOwner)
        return;
    std::vector<TComponent*>& List = FOwner->FComponents;
    auto From = std::find(List.begin(), List.end(), this);
    const auto Last = static_cast<Integer>(List.size()) - 1;
    // In A B C D, moving D to 1 gives A D B C, and moving A to 2 gives B C A D. A value of 99 is
    // clamped to 3, a negative one to 0.
    auto To = List.begin() + std::clamp<Integer>(Value, 0, Last);
    if (To < From)
        std::rotate(To, From, From + 1);
    else if (From < To)
        std::rotate(From, From + 1, To + 1);
    FOwner->Restamp();
}

void TComponent::Restamp() {
    // The stamps follow the list again, and FTold, which holds a subset of it, their order.
    FNextOrder = 0;
    for (TComponent* C : FComponents)
        C->FOrder = ++FNextOrder;
    // RemoveTold, UpdateTold and Notification search FTold by binary search on the stamps, so its
    // order must be restored together with them.
    std::sort(FTold.begin(), FTold.end(),
              [](const TComponent* A, const TComponent* B) { return A->FOrder < B->FOrder; });
}

TComponent* TComponent::FindComponent(std::u16string_view AName) const {
    // Unnamed components all share the empty name; without this test the list search below would
    // return the first of them.
    if (AName.empty())
        return nullptr;
    if (FNamesDropped) {
        for (TComponent* C : FComponents)
            if (SameText(C->FName, AName))
                return C;
        return nullptr;
    }
    return FindIndexed(AName);
}

// The first comparison is exact, so a change of letter case alone, "button1" to "Button1", goes
// through. ValidateRename then finds the component itself and lets it pass.
void TComponent::SetName(const UnicodeString& NewName) {
    if (NewName == FName)
        return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(u"'" + NewName + u"' is not a valid component name");
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    // What can fail (memory) comes first, so that the index never loses the component.
    const bool Indexed = FOwner && !FOwner->FNamesDropped;
    UnicodeString Name = NewName;
    if (Indexed)
        FOwner->MakeRoomForName();
    if (Indexed && !FName.empty())
        FOwner->UnindexName(this);
    // Swapping allocates nothing, and IndexName finds the room made above, so nothing can fail
    // between leaving the index and entering it again. The old name must be unindexed before this
    // swap, the new one indexed after it.
    FName.swap(Name);
    if (Indexed && !FName.empty())
        FOwner->IndexName(this);
}

void TComponent::ValidateRename(TComponent* AComponent, std::u16string_view /*CurName*/,
                                std::u16string_view NewName) {
    // Only a component owned by this one is checked for a clash. An ownerless component calls this
    // on itself with null and so passes, as does clearing a name.
    if (!AComponent || AComponent->FOwner != this || NewName.empty())
        return;
    TComponent* Other = FindComponent(NewName);
    if (Other && Other != AComponent)
        throw EComponentError(u"A component named " + UnicodeString(NewName) + u" already exists");
}

// Reaches the whole tree below as it stands at the call; InsertComponent does not pass the flag on
// to components added later.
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
    // What can fail (memory) comes before the component enters the lists; the lists grow by
    // doubling, as push_back grows them.
    auto Room = [](std::vector<TComponent*>& List) {
        if (List.size() == List.capacity())
            List.reserve(std::max<std::size_t>(8, 2 * List.capacity()));
    };
    Room(FComponents);
    Room(FTold);
    if (!AComponent->FName.empty() && !FNamesDropped)
        IndexName(AComponent);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    // The newest stamp: a component to tell goes to the end of FTold, which stays in list order.
    AComponent->FOrder = ++FNextOrder;
    AComponent->FIsTold = AComponent->MustBeTold();
    if (AComponent->FIsTold)
        FTold.push_back(AComponent);
    // Owning its first component can turn this one into one that must be told, so its own owner's
    // FTold has to be brought up to date.
    if (FComponents.size() == 1)
        UpdateTold();
    // Sent last, so that handlers find the component already listed, indexed and owned. If it is
    // in FTold, it hears of its own insertion too.
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    // From the end: DestroyComponents frees the newest first.
    auto Find = [&] { return std::find(FComponents.rbegin(), FComponents.rend(), AComponent); };
    if (Find() == FComponents.rend())
        return;
    // Sent while the component is still in the list and the name index, so handlers can still look
    // it up there.
    Notification(AComponent, TOperation::opRemove);
    // Notification may have changed the list; look the component up again.
    auto It = Find();
    if (It != FComponents.rend()) {
        // A reverse iterator's base lies one past its element, so stepping on once gives the
        // forward iterator to the element itself.
        FComponents.erase(std::next(It).base());
        // Unindexing needs the name and RemoveTold needs the stamp the component has in this
        // owner's list, so both come before the owner is cleared.
        if (!AComponent->FName.empty() && !FNamesDropped)
            UnindexName(AComponent);
        RemoveTold(AComponent);
        AComponent->FOwner = nullptr;
        if (FComponents.empty())
            UpdateTold();
    }
}

void TComponent::RemoveTold(TComponent* AComponent) {
    if (!AComponent->FIsTold)
        return;
    // Stamps are unique within one owner and ascend through FTold, so a binary search finds the
    // only place where the component can be.
    auto It = std::lower_bound(FTold.begin(), FTold.end(), AComponent->FOrder,
                               [](const TComponent* C, std::uint64_t Order) { return C->FOrder < Order; });
    if (It != FTold.end() && *It == AComponent)
        FTold.erase(It);
    AComponent->FIsTold = false;
}

// To be called after each change to what MustBeTold reads: the notification flag, the owned list
// or the free notification requests. It does nothing when the answer is unchanged or there is no
// owner.
void TComponent::UpdateTold() {
    if (!FOwner || MustBeTold() == FIsTold)
        return;
    if (FIsTold) {
        FOwner->RemoveTold(this);
        return;
    }
    std::vector<TComponent*>& Told = FOwner->FTold;
    // The place comes from the stamp, not the end of the list: a component stamped 5 goes between
    // those stamped 2 and 7, which keeps broadcasts in list order.
    auto It = std::lower_bound(Told.begin(), Told.end(), FOrder,
                               [](const TComponent* C, std::uint64_t Order) { return C->FOrder < Order; });
    Told.insert(It, this);
    FIsTold = true;
}

void TComponent::SetKeepsDefaultNotification(bool Value) {
    FKeepsDefaultNotification = Value;
    UpdateTold();
}

void TComponent::DestroyComponents() {
    // Newest first. Each one leaves the list itself when it is destroyed; a component that an owned
    // one destroys on its way out (a control freeing its children) is gone from the list by then.
    std::vector<TNameSlot>().swap(FNames);
    FNamedCount = 0;
    FNamesDropped = true;
    // The loop relies on each freed component removing itself through its destructor, and reads
    // the last element again because one Free may remove several.
    while (!FComponents.empty())
        FComponents.back()->Free();
    // The list is empty now, so the emptied index matches it and names can be indexed again.
    FNamesDropped = false;
}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::BeginLoading() {
    SetComponentStateItem(TComponentStateItem::csLoading, true);
    SetComponentStateItem(TComponentStateItem::csReading, true);
}

// Clears what BeginLoading set; an override that does not call this one leaves the component
// marked as loading.
void TComponent::Loaded() {
    SetComponentStateItem(TComponentStateItem::csLoading, false);
    SetComponentStateItem(TComponentStateItem::csReading, false);
}

void TComponent::FreeNotification(TComponent* AComponent) {
    // A request with itself would make the destructor send a notification to the very component
    // being destroyed.
    if (!AComponent || AComponent == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
        AComponent->FFreeNotifies.end())
        AComponent->FFreeNotifies.push_back(this);
    // A pending request alone makes a component one that must be told, so both sides may have to
    // enter their owners' lists.
    UpdateTold();
    AComponent->UpdateTold();
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent)
        return;
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
    if (std::erase(FFreeNotifies, AComponent) != 0)
        UpdateTold();
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // The request ends on both sides before the news is passed on, so the destructor of AComponent
    // will not tell this component a second time.
    if (Operation == TOperation::opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // Newest first, to every owned component whose call does something (MustBeTold). A component
    // told here may free, create or change others of the list, so the next one is looked up again
    // each time: the newest still to tell that is older than the one told last.
    std::uint64_t Before = UINT64_MAX;
    for (;;) {
        auto It =
            std::lower_bound(FTold.begin(), FTold.end(), Before,
                             [](const TComponent* C, std::uint64_t Order) { return C->FOrder < Order; });
        if (It == FTold.begin())
            break;
        TComponent* C = *std::prev(It);
        // The stamp is saved before the call because C may no longer exist after it.
        Before = C->FOrder;
        C->Notification(AComponent, Operation);
    }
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

// The index is taken before inserting, since an Insert may fire a change event whose handler
// alters the count.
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
        // ToVector copies the strings before SetStrings clears this list, so assigning a list to
        // itself keeps its contents.
        SetStrings(static_cast<const TStrings*>(Source)->ToVector());
        return;
    }
    TPersistent::Assign(Source);
}

// The last string gets a line break too: "a" and "b" give "a\r\nb\r\n", and an empty list gives an
// empty text.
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
        // CR followed by LF counts as one break, while a further LF ends an empty line: "a\r\n\nb"
        // gives "a", "" and "b".
        if (Value[I] == u'\r' || Value[I] == u'\n') {
            Lines.emplace_back(Value.substr(Start, I - Start));
            if (Value[I] == u'\r' && I + 1 < Value.size() && Value[I + 1] == u'\n')
                ++I;
            Start = I + 1;
        }
    }
    // Text after the last break is a line of its own, but a closing break adds no empty one, so
    // what Text produces splits back into the same count of lines when no string contains a break.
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

// The update bracket turns the clearing and the additions into one change event. If an addition
// raises, the count is still balanced and the list keeps the strings added so far.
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
    // A call without a matching BeginUpdate is ignored, so the count never goes below zero. It is
    // already zero when SetUpdateState runs.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        SetUpdateState(false);
}

// TStringList

TClass TStringList::StaticClass() {
    return DefineClass<TStringList>("TStringList");
}

// AllowEnd admits the position just past the last string: with three strings, 3 is valid for
// Insert but not for Get, Put or Delete.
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
    // Clearing an empty list is no change and fires no event.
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
        // Reset before the event, because a handler may itself use BeginUpdate and EndUpdate; with
        // the flag still set, that inner EndUpdate would fire the event again, without end.
        FChangedWhileUpdating = false;
        OnChange(this);
    }
}

// The class registry

namespace {

// Names that differ only in letter case are the same key, so the map itself keeps "TFoo" and
// "tfoo" from being registered side by side.
struct TNoCase {
    bool operator()(const std::string& A, const std::string& B) const {
        return strcasecmp(A.c_str(), B.c_str()) < 0;
    }
};

std::map<std::string, TClass, TNoCase>& ClassRegistry() {
    // Built on first use, so classes can be registered during static initialisation, whatever
    // order the modules are initialised in.
    static std::map<std::string, TClass, TNoCase> Registry;
    return Registry;
}

} // namespace

// Class must not be null, as its name is read at once.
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

// Registers one by one: if a name is taken, the classes before it stay registered and the ones
// after it are not reached.
void RegisterClasses(std::initializer_list<TClass> Classes) {
    for (TClass C : Classes)
        RegisterClass(C);
}

void UnRegisterClass(TClass Class) {
    auto& Registry = ClassRegistry();
    auto It = Registry.find(std::string(Class->ClassName()));
    // The entry goes only if it holds this very class; another class registered under the same
    // name is left in place.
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

// Accepts ASCII letters only, the same ones that NameHash folds: "_x1" is valid, while "1x", "a-b"
// and the empty string are not.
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
