/*
 * Tests the run-time library's package support at four levels: parsing a package info record,
 * running a table of unit procedures, loading built package modules, and handing component classes
 * to an IDE handler. The lower levels get bytes and tables made in memory, so a failure there
 * points at one function; the TPackageLoading tests then go through LoadPackage and UnloadPackage
 * and follow the packages' own code by the text it leaves in the trace. The unit table, its log,
 * the trace and the palette handler outlive a single test, so the fixtures and TPaletteRecorder
 * reset them. A load that succeeds must be matched by an unload, or later tests would find the
 * package still loaded. Refusals are mostly checked by their message, which has to name the cause.
 */
#include "Classes.h"
#include "SysUtils.h"
#include "Trace.h"
#include "Windows.h"

#include "TempFolder.h"
#include "os/SystemLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace std::string_literals;
using TestOs::IsLoaded;
using TestOs::ProgramName;

// Searches the library's own module list by exact, case-sensitive name. The loading tests ask this
// as well as IsLoaded, because a module that is closed must also disappear from the list.
bool IsListed(std::string_view Name) {
    for (const TLibModule* Module : EnumModules())
        if (Name == Module->Name)
            return true;
    return false;
}

// Converts the message to UTF-8 so that it can be compared with the narrow string literals of the
// expected errors.
std::string MessageOf(const Exception& E) {
    return UnicodeToUtf8(E.Message());
}

// IsListed has internal linkage, so its address is sure to lie in this program and not in a
// library.
HMODULE Program() {
    return FindHInstance(reinterpret_cast<const void*>(&IsListed));
}

// The run-time library, found by its TComponent metaclass. (The address of one of its functions,
// taken here, is this program's import stub on Windows, which lies in the program.)
HMODULE Rtl() {
    return FindHInstance(TComponent::StaticClass());
}

// The compiler passes the literal's length without its terminator, so zero bytes inside the text
// are kept and no extra one is added at the end.
std::vector<Byte> operator""_bytes(const char* Text, size_t Size) {
    return std::vector<Byte>(Text, Text + Size);
}

TEST(PackageInfo, RescompsRecordReadsBackInOrder) {
    // The record is stored here under the name INFO, not PACKAGEINFO, so the program itself does
    // not count as having package info; ModulesThatLoadPackageDidNotLoad relies on that.
    auto Data = FindResourceData(Program(), "INFO", RT_RCDATA);
    ASSERT_TRUE(Data.has_value());
    TPackageInfo Info = ParsePackageInfo(*Data);
    EXPECT_EQ(Info.Flags, 0x4C300002u);
    // The flags word holds the module type next to single-bit options, so the type has to be
    // masked out before it is compared: 0x4C300002 leaves 0x40000000.
    EXPECT_EQ(Info.Flags & pfModuleTypeMask, pfPackageModule);
    EXPECT_TRUE(Info.Flags & pfDesignOnly);
    EXPECT_EQ(Info.Requires, (std::vector<AnsiString>{"Cr208_r120.bpl", "vcl120.bpl"}));
    // An ASSERT, because the loop below indexes four entries and must not run on a shorter list.
    ASSERT_EQ(Info.Contains.size(), 4u);
    // The expected units in record order, each with its flag byte, which the parser has to hand on
    // unchanged, combined bits included.
    const std::pair<const char*, Byte> Units[] = {{"Cr208vd120", ufMainUnit},
                                                  {"CrKeyEd2", 0},
                                                  {"SysInit", ufWeakUnit | ufImplicitUnit},
                                                  {"CrDesign", 0x10}};
    for (size_t I = 0; I < 4; ++I) {
        EXPECT_EQ(Info.Contains[I].Name, Units[I].first);
        EXPECT_EQ(Info.Contains[I].Flags, Units[I].second) << Units[I].first;
    }
}

TEST(PackageInfo, MalformedRecordsAreRefusedWithTheirCause) {
    // The four bytes are little-endian and read as 0x4C300002. The s suffix is needed for the zero
    // bytes: a plain C string would end at the first of them.
    const std::string Flags = "\x02\x00\x30\x4C"s;
    const std::string None = "\x00\x00\x00\x00"s;
    const std::string One = "\x01\x00\x00\x00"s;
    // Record is the raw input and Error the whole message expected for it.
    struct TCase {
        std::string Record;
        std::string Error;
    };
    // The cases cut or spoil the record one field further on each time, roughly in reading order.
    // A count is checked against the bytes left before any name is read: a contained unit takes at
    // least 3 bytes (flags, length, one character), so 2 units need 6 and the 5 present are
    // refused. Literals are split after a hex escape because "\x0Aabc" would be read as one long
    // escape.
    const TCase Cases[] = {
        {"", "it is truncated: the flags field at offset 0 is cut off after 0 of 4 bytes"},
        {"\x02\x00\x30"s, "it is truncated: the flags field at offset 0 is cut off after 3 of 4 bytes"},
        {Flags, "it is truncated: the count of required packages at offset 4 is cut off after 0 of 4 bytes"},
        {Flags + One, "the count of required packages, 1, is more than the 0 bytes after it can hold"},
        {Flags +
             "\xFF\xFF\xFF\xFF\x01"
             "a"s +
             None,
         "the count of required packages, 4294967295, is more than the 6 bytes after it can hold"},
        {Flags + One +
             "\x00"
             "abc"s,
         "the name of required package 1 is empty"},
        {Flags + One +
             "\x0A"
             "abc"s,
         "the name of required package 1 is 10 bytes long, but only 3 bytes remain"},
        {Flags + One +
             "\x02"
             "a\x01"s,
         "the name of required package 1 holds the byte 0x01, which is not printable ASCII"},
        {Flags + One +
             "\x02"
             "a\xE9"s,
         "the name of required package 1 holds the byte 0xE9, which is not printable ASCII"},
        {Flags + One +
             "\x02"
             "a "s,
         "the name of required package 1 holds the byte 0x20, which is not printable ASCII"},
        {Flags + None,
         "it is truncated: the count of contained units at offset 8 is cut off after 0 of 4 bytes"},
        {Flags + None + One +
             "\x00\x00"
             "x"s,
         "the name of contained unit 1 is empty"},
        {Flags + None +
             "\x02\x00\x00\x00\x00\x01"
             "A"
             "\x00\x01"s,
         "the count of contained units, 2, is more than the 5 bytes after it can hold"},
        {Flags + None +
             "\x02\x00\x00\x00\x00\x01"
             "A"
             "\x00\x05"
             "BC"s,
         "the name of contained unit 2 is 5 bytes long, but only 2 bytes remain"},
        {Flags + None + None + "\x00\x00"s, "2 bytes follow the end of the record"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Error);
        std::vector<Byte> Bytes(C.Record.begin(), C.Record.end());
        try {
            ParsePackageInfo(Bytes);
            // Reached when the parser returns normally. ADD_FAILURE records the failure and lets
            // the remaining cases run.
            ADD_FAILURE() << "accepted";
        } catch (const EPackageError& E) {
            EXPECT_EQ(MessageOf(E), C.Error);
        }
    }
    // The shortest complete record: 4 bytes of flags and two zero counts, 12 bytes in all. Empty
    // lists are valid, and the flags read as 0x40000000, which is pfPackageModule alone.
    TPackageInfo Empty = ParsePackageInfo("\x00\x00\x00\x40\x00\x00\x00\x00\x00\x00\x00\x00"_bytes);
    EXPECT_EQ(Empty.Flags, pfPackageModule);
    EXPECT_TRUE(Empty.Requires.empty());
    EXPECT_TRUE(Empty.Contains.empty());
}

// A record with the given flags, required packages and contained units (all with unit flags 0).
std::vector<Byte> PackageInfoRecord(Cardinal Flags, const std::vector<std::string>& Requires,
                                    const std::vector<std::string>& Contains) {
    std::vector<Byte> Out;
    // Writes the low byte first, as the parser reads it: 0x4C300002 becomes 02 00 30 4C. Bits
    // above the lowest 32 are dropped.
    auto Put32 = [&](size_t V) {
        for (int Shift = 0; Shift < 32; Shift += 8)
            Out.push_back(static_cast<Byte>(V >> Shift));
    };
    // The length is a single byte without a terminator after the name, so a name passed here must
    // not be longer than 255 bytes.
    auto PutName = [&](const std::string& Name) {
        Out.push_back(static_cast<Byte>(Name.size()));
        Out.insert(Out.end(), Name.begin(), Name.end());
    };
    Put32(Flags);
    Put32(Requires.size());
    for (const std::string& Name : Requires)
        PutName(Name);
    Put32(Contains.size());
    for (const std::string& Name : Contains) {
        // A contained unit has its flag byte before the name; a required package has none, which
        // is why the two loops differ.
        Out.push_back(0);
        PutName(Name);
    }
    return Out;
}

// Names are compared without regard to case. The message quotes the later spelling and gives both
// positions counted from 1: for Pkg, CrDesign, CrKeyEd2, CrDesign these are 2 and 4.
TEST(PackageInfo, ANameGivenTwiceIsRefused) {
    struct TCase {
        Cardinal Flags;
        std::vector<std::string> Requires, Contains;
        std::string Error; // empty: accepted
    };
    // The last case holds CrDesign and CrDesign2, which shows that a shared beginning does not
    // make two names equal.
    const TCase Cases[] = {
        {pfPackageModule,
         {"rtl120.bpl"},
         {"Pkg", "CrDesign", "CrKeyEd2", "CrDesign"},
         "it names unit CrDesign twice (contained units 2 and 4)"},
        {pfPackageModule,
         {},
         {"CrDesign", "crdesign"},
         "it names unit crdesign twice (contained units 1 and 2)"},
        {pfPackageModule,
         {"rtl120.bpl", "vcl120.bpl", "RTL120.bpl"},
         {"Pkg"},
         "it names required package RTL120.bpl twice (required packages 1 and 3)"},
        // The flag allows units twice, not packages.
        {pfPackageModule | pfIgnoreDupUnits,
         {"rtl120.bpl", "rtl120.bpl"},
         {"Pkg"},
         "it names required package rtl120.bpl twice (required packages 1 and 2)"},
        {pfPackageModule | pfIgnoreDupUnits, {"rtl120.bpl"}, {"CrDesign", "CRDESIGN"}, ""},
        {pfPackageModule, {"rtl120.bpl", "vcl120.bpl"}, {"CrDesign", "CrDesign2", "SysInit"}, ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Error);
        std::vector<Byte> Record = PackageInfoRecord(C.Flags, C.Requires, C.Contains);
        try {
            TPackageInfo Info = ParsePackageInfo(Record);
            // Fails when a record that should be refused was parsed. The opposite mistake shows in
            // the catch block, where the message differs from the empty Error.
            EXPECT_EQ(C.Error, "") << "accepted";
            EXPECT_EQ(Info.Requires.size(), C.Requires.size());
            // Where duplicate units are allowed, both entries stay in the list; the parser does
            // not merge them.
            EXPECT_EQ(Info.Contains.size(), C.Contains.size());
        } catch (const EPackageError& E) {
            EXPECT_EQ(MessageOf(E), C.Error);
        }
    }
}

TEST(PackageInfo, UnitRegisterSymbolIsTheUnitNameWithRegister) {
    // The loading tests build the names of Register procedures with this function, so the exact
    // spelling matters to them.
    EXPECT_EQ(UnitRegisterSymbol("CrDesign"), "CrDesign_Register");
}

// A unit table whose entries log into Log; unit Throwing's Init raises.
std::vector<std::string> Log;
// The number of the unit whose Init is to raise; -1 matches no unit.
int Throwing = -1;
// The same switch for FInit, kept apart so that a test can make one direction fail without the
// other.
int FInitThrowing = -1;

// A template gives each unit its own plain function, as the table takes function pointers without
// a context. The entry is logged before the throw, so a failing unit still shows in Log.
template <int N> void Init() {
    Log.push_back("I" + std::to_string(N));
    if (N == Throwing)
        throw EConvertError("init " + std::to_string(N));
}
template <int N> void FInit() {
    Log.push_back("F" + std::to_string(N));
    if (N == FInitThrowing)
        throw EConvertError("finit " + std::to_string(N));
}

// Covers the possible shapes of an entry, with Init first and FInit second: units 0 and 4 have
// both, unit 1 neither, unit 2 only Init, unit 3 only FInit. The expected logs below follow from
// these gaps.
const TPackageUnitEntry Units[] = {{&Init<0>, &FInit<0>},
                                   {nullptr, nullptr},
                                   {&Init<2>, nullptr},
                                   {nullptr, &FInit<3>},
                                   {&Init<4>, &FInit<4>}};
// The count must equal the number of entries in Units, since the pointer carries no length.
const TPackageInfoTable Table{5, Units};

// Whether Table is initialised is remembered between calls and therefore between tests, so each
// test has to start and end with it uninitialised.
class TUnitTable : public ::testing::Test {
protected:
    void SetUp() override {
        Log.clear();
        Throwing = FInitThrowing = -1;
    }
    void TearDown() override {
        // The switches are reset first, so that the clean-up call below cannot raise. If the test
        // already finalised Table, that call runs nothing.
        Throwing = FInitThrowing = -1;
        FinalizePackage(&Table);
    }
};

TEST_F(TUnitTable, InitialisesInOrderAndFinalisesInReverse) {
    InitializePackage(&Table);
    EXPECT_EQ(Log, (std::vector<std::string>{"I0", "I2", "I4"}));
    InitializePackage(&Table); // already initialised: nothing runs again
    EXPECT_EQ(Log.size(), 3u);
    Log.clear();
    FinalizePackage(&Table);
    // F2 and F1 are missing because those entries have no FInit, while F3 runs although unit 3 had
    // no Init.
    EXPECT_EQ(Log, (std::vector<std::string>{"F4", "F3", "F0"}));
    Log.clear();
    FinalizePackage(&Table); // no longer initialised
    EXPECT_TRUE(Log.empty());
}

TEST_F(TUnitTable, FinalizeWithoutInitializeRunsNothing) {
    FinalizePackage(&Table);
    // A null table is accepted by both calls and does nothing.
    FinalizePackage(nullptr);
    InitializePackage(nullptr);
    EXPECT_TRUE(Log.empty());
}

TEST_F(TUnitTable, AFailingInitFinalisesOnlyTheUnitsBeforeIt) {
    Throwing = 4;
    EXPECT_THROW(InitializePackage(&Table), EConvertError);
    // Unit 4 failed, so its own FInit is skipped. Unit 3 counts as started although it has no Init
    // to run, so the way back begins with F3 and goes on to F0.
    EXPECT_EQ(Log, (std::vector<std::string>{"I0", "I2", "I4", "F3", "F0"}));
    // The table is not initialised, so it can be initialised again.
    Log.clear();
    FinalizePackage(&Table);
    EXPECT_TRUE(Log.empty());
    Throwing = -1;
    InitializePackage(&Table);
    EXPECT_EQ(Log, (std::vector<std::string>{"I0", "I2", "I4"}));
}

TEST_F(TUnitTable, EveryFInitRunsAndTheFirstExceptionPropagates) {
    InitializePackage(&Table);
    Log.clear();
    FInitThrowing = 3;
    try {
        FinalizePackage(&Table);
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& E) {
        EXPECT_EQ(MessageOf(E), "finit 3");
    }
    // F0 comes after the exception of unit 3: the remaining units are finalised first, and the
    // exception is passed on at the end.
    EXPECT_EQ(Log, (std::vector<std::string>{"F4", "F3", "F0"}));
}

TEST_F(TUnitTable, AMalformedTableIsRefused) {
    // One table has a negative count with real entries, the other a count of 2 without entries.
    // Both are refused before any unit runs, as the empty Log shows.
    const TPackageInfoTable Negative{-1, Units};
    const TPackageInfoTable NoEntries{2, nullptr};
    EXPECT_THROW(InitializePackage(&Negative), EPackageError);
    EXPECT_THROW(InitializePackage(&NoEntries), EPackageError);
    EXPECT_TRUE(Log.empty());
}

class TPackageLoading : public ::testing::Test {
protected:
    // TakeTrace returns the text gathered so far and empties it, so this call throws away what an
    // earlier test left.
    void SetUp() override { TakeTrace(); }
};

TEST_F(TPackageLoading, AGoodPackageRunsItsUnitsAndLeavesNothingBehind) {
    // A package that is already loaded would not run its Init procedures again, and the trace
    // check below would fail for the wrong reason.
    ASSERT_FALSE(IsLoaded("CrTestGood.bpl"));
    HMODULE Module = LoadPackage("CrTestGood.bpl");
    ASSERT_NE(Module, nullptr);
    EXPECT_EQ(TakeTrace(), "A.Init B.Init");
    EXPECT_TRUE(IsLoaded("CrTestGood.bpl"));
    EXPECT_STREQ(FindModule(Module)->Name, "CrTestGood.bpl");

    TPackageInfo Info = GetPackageInfo(Module);
    EXPECT_EQ(Info.Flags, 0x4C300002u);
    EXPECT_EQ(Info.Requires, (std::vector<AnsiString>{"rtl120.bpl", "libCrTestTrace.so"}));
    ASSERT_EQ(Info.Contains.size(), 3u);
    EXPECT_EQ(Info.Contains[0].Name, "CrTestGood");
    EXPECT_EQ(Info.Contains[0].Flags, ufMainUnit);
    EXPECT_EQ(Info.Contains[2].Name, "CrTestUnitB");

    auto Description = FindResourceData(Module, "DESCRIPTION", RT_RCDATA);
    ASSERT_TRUE(Description.has_value());
    // The 12 characters take 2 bytes each, so the resource holds no terminating zero.
    EXPECT_EQ(Description->size(), 24u); // "Test package" in UTF-16

    // The address points into the package, so Register has to be called before UnloadPackage.
    auto Register =
        reinterpret_cast<void (*)()>(GetPackageProc(Module, UnitRegisterSymbol("CrTestUnitA").c_str()));
    ASSERT_NE(Register, nullptr);
    Register();
    EXPECT_EQ(TakeTrace(), "A.Register");
    // Unit B has no such export; the lookup answers null and does not raise.
    EXPECT_EQ(GetPackageProc(Module, UnitRegisterSymbol("CrTestUnitB").c_str()), nullptr);
    // A symbol of a package it requires is not its export.
    EXPECT_EQ(GetPackageProc(Module, "_Z17InitializePackagePK17TPackageInfoTable"), nullptr);

    UnloadPackage(Module);
    EXPECT_EQ(TakeTrace(), "B.FInit A.FInit");
    EXPECT_FALSE(IsLoaded("CrTestGood.bpl"));
    EXPECT_FALSE(IsListed("CrTestGood.bpl"));
}

// Loads are counted per module: the second one returns the same handle without running Initialize,
// and the units are finalised at the last unload.
TEST_F(TPackageLoading, LoadingTwiceNeedsTwoUnloads) {
    HMODULE First = LoadPackage("CrTestGood.bpl");
    HMODULE Second = LoadPackage("CrTestGood.bpl");
    EXPECT_EQ(First, Second);
    EXPECT_EQ(TakeTrace(), "A.Init B.Init");
    UnloadPackage(Second);
    EXPECT_EQ(TakeTrace(), "");
    EXPECT_TRUE(IsLoaded("CrTestGood.bpl"));
    UnloadPackage(First);
    EXPECT_EQ(TakeTrace(), "B.FInit A.FInit");
    EXPECT_FALSE(IsLoaded("CrTestGood.bpl"));
    // With the count used up, the old handle no longer stands for a loaded package and is refused.
    EXPECT_THROW(UnloadPackage(First), EPackageError);
}

TEST_F(TPackageLoading, AModuleThatIsNoPackageIsRefusedAndClosedAgain) {
    struct TCase {
        std::string File;
        std::string Error;
    };
    const TCase Cases[] = {
        {"CrTestPlain.bpl", "'CrTestPlain.bpl' is not a package: it does not export Initialize"},
        // Its dependency CrTestGood exports Finalize; that one is not the module's own.
        {"CrTestNoFinalize.bpl", "'CrTestNoFinalize.bpl' is not a package: it does not export Finalize"},
        {"CrTestNoInfo.bpl", "'CrTestNoInfo.bpl' is not a package: it has no PACKAGEINFO resource"},
        {"CrTestBadInfo.bpl",
         "'CrTestBadInfo.bpl' has a malformed PACKAGEINFO: the name of required package 1 is "
         "10 bytes long, but only 3 bytes remain"},
        {"CrTestNotPackage.bpl",
         "'CrTestNotPackage.bpl' is not a package: its PACKAGEINFO flags 0x80000000 mark a library"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.File);
        try {
            LoadPackage(C.File);
            ADD_FAILURE() << "loaded";
        } catch (const EPackageError& E) {
            EXPECT_EQ(MessageOf(E), C.Error);
        }
        EXPECT_FALSE(IsLoaded(C.File));
        EXPECT_FALSE(IsListed(C.File));
        // CrTestNoFinalize brings CrTestGood in as a dependency, so closing the refused module
        // must let that one go too.
        EXPECT_FALSE(IsLoaded("CrTestGood.bpl"));
    }
    // An empty trace over all cases shows that the checks come before any unit's code is run.
    EXPECT_EQ(TakeTrace(), "");
}

TEST_F(TPackageLoading, AMissingFileIsReportedWithTheLoadersReason) {
    try {
        LoadPackage("CrTestMissing.bpl");
        FAIL() << "loaded";
    } catch (const EPackageError& E) {
        const std::string Message = MessageOf(E);
        // rfind with start position 0 can match at the beginning alone, so this tests for a
        // prefix. The reason after it depends on the system and is looked for separately.
        EXPECT_EQ(Message.rfind("Cannot load package 'CrTestMissing.bpl': ", 0), 0u) << Message;
        EXPECT_NE(Message.find(TestOs::MissingFileReason()), std::string::npos) << Message;
    }
}

// The bytes of a test package, which lies beside the run-time library.
std::string ReadTestPackage(const std::string& Name) {
    // Binary mode keeps the bytes as they are on systems that would translate line ends.
    std::ifstream In(TestOs::FolderOfModule(TComponent::StaticClass()) / Name, std::ios::binary);
    // An ASSERT would not compile in a function that returns a value. If the file cannot be
    // opened, the failure is recorded and an empty string returned.
    EXPECT_TRUE(In) << Name;
    return std::string(std::istreambuf_iterator<char>(In), {});
}

// Damaged copies of a good package and paths that lead to no module (os/SystemLoader.cpp for each
// system): refused with the cause, before anything of the file runs, and nothing stays loaded.
TEST_F(TPackageLoading, AFileThatIsNoLoadableModuleIsRefusedWithTheCause) {
    // Declared outside the loop so that it lasts until the last case has been tried.
    const TTempFolder Temporary("cr-test-packages");
    for (const TestOs::TUnloadableFile& C :
         TestOs::UnloadableFiles(Temporary.Path(), ReadTestPackage("CrTestGood.bpl"))) {
        SCOPED_TRACE(C.What);
        try {
            LoadPackage(C.Path);
            ADD_FAILURE() << "loaded";
        } catch (const EPackageError& E) {
            // Compares the beginning of the message, up to the expected cause, and accepts further
            // text after it.
            EXPECT_EQ(MessageOf(E).rfind("Cannot load package '" + C.Path + "': " + C.Cause, 0), 0u)
                << MessageOf(E);
        }
        EXPECT_FALSE(IsLoaded(C.Path));
        EXPECT_FALSE(IsLoaded("CrTestGood.bpl"));
        EXPECT_FALSE(IsListed(C.Path));
    }
    EXPECT_EQ(TakeTrace(), "");
}

TEST_F(TPackageLoading, AFailingInitializeClosesThePackageAndPropagates) {
    try {
        LoadPackage("CrTestInitFails.bpl");
        // FAIL records the failure and returns from the test; it throws nothing, so the handler
        // below does not see it.
        FAIL() << "loaded";
    } catch (const EConvertError& E) {
        EXPECT_EQ(MessageOf(E), "unit B cannot start");
    }
    // B.FInit is missing because unit B did not start. Unit A did, and is finalised before the
    // package is closed.
    EXPECT_EQ(TakeTrace(), "A.Init B.Init A.FInit");
    EXPECT_FALSE(IsLoaded("CrTestInitFails.bpl"));
    EXPECT_FALSE(IsListed("CrTestInitFails.bpl"));
}

// What a package raises must still be there when the package is gone: an exception of the run-time
// library's classes arrives as it was raised, one of the package's own classes as an EPackageError.
TEST_F(TPackageLoading, AnExceptionOfAPackageOutlivesThePackage) {
    try {
        LoadPackage("CrTestOwnError.bpl");
        FAIL() << "loaded";
    } catch (const EPackageError& E) {
        // The class EOwnError belongs to the package, and its code would be gone by the time a
        // handler used the object. The new exception therefore carries the class name, the
        // procedure and the text instead.
        EXPECT_EQ(MessageOf(E),
                  "'CrTestOwnError.bpl' raised EOwnError in Initialize: the package's own error");
    }
    EXPECT_EQ(TakeTrace(), "Own.Init");
    EXPECT_FALSE(IsLoaded("CrTestOwnError.bpl"));

    HMODULE Module = LoadPackage("CrTestFinalizeFails.bpl");
    try {
        UnloadPackage(Module);
        FAIL() << "unloaded without the exception";
    } catch (const EConvertError& E) {
        // The catch clause would also take a derived class, so this checks that the class is
        // exactly the one raised.
        EXPECT_EQ(E.ClassType(), EConvertError::StaticClass());
        EXPECT_EQ(MessageOf(E), "unit A cannot stop");
    }
    EXPECT_EQ(TakeTrace(), "A.Init A.FInit");
    // The module is closed even though its Finalize raised, so a failing package does not stay
    // behind.
    EXPECT_FALSE(IsLoaded("CrTestFinalizeFails.bpl"));
    EXPECT_FALSE(IsListed("CrTestFinalizeFails.bpl"));
}

// What is no Exception at all still arrives, as an EPackageError that names the package, the
// procedure and, where the object has one, its message.
TEST_F(TPackageLoading, AnExceptionOfNoRtlClassArrivesWithItsText) {
    struct TCase {
        const char* Package;
        // Tells which call is expected to raise: UnloadPackage if true, LoadPackage if false.
        bool InFinalize;
        std::string Message, Trace;
    } Cases[] = {
        {"CrTestStdInitError.bpl", false,
         "'CrTestStdInitError.bpl' raised an exception in Initialize: the unit cannot start", "Std.Init"},
        {"CrTestStdFinalizeError.bpl", true,
         "Module 'CrTestStdFinalizeError.bpl' raised an exception in Finalize: the unit cannot stop",
         "Std.Init Std.FInit"},
        {"CrTestUnknownInitError.bpl", false,
         "'CrTestUnknownInitError.bpl' raised an exception of unknown type in Initialize", "Std.Init"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Package);
        try {
            HMODULE Module = LoadPackage(C.Package);
            // Getting here means that LoadPackage returned, which is right for the Finalize case
            // and ends the test for the others.
            ASSERT_TRUE(C.InFinalize) << "loaded";
            UnloadPackage(Module);
            ADD_FAILURE() << "unloaded without the exception";
        } catch (const EPackageError& E) {
            EXPECT_EQ(MessageOf(E), C.Message);
        }
        EXPECT_EQ(TakeTrace(), C.Trace);
        EXPECT_FALSE(IsLoaded(C.Package));
        EXPECT_FALSE(IsListed(C.Package));
    }
}

TEST_F(TPackageLoading, ModulesThatLoadPackageDidNotLoad) {
    try {
        UnloadPackage(Program());
        FAIL() << "unloaded";
    } catch (const EPackageError& E) {
        EXPECT_EQ(MessageOf(E), "Module '"s + ProgramName + "' is not a package that LoadPackage loaded");
    }
    try {
        GetPackageInfo(Program());
        FAIL() << "found";
    } catch (const EPackageError& E) {
        EXPECT_EQ(MessageOf(E), "Module '"s + ProgramName + "' has no PACKAGEINFO resource");
    }
    // Symbols are looked up in modules the process loaded by itself, too.
    auto Resources =
        reinterpret_cast<const TResourceTable* (*)()>(GetPackageProc(Rtl(), "CrModuleResources"));
    ASSERT_NE(Resources, nullptr);
    // The address lies in the library, so the lookup found that module's own export and not a
    // symbol of the same name elsewhere.
    EXPECT_EQ(FindHInstance(reinterpret_cast<const void*>(Resources)), Rtl());
    EXPECT_EQ(Resources(), FindModule(Rtl())->Resources);
    EXPECT_EQ(GetPackageProc(Rtl(), "NoSuchSymbol"), nullptr);
    // A null module gives a null result, not a search of the whole process.
    EXPECT_EQ(GetPackageProc(nullptr, "CrModuleResources"), nullptr);
}

// TPaletteA and TPaletteB serve as two distinct metaclasses for the registration tests; no object
// of either is created.
class TPaletteA : public TComponent {
    CR_DECLARE_CLASS(TPaletteA, TComponent)
public:
    using TComponent::TComponent;
};

class TPaletteB : public TPaletteA {
    CR_DECLARE_CLASS(TPaletteB, TPaletteA)
public:
    using TPaletteA::TPaletteA;
};

} // namespace

// Stands outside the unnamed namespace, which is closed for these definitions and opened again
// below. CR_DECLARE_CLASS leaves StaticClass to be defined here.
TClass TPaletteA::StaticClass() {
    return DefineClass<TPaletteA>("TPaletteA");
}
TClass TPaletteB::StaticClass() {
    return DefineClass<TPaletteB>("TPaletteB");
}

namespace {

// Installs a palette handler for one test and restores the previous one on every path out.
class TPaletteRecorder {
public:
    // Setting a handler returns the one before it, which the destructor puts back. Calls is static
    // and would otherwise still hold the previous test's entries.
    TPaletteRecorder() : FPrevious(SetRegisterComponentsProc(&Record)) { Calls.clear(); }
    ~TPaletteRecorder() { SetRegisterComponentsProc(FPrevious); }
    // A copy would restore the previous handler a second time, possibly while the original is
    // still recording.
    TPaletteRecorder(const TPaletteRecorder&) = delete;
    TPaletteRecorder& operator=(const TPaletteRecorder&) = delete;

    // Static because the handler is a plain function and has no recorder object to reach.
    static inline std::vector<std::pair<UnicodeString, std::vector<TClass>>> Calls;

private:
    static void Record(const UnicodeString& Page, std::span<const TClass> Classes) {
        // The classes are copied, since the span refers to the caller's list, which may end with
        // the call.
        Calls.emplace_back(Page, std::vector<TClass>(Classes.begin(), Classes.end()));
    }
    // May be null, which stands for no IDE; restoring it brings back the state that
    // WithoutAnIdeItRaises asserts.
    TRegisterComponentsProc FPrevious;
};

TEST(RegisterComponents, WithoutAnIdeItRaises) {
    ASSERT_EQ(RegisterComponentsProc(), nullptr);
    try {
        RegisterComponents(u"Cryvane", {TComponent::StaticClass()});
        FAIL() << "no exception";
    } catch (const EComponentError& E) {
        EXPECT_EQ(MessageOf(E), "RegisterComponents: no IDE is registering components");
    }
}

TEST(RegisterComponents, HandsThePageAndTheClassesInOrderToTheIde) {
    TPaletteRecorder Recorder;
    // The derived class is given first, so a handler that received the classes sorted by ancestry
    // would be noticed.
    RegisterComponents(u"Cryvane", {TPaletteB::StaticClass(), TPaletteA::StaticClass()});
    // An empty list is still passed on as a call of its own, with its page name.
    RegisterComponents(u"Other", {});
    ASSERT_EQ(TPaletteRecorder::Calls.size(), 2u);
    EXPECT_EQ(TPaletteRecorder::Calls[0].first, u"Cryvane");
    EXPECT_EQ(TPaletteRecorder::Calls[0].second,
              (std::vector<TClass>{TPaletteB::StaticClass(), TPaletteA::StaticClass()}));
    EXPECT_EQ(TPaletteRecorder::Calls[1].first, u"Other");
    EXPECT_TRUE(TPaletteRecorder::Calls[1].second.empty());
}

TEST(RegisterComponents, RefusesWhatIsNoComponentClassBeforeTheIdeSeesIt) {
    TPaletteRecorder Recorder;
    try {
        // TComponent comes first and is valid, yet it does not reach the handler either: the whole
        // list is checked before anything is handed over.
        RegisterComponents(u"Cryvane", {TComponent::StaticClass(), TStringList::StaticClass()});
        FAIL() << "no exception";
    } catch (const EComponentError& E) {
        EXPECT_EQ(MessageOf(E), "RegisterComponents: TStringList is not a component class");
    }
    EXPECT_THROW(RegisterComponents(u"Cryvane", {nullptr}), EComponentError);
    EXPECT_TRUE(TPaletteRecorder::Calls.empty());
}

} // namespace
