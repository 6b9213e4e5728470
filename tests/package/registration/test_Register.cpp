// The package as the IDE meets it: loaded with LoadPackage, its exports, the resources the IDE
// reads, and what its registration procedure puts into the designer's registries.
#include "Crclass.h"
#include "Crdsa.h"
#include "Crrsa.h"
#include "DesignRegistry.h"
#include "SysUtils.h"
#include "Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the palette handler was given, and how far the editor registrations had got by then.
struct TPaletteCall {
    UnicodeString Page;
    std::vector<TClass> Classes;
    std::size_t ComponentEditorsBefore;
    std::size_t PropertyEditorsBefore;
};
// Global because the palette handler is a plain function pointer and carries no context of its
// own. SetUp empties it, so a test sees only the calls made during that test.
std::vector<TPaletteCall> PaletteCalls;
// The handler that was in place before the recorder took over. It stays null in tests that don't
// install the recorder, and TearDown uses it to put the earlier handler back.
TRegisterComponentsProc ForwardTo = nullptr;

// Stands in for the palette handler. The classes are copied into a vector because the span only
// views the caller's storage, and the registry sizes are read at the moment of the call, which is
// what lets a test prove that the editors came first.
void RecordRegisterComponents(const UnicodeString& Page, std::span<const TClass> Classes) {
    PaletteCalls.push_back({Page,
                            {Classes.begin(), Classes.end()},
                            ComponentEditors().Entries().size(),
                            PropertyEditors().Entries().size()});
    // Passing the call on keeps the real palette filled, so one test can check both the recorded
    // arguments and the resulting page.
    if (ForwardTo)
        ForwardTo(Page, Classes);
}

// The order counts: the registration test compares this list element by element with the recorded
// call and with the palette page. The bitmap test derives its resource names from it too.
std::vector<TClass> PaletteClasses() {
    return {TCrBlowfish::StaticClass(), TCrDES::StaticClass(), TCr3DES::StaticClass(),
            TCrRijndael::StaticClass(), TCrRSA::StaticClass(), TCrMD5::StaticClass(),
            TCrSHA1::StaticClass(),     TCrDSA::StaticClass(), TCrRSASSA::StaticClass()};
}

// A nil class gets a printable name, so a missing editor class shows up as a failed comparison and
// not as a null dereference.
std::string ClassName(TClass Class) {
    return Class ? std::string(Class->ClassName()) : "(nil)";
}

// Reads little-endian bytes one at a time, so P needs no alignment and the host's byte order
// doesn't matter: 28 00 00 00 gives 40. The caller must have checked that four bytes are there.
Cardinal ReadU32(const Byte* P) {
    return Cardinal(P[0]) | Cardinal(P[1]) << 8 | Cardinal(P[2]) << 16 | Cardinal(P[3]) << 24;
}
Word ReadU16(const Byte* P) {
    return Word(P[0] | P[1] << 8);
}

// Shares one loaded module among all the tests, while the registries, the recorded calls and the
// palette handler are reset around each one. A test that needs registrations must therefore call
// Register itself.
class LoadedPackage : public ::testing::Test {
protected:
    // The IDE loads the package once and keeps it loaded.
    static void SetUpTestSuite() { Module = LoadPackage(CR_PACKAGE_FILE); }
    static void TearDownTestSuite() {
        // Must come before the unload: the editor classes live in the package's module, and
        // entries left behind would refer to code that is gone.
        ClearDesignRegistrations();
        UnloadPackage(Module);
    }

    void SetUp() override {
        ClearDesignRegistrations();
        PaletteCalls.clear();
        // As the IDE does before it loads any package.
        InstallPaletteHook();
    }
    void TearDown() override {
        // Puts the earlier handler back only if the recorder is still installed. In the other
        // tests ForwardTo is null, and setting that would take the handler away.
        if (RegisterComponentsProc() == &RecordRegisterComponents)
            SetRegisterComponentsProc(ForwardTo);
        ForwardTo = nullptr;
        ClearDesignRegistrations();
        // A test may have removed the handler, so it is installed again for whatever runs next.
        InstallPaletteHook();
    }

    // Calls the package's exported procedure as the IDE would. An exception from it passes through
    // to the test. If the export is missing, the assertion returns from this helper only: the
    // failure is recorded and the calling test carries on.
    static void Register() {
        auto Proc = reinterpret_cast<void (*)()>(GetPackageProc(Module, "CrDesign_Register"));
        ASSERT_NE(Proc, nullptr);
        Proc();
    }

    // A missing resource records a failure and yields an empty span, so a caller must check the
    // size before it reads at a fixed offset.
    static std::span<const Byte> Resource(std::string_view Name, std::string_view Type) {
        auto Data = FindResourceData(Module, Name, Type);
        EXPECT_TRUE(Data.has_value()) << Type << " " << Name;
        return Data.value_or(std::span<const Byte>());
    }

    static inline HMODULE Module = nullptr;
};

TEST_F(LoadedPackage, ExportsWhatTheLoaderAndTheIDECall) {
    for (const char* Symbol : {"Initialize", "Finalize", "GetPackageInfoTable", "CrDesign_Register"})
        EXPECT_NE(GetPackageProc(Module, Symbol), nullptr) << Symbol;
}

TEST_F(LoadedPackage, ItsOwnUnitsDoNothingWhenTheyAreInitialised) {
    auto Get =
        reinterpret_cast<const TPackageInfoTable* (*)()>(GetPackageProc(Module, "GetPackageInfoTable"));
    ASSERT_NE(Get, nullptr);
    const TPackageInfoTable* Table = Get();
    ASSERT_NE(Table, nullptr);
    // One pair for each of the five units that PACKAGEINFO names, every one empty.
    ASSERT_EQ(Table->UnitCount, 5);
    EXPECT_EQ(static_cast<std::size_t>(Table->UnitCount), GetPackageInfo(Module).Contains.size());
    for (Integer I = 0; I < Table->UnitCount; ++I) {
        EXPECT_EQ(Table->Units[I].Init, nullptr) << "unit " << I;
        EXPECT_EQ(Table->Units[I].FInit, nullptr) << "unit " << I;
    }
}

TEST_F(LoadedPackage, DescriptionIsTheLibrarysName) {
    std::span<const Byte> Data = Resource("DESCRIPTION", RT_RCDATA);
    // The loop below reads two bytes a step, so an odd size would take it past the end.
    ASSERT_EQ(Data.size() % 2, 0u);
    UnicodeString Text;
    // Each pair is one UTF-16 unit, low byte first: 48 00 gives H. The whole resource becomes
    // text, so a terminator or a length prefix would make the comparison fail.
    for (std::size_t I = 0; I < Data.size(); I += 2)
        Text += char16_t(ReadU16(&Data[I]));
    EXPECT_EQ(Text, u"Halvenor Cryvane 2.08 Design-time package - VCL120");
}

TEST_F(LoadedPackage, PackageInformationMarksADesignOnlyPackage) {
    TPackageInfo Info = GetPackageInfo(Module);
    // Pins the whole flag word. The masked checks after it show which property changed when this
    // one fails.
    EXPECT_EQ(Info.Flags, 0x4C300002u);
    EXPECT_EQ(Info.Flags & pfModuleTypeMask, pfPackageModule);
    EXPECT_NE(Info.Flags & pfDesignOnly, 0u);
    EXPECT_EQ(Info.Flags & pfRunOnly, 0u);
    EXPECT_EQ(Info.Requires,
              (std::vector<AnsiString>{"Cr208_r120.bpl", "vclx120.bpl", "designide120.bpl", "vcl120.bpl"}));
    std::vector<std::string> Units;
    for (const TPackageUnitInfo& Unit : Info.Contains)
        Units.push_back(Unit.Name);
    EXPECT_EQ(Units, (std::vector<std::string>{"Cr208vd120", "CrKeyEd2", "SysInit", "CrKeyEd1", "CrDesign"}));
    ASSERT_EQ(Info.Contains.size(), 5u);
    EXPECT_NE(Info.Contains[0].Flags & ufMainUnit, 0);
    // Starts at 1 because the first entry, the package's own unit, is the one that must carry the
    // main-unit flag.
    for (std::size_t I = 1; I < Info.Contains.size(); ++I)
        EXPECT_EQ(Info.Contains[I].Flags & ufMainUnit, 0) << Info.Contains[I].Name;
}

TEST_F(LoadedPackage, HasNinePaletteBitmapsOf24By24In16Colours) {
    std::vector<std::string> Expected;
    for (TClass Class : PaletteClasses()) {
        std::string Name(Class->ClassName());
        // The resource names are the class names in capitals, so TCrDES becomes TCRDES. The cast
        // to unsigned char is needed because toupper is undefined for negative values other than
        // EOF.
        for (char& C : Name)
            C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
        Expected.push_back(Name);
    }
    // The bitmaps that the module holds (on Windows, its image's own).
    std::vector<std::string> Bitmaps;
    for (const TResourceListing& Listed : ListResources(Module))
        if (Listed.Type == RT_BITMAP)
            Bitmaps.push_back(Listed.Name);
    std::sort(Bitmaps.begin(), Bitmaps.end());
    // Sorts a copy so that Expected keeps the palette order. Comparing the two sorted lists
    // catches a missing, an extra and a doubled bitmap alike.
    std::vector<std::string> Sorted = Expected;
    std::sort(Sorted.begin(), Sorted.end());
    EXPECT_EQ(Bitmaps, Sorted);

    for (const std::string& Name : Expected) {
        SCOPED_TRACE(Name);
        std::span<const Byte> Dib = Resource(Name, RT_BITMAP);
        // Guards the header reads below, the last of which ends at byte 35.
        ASSERT_GE(Dib.size(), 40u);
        // A BITMAPINFOHEADER without a file header, as a resource holds it.
        EXPECT_EQ(ReadU32(&Dib[0]), 40u);
        EXPECT_EQ(ReadU32(&Dib[4]), 24u);
        EXPECT_EQ(ReadU32(&Dib[8]), 24u);
        EXPECT_EQ(ReadU16(&Dib[12]), 1);
        // Four bits a pixel make 16 colours. A row of 24 pixels takes 24 * 4 / 8 = 12 bytes,
        // already a multiple of four, so it needs no padding, and the whole resource comes to 40 +
        // 64 + 288 = 392 bytes.
        EXPECT_EQ(ReadU16(&Dib[14]), 4);
        EXPECT_EQ(ReadU32(&Dib[16]), 0u); // uncompressed
        // Zero in this field means the full palette for the bit depth, which is also 16 entries
        // here.
        Cardinal Colours = ReadU32(&Dib[32]);
        EXPECT_TRUE(Colours == 16 || Colours == 0) << Colours;
        // Header, 16 palette entries, 24 rows of 12 bytes.
        EXPECT_EQ(Dib.size(), 40u + 16 * 4 + 24 * 12);
    }
}

TEST_F(LoadedPackage, CarriesTheThreeFormResources) {
    struct TCase {
        const char* Resource;
        std::string FirstLine;
    };
    const TCase Cases[] = {
        {"TFRMSYMMETRICKEY", "object frmSymmetricKey: TfrmSymmetricKey"},
        {"TFRMRSAKEYS", "object frmRSAKeys: TfrmRSAKeys"},
        {"TCRABOUTFORM", "object CrAboutForm: TCrAboutForm"},
    };
    for (const TCase& C : Cases) {
        std::span<const Byte> Data = Resource(C.Resource, RT_RCDATA);
        std::string Text(Data.begin(), Data.end());
        // Cuts at the first CR or LF, so either line ending works. Without one, find_first_of
        // gives npos and the whole text is compared.
        EXPECT_EQ(Text.substr(0, Text.find_first_of("\r\n")), C.FirstLine) << C.Resource;
    }
}

TEST_F(LoadedPackage, RegisterBindsThreeComponentEditorsOnePropertyEditorAndNineClasses) {
    // Must follow SetUp, which installs the handler that is saved here and forwarded to.
    ForwardTo = SetRegisterComponentsProc(&RecordRegisterComponents);
    Register();

    const auto& Editors = ComponentEditors().Entries();
    ASSERT_EQ(Editors.size(), 3u);
    // Registered for the common ancestor, so one entry serves all four symmetric ciphers.
    EXPECT_EQ(Editors[0].ComponentClass, TCrSymmetricCipher::StaticClass());
    EXPECT_EQ(ClassName(Editors[0].EditorClass), "TCrSymmetricKeyEditor");
    EXPECT_EQ(Editors[1].ComponentClass, TCrRSA::StaticClass());
    EXPECT_EQ(ClassName(Editors[1].EditorClass), "TCrRSAKeyEditor");
    EXPECT_EQ(Editors[2].ComponentClass, TCrRSASSA::StaticClass());
    EXPECT_EQ(Editors[2].EditorClass, Editors[1].EditorClass);

    const auto& Properties = PropertyEditors().Entries();
    ASSERT_EQ(Properties.size(), 1u);
    // The type, the class and the name together narrow the editor to Version; other string
    // properties, such as Name, don't match.
    EXPECT_EQ(Properties[0].PropertyType, TypeInfoString());
    EXPECT_EQ(Properties[0].ComponentClass, TCRBaseComponent::StaticClass());
    EXPECT_EQ(Properties[0].PropertyName, u"Version");
    EXPECT_EQ(ClassName(Properties[0].EditorClass), "TCrVersionProperty");

    // The five calls in their order: the three component editors, the property editor, the palette.
    EXPECT_LT(Editors[0].Sequence, Editors[1].Sequence);
    // Sequence numbers can be compared across the two registries, which is how the property editor
    // is shown to come after the component editors.
    EXPECT_LT(Editors[1].Sequence, Editors[2].Sequence);
    EXPECT_LT(Editors[2].Sequence, Properties[0].Sequence);
    // The palette call comes last, after all four editor registrations.
    ASSERT_EQ(PaletteCalls.size(), 1u);
    EXPECT_EQ(PaletteCalls[0].Page, u"Cryvane");
    EXPECT_EQ(PaletteCalls[0].Classes, PaletteClasses());
    EXPECT_EQ(PaletteCalls[0].ComponentEditorsBefore, 3u);
    EXPECT_EQ(PaletteCalls[0].PropertyEditorsBefore, 1u);

    ASSERT_EQ(Palette().Pages().size(), 1u);
    const TPalettePage* Page = Palette().FindPage(u"Cryvane");
    ASSERT_NE(Page, nullptr);
    EXPECT_EQ(Page->Classes, PaletteClasses());
}

TEST_F(LoadedPackage, EachPaletteComponentGetsItsEditorAndItsVersionProperty) {
    Register();
    struct TCase {
        TClass Class;
        const char* Editor;
        const char16_t* Verb; // null: no verbs
    };
    const TCase Cases[] = {
        {TCrBlowfish::StaticClass(), "TCrSymmetricKeyEditor", u"Generate Symmetric Key"},
        {TCrDES::StaticClass(), "TCrSymmetricKeyEditor", u"Generate Symmetric Key"},
        {TCr3DES::StaticClass(), "TCrSymmetricKeyEditor", u"Generate Symmetric Key"},
        {TCrRijndael::StaticClass(), "TCrSymmetricKeyEditor", u"Generate Symmetric Key"},
        {TCrRSA::StaticClass(), "TCrRSAKeyEditor", u"Generate RSA Key Pair"},
        {TCrMD5::StaticClass(), "TDefaultEditor", nullptr},
        {TCrSHA1::StaticClass(), "TDefaultEditor", nullptr},
        {TCrDSA::StaticClass(), "TDefaultEditor", nullptr},
        {TCrRSASSA::StaticClass(), "TCrRSAKeyEditor", u"Generate RSA Key Pair"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(ClassName(C.Class));
        TOwned<TComponent> Component(C.Class->Create<TComponent>(static_cast<TComponent*>(nullptr)));
        // Component is declared before its editors, so it outlives them when the locals are
        // destroyed in reverse order.
        auto Editor = GetComponentEditor(Component.get(), nullptr);
        ASSERT_NE(Editor, nullptr);
        EXPECT_EQ(Editor->ClassName(), C.Editor);
        if (C.Verb) {
            EXPECT_EQ(Editor->GetVerbCount(), 1);
            EXPECT_EQ(Editor->GetVerb(0), C.Verb);
        } else {
            EXPECT_EQ(Editor->GetVerbCount(), 0);
        }

        const TPropInfo* Version = GetPropInfo(C.Class, "Version");
        ASSERT_NE(Version, nullptr);
        auto Property = GetPropertyEditor(Component.get(), Version, nullptr);
        ASSERT_NE(Property, nullptr);
        EXPECT_EQ(Property->ClassName(), "TCrVersionProperty");
        EXPECT_EQ(Property->GetAttributes().Bits(), 0x0044u);
        EXPECT_EQ(Property->GetValue(), u"2.08");

        // Another string property keeps the inspector's own editor.
        auto Name = GetPropertyEditor(Component.get(), GetPropInfo(C.Class, "Name"), nullptr);
        EXPECT_EQ(Name->ClassName(), "TStringProperty");
    }
}

TEST_F(LoadedPackage, AFailingPaletteCallEndsRegisterAndKeepsTheEditors) {
    // Without an IDE's palette handler, RegisterComponents raises: the fifth call fails, and the
    // four registrations made before it stay.
    RemovePaletteHook();
    // The exception leaves the package's procedure and reaches the test through the helper.
    // Nothing is rolled back, as the counts below show.
    EXPECT_THROW(Register(), EComponentError);
    EXPECT_EQ(ComponentEditors().Entries().size(), 3u);
    EXPECT_EQ(PropertyEditors().Entries().size(), 1u);
    EXPECT_TRUE(Palette().Pages().empty());
}

TEST_F(LoadedPackage, UnregisteringTheModuleTakesItsEditorsAway) {
    Register();
    UnregisterDesignModule(Module);
    EXPECT_TRUE(ComponentEditors().Entries().empty());
    EXPECT_TRUE(PropertyEditors().Entries().empty());
    // The component's class comes from the runtime library, not from the design package, so it can
    // still be created after the unregistration. With the cipher entry gone, the lookup falls back
    // to the default editor.
    TOwned<TComponent> Cipher(TCrDES::StaticClass()->Create<TComponent>(static_cast<TComponent*>(nullptr)));
    EXPECT_EQ(GetComponentEditor(Cipher.get(), nullptr)->ClassName(), "TDefaultEditor");
}

} // namespace
