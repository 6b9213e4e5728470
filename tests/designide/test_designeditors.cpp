/*
 * Checks which event a component's default editor opens, and how the property editors turn values
 * into text and back. Small component classes publish chosen events or one property per kind;
 * their tables are built first and handed over in the StaticClass definitions. A test then runs an
 * editor on such a component and reads the effect from the component itself and from the lists and
 * counter of a TFakeDesigner. The two fixtures clear the process-wide registrations before and
 * after each test, so the editors obtained there are the default ones.
 */
#include "DesignEditors.h"
#include "DesignRegistry.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

namespace {

// Components whose published events differ in name and order; the event storage is shared.
class TEventHost : public TComponent {
    CR_DECLARE_CLASS(TEventHost, TComponent)
public:
    using TComponent::TComponent;

    // The slot is a template argument because Property takes member function pointers as template
    // arguments: each slot needs a getter and a setter of its own.
    template <int I> TNotifyEvent Event() const { return FEvents[I]; }
    template <int I> void SetEvent(TNotifyEvent Value) { FEvents[I] = Value; }
    TNotifyEvent FEvents[4];
};

#define CR_EVENT_HOST(Self)                                                                                  \
    class Self : public TEventHost {                                                                         \
        CR_DECLARE_CLASS(Self, TEventHost)                                                                   \
    public:                                                                                                  \
        using TEventHost::TEventHost;                                                                        \
    }
CR_EVENT_HOST(TEnterClick);
CR_EVENT_HOST(TClickChange);
CR_EVENT_HOST(TChangeCreateClick);
CR_EVENT_HOST(TEnterExit);
CR_EVENT_HOST(TNoEvents);
#undef CR_EVENT_HOST

// Ties an event name to a storage slot. The slot is the position in the table, not a property of
// the name: OnClick is slot 1 in TEnterClick, slot 0 in TClickChange and slot 2 in
// TChangeCreateClick.
template <int I> constexpr TPropInfo EventProp(const char* Name) {
    return Property<&TEventHost::Event<I>, &TEventHost::SetEvent<I>>(Name);
}
const TPropInfo EnterClickProps[] = {EventProp<0>("OnEnter"), EventProp<1>("OnClick")};
const TPropInfo ClickChangeProps[] = {EventProp<0>("OnClick"), EventProp<1>("OnChange")};
// OnCreate stands between the two others, so neither the first nor the last entry is the right
// choice.
const TPropInfo ChangeCreateClickProps[] = {EventProp<0>("OnChange"), EventProp<1>("OnCreate"),
                                            EventProp<2>("OnClick")};
// None of the three preferred names is here, which leaves the first entry to be taken.
const TPropInfo EnterExitProps[] = {EventProp<0>("OnEnter"), EventProp<1>("OnExit")};
const TPublishedTable EnterClickPublished{EnterClickProps};
const TPublishedTable ClickChangePublished{ClickChangeProps};
const TPublishedTable ChangeCreateClickPublished{ChangeCreateClickProps};
const TPublishedTable EnterExitPublished{EnterExitProps};

// An editor with two verbs that records which it ran.
class TTwoVerbs : public TComponentEditor {
    CR_DECLARE_CLASS(TTwoVerbs, TComponentEditor)
public:
    using TComponentEditor::TComponentEditor;
    void ExecuteVerb(Integer Index) override { Executed.push_back(Index); }
    UnicodeString GetVerb(Integer Index) override { return Index == 0 ? u"First" : u"Second"; }
    Integer GetVerbCount() override { return 2; }
    std::vector<Integer> Executed;
};

// A component with one published property of each kind the default editors handle.
enum class TStyleItem { fsBold, fsItalic, fsUnderline };
using TStyles = TFlagSet<TStyleItem>;
// The order must follow TStyleItem, as a set element is named by its ordinal: index 2 is
// fsUnderline.
const char* const StyleNames[] = {"fsBold", "fsItalic", "fsUnderline"};
PTypeInfo StylesType() {
    static const TTypeInfo Info{TTypeKind::tkSet, "TFontStyles", StyleNames};
    return &Info;
}
} // namespace

// Must be declared before the first use that would instantiate the template for TStyles, so ahead
// of ShowcaseProps, and outside the unnamed namespace, since a specialization belongs in a
// namespace that encloses its template.
template <> struct TypeInfoOf<TStyles> {
    static PTypeInfo Get() { return StylesType(); }
};

namespace {

// Number and name pairs: 0x0000FF is 255, which is why typing 255 into the Color editor shows
// clRed, while 17 has no name and stays a number.
const TIdentMapEntry ColorIdents[] = {{0x0000FF, "clRed"}, {0xFF0000, "clBlue"}};
PTypeInfo ColorType() {
    static const TTypeInfo Info{TTypeKind::tkInteger, "TColor", {}, ColorIdents};
    return &Info;
}

// The initial values matter to the tests: Count, Color and Caption start with a value, while
// Active, Styles, Buddy and OnPing start out false, empty or null. The first row for each of them
// expects exactly that.
class TShowcase : public TComponent {
    CR_DECLARE_CLASS(TShowcase, TComponent)
public:
    explicit TShowcase(TComponent* AOwner) : TComponent(AOwner) { FLines.Add(u"one"); }

    Integer Count() const { return FCount; }
    void SetCount(Integer V) { FCount = V; }
    Integer Color() const { return FColor; }
    void SetColor(Integer V) { FColor = V; }
    bool Active() const { return FActive; }
    void SetActive(bool V) { FActive = V; }
    TStyles Styles() const { return FStyles; }
    void SetStyles(TStyles V) { FStyles = V; }
    UnicodeString Caption() const { return FCaption; }
    void SetCaption(UnicodeString V) { FCaption = std::move(V); }
    TPlain* Buddy() const { return FBuddy; }
    void SetBuddy(TPlain* V) { FBuddy = V; }
    TStringList* Lines() const { return const_cast<TStringList*>(&FLines); }
    std::vector<UnicodeString> Items() const { return {u"a"}; }
    void SetItems(std::vector<UnicodeString>) {}
    TNotifyEvent OnPing() const { return FOnPing; }
    void SetOnPing(TNotifyEvent V) { FOnPing = V; }

private:
    Integer FCount = 7;
    Integer FColor = 0x0000FF;
    bool FActive = false;
    TStyles FStyles;
    UnicodeString FCaption = u"Hello";
    TPlain* FBuddy = nullptr;
    TStringList FLines;
    TNotifyEvent FOnPing;
};

// Count and Color are both Integer in C++. The extra ColorType argument is what gives Color its
// names, and with them a different display and a value list. Lines has no setter, so no other list
// can be assigned to it.
const TPropInfo ShowcaseProps[] = {
    Property<&TShowcase::Count, &TShowcase::SetCount>("Count"),
    Property<&TShowcase::Color, &TShowcase::SetColor>("Color", &ColorType),
    Property<&TShowcase::Active, &TShowcase::SetActive>("Active"),
    Property<&TShowcase::Styles, &TShowcase::SetStyles>("Styles"),
    Property<&TShowcase::Caption, &TShowcase::SetCaption>("Caption"),
    Property<&TShowcase::Buddy, &TShowcase::SetBuddy>("Buddy"),
    Property<&TShowcase::Lines>("Lines"),
    Property<&TShowcase::Items, &TShowcase::SetItems>("Items"),
    Property<&TShowcase::OnPing, &TShowcase::SetOnPing>("OnPing"),
};
const TPublishedTable ShowcasePublished{ShowcaseProps};

} // namespace

TClass TEventHost::StaticClass() {
    return DefineClass<TEventHost>("TEventHost");
}
TClass TEnterClick::StaticClass() {
    return DefineClass<TEnterClick>("TEnterClick", &EnterClickPublished);
}
TClass TClickChange::StaticClass() {
    return DefineClass<TClickChange>("TClickChange", &ClickChangePublished);
}
TClass TChangeCreateClick::StaticClass() {
    return DefineClass<TChangeCreateClick>("TChangeCreateClick", &ChangeCreateClickPublished);
}
TClass TEnterExit::StaticClass() {
    return DefineClass<TEnterExit>("TEnterExit", &EnterExitPublished);
}
TClass TNoEvents::StaticClass() {
    return DefineClass<TNoEvents>("TNoEvents");
}
TClass TTwoVerbs::StaticClass() {
    return DefineClass<TTwoVerbs>("TTwoVerbs");
}
TClass TShowcase::StaticClass() {
    return DefineClass<TShowcase>("TShowcase", &ShowcasePublished);
}

namespace {

TEST(ComponentEditor, EditRunsTheFirstVerbWhenThereIsOne) {
    TPlain Plain(nullptr);
    TTwoVerbs Two(&Plain, nullptr);
    Two.Edit();
    EXPECT_EQ(Two.Executed, std::vector<Integer>{0});

    // The base editor has no verbs, so its Edit does nothing.
    TComponentEditor None(&Plain, nullptr);
    EXPECT_EQ(None.GetVerbCount(), 0);
    None.Edit();
    // A component editor must have a component; a missing designer alone is accepted, as the lines
    // above show.
    EXPECT_THROW(TComponentEditor(nullptr, nullptr), EDesignError);
}

// TDefaultEditor::Edit with a designer over a root that owns the component.
class DefaultEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDesignRegistrations();
        Root.SetName(u"Form1");
    }
    void TearDown() override { ClearDesignRegistrations(); }

    // The root is the owner and deletes the component, so tests keep only a plain pointer. The
    // name matters: the handler name is made from it.
    template <class T> T* Drop(const char16_t* Name) {
        auto* C = new T(&Root);
        C->SetName(Name);
        return C;
    }

    TDesignRoot Root{nullptr};
    TFakeDesigner Designer{&Root};
};

// Each expected handler is the component's name followed by the event name without On: EnterClick1
// and OnClick give EnterClick1Click. In that class OnClick wins over OnEnter although it comes
// second; TChangeCreateClick offers all three preferred names and OnCreate wins.
TEST_F(DefaultEditor, PicksOnCreateThenOnChangeThenOnClickThenTheFirstEvent) {
    struct TCase {
        TEventHost* Component;
        const char16_t* Handler;
    };
    const TCase Cases[] = {
        {Drop<TEnterClick>(u"EnterClick1"), u"EnterClick1Click"},
        {Drop<TClickChange>(u"ClickChange1"), u"ClickChange1Change"},
        {Drop<TChangeCreateClick>(u"ChangeCreateClick1"), u"ChangeCreateClick1Create"},
        {Drop<TEnterExit>(u"EnterExit1"), u"EnterExit1Enter"},
    };
    for (const TCase& C : Cases) {
        Designer.Shown.clear();
        TDefaultEditor(C.Component, &Designer).Edit();
        EXPECT_EQ(Designer.Shown, std::vector<UnicodeString>{C.Handler}) << C.Component->ClassName();
    }
}

// TDesignRoot publishes a method called Probe1Click, so CreateMethod finds it and returns a bound
// value: Created stays empty and the event ends up assigned.
TEST_F(DefaultEditor, AssignsTheNewHandlerToTheEventAndShowsIt) {
    auto* Probe = Drop<TEnterClick>(u"Probe1");
    TDefaultEditor(Probe, &Designer).Edit();
    EXPECT_EQ(Designer.Shown, std::vector<UnicodeString>{u"Probe1Click"});
    EXPECT_TRUE(Designer.Created.empty());
    // Turns the event back into a TMethodValue to ask for its name, which is found only if the
    // data pointer is the root.
    EXPECT_EQ(Designer.GetMethodName(TMethodValue{Probe->FEvents[1].Data(),
                                                  reinterpret_cast<void (*)()>(Probe->FEvents[1].Code())}),
              u"Probe1Click");
    EXPECT_GE(Designer.ModifiedCount, 1);
    EXPECT_FALSE(Probe->FEvents[0]); // OnEnter stays unassigned
}

TEST_F(DefaultEditor, ShowsAnAssignedHandlerWithoutCreatingOne) {
    auto* Probe = Drop<TEnterClick>(u"Probe2");
    // Bound to a method whose name does not follow the component, so a shown SharedHandler can
    // only come from the event.
    Probe->FEvents[1] = TNotifyEvent::Bind<&TDesignRoot::SharedHandler>(&Root);
    TDefaultEditor(Probe, &Designer).Edit();
    EXPECT_EQ(Designer.Shown, std::vector<UnicodeString>{u"SharedHandler"});
    EXPECT_TRUE(Designer.Created.empty());
    EXPECT_EQ(Designer.ModifiedCount, 0);
}

// The same method bound to another TDesignRoot: GetMethodName compares the data pointer and
// returns an empty name, so the editor cannot show the handler. It must refuse and not replace the
// binding with Probe3Click.
TEST_F(DefaultEditor, KeepsAnEventBoundOutsideTheRoot) {
    auto* Probe = Drop<TEnterClick>(u"Probe3");
    TDesignRoot Elsewhere(nullptr);
    Probe->FEvents[1] = TNotifyEvent::Bind<&TDesignRoot::SharedHandler>(&Elsewhere);
    EXPECT_THROW(TDefaultEditor(Probe, &Designer).Edit(), EDesignError);
    EXPECT_EQ(Probe->FEvents[1].Data(), &Elsewhere);
    EXPECT_TRUE(Designer.Shown.empty());
}

TEST_F(DefaultEditor, DoesNothingForAComponentWithoutEvents) {
    TDefaultEditor(Drop<TNoEvents>(u"Quiet1"), &Designer).Edit();
    TDefaultEditor(Drop<TWidgetA>(u"Widget1"), &Designer).Edit();
    EXPECT_TRUE(Designer.Shown.empty());
    EXPECT_TRUE(Designer.Created.empty());
    EXPECT_EQ(Designer.ModifiedCount, 0);
}

// The root has no Probe9Enter, so CreateMethod records the name and returns a value without code.
// The event then stays empty, but the name is still passed to ShowMethod.
TEST_F(DefaultEditor, RecordsANewHandlerTheDesignerCannotBindAndStillShowsIt) {
    auto* Probe = Drop<TEnterExit>(u"Probe9");
    TDefaultEditor(Probe, &Designer).Edit();
    EXPECT_EQ(Designer.Created, std::vector<UnicodeString>{u"Probe9Enter"});
    EXPECT_EQ(Designer.Shown, std::vector<UnicodeString>{u"Probe9Enter"});
    EXPECT_FALSE(Probe->FEvents[0]);
}

TEST(PropertyAttributes, HaveThePlatformsBitValues) {
    using enum TPropertyAttribute;
    // The bit is written out for each attribute instead of taken from the enumeration, so
    // inserting or moving an enumerator makes the test fail.
    const std::pair<TPropertyAttribute, unsigned> Bits[] = {
        {paValueList, 0},
        {paSubProperties, 1},
        {paDialog, 2},
        {paMultiSelect, 3},
        {paAutoUpdate, 4},
        {paSortList, 5},
        {paReadOnly, 6},
        {paRevertable, 7},
        {paFullWidthName, 8},
        {paVolatileSubProperties, 9},
        {paVCL, 10},
        {paNotNestable, 11},
        {paDisplayReadOnly, 12},
        {paCustomDropDown, 13},
        {paValueEditable, 14},
    };
    for (auto [Attribute, Bit] : Bits)
        EXPECT_EQ(TPropertyAttributes{Attribute}.Bits(), 1u << Bit) << Bit;
    // Bits 2 and 6: 0x04 + 0x40 = 0x44.
    EXPECT_EQ((TPropertyAttributes{paDialog, paReadOnly}.Bits()), 0x0044u);

    TWidgetA A(nullptr);
    TStringProperty Editor(nullptr, 1);
    Editor.SetPropEntry(0, &A, GetPropInfo(A.ClassType(), "Caption"));
    // Bits 3 and 7, paMultiSelect and paRevertable: 0x08 + 0x80 = 0x88.
    EXPECT_EQ(Editor.GetAttributes().Bits(), 0x0088u);
    EXPECT_EQ(Editor.GetEditLimit(), 255);
}

TEST(StringProperty, ReadsTheFirstInstanceAndWritesEveryInstanceThroughThePublishedTable) {
    TDesignRoot Root(nullptr);
    TFakeDesigner Designer(&Root);
    TWidgetA A(nullptr), B(nullptr);
    const TPropInfo* Caption = GetPropInfo(A.ClassType(), "Caption");
    A.SetCaption(u"first");
    B.SetCaption(u"second");
    TStringProperty Editor(&Designer, 2);
    Editor.SetPropEntry(0, &A, Caption);
    Editor.SetPropEntry(1, &B, Caption);
    Editor.Initialize();

    EXPECT_EQ(Editor.GetName(), u"Caption");
    EXPECT_EQ(Editor.GetValue(), u"first");
    EXPECT_EQ(Editor.GetValueW(), u"first");
    EXPECT_FALSE(Editor.AllEqual());
    Editor.SetValue(u"Gleich \u00e9");
    EXPECT_EQ(A.Caption(), u"Gleich \u00e9");
    EXPECT_EQ(B.Caption(), u"Gleich \u00e9");
    EXPECT_TRUE(Editor.AllEqual());
    // One SetValue is one modification, although it writes two instances.
    EXPECT_EQ(Designer.ModifiedCount, 1);
    Editor.SetValueW(u"");
    EXPECT_EQ(B.Caption(), u"");
    EXPECT_TRUE(Editor.GetIsDefault());
}

TEST(StringProperty, ARefusedValueChangesNothing) {
    TWidgetA A(nullptr);
    TStringProperty Serial(nullptr, 1);
    Serial.SetPropEntry(0, &A, GetPropInfo(A.ClassType(), "Serial"));
    EXPECT_THROW(Serial.SetValue(u"S-2"), EPropertyError);
    EXPECT_EQ(Serial.GetValue(), u"S-1");

    // An editor whose entries are not all set, or addressed out of range, says so.
    TStringProperty Half(nullptr, 2);
    // Only entry 0 of two is set. Index 2 is already out of range, and a null instance is refused
    // for index 1.
    Half.SetPropEntry(0, &A, GetPropInfo(A.ClassType(), "Caption"));
    EXPECT_THROW(Half.SetValue(u"x"), EDesignError);
    EXPECT_THROW(Half.SetPropEntry(2, &A, GetPropInfo(A.ClassType(), "Caption")), EDesignError);
    EXPECT_THROW(Half.SetPropEntry(1, nullptr, GetPropInfo(A.ClassType(), "Caption")), EDesignError);
    EXPECT_THROW(TStringProperty(nullptr, 0), EDesignError);
}

// The default editors of the other kinds, each shown as text and, where text can say it, set from it.
class DefaultEditors : public ::testing::Test {
protected:
    void SetUp() override {
        ClearDesignRegistrations();
        Root.SetName(u"Form1");
        Showcase = new TShowcase(&Root);
        Showcase->SetName(u"Probe1");
        Other = new TPlain(&Root);
        Other->SetName(u"Other");
    }
    void TearDown() override { ClearDesignRegistrations(); }

    // Builds a new editor at each call, so a value that a later call reads has been stored in
    // Showcase and not in an editor.
    TOwned<TPropertyEditor> EditorOf(const char* Name) {
        return GetPropertyEditor(Showcase, GetPropInfo(Showcase->ClassType(), Name), &Designer);
    }

    TDesignRoot Root{nullptr};
    TFakeDesigner Designer{&Root};
    TShowcase* Showcase = nullptr;
    TPlain* Other = nullptr;
};

// The rows run in order on one component: each further row for a property starts from the text the
// previous one left. Count goes from 7 to -12, then $10 is read as hexadecimal and shows 16.
TEST_F(DefaultEditors, ShowValuesAsTextAndTakeThemBack) {
    struct TCase {
        const char* Property;
        const char* Editor;
        const char16_t* Shown;
        const char16_t* Typed;
        const char16_t* ShownAfter;
    };
    // Spaces around names and inside set brackets are dropped, and a set is shown in enumerator
    // order; a Caption keeps its spaces. Names are matched without regard to case, true giving
    // True and other giving Other.
    const TCase Cases[] = {
        {"Count", "TIntegerProperty", u"7", u"-12", u"-12"},
        {"Count", "TIntegerProperty", u"-12", u"$10", u"16"},
        {"Color", "TIntegerProperty", u"clRed", u" clBlue", u"clBlue"},
        {"Color", "TIntegerProperty", u"clBlue", u"255", u"clRed"},
        {"Color", "TIntegerProperty", u"clRed", u"17", u"17"},
        {"Active", "TEnumProperty", u"False", u"true", u"True"},
        {"Styles", "TSetProperty", u"[]", u"[ fsUnderline , fsBold ]", u"[fsBold,fsUnderline]"},
        {"Styles", "TSetProperty", u"[fsBold,fsUnderline]", u"[]", u"[]"},
        {"Caption", "TStringProperty", u"Hello", u"  spaced  ", u"  spaced  "},
        {"Buddy", "TComponentProperty", u"", u"other", u"Other"},
        {"Buddy", "TComponentProperty", u"Other", u"", u""},
        {"OnPing", "TMethodProperty", u"", u"SharedHandler", u"SharedHandler"},
        {"OnPing", "TMethodProperty", u"SharedHandler", u"", u""},
    };
    for (const TCase& C : Cases) {
        auto Editor = EditorOf(C.Property);
        SCOPED_TRACE(C.Property);
        EXPECT_EQ(Editor->ClassName(), C.Editor);
        EXPECT_EQ(Editor->GetValue(), C.Shown);
        Editor->SetValue(C.Typed);
        EXPECT_EQ(Editor->GetValue(), C.ShownAfter);
    }
    EXPECT_EQ(EditorOf("Lines")->GetValue(), u"(TStringList)");
    EXPECT_EQ(EditorOf("Items")->GetValue(), u"(TStrings)");
}

TEST_F(DefaultEditors, RefuseTextThatSaysNoValueAndKeepTheOldOne) {
    struct TCase {
        const char* Property;
        const char16_t* Typed;
    };
    // 99999999999 does not fit a 32-bit Integer, clNone is not in ColorIdents, fsBold lacks its
    // brackets, [fsBold,] ends in an empty element and 1x is not an identifier.
    const TCase Cases[] = {
        {"Count", u"abc"},        {"Count", u"99999999999"}, {"Color", u"clNone"},
        {"Active", u"maybe"},     {"Styles", u"fsBold"},     {"Styles", u"[fsBold,fsNone]"},
        {"Styles", u"[fsBold,]"}, {"Buddy", u"Nobody"},      {"Buddy", u"Probe1"}, // not a TPlain
        {"Items", u"x"},          {"Lines", u"x"},           {"OnPing", u"1x"},
    };
    for (const TCase& C : Cases) {
        auto Editor = EditorOf(C.Property);
        UnicodeString Before = Editor->GetValue();
        EXPECT_ANY_THROW(Editor->SetValue(C.Typed)) << C.Property << " = " << UnicodeToUtf8(C.Typed);
        EXPECT_EQ(Editor->GetValue(), Before) << C.Property;
    }
    // Refusal must come before Modified is called, or the form would count as changed.
    EXPECT_EQ(Designer.ModifiedCount, 0);
}

TEST_F(DefaultEditors, ListTheValuesTheTextCanName) {
    auto ValuesOf = [&](const char* Name) {
        std::vector<UnicodeString> Values;
        EditorOf(Name)->GetValues([&](const UnicodeString& V) { Values.push_back(V); });
        return Values;
    };
    EXPECT_EQ(ValuesOf("Active"), (std::vector<UnicodeString>{u"False", u"True"}));
    // In the order of ColorIdents. Count has the same editor class but no names, so its list is
    // empty and it lacks paValueList.
    EXPECT_EQ(ValuesOf("Color"), (std::vector<UnicodeString>{u"clRed", u"clBlue"}));
    EXPECT_TRUE(ValuesOf("Count").empty());
    EXPECT_EQ(ValuesOf("OnPing"),
              (std::vector<UnicodeString>{u"Probe1Click", u"Probe1Create", u"SharedHandler"}));
    EXPECT_TRUE(EditorOf("Color")->GetAttributes().Contains(TPropertyAttribute::paValueList));
    EXPECT_FALSE(EditorOf("Count")->GetAttributes().Contains(TPropertyAttribute::paValueList));
}

TEST_F(DefaultEditors, AnObjectsPropertiesAreItsSubProperties) {
    auto Lines = EditorOf("Lines");
    EXPECT_TRUE(Lines->GetAttributes().Contains(TPropertyAttribute::paSubProperties));
    std::vector<TOwned<TPropertyEditor>> Subs;
    // The callback receives ownership of each sub-editor, so it has to be moved into the vector to
    // live on.
    Lines->GetProperties([&](TOwned<TPropertyEditor> E) { Subs.push_back(std::move(E)); });
    // TStringList publishes no properties of its own in the run-time library; what it has is listed.
    EXPECT_EQ(Subs.size(), GetPropList(TStringList::StaticClass()).size());
    for (const auto& Sub : Subs)
        EXPECT_EQ(Sub->GetComponent(0), Showcase->Lines());
}

TEST_F(DefaultEditors, MethodPropertyEditNamesANewHandlerAfterTheComponentAndTheEvent) {
    auto OnPing = EditorOf("OnPing");
    // The cast relies on OnPing having a TMethodProperty, which ShowValuesAsTextAndTakeThemBack
    // checks.
    EXPECT_EQ(static_cast<TMethodProperty*>(OnPing.get())->GetFormMethodName(), u"Probe1Ping");
    OnPing->Edit();
    EXPECT_EQ(Designer.Created, std::vector<UnicodeString>{u"Probe1Ping"});
    EXPECT_EQ(Designer.Shown, std::vector<UnicodeString>{u"Probe1Ping"});

    // Without a designer there is nobody to show a handler.
    auto Lonely = GetPropertyEditor(Showcase, GetPropInfo(Showcase->ClassType(), "OnPing"), nullptr);
    EXPECT_THROW(Lonely->Edit(), EDesignError);
    EXPECT_EQ(Lonely->GetValue(), u"");
}

TEST_F(DefaultEditors, IsDefaultAnswersFromTheValue) {
    // Count starts at 7 and Caption at Hello; the other three are still false, null and
    // unassigned.
    EXPECT_FALSE(EditorOf("Count")->GetIsDefault());
    EXPECT_TRUE(EditorOf("Active")->GetIsDefault());
    EXPECT_TRUE(EditorOf("Buddy")->GetIsDefault());
    EXPECT_FALSE(EditorOf("Caption")->GetIsDefault());
    EXPECT_TRUE(EditorOf("OnPing")->GetIsDefault());
}

} // namespace
