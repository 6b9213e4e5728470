#include "Classes.h"
#include "Trace.h"
#include "Windows.h"

#include "os/SystemLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

// The test program's own resources come from data/test_rtl.rc, which defines these two records.
extern const TResStringRec SGreeting;
extern const TResStringRec sEmpty;

namespace {

using TestOs::ProgramName;
using namespace std::string_literals;

// Records written by hand, for a text that is missing and for one that is no UTF-16.
const TResStringRec SMissing{&HInstance, "SMissing"};
const TResStringRec SOddSize{&HInstance, "SOddSize"};

int LocalFunction() {
    return 1;
}

HMODULE Program() {
    return FindHInstance(reinterpret_cast<const void*>(&LocalFunction));
}

// The run-time library, found by its TComponent metaclass. (The address of one of its functions,
// taken here, is this program's import stub on Windows, which lies in the program.)
HMODULE Rtl() {
    return FindHInstance(TComponent::StaticClass());
}

std::vector<Byte> Bytes(std::span<const Byte> Data) {
    return {Data.begin(), Data.end()};
}

TEST(Modules, EveryModuleIsListedWithItsFileName) {
    ASSERT_NE(Program(), nullptr);
    EXPECT_STREQ(FindModule(Program())->Name, ProgramName);
    HMODULE Rtl = ::Rtl();
    ASSERT_NE(Rtl, nullptr);
    EXPECT_STREQ(FindModule(Rtl)->Name, "rtl120.bpl");
    EXPECT_NE(Rtl, Program());

    // The run-time library is attached before the program that needs it.
    std::vector<const TLibModule*> Modules = EnumModules();
    auto Position = [&](HMODULE Instance) {
        return std::find(Modules.begin(), Modules.end(), FindModule(Instance)) - Modules.begin();
    };
    EXPECT_LT(Position(Rtl), Position(Program()));
    EXPECT_LT(Position(Program()), static_cast<long>(Modules.size()));
}

TEST(Modules, AnAddressOutsideEveryRegisteredModuleHasNoInstance) {
    auto Heap = std::make_unique<int>(0);
    EXPECT_EQ(FindHInstance(Heap.get()), nullptr);
    EXPECT_EQ(FindHInstance(nullptr), nullptr);
    // The trace library is loaded, but it has no module registration.
    EXPECT_EQ(FindHInstance(TraceLibraryAddress()), nullptr);
    EXPECT_EQ(FindModule(nullptr), nullptr);
}

class TResourceProbe : public TComponent {
    CR_DECLARE_CLASS(TResourceProbe, TComponent)
public:
    using TComponent::TComponent;
};

class TTestForm : public TComponent {
    CR_DECLARE_CLASS(TTestForm, TComponent)
public:
    using TComponent::TComponent;
};

} // namespace

TClass TResourceProbe::StaticClass() {
    return DefineClass<TResourceProbe>("TResourceProbe");
}
TClass TTestForm::StaticClass() {
    return DefineClass<TTestForm>("TTestForm");
}

namespace {

TEST(Modules, AClassBelongsToTheModuleThatDefinesIt) {
    EXPECT_EQ(FindClassHInstance(TResourceProbe::StaticClass()), Program());
    EXPECT_STREQ(FindModule(FindClassHInstance(TComponent::StaticClass()))->Name, "rtl120.bpl");
    EXPECT_EQ(FindClassHInstance(nullptr), nullptr);
}

TEST(Resources, FindResourceIgnoresCaseOfNameAndType) {
    for (auto [Name, Type] : {std::pair{"BLOB", "RCDATA"}, {"blob", "rcdata"}, {"Blob", "RcData"}}) {
        HRSRC Res = FindResource(Program(), Name, Type);
        ASSERT_NE(Res, nullptr) << Name << " " << Type;
        EXPECT_EQ(Bytes({LoadResource(Program(), Res), SizeofResource(Program(), Res)}),
                  (std::vector<Byte>{0x00, 0x01, 0x7F, 0x80, 0xFF}));
    }
}

TEST(Resources, AnAbsentResourceIsNull) {
    EXPECT_EQ(FindResource(Program(), "BLOB", RT_BITMAP), nullptr);
    EXPECT_EQ(FindResource(Program(), "BLOBS", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResource(nullptr, "BLOB", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResource(Rtl(), "BLOB", RT_RCDATA), nullptr);
    EXPECT_FALSE(FindResourceData(Program(), "NOTHERE", RT_RCDATA).has_value());
    EXPECT_EQ(LoadResource(Program(), nullptr), nullptr);
    EXPECT_EQ(SizeofResource(Program(), nullptr), 0u);
}

TEST(Resources, AnEmptyResourceIsFoundWithSizeZero) {
    auto Data = FindResourceData(Program(), "SEMPTY", RT_STRING);
    ASSERT_TRUE(Data.has_value());
    EXPECT_EQ(Data->size(), 0u);
    EXPECT_NE(Data->data(), nullptr);
}

TEST(Resources, FileResourceHoldsTheFileBytes) {
    auto Data = FindResourceData(Program(), "TTESTFORM", RT_RCDATA);
    ASSERT_TRUE(Data.has_value());
    std::ifstream In(CR_TEST_DATA "/test_form.txt", std::ios::binary);
    std::string Expected((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Data->data()), Data->size()), Expected);
}

// The listing is the script's resources in its order, with the sizes that LoadResource reads; on
// Windows it is what the image holds, whose string table numbers the strings.
TEST(Resources, ListResourcesNamesEveryResourceInTheScriptsOrder) {
    std::ifstream In(CR_TEST_DATA "/test_form.txt", std::ios::binary);
    const auto FormSize = static_cast<Cardinal>(std::string(std::istreambuf_iterator<char>(In), {}).size());
    std::vector<TResourceListing> Expected{{"STRING", "SGREETING", 40}, {"STRING", "SEMPTY", 0}};
    if (TestOs::HoldsOddSizeString)
        Expected.push_back({"STRING", "SODDSIZE", 3});
    Expected.insert(Expected.end(),
                    {{"RCDATA", "BLOB", 5}, {"RCDATA", "TTESTFORM", FormSize}, {"RCDATA", "INFO", 79}});
    const std::vector<TResourceListing> Listed = ListResources(Program());
    std::string Names;
    for (const TResourceListing& R : Listed)
        Names += " " + R.Type + " " + R.Name;
    ASSERT_EQ(Listed.size(), Expected.size()) << Names;
    for (size_t I = 0; I < Expected.size(); ++I) {
        SCOPED_TRACE(Expected[I].Name);
        EXPECT_EQ(Listed[I].Type, Expected[I].Type);
        EXPECT_EQ(Listed[I].Name, Expected[I].Name);
        EXPECT_EQ(Listed[I].Size, Expected[I].Size);
        HRSRC Found = FindResource(Program(), Listed[I].Name, Listed[I].Type);
        ASSERT_NE(Found, nullptr);
        EXPECT_EQ(SizeofResource(Program(), Found), Listed[I].Size);
    }
    // The run-time library has no resources; a module outside the module list lists none.
    EXPECT_TRUE(ListResources(Rtl()).empty());
    EXPECT_TRUE(ListResources(nullptr).empty());
}

// A static object of the program that reads a resource string while the program starts.
struct TStartupReader {
    TStartupReader() {
        try {
            Text = LoadResString(&SGreeting);
        } catch (const Exception& E) {
            Error = E.what();
        }
    }
    UnicodeString Text;
    std::string Error;
};
const TStartupReader StartupReader;

TEST(LoadResString, WorksInTheModulesStaticConstructors) {
    EXPECT_EQ(StartupReader.Error, "");
    EXPECT_EQ(StartupReader.Text, LoadResString(&SGreeting));
}

TEST(LoadResString, ReadsTheUtf16TextOfTheRecordsModule) {
    EXPECT_EQ(LoadResString(&SGreeting), u"Gr\u00FC\u00DFe, \U0001F600 \"quoted\"\t\u00C4");
    EXPECT_EQ(LoadResString(&sEmpty), u"");
}

TEST(LoadResString, MissingOrMalformedStringsRaiseEResNotFound) {
    auto Message = [](const TResStringRec* Rec) {
        try {
            LoadResString(Rec);
        } catch (const EResNotFound& E) {
            return UnicodeToUtf8(E.Message());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(Message(&SMissing), "Resource string SMISSING not found in module "s + ProgramName);
    if (TestOs::HoldsOddSizeString) {
        EXPECT_EQ(Message(&SOddSize), "Resource string SODDSIZE in module "s + ProgramName +
                                          " is not UTF-16 text: it has an odd number of bytes");
    }
    // A record whose module variable is no registered module's, and one without a module.
    static HMODULE Unregistered = nullptr;
    for (const TResStringRec& Stray :
         {TResStringRec{&Unregistered, "SGreeting"}, TResStringRec{nullptr, "SGreeting"}})
        EXPECT_EQ(Message(&Stray),
                  "Resource string SGREETING not found: its record names no registered module");
}

TEST(InitInheritedComponent, ReadsTheResourceNamedAfterTheClass) {
    auto Form = Create<TTestForm>(nullptr);
    EXPECT_TRUE(InitInheritedComponent(Form.get()));
    EXPECT_EQ(Form->Name(), u"TestForm");
    EXPECT_EQ(Form->Tag(), 7);
}

TEST(InitInheritedComponent, AClassWithoutAResourceReadsNothing) {
    auto Probe = Create<TResourceProbe>(nullptr);
    EXPECT_FALSE(InitInheritedComponent(Probe.get()));
    EXPECT_EQ(Probe->Name(), u"");
}

} // namespace

// SecureZeroMemory clears exactly the bytes it is given, however long, and nothing around them.
TEST(SecureZeroMemory, ClearsExactlyTheRangeGiven) {
    for (std::size_t Length : {std::size_t(0), std::size_t(1), std::size_t(33), std::size_t(4096)}) {
        SCOPED_TRACE(Length);
        std::vector<Byte> Bytes(Length + 2, 0xA5);
        SecureZeroMemory(Bytes.data() + 1, Length);
        EXPECT_EQ(Bytes.front(), 0xA5);
        EXPECT_EQ(Bytes.back(), 0xA5);
        EXPECT_EQ(std::count(Bytes.begin() + 1, Bytes.end() - 1, Byte(0)), std::ptrdiff_t(Length));
    }
}
