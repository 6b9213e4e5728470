#include "DesignRegistry.h"
#include "Fixtures.h"
#include "Modules.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

class TEditorA : public TComponentEditor {
    CR_DECLARE_CLASS(TEditorA, TComponentEditor)
public:
    using TComponentEditor::TComponentEditor;
};
// The editor classes add no behaviour; a test recognizes the one it got by ClassName. TEditorB and
// TEditorB2 are alike, so that one can replace the other.
class TEditorB : public TDefaultEditor {
    CR_DECLARE_CLASS(TEditorB, TDefaultEditor)
public:
    using TDefaultEditor::TDefaultEditor;
};
class TEditorB2 : public TDefaultEditor {
    CR_DECLARE_CLASS(TEditorB2, TDefaultEditor)
public:
    using TDefaultEditor::TDefaultEditor;
};
// An editor without the constructor that class references call.
class TOddEditor : public TComponentEditor {
    CR_DECLARE_CLASS(TOddEditor, TComponentEditor)
public:
    // The only constructor for a component has no designer parameter, so a class reference cannot
    // build this editor with the usual component and designer.
    explicit TOddEditor(TComponent* C) : TComponentEditor(C, nullptr) {}
};

class TAnyString : public TStringProperty {
    CR_DECLARE_CLASS(TAnyString, TStringProperty)
public:
    using TStringProperty::TStringProperty;
};
class TStringOfB : public TStringProperty {
    CR_DECLARE_CLASS(TStringOfB, TStringProperty)
public:
    using TStringProperty::TStringProperty;
};
class TVersionByName : public TStringProperty {
    CR_DECLARE_CLASS(TVersionByName, TStringProperty)
public:
    using TStringProperty::TStringProperty;
};
class TSizeOfA : public TIntegerProperty {
    CR_DECLARE_CLASS(TSizeOfA, TIntegerProperty)
public:
    using TIntegerProperty::TIntegerProperty;
};

enum class TMood { mdCalm, mdGrim };
const char* const MoodNames[] = {"mdCalm", "mdGrim"};
PTypeInfo MoodType() {
    static const TTypeInfo Info{TTypeKind::tkEnumeration, "TMood", MoodNames};
    return &Info;
}

} // namespace

TClass TEditorA::StaticClass() {
    return DefineClass<TEditorA>("TEditorA");
}
TClass TEditorB::StaticClass() {
    return DefineClass<TEditorB>("TEditorB");
}
TClass TEditorB2::StaticClass() {
    return DefineClass<TEditorB2>("TEditorB2");
}
TClass TOddEditor::StaticClass() {
    return DefineClass<TOddEditor>("TOddEditor");
}
TClass TAnyString::StaticClass() {
    return DefineClass<TAnyString>("TAnyString");
}
TClass TStringOfB::StaticClass() {
    return DefineClass<TStringOfB>("TStringOfB");
}
TClass TVersionByName::StaticClass() {
    return DefineClass<TVersionByName>("TVersionByName");
}
TClass TSizeOfA::StaticClass() {
    return DefineClass<TSizeOfA>("TSizeOfA");
}

namespace {

// Lets a failed lookup be compared and printed as (none) instead of dereferencing null.
std::string_view NameOf(TClass Class) {
    return Class ? Class->ClassName() : "(none)";
}

// The nearest class with a registration decides, going from the component's class towards its
// ancestors; among several for one class the newest counts. TWidgetC thus gets TEditorB at first
// and TEditorB2 after the second registration for TWidgetB, while TWidgetA keeps TEditorA.
TEST(ComponentEditorRegistry, TheMostDerivedRegisteredClassWinsAndANewerRegistrationReplacesAnOlder) {
    TComponentEditorRegistry R;
    R.Register(TWidgetA::StaticClass(), TEditorA::StaticClass());
    R.Register(TWidgetB::StaticClass(), TEditorB::StaticClass());

    EXPECT_EQ(NameOf(R.FindEditorClass(TWidgetA::StaticClass())), "TEditorA");
    EXPECT_EQ(NameOf(R.FindEditorClass(TWidgetB::StaticClass())), "TEditorB");
    // C has none of its own: its nearest ancestor with one is B, not A.
    EXPECT_EQ(NameOf(R.FindEditorClass(TWidgetC::StaticClass())), "TEditorB");
    // FindEditorClass answers null when neither the class nor an ancestor is registered; GetEditor
    // turns that into a TDefaultEditor.
    EXPECT_EQ(R.FindEditorClass(TPlain::StaticClass()), nullptr);

    // A class without an editor gets the default one, bound to the component and designer.
    TDesignRoot Root(nullptr);
    TFakeDesigner Designer(&Root);
    TPlain Plain(nullptr);
    auto Editor = R.GetEditor(&Plain, &Designer);
    EXPECT_EQ(Editor->ClassName(), "TDefaultEditor");
    EXPECT_EQ(Editor->Component(), &Plain);
    EXPECT_EQ(Editor->Designer(), &Designer);

    R.Register(TWidgetB::StaticClass(), TEditorB2::StaticClass());
    TWidgetC C(nullptr);
    EXPECT_EQ(R.GetEditor(&C, &Designer)->ClassName(), "TEditorB2");
    EXPECT_EQ(NameOf(R.FindEditorClass(TWidgetA::StaticClass())), "TEditorA");
    // Both registrations for B stay listed, oldest first.
    ASSERT_EQ(R.Entries().size(), 3u);
    EXPECT_EQ(R.Entries()[1].EditorClass, TEditorB::StaticClass());
    EXPECT_EQ(R.Entries()[2].EditorClass, TEditorB2::StaticClass());
}

TEST(ComponentEditorRegistry, RejectsWhatCannotBeAnEditorRegistrationAndKeepsTheRest) {
    TComponentEditorRegistry R;
    R.Register(TWidgetA::StaticClass(), TEditorA::StaticClass());
    // Each pair breaks one rule: both classes must be given, the first must be a component, the
    // second a component editor that a class reference can build from component and designer.
    const std::pair<TClass, TClass> Bad[] = {
        {nullptr, TEditorA::StaticClass()},
        {TStringList::StaticClass(), TEditorA::StaticClass()}, // not a component
        {TWidgetB::StaticClass(), nullptr},
        {TWidgetB::StaticClass(), TStringProperty::StaticClass()}, // not a component editor
        {TWidgetB::StaticClass(), TOddEditor::StaticClass()},      // no constructor for class references
    };
    for (auto [Component, Editor] : Bad)
        EXPECT_THROW(R.Register(Component, Editor), EDesignError)
            << NameOf(Component) << " / " << NameOf(Editor);
    EXPECT_EQ(R.Entries().size(), 1u);
    EXPECT_THROW(R.GetEditor(nullptr, nullptr), EDesignError);
}

// A registration matches when the type is the same, the class is null, the instance's own or one
// of its ancestors, and the name is empty or equal. The newest match wins, however specific an
// older one is.
TEST(PropertyEditorRegistry, TheNewestMatchingRegistrationWinsByTypeClassAndName) {
    TPropertyEditorRegistry R;
    R.Register(TypeInfoString(), nullptr, u"", TAnyString::StaticClass());
    R.Register(TypeInfoString(), TWidgetB::StaticClass(), u"", TStringOfB::StaticClass());
    R.Register(TypeInfoString(), nullptr, u"version", TVersionByName::StaticClass());
    R.Register(TypeInfoOf<Integer>::Get(), TWidgetA::StaticClass(), u"Size", TSizeOfA::StaticClass());

    struct TCase {
        TClass Instance;
        const char* Property;
        const char* Editor;
    };
    // For TWidgetC.Version three string registrations match: any string, strings of TWidgetB and
    // the name version. The last was made latest and wins. Size of TWidgetC matches the Integer
    // one, as TWidgetC descends from TWidgetA.
    const TCase Cases[] = {
        {TWidgetA::StaticClass(), "Caption", "TAnyString"}, // B's registration does not reach its ancestor
        {TWidgetC::StaticClass(), "Caption", "TStringOfB"}, // B's reaches its descendant and is newer
        {TWidgetA::StaticClass(), "Version", "TVersionByName"}, // the name matches case-insensitively
        {TWidgetC::StaticClass(), "Version", "TVersionByName"}, // newer than B's
        {TWidgetC::StaticClass(), "Size", "TSizeOfA"},          // only the Integer registration has the type
        {TPlain::StaticClass(), "Tag", "(none)"},               // Integer, but not of a TWidgetA
    };
    for (const TCase& C : Cases) {
        const TPropInfo* Prop = GetPropInfo(C.Instance, C.Property);
        ASSERT_NE(Prop, nullptr) << C.Property;
        EXPECT_EQ(NameOf(R.FindEditorClass(C.Instance, *Prop)), C.Editor)
            << C.Instance->ClassName() << "." << C.Property;
    }

    // A newer registration for any string of a TWidgetA outranks the older one by name.
    R.Register(TypeInfoString(), TWidgetA::StaticClass(), u"", TAnyString::StaticClass());
    EXPECT_EQ(
        NameOf(R.FindEditorClass(TWidgetC::StaticClass(), *GetPropInfo(TWidgetC::StaticClass(), "Version"))),
        "TAnyString");
}

TEST(PropertyEditorRegistry, GetEditorSetsTheEntryAndFallsBackToTheDefaultForTheKind) {
    TPropertyEditorRegistry R;
    R.Register(TypeInfoString(), nullptr, u"Version", TVersionByName::StaticClass());
    TWidgetA A(nullptr);
    auto Version = R.GetEditor(&A, GetPropInfo(A.ClassType(), "Version"), nullptr);
    EXPECT_EQ(Version->ClassName(), "TVersionByName");
    EXPECT_EQ(Version->GetComponent(0), &A);
    EXPECT_EQ(Version->GetValue(), u"2.08");
    // Caption has the same type as Version but another name, so the registration does not match
    // and the kind's default, TStringProperty, is built.
    auto Caption = R.GetEditor(&A, GetPropInfo(A.ClassType(), "Caption"), nullptr);
    EXPECT_EQ(Caption->ClassName(), "TStringProperty");
    EXPECT_THROW(R.GetEditor(&A, nullptr, nullptr), EDesignError);
    EXPECT_THROW(R.GetEditor(nullptr, GetPropInfo(A.ClassType(), "Caption"), nullptr), EDesignError);
}

// A component editor needs a component and a designer, a property editor a designer and a count.
// Create without arguments must throw, not run a constructor with its arguments missing.
TEST(EditorClasses, AreNotBuiltWithoutTheArgumentsOfTheirConstructors) {
    // The classes live in the designer's module and the calls are made here: the check holds across
    // the boundary.
    EXPECT_THROW(TDefaultEditor::StaticClass()->Create<TObject>(), EInvalidCast);
    EXPECT_THROW(TStringProperty::StaticClass()->Create<TObject>(), EInvalidCast);
}

// The refused calls in turn: no type, a class that is no component, a name with spaces, no editor,
// and a component editor where a property editor belongs. The registry must still be empty
// afterwards.
TEST(PropertyEditorRegistry, RejectsWhatCannotBeAPropertyEditorRegistration) {
    TPropertyEditorRegistry R;
    EXPECT_THROW(R.Register(nullptr, nullptr, u"", TStringProperty::StaticClass()), EDesignError);
    EXPECT_THROW(R.Register(TypeInfoString(), TObject::StaticClass(), u"", TStringProperty::StaticClass()),
                 EDesignError);
    EXPECT_THROW(R.Register(TypeInfoString(), nullptr, u"Not a name", TStringProperty::StaticClass()),
                 EDesignError);
    EXPECT_THROW(R.Register(TypeInfoString(), nullptr, u"", nullptr), EDesignError);
    EXPECT_THROW(R.Register(TypeInfoString(), nullptr, u"", TEditorA::StaticClass()), EDesignError);
    EXPECT_TRUE(R.Entries().empty());
}

TEST(Palette, PagesKeepTheOrderOfFirstMentionAndClassesTheOrderOfRegistration) {
    TPalette P;
    P.RegisterComponents(u"Cryvane", {TWidgetA::StaticClass(), TWidgetB::StaticClass()});
    P.RegisterComponents(u"Other", {TWidgetC::StaticClass()});
    // The first page is mentioned again after Other and keeps its place. TWidgetA is already on
    // it, so it is not listed twice; only TPlain is appended.
    P.RegisterComponents(u"Cryvane", {TPlain::StaticClass(), TWidgetA::StaticClass()});

    ASSERT_EQ(P.Pages().size(), 2u);
    EXPECT_EQ(P.Pages()[0].Name, u"Cryvane");
    EXPECT_EQ(P.Pages()[1].Name, u"Other");
    EXPECT_EQ(P.Pages()[0].Classes,
              (std::vector<TClass>{TWidgetA::StaticClass(), TWidgetB::StaticClass(), TPlain::StaticClass()}));
    EXPECT_EQ(P.FindPage(u"Other")->Classes, std::vector<TClass>{TWidgetC::StaticClass()});
    // Page names are case-sensitive, class names are not.
    EXPECT_EQ(P.FindPage(u"other"), nullptr);
    EXPECT_EQ(P.FindComponentClass("twidgetc"), TWidgetC::StaticClass());
    EXPECT_EQ(P.FindComponentClass("TDesignRoot"), nullptr);
}

TEST(Palette, AFaultyCallRegistersNoneOfItsClasses) {
    TPalette P;
    P.RegisterComponents(u"Other", {TWidgetC::StaticClass()});
    // TPlain comes first in each list and would be valid alone, so its absence at the end shows
    // that a faulty class later in the list keeps the valid one out too.
    const std::vector<TClass> Bad[] = {
        {TPlain::StaticClass(), TWidgetC::StaticClass()}, // C is on another page
        {TPlain::StaticClass(), nullptr},
        {TPlain::StaticClass(), TStringList::StaticClass()},
    };
    for (const auto& Classes : Bad)
        EXPECT_THROW(P.RegisterComponents(u"Cryvane", Classes), EComponentError);
    EXPECT_THROW(P.RegisterComponents(u"", {TPlain::StaticClass()}), EComponentError);
    ASSERT_EQ(P.Pages().size(), 1u);
    EXPECT_EQ(P.FindComponentClass("TPlain"), nullptr);
}

TEST(Palette, EmptyPagesGoWithTheirLastClass) {
    TPalette P;
    P.RegisterComponents(u"One", {TWidgetA::StaticClass(), TWidgetB::StaticClass()});
    P.RegisterComponents(u"Two", {TWidgetC::StaticClass()});
    P.RemoveIf([](TClass C) { return C == TWidgetC::StaticClass() || C == TWidgetA::StaticClass(); });
    ASSERT_EQ(P.Pages().size(), 1u);
    EXPECT_EQ(P.Pages()[0].Classes, std::vector<TClass>{TWidgetB::StaticClass()});
}

// The process's registries are shared; each test that uses them leaves them empty.
class ProcessRegistries : public ::testing::Test {
protected:
    void SetUp() override { ClearDesignRegistrations(); }
    // The hook goes too, so that a following test starts without one and has to install it itself.
    void TearDown() override {
        ClearDesignRegistrations();
        RemovePaletteHook();
    }
};

TEST_F(ProcessRegistries, RegisterComponentsReachesThePaletteThroughTheHook) {
    InstallPaletteHook();
    // A second installation needs no second removal: the single RemovePaletteHook below is enough
    // to make RegisterComponents fail.
    InstallPaletteHook();
    RegisterComponents(u"Cryvane", {TWidgetA::StaticClass(), TWidgetB::StaticClass()});
    ASSERT_NE(Palette().FindPage(u"Cryvane"), nullptr);
    EXPECT_EQ(Palette().FindPage(u"Cryvane")->Classes,
              (std::vector<TClass>{TWidgetA::StaticClass(), TWidgetB::StaticClass()}));

    RemovePaletteHook();
    // With no hook there is nobody to take the classes, and the call throws instead of dropping
    // them silently.
    EXPECT_THROW(RegisterComponents(u"Cryvane", {TWidgetC::StaticClass()}), EComponentError);
    EXPECT_EQ(Palette().FindComponentClass("TWidgetC"), nullptr);
}

// Registrations are made for TWidgetA and looked up for TWidgetC, two levels down. After clearing,
// the same lookups fall back to TDefaultEditor and TStringProperty, which shows that they read the
// shared registries.
TEST_F(ProcessRegistries, TheRegistrationCallsFillTheProcessRegistriesThatTheLookupsRead) {
    RegisterComponentEditor(TWidgetA::StaticClass(), TEditorA::StaticClass());
    RegisterPropertyEditor(TypeInfoString(), TWidgetA::StaticClass(), u"Version",
                           TVersionByName::StaticClass());
    TWidgetC C(nullptr);
    EXPECT_EQ(GetComponentEditor(&C, nullptr)->ClassName(), "TEditorA");
    EXPECT_EQ(GetPropertyEditor(&C, GetPropInfo(C.ClassType(), "Version"), nullptr)->ClassName(),
              "TVersionByName");
    ClearDesignRegistrations();
    EXPECT_EQ(GetComponentEditor(&C, nullptr)->ClassName(), "TDefaultEditor");
    EXPECT_EQ(GetPropertyEditor(&C, GetPropInfo(C.ClassType(), "Version"), nullptr)->ClassName(),
              "TStringProperty");
}

TEST_F(ProcessRegistries, UnloadingAModuleRemovesEveryRegistrationThatRefersToItsClassesOrTypes) {
    // This test program enters the module list, as a package does when it is loaded, so that the
    // classes and types defined here belong to it; those of the run-time library and the designer
    // interface do not.
    static const TResourceTable NoResources{nullptr, 0};
    static HMODULE ProgramInstance = nullptr;
    TModuleRegistration Program(&ProgramInstance, "test_designide", &NoResources);
    HMODULE Module = Program.Module().Instance;
    // A precondition: if the class did not belong to this module, unloading it below would have no
    // reason to remove anything.
    ASSERT_EQ(FindClassHInstance(TWidgetA::StaticClass()), Module);

    InstallPaletteHook();
    // A component editor registration goes if either class is from the program: the first by
    // TWidgetA, the second by TEditorA. The third names neither and stays.
    RegisterComponentEditor(TWidgetA::StaticClass(), TDefaultEditor::StaticClass());
    RegisterComponentEditor(TComponent::StaticClass(), TEditorA::StaticClass());
    RegisterComponentEditor(TComponent::StaticClass(), TDefaultEditor::StaticClass());
    // Here any of three parts is enough: TWidgetA as the component class, TAnyString as the
    // editor, the TMood description as the type. Only the last registration, TStringProperty for
    // strings, has none of them and remains.
    RegisterPropertyEditor(TypeInfoString(), TWidgetA::StaticClass(), u"Version",
                           TStringProperty::StaticClass());
    RegisterPropertyEditor(TypeInfoString(), nullptr, u"", TAnyString::StaticClass());
    RegisterPropertyEditor(MoodType(), nullptr, u"", TEnumProperty::StaticClass());
    RegisterPropertyEditor(TypeInfoString(), nullptr, u"", TStringProperty::StaticClass());
    // Both classes on this page are from the program, so the page empties and goes; TComponent
    // keeps Library.
    RegisterComponents(u"Cryvane", {TWidgetA::StaticClass(), TWidgetB::StaticClass()});
    RegisterComponents(u"Library", {TComponent::StaticClass()});

    UnregisterDesignModule(Module);

    ASSERT_EQ(ComponentEditors().Entries().size(), 1u);
    EXPECT_EQ(ComponentEditors().Entries()[0].EditorClass, TDefaultEditor::StaticClass());
    EXPECT_EQ(ComponentEditors().Entries()[0].ComponentClass, TComponent::StaticClass());
    ASSERT_EQ(PropertyEditors().Entries().size(), 1u);
    EXPECT_EQ(PropertyEditors().Entries()[0].EditorClass, TStringProperty::StaticClass());
    ASSERT_EQ(Palette().Pages().size(), 1u);
    EXPECT_EQ(Palette().Pages()[0].Name, u"Library");
    // A null module is refused, not taken to mean every module.
    EXPECT_THROW(UnregisterDesignModule(nullptr), EDesignError);
}

// A package that LoadPackage loaded, unloaded on every path out; a design package's registrations go
// first, as the IDE takes them away before the module's code goes.
class TLoadedPackageGuard {
public:
    explicit TLoadedPackageGuard(const std::string& File) : FModule(LoadPackage(File)) {}
    ~TLoadedPackageGuard() {
        UnregisterDesignModule(FModule);
        UnloadPackage(FModule);
    }
    // A copy would unload the same module a second time.
    TLoadedPackageGuard(const TLoadedPackageGuard&) = delete;
    TLoadedPackageGuard& operator=(const TLoadedPackageGuard&) = delete;
    HMODULE Module() const { return FModule; }

private:
    HMODULE FModule;
};

// An IDE loads a class library as a package and then a design package that registers a property
// editor for one of the library's class types. Both are kept out of the global scope, so each module
// binds the symbols it defines itself first: a description of the class type that each of them held
// for itself would be two descriptions, and the property would never find its editor.
TEST_F(ProcessRegistries, AnEditorForAClassTypeOfAnotherModuleIsFoundForItsProperties) {
    // The library is loaded first because the editors register for its class. The guards are
    // destroyed in reverse, so the registration is removed and the editors' package unloaded while
    // the library is still there.
    TLoadedPackageGuard Library("CrTestClassLibrary.bpl");
    TLoadedPackageGuard Editors("CrTestPartEditors.bpl");
    // GetPackageProc looks up by the plain exported name; the casts must agree with the extern C
    // signatures in the two packages.
    auto Register =
        reinterpret_cast<void (*)()>(GetPackageProc(Editors.Module(), "CrTestPartEditorsRegister"));
    auto GadgetClass = reinterpret_cast<TClass (*)()>(GetPackageProc(Library.Module(), "CrTestGadgetClass"));
    ASSERT_NE(Register, nullptr);
    ASSERT_NE(GadgetClass, nullptr);
    Register();

    const TPropInfo* Part = GetPropInfo(GadgetClass(), "Part");
    ASSERT_NE(Part, nullptr);
    TClass Editor = PropertyEditors().FindEditorClass(GadgetClass(), *Part);
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->ClassName(), "TTestPartEditor");
}

TEST(DefaultPropertyEditorClass, FollowsTheKindOfTheType) {
    struct TCase {
        PTypeInfo Type;
        const char* Editor;
    };
    // Class types split in two: TPlain is a component and gets TComponentProperty, TStringList is
    // not and gets TClassProperty. Vectors have no editor of their own and get the base
    // TPropertyEditor. Boolean counts as an enumeration.
    const TCase Cases[] = {
        {TypeInfoOf<Integer>::Get(), "TIntegerProperty"},
        {TypeInfoOf<Boolean>::Get(), "TEnumProperty"},
        {MoodType(), "TEnumProperty"},
        {TypeInfoString(), "TStringProperty"},
        {TypeInfoOf<TNotifyEvent>::Get(), "TMethodProperty"},
        {TypeInfoOf<TPlain*>::Get(), "TComponentProperty"},
        {TypeInfoOf<TStringList*>::Get(), "TClassProperty"},
        {TypeInfoOf<std::vector<UnicodeString>>::Get(), "TPropertyEditor"},
        {TypeInfoOf<std::vector<Byte>>::Get(), "TPropertyEditor"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(DefaultPropertyEditorClass(C.Type)->ClassName(), C.Editor) << C.Type->Name;
    EXPECT_THROW(DefaultPropertyEditorClass(nullptr), EDesignError);
}

} // namespace
