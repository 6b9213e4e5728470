#include "Classes.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A component that counts its instances and records the notifications it receives.
class TProbe : public TComponent {
    CR_DECLARE_CLASS(TProbe, TComponent)
public:
    explicit TProbe(TComponent* AOwner) : TComponent(AOwner) { ++Alive; }
    ~TProbe() override { --Alive; }

    Integer Size() const { return FSize; }
    void SetSize(Integer Value) { FSize = Value; }
    TNotifyEvent OnPing() const { return FOnPing; }
    void SetOnPing(TNotifyEvent Value) { FOnPing = Value; }
    void Ping(TObject* Sender) { Pinged = Sender; }
    // A flag set here rather than in the constructor, so that a test can tell that creation ran
    // this hook as well.
    void AfterConstruction() override { Constructed = true; }
    // Counted in a static, because the object that the call concerns is gone when the test reads
    // the number.
    void BeforeDestruction() override { ++BeforeDestructions; }

    static inline int Alive = 0;
    static inline int BeforeDestructions = 0;
    TObject* Pinged = nullptr;
    bool Constructed = false;
    std::vector<std::pair<TComponent*, TOperation>> Seen;

protected:
    // Only records and does not call the inherited method, so a TProbe that owns others runs none
    // of TComponent's own handling of the call. The test of passing removals on has a plain
    // TComponent as its owner instead.
    void Notification(TComponent* C, TOperation Op) override { Seen.emplace_back(C, Op); }

private:
    Integer FSize = 0;
    TNotifyEvent FOnPing;
};

class TAbstractProbe : public TComponent {
    CR_DECLARE_CLASS(TAbstractProbe, TComponent)
public:
    using TComponent::TComponent;
    // The pure virtual method makes the class abstract: its class reference exists, but CanCreate
    // is false and Create throws EAbstractError.
    virtual void Run() = 0;
};

// The order shows in GetPropList, which is expected to end with OnPing, after the inherited
// properties.
const TPropInfo ProbeProps[] = {
    Property<&TProbe::Size, &TProbe::SetSize>("Size"),
    Property<&TProbe::OnPing, &TProbe::SetOnPing>("OnPing"),
};
const TMethodInfo ProbeMethods[] = {Method<&TProbe::Ping>("Ping")};
const TPublishedTable ProbePublished{ProbeProps, {}, ProbeMethods};

} // namespace

TClass TProbe::StaticClass() {
    return DefineClass<TProbe>("TProbe", &ProbePublished);
}
TClass TAbstractProbe::StaticClass() {
    return DefineClass<TAbstractProbe>("TAbstractProbe");
}

// Publishes its ancestor's Size again, named in another case, as a descendant that changes a
// property's default or editor does.
namespace {

class TRepublishingProbe : public TProbe {
    CR_DECLARE_CLASS(TRepublishingProbe, TProbe)
public:
    using TProbe::TProbe;
};

const TPropInfo RepublishingProbeProps[] = {Property<&TProbe::Size, &TProbe::SetSize>("SIZE")};
const TPublishedTable RepublishingProbePublished{RepublishingProbeProps};
} // namespace

TClass TRepublishingProbe::StaticClass() {
    return DefineClass<TRepublishingProbe>("TRepublishingProbe", &RepublishingProbePublished);
}

// The root of a hierarchy with a constructor of its own, created by class reference as the editors are.
class TSizedProbe : public TObject {
    CR_DECLARE_CLASS(TSizedProbe, TObject)
public:
    using TFactoryArgs = TTypeList<Integer>;
    // Takes one Integer, as TFactoryArgs says; the two must be changed together, since creation by
    // class reference goes by TFactoryArgs.
    explicit TSizedProbe(Integer ASize) : Size(ASize) { ++Alive; }
    ~TSizedProbe() override { --Alive; }

    static inline int Alive = 0;
    Integer Size;
};

TClass TSizedProbe::StaticClass() {
    return DefineClass<TSizedProbe>("TSizedProbe");
}

TEST(Component, OwnerFreesOwnedComponentsAndDirectDeleteLeavesTheOwner) {
    TProbe::Alive = 0;
    auto Owner = Create<TProbe>(nullptr);
    auto* A = new TProbe(Owner.get());
    new TProbe(Owner.get());
    ASSERT_EQ(Owner->ComponentCount(), 2);
    EXPECT_EQ(A->Owner(), Owner.get());
    EXPECT_EQ(TProbe::Alive, 3);

    // Deleting an owned component removes it from its owner, which is told.
    delete A;
    EXPECT_EQ(Owner->ComponentCount(), 1);
    // Two insertions and one removal: the owner is told of what it gains as well.
    ASSERT_EQ(Owner->Seen.size(), 3u);
    EXPECT_EQ(Owner->Seen.back().second, TOperation::opRemove);

    // Frees the second component too, whose pointer was not kept, so the count falls from 2 to 0.
    Owner.reset();
    EXPECT_EQ(TProbe::Alive, 0);
}

TEST(Component, FreeingRunsBeforeDestructionThroughTheCreatorAndThroughTheOwner) {
    TProbe::BeforeDestructions = 0;
    {
        auto Owner = Create<TProbe>(nullptr);
        new TProbe(Owner.get());
    }
    // The owned one by its owner, the owner by the pointer that created it, once each.
    EXPECT_EQ(TProbe::BeforeDestructions, 2);
}

TEST(Component, AnOwnerPassesRemovalsOnToWhatItOwnsAndFreeNotificationCrossesOwners) {
    // A plain owner tells each component it owns of every component that leaves it.
    auto Owner = Create<TComponent>(nullptr);
    auto* A = new TProbe(Owner.get());
    auto* B = new TProbe(Owner.get());
    B->Seen.clear();
    A->Free();
    ASSERT_FALSE(B->Seen.empty());
    EXPECT_EQ(B->Seen.back(), std::make_pair(static_cast<TComponent*>(A), TOperation::opRemove));

    // Across owners, a free notification request tells the one that asked, either way round, once.
    auto Elsewhere = Create<TProbe>(nullptr);
    B->FreeNotification(Elsewhere.get());
    // Asking twice must not lead to two calls: exactly one entry is expected below.
    B->FreeNotification(Elsewhere.get());
    Elsewhere->Seen.clear();
    TComponent* Gone = B;
    B->Free();
    EXPECT_EQ(Elsewhere->Seen,
              (std::vector<std::pair<TComponent*, TOperation>>{{Gone, TOperation::opRemove}}));

    // The request goes with whichever is freed first, and RemoveFreeNotification ends it: freeing
    // Watched afterwards tells neither (the sanitizer build catches a call on the freed one).
    auto* Asker = new TProbe(Owner.get());
    auto* Kept = new TProbe(Owner.get());
    auto Watched = Create<TProbe>(nullptr);
    Watched->FreeNotification(Asker);
    Watched->FreeNotification(Kept);
    Asker->Free();
    Watched->RemoveFreeNotification(Kept);
    // Freeing Asker made Owner tell Kept of the removal, so that entry has to go before the check
    // for silence.
    Kept->Seen.clear();
    Watched.reset();
    EXPECT_TRUE(Kept->Seen.empty());
}

TEST(Component, SetComponentIndexMovesOneComponentAndKeepsTheOthersInOrder) {
    struct TCase {
        int Moved, To;
        const char* Order;
    } Cases[] = {
        {0, 2, "BCAD"}, {3, 0, "DABC"}, {1, 1, "ABCD"}, {1, 3, "ACDB"}, {2, -5, "CABD"}, {0, 99, "BCDA"},
    };
    for (const TCase& C : Cases) {
        auto Owner = Create<TComponent>(nullptr);
        std::vector<TComponent*> Owned;
        for (const char16_t* Name : {u"A", u"B", u"C", u"D"}) {
            Owned.push_back(new TComponent(Owner.get()));
            Owned.back()->SetName(Name);
        }
        Owned[static_cast<size_t>(C.Moved)]->SetComponentIndex(C.To);
        std::string Order;
        for (Integer I = 0; I < Owner->ComponentCount(); ++I)
            Order += UnicodeToUtf8(Owner->Components(I)->Name());
        EXPECT_EQ(Order, C.Order) << C.Moved << " to " << C.To;
    }
}

TEST(Component, NamesMustBeIdentifiersAndUniqueWithinTheOwner) {
    auto Owner = Create<TProbe>(nullptr);
    auto* A = new TProbe(Owner.get());
    auto* B = new TProbe(Owner.get());
    A->SetName(u"Button1");
    // Names are compared without regard to case, so button1 clashes with Button1. The next two
    // fail as identifiers: one begins with a digit, the other holds a blank.
    EXPECT_THROW(B->SetName(u"button1"), EComponentError);
    EXPECT_THROW(B->SetName(u"1x"), EComponentError);
    EXPECT_THROW(B->SetName(u"a b"), EComponentError);
    B->SetName(u"_Button2");
    EXPECT_EQ(Owner->FindComponent(u"BUTTON1"), A);
    EXPECT_EQ(Owner->FindComponent(u"none"), nullptr);
    try {
        B->SetName(u"Button1");
        FAIL();
    } catch (const EComponentError& E) {
        EXPECT_EQ(E.Message(), u"A component named Button1 already exists");
    }
}

// Components that write what they are told into one shared log and keep the default behaviour
// (they call the inherited Notification), and classes that keep TComponent's Notification, one of
// them without a class reference of its own.
using TNotice = std::tuple<std::string, TComponent*, TOperation>;

class TListener : public TComponent {
    CR_DECLARE_CLASS(TListener, TComponent)
public:
    TListener(TComponent* AOwner, std::string AName, std::vector<TNotice>& ALog)
        : TComponent(AOwner), Label(std::move(AName)), Log(ALog) {}

    std::string Label;
    std::vector<TNotice>& Log;

protected:
    void Notification(TComponent* C, TOperation Op) override {
        TComponent::Notification(C, Op);
        Log.emplace_back(Label, C, Op);
    }
};

class TQuiet : public TComponent {
    CR_DECLARE_CLASS(TQuiet, TComponent)
public:
    using TComponent::TComponent;
};

// Overrides Notification under its parent's class reference.
class TLoudUnderQuiet : public TQuiet {
public:
    TLoudUnderQuiet(TComponent* AOwner, std::vector<TNotice>& ALog) : TQuiet(AOwner), Log(ALog) {}
    std::vector<TNotice>& Log;

protected:
    void Notification(TComponent* C, TOperation Op) override {
        TQuiet::Notification(C, Op);
        Log.emplace_back("loud", C, Op);
    }
};

TClass TListener::StaticClass() {
    return DefineClass<TListener>("TListener");
}
TClass TQuiet::StaticClass() {
    return DefineClass<TQuiet>("TQuiet");
}

TEST(Component, AnOwnerTellsWhatItOwnsNewestFirstWhateverTheyAreMadeOf) {
    std::vector<TNotice> Log;
    auto Owner = Create<TComponent>(nullptr);
    auto* First = new TListener(Owner.get(), "a", Log);
    // Components whose calls do nothing in between: a class reference's, one made by Create, one
    // made by new.
    TQuiet::StaticClass()->Create<TComponent>(Owner.get()).release();
    Create<TComponent>(Owner.get()).release();
    new TComponent(Owner.get());
    Create<TLoudUnderQuiet>(Owner.get(), Log).release();
    // A plain component made by Create that owns a listener passes the news on to it.
    auto* Holder = Create<TComponent>(Owner.get()).release();
    new TListener(Holder, "held", Log);
    new TListener(Owner.get(), "b", Log);

    Log.clear();
    auto* Added = Create<TQuiet>(Owner.get()).release();
    EXPECT_EQ(Log, (std::vector<TNotice>{{"b", Added, TOperation::opInsert},
                                         {"held", Added, TOperation::opInsert},
                                         {"loud", Added, TOperation::opInsert},
                                         {"a", Added, TOperation::opInsert}}));
    Log.clear();
    Added->Free();
    EXPECT_EQ(Log, (std::vector<TNotice>{{"b", Added, TOperation::opRemove},
                                         {"held", Added, TOperation::opRemove},
                                         {"loud", Added, TOperation::opRemove},
                                         {"a", Added, TOperation::opRemove}}));

    // The order is the list's, also after a component moved in it.
    First->SetComponentIndex(Owner->ComponentCount());
    Log.clear();
    Added = Create<TQuiet>(Owner.get()).release();
    EXPECT_EQ(Log, (std::vector<TNotice>{{"a", Added, TOperation::opInsert},
                                         {"b", Added, TOperation::opInsert},
                                         {"held", Added, TOperation::opInsert},
                                         {"loud", Added, TOperation::opInsert}}));
}

TEST(Component, AnOwnerTellsTheRestOfItsComponentsWhenOneOfThemFreesOthers) {
    // The newest component, told of an insertion, frees two older ones: each of the others is told
    // once, newest first, and the freed ones never after they are gone.
    std::vector<TNotice> Log;
    auto Owner = Create<TComponent>(nullptr);
    std::vector<TListener*> L;
    for (const char* Name : {"a", "b", "c", "d"})
        L.push_back(new TListener(Owner.get(), Name, Log));
    struct TFreer : TListener {
        using TListener::TListener;
        TComponent* Victims[2] = {};
        void Notification(TComponent* C, TOperation Op) override {
            TListener::Notification(C, Op);
            for (TComponent*& V : Victims)
                if (V && Op == TOperation::opInsert)
                    std::exchange(V, nullptr)->Free();
        }
    };
    auto* Freer = new TFreer(Owner.get(), "freer", Log);
    Freer->Victims[0] = L[2];
    Freer->Victims[1] = L[1];
    Log.clear();
    auto* Added = new TComponent(Owner.get());
    std::vector<std::string> Told;
    for (const auto& [Name, C, Op] : Log)
        if (C == Added)
            Told.push_back(Name);
    EXPECT_EQ(Told, (std::vector<std::string>{"freer", "d", "a"}));
}

TEST(Component, ARemovalEndsTheFreeNotificationRequestsWithTheRemovedComponent) {
    // A request between two components of one owner ends when one of them leaves the owner (the
    // owner's news of the removal reaches the other, whose default Notification drops it): freeing
    // either afterwards tells the other nothing. The one that asked is a listener, or a plain
    // component whose only reason to be told is the request.
    for (bool PlainWatcher : {false, true}) {
        SCOPED_TRACE(PlainWatcher ? "plain watcher" : "listening watcher");
        std::vector<TNotice> Log;
        auto Owner = Create<TComponent>(nullptr);
        auto Elsewhere = Create<TComponent>(nullptr);
        TComponent* Watcher = PlainWatcher ? Create<TComponent>(Owner.get()).release()
                                           : new TListener(Owner.get(), "watcher", Log);
        auto* Moved = new TListener(Owner.get(), "moved", Log);
        Watcher->FreeNotification(Moved);
        Elsewhere->InsertComponent(Moved);
        ASSERT_EQ(Moved->Owner(), Elsewhere.get());
        Log.clear();
        TComponent* Gone = Watcher;
        Watcher->Free();
        EXPECT_EQ(std::count(Log.begin(), Log.end(), TNotice{"moved", Gone, TOperation::opRemove}), 0);
    }
}

TEST(Component, FindComponentComparesNamesAsSameTextDoes) {
    auto Owner = Create<TComponent>(nullptr);
    const char16_t* Names[] = {u"Button1", u"edit_2", u"Z", u"_x9"};
    for (const char16_t* Name : Names)
        Create<TComponent>(Owner.get()).release()->SetName(Name);
    const char16_t* Queries[] = {u"Button1", u"BUTTON1", u"bUtToN1", u"Button", u"Button12", u"EDIT_2", u"z",
                                 u"_X9", u"", u"Button1 ",
                                 // Letters outside ASCII never equal an ASCII letter for SameText.
                                 u"B\u00dctton1", u"\u0130dit_2", u"ed\u0131t_2", u"\uff3a"};
    for (const char16_t* Query : Queries) {
        TComponent* Expected = nullptr;
        for (Integer I = 0; I < Owner->ComponentCount(); ++I)
            if (SameText(Owner->Components(I)->Name(), Query) && Query[0] != 0)
                Expected = Owner->Components(I);
        EXPECT_EQ(Owner->FindComponent(Query), Expected) << UnicodeToUtf8(Query);
    }
}

TEST(Component, FindComponentFollowsRenamesRemovalsAndOwnerChanges) {
    auto Owner = Create<TComponent>(nullptr);
    auto Other = Create<TComponent>(nullptr);
    auto* A = Create<TComponent>(Owner.get()).release();
    auto* B = Create<TComponent>(Owner.get()).release();
    A->SetName(u"Alpha");
    A->SetName(u"ALPHA");
    EXPECT_EQ(Owner->FindComponent(u"alpha"), A);
    A->SetName(u"Beta");
    EXPECT_EQ(Owner->FindComponent(u"Alpha"), nullptr);
    EXPECT_EQ(Owner->FindComponent(u"beta"), A);
    // The old name is free again, the new one taken.
    B->SetName(u"alpha");
    EXPECT_THROW(B->SetName(u"BETA"), EComponentError);
    EXPECT_EQ(Owner->FindComponent(u"Alpha"), B);
    // An unnamed component is never found; a name given while it has no owner comes with it.
    A->SetName(u"");
    EXPECT_EQ(Owner->FindComponent(u"Beta"), nullptr);
    Owner->RemoveComponent(A);
    A->SetName(u"Gamma");
    Other->InsertComponent(A);
    EXPECT_EQ(Other->FindComponent(u"GAMMA"), A);
    EXPECT_EQ(Owner->FindComponent(u"Gamma"), nullptr);
    // A component whose name is taken in the new owner is refused, and the owner's index is as it was.
    auto Clash = Create<TComponent>(nullptr);
    Clash->SetName(u"gamma");
    EXPECT_THROW(Other->InsertComponent(Clash.get()), EComponentError);
    EXPECT_EQ(Other->ComponentCount(), 1);
    EXPECT_EQ(Other->FindComponent(u"Gamma"), A);
    Owner->InsertComponent(Clash.get());
    EXPECT_EQ(Owner->FindComponent(u"Gamma"), Clash.release());
    A->Free();
    EXPECT_EQ(Other->FindComponent(u"Gamma"), nullptr);
    EXPECT_EQ(Other->ComponentCount(), 0);
}

TEST(ClassReference, CreatesTheMostDerivedClassAndRunsAfterConstruction) {
    TClass Ref = TProbe::StaticClass();
    EXPECT_TRUE(Ref->InheritsFrom(TComponent::StaticClass()));
    EXPECT_FALSE(TComponent::StaticClass()->InheritsFrom(Ref));
    TOwned<TComponent> C(Ref->Create<TComponent>(static_cast<TComponent*>(nullptr)));
    EXPECT_EQ(C->ClassName(), "TProbe");
    EXPECT_TRUE(static_cast<TProbe*>(C.get())->Constructed);

    EXPECT_FALSE(TAbstractProbe::StaticClass()->CanCreate());
    EXPECT_THROW(TAbstractProbe::StaticClass()->Create<TComponent>(static_cast<TComponent*>(nullptr)),
                 EAbstractError);
    // TStringList does not descend from TComponent, the base asked for, so this is a cast error
    // and not an abstract one.
    EXPECT_THROW(TStringList::StaticClass()->Create<TComponent>(static_cast<TComponent*>(nullptr)),
                 EInvalidCast);
}

TEST(ClassReference, RefusesAnAncestorsSignatureThatTheClassIsNotBuiltWith) {
    // Each class inherits from the Base it is asked for, but its factory takes other arguments than
    // Base's: building from the arguments given would read ones that were never passed.
    struct TCase {
        const char* What;
        std::function<void()> Create;
        const char16_t* Message;
    };
    const TCase Cases[] = {
        {"a component through TObject", [] { TProbe::StaticClass()->Create<TObject>(); },
         u"Invalid class typecast: TProbe is not created with the constructor arguments of TObject"},
        {"a component through TPersistent", [] { TProbe::StaticClass()->Create<TPersistent>(); },
         u"Invalid class typecast: TProbe is not created with the constructor arguments of TPersistent"},
        {"a sized object through TObject", [] { TSizedProbe::StaticClass()->Create<TObject>(); },
         u"Invalid class typecast: TSizedProbe is not created with the constructor arguments of TObject"},
    };
    for (const TCase& Case : Cases) {
        // Zeroed for each case, so that the sum checked at the end of the loop shows whether a
        // refusal left an object behind.
        TProbe::Alive = 0;
        TSizedProbe::Alive = 0;
        try {
            Case.Create();
            ADD_FAILURE() << Case.What << " was created";
        } catch (const EInvalidCast& E) {
            EXPECT_EQ(E.Message(), Case.Message) << Case.What;
        }
        EXPECT_EQ(TProbe::Alive + TSizedProbe::Alive, 0) << Case.What;
    }

    // Where the signatures agree, the ancestor's is the class's: a string list takes TObject's.
    TOwned<TObject> List = TStringList::StaticClass()->Create<TObject>();
    EXPECT_EQ(List->ClassName(), "TStringList");
    TOwned<TSizedProbe> Sized = TSizedProbe::StaticClass()->Create<TSizedProbe>(Integer(7));
    EXPECT_EQ(Sized->Size, 7);
}

TEST(ClassRegistry, FindsByNameCaseInsensitivelyAndRejectsANameClash) {
    RegisterClass(TProbe::StaticClass());
    // The same class again is no clash, and the single UnRegisterClass below removes it although
    // it was registered twice.
    RegisterClass(TProbe::StaticClass());
    EXPECT_EQ(GetClass("tprobe"), TProbe::StaticClass());
    EXPECT_EQ(GetClass("TNothing"), nullptr);
    EXPECT_THROW(FindClass("TNothing"), EClassNotFound);
    UnRegisterClass(TProbe::StaticClass());
    EXPECT_EQ(GetClass("TProbe"), nullptr);
}

TEST(PublishedTables, PropertiesAndMethodsAreFoundByNameThroughAncestors) {
    TProbe P(nullptr);
    const TPropInfo* Size = GetPropInfo(TProbe::StaticClass(), "size");
    ASSERT_NE(Size, nullptr);
    SetOrdProp(&P, *Size, 42);
    EXPECT_EQ(P.Size(), 42);
    const TPropInfo* Name = GetPropInfo(TProbe::StaticClass(), "Name");
    ASSERT_NE(Name, nullptr);
    SetStrProp(&P, *Name, u"Probe1");
    EXPECT_EQ(GetStrProp(&P, *Name), u"Probe1");
    EXPECT_THROW(SetPropValue(&P, *Size, TValue(UnicodeString(u"x"))), EConvertError);

    // An event property takes a published method bound to an object.
    const TMethodInfo* Ping = FindPublishedMethod(TProbe::StaticClass(), "Ping");
    ASSERT_NE(Ping, nullptr);
    const TPropInfo* OnPing = GetPropInfo(TProbe::StaticClass(), "OnPing");
    EXPECT_EQ(Ping->Type(), OnPing->Type());
    SetPropValue(&P, *OnPing, TMethodValue{&P, Ping->Code});
    // The null call comes first, then P itself: Pinged starts as null, so only the second call can
    // account for the final value.
    P.OnPing()(nullptr);
    P.OnPing()(&P);
    EXPECT_EQ(P.Pinged, &P);
    EXPECT_EQ(MethodName(TProbe::StaticClass(), Ping->Code), "Ping");

    std::vector<const TPropInfo*> All = GetPropList(TProbe::StaticClass());
    // Two inherited properties and the two of ProbeProps, the inherited Name first.
    ASSERT_EQ(All.size(), 4u);
    EXPECT_STREQ(All[0]->Name, "Name");
    EXPECT_STREQ(All[3]->Name, "OnPing");
}

TEST(PublishedTables, ARedeclaredPropertyTakesItsAncestorsPlaceInTheList) {
    const TClass Class = TRepublishingProbe::StaticClass();
    const TPropInfo* Size = GetPropInfo(Class, "Size");
    ASSERT_NE(Size, nullptr);
    EXPECT_STREQ(Size->Name, "SIZE");
    std::vector<const TPropInfo*> Ancestors = GetPropList(TProbe::StaticClass());
    std::vector<const TPropInfo*> All = GetPropList(Class);
    ASSERT_EQ(All.size(), Ancestors.size());
    for (size_t I = 0; I < All.size(); ++I)
        EXPECT_EQ(All[I], SameIdent(Ancestors[I]->Name, "Size") ? Size : Ancestors[I]) << Ancestors[I]->Name;
}

TEST(StringList, FiresOnChangeOncePerUpdateAndChecksIndexes) {
    TStringList L;
    int Changes = 0;
    struct TCounter : TObject {
        int* N;
        void Count(TObject*) { ++*N; }
    } Counter;
    Counter.N = &Changes;
    L.OnChange = TNotifyEvent::Bind<&TCounter::Count>(&Counter);
    L.Add(u"a");
    EXPECT_EQ(Changes, 1);
    L.SetStrings({u"64", u"128", u"192"});
    // Three strings set at once count as one change: from 1 to 2.
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(L.Count(), 3);
    EXPECT_EQ(L.IndexOf(u"128"), 1);
    EXPECT_EQ(L.IndexOf(u"256"), -1);
    // Three strings have the indexes 0 to 2, so 3 is already one too far.
    EXPECT_THROW(L.Get(3), EStringListError);
    EXPECT_THROW(L.Insert(5, u"x"), EStringListError);
    // Replaces the old contents and splits at CR LF and at a lone LF alike.
    L.SetText(u"x\r\ny\nz");
    EXPECT_EQ(L.ToVector(), (std::vector<UnicodeString>{u"x", u"y", u"z"}));
}

TEST(Exceptions, CarryClassNameAndMessage) {
    try {
        throw EConvertError(u"'abc' is not a valid integer value");
    } catch (const Exception& E) {
        EXPECT_EQ(E.ClassName(), "EConvertError");
        EXPECT_STREQ(E.what(), "EConvertError: 'abc' is not a valid integer value");
    }
    TProbe Probe(nullptr);
    EXPECT_THROW(As<TStringList>(&Probe), EInvalidCast);
}

TEST(Text, Utf8RoundTripAndReplacement) {
    EXPECT_EQ(Utf8ToUnicode("K\xC3\xA4se \xF0\x9F\x94\x91"), u"K\u00e4se \U0001F511");
    EXPECT_EQ(UnicodeToUtf8(u"K\u00e4se \U0001F511"), "K\xC3\xA4se \xF0\x9F\x94\x91");
    // The literal is split because \xFFb would take the b for a third hex digit. The stray FF byte
    // and the cut-off C3 each become one U+FFFD.
    EXPECT_EQ(Utf8ToUnicode("a\xFF"
                            "b\xC3"),
              u"a\uFFFDb\uFFFD");
    // An unpaired surrogate has no UTF-8 form and comes out as U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(UnicodeToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}
