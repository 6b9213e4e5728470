/*
 * Checks that a component tree can be read from form text and written back as the same text. Small
 * component classes publish their properties, fields and methods through tables, and their
 * StaticClass functions hand those tables to the class system. The tests read a text into a
 * TTestForm root, which owns the components created, and then inspect the tree, the order of the
 * Loaded calls or the error message. Reading needs the component classes to be registered or
 * supplied by a lookup function, so the fixture registers them before a test and removes them
 * afterwards. The Loaded log and the Alive counter are shared by the tests and reset by the
 * fixture.
 */
#include "Classes.h"
#include "TypInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using testing::HasSubstr;
using testing::StartsWith;

namespace {

// The names in the matching TypeInfoOf below follow the order of these enumerators: shDark has the
// value 1 and its name is at index 1. Change both together, or a name in the text will stand for
// another value.
enum class TTestShade { shLight, shDark };
enum class TTestFontStyle { tfBold, tfItalic, tfUnderline };
using TTestFontStyles = TFlagSet<TTestFontStyle>;
using TTestKeyEvent = TEvent<TObject* /*Sender*/, Integer /*Key*/>;

} // namespace

// A specialization has to be declared in a namespace that encloses its primary template, so the
// unnamed namespace is closed before these and opened again after them. They must also come before
// the property tables that use these types.
template <> struct TypeInfoOf<TTestShade> {
    static PTypeInfo Get() {
        static const char* const Names[] = {"shLight", "shDark"};
        // Static, because callers get a pointer to it that has to stay valid after Get returns.
        static const TTypeInfo Info{TTypeKind::tkEnumeration, "TTestShade", Names};
        return &Info;
    }
};
// The names are those of the set's elements, not of whole sets: a text such as [tfBold,
// tfUnderline] is looked up here one element at a time.
template <> struct TypeInfoOf<TTestFontStyles> {
    static PTypeInfo Get() {
        static const char* const Names[] = {"tfBold", "tfItalic", "tfUnderline"};
        static const TTypeInfo Info{TTypeKind::tkSet, "TTestFontStyles", Names};
        return &Info;
    }
};
// A method type has no value names. Its own name is what tells it apart in messages such as "is a
// TTestKeyEvent, not a TNotifyEvent".
template <> struct TypeInfoOf<TTestKeyEvent> {
    static PTypeInfo Get() {
        static const TTypeInfo Info{TTypeKind::tkMethod, "TTestKeyEvent"};
        return &Info;
    }
};

namespace {

// An integer type with named constants, as colours are.
PTypeInfo TestColorType() {
    // 0xFF00000F is 4278190095, too large for a signed 32-bit Integer. The cast turns it into
    // -16777201, and without it the braces would reject the constant as a narrowing conversion.
    static const TIdentMapEntry Idents[] = {{0x0000FF, "tcRed"},
                                            {static_cast<Integer>(0xFF00000F), "tcBtnFace"}};
    // The empty braces skip the enumeration names, as an integer type has identifiers for some of
    // its values instead.
    static const TTypeInfo Info{TTypeKind::tkInteger, "TTestColor", {}, Idents};
    return &Info;
}

// A second description of TNotifyEvent, as another module would hold: the reader takes it for the same.
PTypeInfo OtherNotifyEventType() {
    // The name equals that of the real TNotifyEvent but the address differs, so OnOther, which
    // uses this description, can take ButtonClick only if types are not compared by address.
    static const TTypeInfo Info{TTypeKind::tkMethod, "TNotifyEvent"};
    return &Info;
}

// Filled by the Loaded overrides below. It lives as long as the process, so entries from one test
// would show up in the next if SetUp did not clear it.
std::vector<UnicodeString>& LoadedLog() {
    static std::vector<UnicodeString> Log;
    return Log;
}

// Persistent but no component. It serves as the nested object behind Font.Height and the like, and
// as a registered class that the reader must still refuse to create as a child.
class TTestFont : public TPersistent {
    CR_DECLARE_CLASS(TTestFont, TPersistent)
public:
    Integer Height() const { return FHeight; }
    void SetHeight(Integer Value) { FHeight = Value; }
    UnicodeString Name() const { return FName; }
    void SetName(const UnicodeString& Value) { FName = Value; }
    TTestFontStyles Style() const { return FStyle; }
    void SetStyle(TTestFontStyles Value) { FStyle = Value; }

private:
    Integer FHeight = 0;
    UnicodeString FName;
    TTestFontStyles FStyle;
};

// A control: it takes the object it is nested in as its parent, but only a panel or the form.
class TTestControl : public TComponent {
    CR_DECLARE_CLASS(TTestControl, TComponent)
public:
    // The constructor and destructor keep Alive in balance, so a test can tell whether a failed
    // read leaked controls or destroyed them too early.
    explicit TTestControl(TComponent* AOwner) : TComponent(AOwner) { ++Alive; }
    ~TTestControl() override { --Alive; }

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override { return FParent; }
    void SetParentComponent(TComponent* Value) override;

    Integer Left() const { return FLeft; }
    void SetLeft(Integer Value) {
        // Only the upper bound is checked, so -11 passes while 20000 throws. The exception lets
        // the tests see how the reader reports a failing setter: it must arrive as an EReadError
        // carrying the resource name and line.
        if (Value > 10000)
            throw EInvalidOperation("Left " + std::to_string(Value) + " is out of bounds");
        FLeft = Value;
    }
    Integer Color() const { return FColor; }
    void SetColor(Integer Value) { FColor = Value; }
    UnicodeString Caption() const { return FCaption; }
    void SetCaption(const UnicodeString& Value) {
        FCaption = Value;
        // Records the state at the latest assignment, so setting the caption again after loading
        // would turn the flag back to false.
        CaptionSetWhileLoading = ComponentState().Contains(TComponentStateItem::csLoading);
    }
    TTestShade Shade() const { return FShade; }
    void SetShade(TTestShade Value) { FShade = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    // The control keeps ownership of the font and hands out a plain pointer. There is no setter:
    // the reader changes the font's own properties through this pointer, and Items works the same
    // way.
    TTestFont* Font() const { return FFont.get(); }
    TStrings* Items() const { return FItems.get(); }
    std::vector<Byte> Data() const { return FData; }
    void SetData(const std::vector<Byte>& Value) { FData = Value; }
    TTestControl* Buddy() const { return FBuddy; }
    // Stores a plain pointer without owning the target or watching for its destruction. The buddy
    // has to live as long as it may be used.
    void SetBuddy(TTestControl* Value) { FBuddy = Value; }
    // Published without a setter, to give the reader a read-only property that is no object.
    Integer Count() const { return 0; }
    TNotifyEvent OnClick() const { return FOnClick; }
    void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }
    TNotifyEvent OnOther() const { return FOnOther; }
    void SetOnOther(TNotifyEvent Value) { FOnOther = Value; }
    TTestKeyEvent OnKey() const { return FOnKey; }
    void SetOnKey(TTestKeyEvent Value) { FOnKey = Value; }

    // The inherited call comes first because it ends the loading state, and the log entry is made
    // after that.
    void Loaded() override {
        TComponent::Loaded();
        LoadedLog().push_back(Name());
        // A copy of the reference as it stood at this moment. Checking Buddy after the read could
        // not show whether it had been resolved before or after Loaded ran.
        BuddyWhenLoaded = FBuddy;
    }

    static inline int Alive = 0;
    bool CaptionSetWhileLoading = false;
    TTestControl* BuddyWhenLoaded = nullptr;

private:
    // A plain pointer, separate from ownership: lblTitle can have Panel1 as its parent while the
    // form owns both.
    TComponent* FParent = nullptr;
    Integer FLeft = 0;
    Integer FColor = 0;
    UnicodeString FCaption;
    TTestShade FShade = TTestShade::shLight;
    // The defaults matter to the writer, which leaves out values equal to a new instance's. With
    // true here, Visible = False is written and Visible = True is not.
    bool FVisible = true;
    TOwned<TTestFont> FFont = Create<TTestFont>();
    TOwned<TStringList> FItems = Create<TStringList>();
    std::vector<Byte> FData;
    TTestControl* FBuddy = nullptr;
    TNotifyEvent FOnClick;
    TNotifyEvent FOnOther;
    TTestKeyEvent FOnKey;
};

// Adds no members and no table, so its properties come from TTestControl. It differs by its class
// alone, which SetParentComponent accepts as a container.
class TTestPanel : public TTestControl {
    CR_DECLARE_CLASS(TTestPanel, TTestControl)
public:
    using TTestControl::TTestControl;
};

// Same behaviour as the panel, but not accepted as a parent. That makes it the class for the
// nesting error and for the mismatch with the Panel1 field.
class TTestLabel : public TTestControl {
    CR_DECLARE_CLASS(TTestLabel, TTestControl)
public:
    using TTestControl::TTestControl;
};

// A component without a parent, such as a timer.
class TTestPlain : public TComponent {
    CR_DECLARE_CLASS(TTestPlain, TComponent)
public:
    using TComponent::TComponent;
    // The brackets mark entries of this class and keep an unnamed component visible in the log: an
    // empty name gives "<>".
    void Loaded() override {
        TComponent::Loaded();
        LoadedLog().push_back(u"<" + Name() + u">");
    }
};

// The pure virtual Run makes instances impossible, yet the class can be registered. The reader has
// to report this as an error when a text names it.
class TTestAbstract : public TComponent {
    CR_DECLARE_CLASS(TTestAbstract, TComponent)
public:
    using TComponent::TComponent;
    virtual void Run() = 0;
};

// The root class. The reader sets its two component pointers by matching names against FormFields.
// They do not own anything: the components belong to the form through the owner passed to their
// constructors.
class TTestForm : public TComponent {
    CR_DECLARE_CLASS(TTestForm, TComponent)
public:
    using TComponent::TComponent;

    TTestPanel* Panel1 = nullptr;
    TTestLabel* lblTitle = nullptr;

    // Keeps the sender so that a test can prove two things at once: that the event reached this
    // form and that the argument came through. FormKey does the same with the key.
    void ButtonClick(TObject* Sender) { Clicked = Sender; }
    void FormKey(TObject*, Integer Key) { LastKey = Key; }

    void Loaded() override {
        TComponent::Loaded();
        // The prefix sets the root apart from its children in the log, where it is expected to
        // come last.
        LoadedLog().push_back(u"form " + Name());
    }

    TObject* Clicked = nullptr;
    Integer LastKey = 0;
};

// Defined here because it needs TTestPanel and TTestForm to be complete. Null is accepted and
// clears the parent. A refused value throws before the assignment, so the earlier parent stays in
// place.
void TTestControl::SetParentComponent(TComponent* Value) {
    if (Value && !Value->InheritsFrom(TTestPanel::StaticClass()) &&
        !Value->InheritsFrom(TTestForm::StaticClass()))
        throw EInvalidOperation("A " + std::string(Value->ClassName()) + " cannot contain controls");
    FParent = Value;
}

// The expected text of the writer test lists Height, Name and Style in this order and is compared
// as a whole, so moving entries can break that comparison. The same goes for ControlProps.
const TPropInfo FontProps[] = {
    Property<&TTestFont::Height, &TTestFont::SetHeight>("Height"),
    Property<&TTestFont::Name, &TTestFont::SetName>("Name"),
    Property<&TTestFont::Style, &TTestFont::SetStyle>("Style"),
};
const TPublishedTable FontPublished{FontProps};

// An entry with a getter alone is either a nested object, as Font and Items, or read-only, as
// Count. The extra argument on Color and OnOther supplies a type description in place of the one
// the property's C++ type would give.
const TPropInfo ControlProps[] = {
    Property<&TTestControl::Left, &TTestControl::SetLeft>("Left"),
    Property<&TTestControl::Color, &TTestControl::SetColor>("Color", &TestColorType),
    Property<&TTestControl::Caption, &TTestControl::SetCaption>("Caption"),
    Property<&TTestControl::Shade, &TTestControl::SetShade>("Shade"),
    Property<&TTestControl::Visible, &TTestControl::SetVisible>("Visible"),
    Property<&TTestControl::Font>("Font"),
    Property<&TTestControl::Items>("Items"),
    Property<&TTestControl::Data, &TTestControl::SetData>("Data"),
    Property<&TTestControl::Buddy, &TTestControl::SetBuddy>("Buddy"),
    Property<&TTestControl::Count>("Count"),
    Property<&TTestControl::OnClick, &TTestControl::SetOnClick>("OnClick"),
    Property<&TTestControl::OnOther, &TTestControl::SetOnOther>("OnOther", &OtherNotifyEventType),
    Property<&TTestControl::OnKey, &TTestControl::SetOnKey>("OnKey"),
};
const TPublishedTable ControlPublished{ControlProps};

// These names are both allowed and required: a resource that lacks one of them fails, and so does
// one that gives the name to a component of another class.
const TFieldInfo FormFields[] = {
    Field<&TTestForm::Panel1>("Panel1"),
    Field<&TTestForm::lblTitle>("lblTitle"),
};
// Handlers that a text can name. The lookup ignores case, as "buttonclick" shows, and the
// signature must fit the event: FormKey is refused for OnClick.
const TMethodInfo FormMethods[] = {
    Method<&TTestForm::ButtonClick>("ButtonClick"),
    Method<&TTestForm::FormKey>("FormKey"),
};
// The first part is empty because the form publishes no properties of its own. Tag, which the
// tests set on it, comes from the base class.
const TPublishedTable FormPublished{{}, FormFields, FormMethods};

} // namespace

// The StaticClass definitions follow the tables because they take the tables' addresses.
TClass TTestFont::StaticClass() {
    return DefineClass<TTestFont>("TTestFont", &FontPublished);
}
TClass TTestControl::StaticClass() {
    return DefineClass<TTestControl>("TTestControl", &ControlPublished);
}
// No table is passed here or for the label. Left, Caption and the rest are found through the
// parent class.
TClass TTestPanel::StaticClass() {
    return DefineClass<TTestPanel>("TTestPanel");
}
TClass TTestLabel::StaticClass() {
    return DefineClass<TTestLabel>("TTestLabel");
}
TClass TTestPlain::StaticClass() {
    return DefineClass<TTestPlain>("TTestPlain");
}
TClass TTestAbstract::StaticClass() {
    return DefineClass<TTestAbstract>("TTestAbstract");
}
TClass TTestForm::StaticClass() {
    return DefineClass<TTestForm>("TTestForm", &FormPublished);
}

namespace {

// Makes the child classes known to the reader and resets the shared state. GoogleTest builds a new
// fixture for each test, so Form starts out empty.
class FormReader : public testing::Test {
protected:
    void SetUp() override {
        // TTestForm is not registered, as the reader is handed an existing root and creates just
        // the children. TTestFont and TTestAbstract are registered so that their cases get past
        // "not found" to the more specific errors.
        RegisterClasses({TTestPanel::StaticClass(), TTestLabel::StaticClass(), TTestPlain::StaticClass(),
                         TTestAbstract::StaticClass(), TTestFont::StaticClass()});
        LoadedLog().clear();
        TTestControl::Alive = 0;
    }
    void TearDown() override {
        // The lookup test has already removed the panel and the label when it gets here, so
        // UnRegisterClass is called for them a second time. Form is destroyed later still, with
        // the fixture.
        for (TClass C : {TTestPanel::StaticClass(), TTestLabel::StaticClass(), TTestPlain::StaticClass(),
                         TTestAbstract::StaticClass(), TTestFont::StaticClass()})
            UnRegisterClass(C);
    }

    // Created without an owner, so this member alone controls its lifetime and a test may reset it
    // early.
    TOwned<TTestForm> Form = Create<TTestForm>(nullptr);
};

// The components that every form of TTestForm must hold, for the cases that get that far.
const char* const RequiredChildren = "  object Panel1: TTestPanel\n"
                                     "  end\n"
                                     "  object lblTitle: TTestLabel\n"
                                     "  end\n";

// Reads into a root of its own, so a failed case leaves nothing behind for the next one. Only
// EReadError is caught: an exception of another type reaches GoogleTest and fails the test.
std::string ReadError(std::string_view Text) {
    auto Root = Create<TTestForm>(nullptr);
    try {
        ReadComponentFromText(Text, Root.get(), "TTESTFORM");
    } catch (const EReadError& E) {
        return UnicodeToUtf8(E.Message());
    }
    // Returned when the read succeeds. It lacks the "TTESTFORM, line" prefix, so the callers'
    // checks fail on it and show it as the actual value.
    return "no error";
}

TEST_F(FormReader, ReadsAWholeForm) {
    // The line breaks, letter case and order are part of the test. The caption runs over two lines
    // with a plus sign, the bytes mix cases and are split, and Buddy names a component that
    // appears further down.
    const char* Text = "object frmTest: TTestForm\n"
                       "  Tag = 7\n"
                       "  object Panel1: TTestPanel\n"
                       "    Left = -11\n"
                       "    Color = tcBtnFace\n"
                       "    Font.Height = -13\n"
                       "    Font.Name = 'Tahoma'\n"
                       "    Font.Style = [tfBold, tfUnderline]\n"
                       "    object lblTitle: TTestLabel\n"
                       "      Caption = 'Key '#8364 +\n"
                       "        ' size'\n"
                       "      Shade = shDark\n"
                       "      Visible = False\n"
                       "      Items.Strings = (\n"
                       "        '64'\n"
                       "        '128')\n"
                       "      Data = {\n"
                       "        0A0b\n"
                       "        FF}\n"
                       "      Buddy = Extra\n"
                       "      OnClick = ButtonClick\n"
                       "      OnOther = buttonclick\n"
                       "      OnKey = FormKey\n"
                       "    end\n"
                       "  end\n"
                       "  object Extra: TTestLabel\n"
                       "    Color = $FF00000F\n"
                       "  end\n"
                       "  object TTestPlain\n"
                       "  end\n"
                       "end\n";
    ReadComponentFromText(Text, Form.get(), "TTESTFORM");

    EXPECT_EQ(Form->Name(), u"frmTest");
    EXPECT_EQ(Form->Tag(), 7);
    // Panel1, lblTitle, Extra and the unnamed TTestPlain. The list is flat: lblTitle counts here
    // although it is nested in the panel, because the root owns all four.
    ASSERT_EQ(Form->ComponentCount(), 4);
    for (Integer I = 0; I < Form->ComponentCount(); ++I)
        EXPECT_EQ(Form->Components(I)->Owner(), Form.get());

    // Fields are filled; parents are the objects the components are nested in.
    ASSERT_NE(Form->Panel1, nullptr);
    ASSERT_NE(Form->lblTitle, nullptr);
    EXPECT_EQ(Form->Panel1->GetParentComponent(), Form.get());
    EXPECT_EQ(Form->lblTitle->GetParentComponent(), Form->Panel1);
    auto* Extra = static_cast<TTestLabel*>(Form->FindComponent(u"Extra"));
    ASSERT_NE(Extra, nullptr);
    EXPECT_EQ(Extra->GetParentComponent(), Form.get());
    // Index 3 is the last component created. It has no name in the text, so it is reached by
    // position instead of FindComponent.
    EXPECT_EQ(Form->Components(3)->Name(), u"");
    EXPECT_EQ(Form->Components(3)->ClassName(), "TTestPlain");

    TTestPanel* Panel = Form->Panel1;
    EXPECT_EQ(Panel->Left(), -11);
    // tcBtnFace here and $FF00000F on Extra must give the same number. Eight hex digits fill the
    // 32 bits and may come out negative, here -16777201, while $100000000 needs a 33rd bit and is
    // refused in the error test.
    EXPECT_EQ(Panel->Color(), static_cast<Integer>(0xFF00000F));
    EXPECT_EQ(Panel->Font()->Height(), -13);
    EXPECT_EQ(Panel->Font()->Name(), u"Tahoma");
    EXPECT_EQ(Panel->Font()->Style(), (TTestFontStyles{TTestFontStyle::tfBold, TTestFontStyle::tfUnderline}));
    EXPECT_EQ(Extra->Color(), static_cast<Integer>(0xFF00000F));

    TTestLabel* Title = Form->lblTitle;
    // #8364 is the decimal code of U+20AC, the euro sign. The parts are joined without a
    // separator, so both spaces come from inside the quotes.
    EXPECT_EQ(Title->Caption(), u"Key \u20AC size");
    EXPECT_EQ(Title->Shade(), TTestShade::shDark);
    EXPECT_FALSE(Title->Visible());
    EXPECT_EQ(Title->Items()->ToVector(), (std::vector<UnicodeString>{u"64", u"128"}));
    // The break between 0A0b and FF does not matter: two digits make one byte, which gives three
    // bytes.
    EXPECT_EQ(Title->Data(), (std::vector<Byte>{0x0A, 0x0B, 0xFF}));
    // A reference to a component written further down is resolved before anything is told Loaded.
    EXPECT_EQ(Title->Buddy(), Extra);
    EXPECT_EQ(Title->BuddyWhenLoaded, Extra);

    // Handlers are bound to the form.
    Title->OnClick()(Title);
    EXPECT_EQ(Form->Clicked, Title);
    Title->OnOther()(Panel);
    // OnOther was bound through the second description of TNotifyEvent and with the method name in
    // lower case. Passing Panel this time shows that this call changed Clicked, not the one
    // before.
    EXPECT_EQ(Form->Clicked, Panel);
    Title->OnKey()(Title, 13);
    EXPECT_EQ(Form->LastKey, 13);

    // Properties are read while csLoading is set; Loaded clears it, in creation order, the form last.
    EXPECT_TRUE(Title->CaptionSetWhileLoading);
    // The "<>" entry is the unnamed TTestPlain. Creation order puts lblTitle before Extra, since
    // nested objects are created before the next sibling is read.
    EXPECT_EQ(LoadedLog(),
              (std::vector<UnicodeString>{u"Panel1", u"lblTitle", u"Extra", u"<>", u"form frmTest"}));
    EXPECT_FALSE(Form->ComponentState().Contains(TComponentStateItem::csLoading));
    EXPECT_FALSE(Title->ComponentState().Contains(TComponentStateItem::csLoading));
}

// nil must be taken as an empty value and not as the name of a component or method, which would
// fail as not found.
TEST_F(FormReader, TakesClassNamesInAnyCaseAndNilValues) {
    std::string Text = "object frmTest: ttestform\n"
                       "  object Panel1: TTESTPANEL\n"
                       "    Buddy = nil\n"
                       "    OnClick = nil\n"
                       "  end\n"
                       "  object lblTitle: TTestLabel\n"
                       "  end\n"
                       "end\n";
    ReadComponentFromText(Text, Form.get(), "TTESTFORM");
    ASSERT_NE(Form->Panel1, nullptr);
    EXPECT_EQ(Form->Panel1->Buddy(), nullptr);
    EXPECT_FALSE(Form->Panel1->OnClick());
}

TEST_F(FormReader, ReportsEveryErrorWithResourceLineAndCause) {
    struct TCase {
        // Many bodies leave out Panel1 or lblTitle, so the error under test has to be raised
        // before the check for missing fields. That holds even for Buddy = Nobody: references are
        // resolved first, then the fields are checked.
        std::string Body; // the root's contents, from line 2
        int Line;
        // A part of the message. Numbers in the cases sit just past the limits: 2147483648 is one
        // above the largest 32-bit Integer, and 32768 and -32769 are one beyond the range of a
        // design position.
        const char* Cause;
    } Cases[] = {
        // Classes, names and fields.
        {"  object X: TFoo\n  end\n", 2, "Class TFoo not found"},
        {"  object X: TTestFont\n  end\n", 2, "Class TTestFont is not a component"},
        {"  object X: TTestAbstract\n  end\n", 2,
         "Cannot create an instance of abstract class TTestAbstract"},
        {"  object Panel1: TTestLabel\n  end\n", 2,
         "Field Panel1 is a TTestPanel, but the resource creates a TTestLabel"},
        {"  object Panel1: TTestPanel\n  end\n", 1, "Field lblTitle has no component in the resource"},
        {"  object A: TTestPlain\n  end\n  object a: TTestPlain\n  end\n", 4,
         "A component named a already exists"},
        {"  object L: TTestLabel\n    object P: TTestPanel\n    end\n  end\n", 3,
         "A TTestLabel cannot contain controls"},
        {"  inherited L: TTestLabel\n  end\n", 2, "Inherited objects are not supported"},
        {"  inline L: TTestLabel\n  end\n", 2, "Inline objects are not supported"},
        {"  object L: TTestLabel [0]\n  end\n", 2, "Child positions ([0]) are not supported"},
        // Property names.
        {"  Foo = 1\n", 2, "Unknown property 'Foo'"},
        {"  object L: TTestLabel\n    Font.Hieght = 1\n  end\n", 3, "Unknown property 'Font.Hieght'"},
        {"  object L: TTestLabel\n    Left.Foo = 1\n  end\n", 3,
         "Unknown property 'Left.Foo': Left has no properties of its own"},
        {"  object L: TTestLabel\n    Buddy.Left = 1\n  end\n", 3,
         "Unknown property 'Buddy.Left': Buddy has no properties of its own"},
        {"  object L: TTestLabel\n    Count = 1\n  end\n", 3, "Property Count is read-only"},
        // Values of the wrong kind.
        {"  object L: TTestLabel\n    Left = 'x'\n  end\n", 3,
         "Invalid property value for Left: expected an integer, found a string"},
        {"  object L: TTestLabel\n    Left = 1.5\n  end\n", 3,
         "Invalid property value for Left: expected an integer"},
        {"  object L: TTestLabel\n    Left = 2147483648\n  end\n", 3,
         "Invalid property value for Left: 2147483648"},
        {"  object L: TTestLabel\n    Left = $100000000\n  end\n", 3,
         "Invalid property value for Left: $100000000"},
        {"  object L: TTestLabel\n    Color = tcBlue\n  end\n", 3,
         "Invalid property value for Color: tcBlue is not a constant of TTestColor"},
        {"  object L: TTestLabel\n    Caption = Title\n  end\n", 3,
         "Invalid property value for Caption: expected a string, found the identifier Title"},
        {"  object L: TTestLabel\n    Shade = 1\n  end\n", 3,
         "Invalid property value for Shade: expected an element"},
        {"  object L: TTestLabel\n    Shade = shNone\n  end\n", 3,
         "Invalid property value for Shade: shNone is not an element of TTestShade"},
        {"  object L: TTestLabel\n    Visible = Maybe\n  end\n", 3,
         "Invalid property value for Visible: Maybe is not an element of Boolean"},
        {"  object L: TTestLabel\n    Font.Style = tfBold\n  end\n", 3,
         "Invalid property value for Font.Style: expected a set"},
        {"  object L: TTestLabel\n    Font.Style = [tfBold, tfShadow]\n  end\n", 3,
         "Invalid property value for Font.Style: tfShadow is not an element"},
        {"  object L: TTestLabel\n    Items.Strings = (\n      'a'\n      1)\n  end\n", 5,
         "Invalid property value for Items.Strings: expected a list of strings, found the integer 1"},
        {"  object L: TTestLabel\n    Items.Strings = 'a'\n  end\n", 3, "expected a list of strings"},
        {"  object L: TTestLabel\n    Data = 'x'\n  end\n", 3,
         "Invalid property value for Data: expected binary data"},
        {"  object L: TTestLabel\n    Font = 1\n  end\n", 3,
         "Invalid property value for Font: an object property"},
        {"  object L: TTestLabel\n    Items = <>\n  end\n", 3, "Invalid property value for Items"},
        {"  object L: TTestLabel\n    Buddy = 'x'\n  end\n", 3, "Invalid property value for Buddy"},
        {"  object L: TTestLabel\n    Buddy = Nobody\n  end\n", 3,
         "Invalid property value for Buddy: no component named 'Nobody'"},
        {"  object L: TTestLabel\n    Buddy = P\n  end\n  object P: TTestPlain\n  end\n", 3,
         "Invalid property value for Buddy: P is a TTestPlain, not a TTestControl"},
        // Events.
        {"  object L: TTestLabel\n    OnClick = btnFooClick\n  end\n", 3,
         "Invalid value for property OnClick: no method 'btnFooClick'"},
        {"  object L: TTestLabel\n    OnClick = FormKey\n  end\n", 3,
         "Invalid value for property OnClick: method 'FormKey' is a TTestKeyEvent, not a TNotifyEvent"},
        {"  object L: TTestLabel\n    OnKey = ButtonClick\n  end\n", 3, "Invalid value for property OnKey"},
        {"  object L: TTestLabel\n    OnClick = 'ButtonClick'\n  end\n", 3,
         "Invalid property value for OnClick: expected a method name"},
        // The design position of a component that is no control.
        {"  object P: TTestPlain\n    Left = 32768\n  end\n", 3,
         "Invalid property value for Left: 32768 is out of the range of a design position"},
        {"  object P: TTestPlain\n    Top = -32769\n  end\n", 3,
         "Invalid property value for Top: -32769 is out of the range of a design position"},
        {"  object P: TTestPlain\n    Top = 'x'\n  end\n", 3,
         "Invalid property value for Top: expected a decimal integer, found a string"},
        {"  object P: TTestPlain\n    Left = $10\n  end\n", 3,
         "Invalid property value for Left: expected a decimal integer, found the integer $10"},
        {"  object P: TTestPlain\n    Width = 10\n  end\n", 3, "Unknown property 'Width'"},
        // A setter that raises.
        {"  object L: TTestLabel\n    Left = 20000\n  end\n", 3, "Left 20000 is out of bounds"},
        // Syntax errors come through with their line.
        {"  object L: TTestLabel\n    Caption = 'abc\n  end\n", 3, "Unterminated string"},
        {"  object L: TTestLabel\n", 3, "Wrong token type: Symbol expected but EOF found"},
    };
    for (const TCase& C : Cases) {
        std::string Message = ReadError("object frmTest: TTestForm\n" + C.Body + "end\n");
        // The body is added to the failure output because the cases share these two checks and
        // could not be told apart otherwise.
        EXPECT_THAT(Message, StartsWith("TTESTFORM, line " + std::to_string(C.Line) + ": ")) << C.Body;
        EXPECT_THAT(Message, HasSubstr(C.Cause)) << C.Body;
    }

    // The root itself.
    EXPECT_THAT(ReadError(std::string("object frmTest: TOtherForm\n") + RequiredChildren + "end\n"),
                HasSubstr("line 1: The resource describes a TOtherForm, but the root is a TTestForm"));
    // The required children are included so that a missing field cannot be the cause of the
    // failure. The next check does without them, as its header already fails to parse.
    EXPECT_THAT(ReadError(std::string("inherited frmTest: TTestForm\n") + RequiredChildren + "end\n"),
                HasSubstr("line 1: Inherited objects are not supported"));
    EXPECT_THAT(ReadError(std::string("object 1: TTestForm\nend\n")),
                HasSubstr("line 1: Wrong token type: Symbol expected but Integer found"));
}

// The error comes from the setter of the last component, when all three already exist. The reader
// must neither delete them nor call Loaded, and the root must still own them.
TEST_F(FormReader, AFailedReadLeavesWhatItCreatedToTheRoot) {
    std::string Text = std::string("object frmTest: TTestForm\n") + RequiredChildren +
                       "  object Extra: TTestLabel\n"
                       "    Left = 20000\n"
                       "  end\n"
                       "end\n";
    EXPECT_THROW(ReadComponentFromText(Text, Form.get(), "TTESTFORM"), EReadError);
    EXPECT_EQ(Form->ComponentCount(), 3);
    // Counts the same three objects from the control's side: Panel1, lblTitle and Extra are all
    // controls.
    EXPECT_EQ(TTestControl::Alive, 3);
    EXPECT_TRUE(LoadedLog().empty());
    // Destroying the root has to take the partly read children with it, which brings Alive down to
    // 0.
    Form.reset();
    EXPECT_EQ(TTestControl::Alive, 0);
}

// The writer: what it writes is what the reader reads back into the same tree.

std::string WriteForm(const TComponent& Root) {
    return WriteComponentToText(Root);
}

TEST_F(FormReader, TheWriterWritesWhatDiffersFromANewInstanceAndReadsBack) {
    // Written so that layout limits are reached: Data has 33 bytes, so 32 fill the first line and
    // FF goes to the next. The empty second item must survive, and Extra's 12345 has no constant
    // and stays a number.
    const char* Text = "object frmTest: TTestForm\n"
                       "  Tag = 7\n"
                       "  object Panel1: TTestPanel\n"
                       "    Left = -11\n"
                       "    Color = tcBtnFace\n"
                       "    Font.Height = -13\n"
                       "    Font.Name = 'Tahoma'\n"
                       "    Font.Style = [tfBold, tfUnderline]\n"
                       "    object lblTitle: TTestLabel\n"
                       "      Color = 255\n"
                       "      Caption = 'It''s '#8364' 5'#13#10'ok'\n"
                       "      Shade = shDark\n"
                       "      Visible = False\n"
                       "      Items.Strings = (\n"
                       "        '64'\n"
                       "        '')\n"
                       "      Data = {\n"
                       "        000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
                       "        FF}\n"
                       "      Buddy = Extra\n"
                       "      OnClick = ButtonClick\n"
                       "      OnKey = FormKey\n"
                       "    end\n"
                       "  end\n"
                       "  object Extra: TTestLabel\n"
                       "    Color = 12345\n"
                       "  end\n"
                       "  object Timer1: TTestPlain\n"
                       "    Left = 40\n"
                       "    Top = -24\n"
                       "  end\n"
                       "  object TTestPlain\n"
                       "  end\n"
                       "end\n";
    ReadComponentFromText(Text, Form.get(), "TTESTFORM");
    // The reader's input is written in the writer's own layout, so the text comes back unchanged:
    // integer constants by name (tcRed is 255), other integers in decimal, strings quoted with #N for
    // what is no printable ASCII, values equal to a new instance's left out.
    std::string Written = WriteForm(*Form);
    std::string Expected = Text;
    // The one intended difference. "Color = 255" is 11 characters long, and find skips the panel's
    // Color line because the value differs there.
    Expected.replace(Expected.find("Color = 255"), 11, "Color = tcRed");
    EXPECT_EQ(Written, Expected);

    // Read back into a new root, the same tree writes the same text.
    auto Again = Create<TTestForm>(nullptr);
    ReadComponentFromText(Written, Again.get(), "TTESTFORM");
    // Comparing the second text with the first covers values that have no check of their own
    // below.
    EXPECT_EQ(WriteForm(*Again), Written);
    auto* Timer = Again->FindComponent(u"Timer1");
    ASSERT_NE(Timer, nullptr);
    EXPECT_EQ(Timer->DesignLeft(), 40);
    EXPECT_EQ(Timer->DesignTop(), -24);
    EXPECT_EQ(Again->lblTitle->Caption(), u"It's \u20AC 5\r\nok");
    // The reference must lead to the Extra of the new tree. A pointer into the first form would
    // have the same name but fail here.
    EXPECT_EQ(Again->lblTitle->Buddy(), Again->FindComponent(u"Extra"));
}

TEST_F(FormReader, TheWriterRoundTripsEveryStringAsItWas) {
    // Chosen for what quoting can get wrong: an empty string, quotes at the edges, the plain
    // characters #13 that look like a character code, control characters, a character that takes
    // two UTF-16 units, and U+007F and U+0080 just past printable ASCII.
    const UnicodeString Strings[] = {
        u"",         u"'",          u"''x''",        u"plain text",         u"#13", u"\u00E9t\u00E9",
        u"\t\u0001", u"\U0001F600", u"\u007F\u0080", u"ends with a quote'",
    };
    for (const UnicodeString& S : Strings) {
        auto Root = Create<TTestForm>(nullptr);
        // The label is owned by Root from its construction. release gives up the TOwned handle, as
        // otherwise both would delete the label.
        auto* Label = Create<TTestLabel>(Root.get()).release();
        Label->SetName(u"lblTitle");
        // An empty caption equals a new instance's and would be left out of the text, so "x" is
        // used instead. The empty string itself is tested through Items.
        Label->SetCaption(S.empty() ? u"x" : S);
        // Two equal strings show that duplicates are kept, and for the empty string that a list of
        // two blanks is not mistaken for an empty list.
        Label->Items()->SetStrings({S, S});
        // Not under test, but the reader requires a component for the Panel1 field. The Panel1
        // pointer in Root stays null: the writer finds the components through their owner.
        auto* Panel = Create<TTestPanel>(Root.get()).release();
        Panel->SetName(u"Panel1");
        std::string Written = WriteForm(*Root);
        // Works whether char is signed or not: a byte above 0x7F is either negative, and so below
        // the space, or too large. Tabs and carriage returns fail as well.
        for (char C : Written)
            EXPECT_TRUE(C == '\n' || (C >= ' ' && C < 0x7F)) << "not ASCII: " << Written;
        auto Again = Create<TTestForm>(nullptr);
        ReadComponentFromText(Written, Again.get(), "TTESTFORM");
        EXPECT_EQ(Again->lblTitle->Caption(), S.empty() ? u"x" : S) << Written;
        EXPECT_EQ(Again->lblTitle->Items()->ToVector(), (std::vector<UnicodeString>{S, S})) << Written;
    }
}

TEST_F(FormReader, TheWriterRefusesWhatTheReaderCouldNotReadBack) {
    // Outside and Other are declared before the loop and outlive each Root, so the pointers set by
    // the cases are valid while the form is written.
    auto Outside = Create<TTestLabel>(nullptr);
    Outside->SetName(u"Outside");
    auto Other = Create<TTestForm>(nullptr);

    struct TCase {
        const char* What;
        // A lambda without captures converts to this plain function pointer. Each case gets all
        // four objects and uses those it needs to spoil an otherwise writable form.
        void (*Break)(TTestForm& Root, TTestLabel& Label, TTestLabel& Outside, TTestForm& Other);
        const char* Message;
    } Cases[] = {
        {"a reference outside the root",
         [](TTestForm&, TTestLabel& L, TTestLabel& O, TTestForm&) { L.SetBuddy(&O); },
         "Cannot write lblTitle.Buddy: it refers to a component that frmTest does not own"},
        {"a handler of another object",
         [](TTestForm&, TTestLabel& L, TTestLabel&, TTestForm& Other) {
             // The right method of the right class, but on another object. Text holds just the
             // method name, and reading it back would bind the event to the new root instead.
             L.SetOnClick(TNotifyEvent::Bind<&TTestForm::ButtonClick>(&Other));
         },
         "Cannot write lblTitle.OnClick: its handler is no published method of frmTest"},
    };
    for (const TCase& C : Cases) {
        auto Root = Create<TTestForm>(nullptr);
        // Both names are set because the expected messages quote them.
        Root->SetName(u"frmTest");
        auto* Label = Create<TTestLabel>(Root.get()).release();
        Label->SetName(u"lblTitle");
        C.Break(*Root, *Label, *Outside, *Other);
        try {
            WriteForm(*Root);
            // Reports the failure without stopping, so the remaining cases still run.
            ADD_FAILURE() << C.What << ": no error";
        } catch (const EWriteError& E) {
            EXPECT_EQ(UnicodeToUtf8(E.Message()), C.Message) << C.What;
        }
    }
}

// Covers both directions: a registered class that the lookup does not know is refused, and a class
// that is not registered is found through the lookup.
TEST_F(FormReader, AClassLookupReplacesTheRegistry) {
    const char* Text = "object frmTest: TTestForm\n"
                       "  object Panel1: TTestPanel\n"
                       "  end\n"
                       "  object lblTitle: TTestLabel\n"
                       "  end\n"
                       "end\n";
    // The lookup knows TTestLabel only: the registered TTestPanel is refused.
    auto OnlyLabels = [](std::string_view Name) -> TClass {
        // A null result means that the class is unknown. The reader must report that rather than
        // fall back on the registry.
        return SameIdent(Name, "TTestLabel") ? TTestLabel::StaticClass() : nullptr;
    };
    try {
        ReadComponentFromText(Text, Form.get(), "FORM1", OnlyLabels);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& E) {
        EXPECT_EQ(UnicodeToUtf8(E.Message()), "FORM1, line 2: Class TTestPanel not found");
    }
    // A class the registry lacks is found through the lookup.
    UnRegisterClass(TTestLabel::StaticClass());
    // With both classes out of the registry, the lookup is the only source left for them, so
    // success below cannot be due to the registration in SetUp.
    UnRegisterClass(TTestPanel::StaticClass());
    auto Both = [](std::string_view Name) -> TClass {
        return SameIdent(Name, "TTestLabel")   ? TTestLabel::StaticClass()
               : SameIdent(Name, "TTestPanel") ? TTestPanel::StaticClass()
                                               : nullptr;
    };
    // A new root, because Form has already been through the failed read above.
    auto Root = Create<TTestForm>(nullptr);
    ReadComponentFromText(Text, Root.get(), "FORM1", Both);
    EXPECT_NE(Root->lblTitle, nullptr);
}

} // namespace
