#include "Classes.h"
#include "Trace.h"
#include "Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

// The test program's own resources come from data/test_rtl.rc, which defines these two records.
extern const TResStringRec SGreeting;
extern const TResStringRec sEmpty;

namespace {

namespace fs = std::filesystem;

// Records written by hand, for a text that is missing and for one that is no UTF-16.
const TResStringRec SMissing{&HInstance, "SMissing"};
const TResStringRec SOddSize{&HInstance, "SOddSize"};

int LocalFunction() {
    return 1;
}

HMODULE Program() {
    return FindHInstance(reinterpret_cast<const void*>(&LocalFunction));
}

std::vector<Byte> Bytes(std::span<const Byte> Data) {
    return {Data.begin(), Data.end()};
}

Cardinal U32(std::span<const Byte> Data, size_t Offset) {
    return Cardinal(Data[Offset]) | Cardinal(Data[Offset + 1]) << 8 | Cardinal(Data[Offset + 2]) << 16 |
           Cardinal(Data[Offset + 3]) << 24;
}

Word U16(std::span<const Byte> Data, size_t Offset) {
    return static_cast<Word>(Data[Offset] | Data[Offset + 1] << 8);
}

TEST(Modules, EveryModuleIsListedWithItsFileName) {
    ASSERT_NE(Program(), nullptr);
    EXPECT_STREQ(FindModule(Program())->Name, "test_rtl");
    HMODULE Rtl = FindHInstance(reinterpret_cast<const void*>(&StrToIntDef));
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
    EXPECT_EQ(FindHInstance(reinterpret_cast<const void*>(&TakeTrace)), nullptr);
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
    EXPECT_EQ(FindResource(FindHInstance(reinterpret_cast<const void*>(&StrToIntDef)), "BLOB", RT_RCDATA),
              nullptr);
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
    EXPECT_EQ(Message(&SMissing), "Resource string SMISSING not found in module test_rtl");
    EXPECT_EQ(
        Message(&SOddSize),
        "Resource string SODDSIZE in module test_rtl is not UTF-16 text: it has an odd number of bytes");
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

// A BITMAP resource is a DIB as the platform stores it: the 40-byte header, the palette, then the
// rows bottom-up, each padded to four bytes.
TEST(Bitmaps, FourBitPixmapBecomesAPackedBottomUpDib) {
    auto Dib = FindResourceData(Program(), "FOURBIT", RT_BITMAP);
    ASSERT_TRUE(Dib.has_value());
    ASSERT_EQ(Dib->size(), 40u + 3 * 4 + 3 * 4);
    EXPECT_EQ(U32(*Dib, 0), 40u);  // biSize
    EXPECT_EQ(U32(*Dib, 4), 5u);   // biWidth
    EXPECT_EQ(U32(*Dib, 8), 3u);   // biHeight, positive: bottom-up
    EXPECT_EQ(U16(*Dib, 12), 1u);  // biPlanes
    EXPECT_EQ(U16(*Dib, 14), 4u);  // biBitCount
    EXPECT_EQ(U32(*Dib, 16), 0u);  // biCompression
    EXPECT_EQ(U32(*Dib, 20), 12u); // biSizeImage: 3 rows of 4 bytes
    EXPECT_EQ(U32(*Dib, 32), 3u);  // biClrUsed
    EXPECT_EQ(U32(*Dib, 36), 0u);  // biClrImportant
    // RGBQUADs: blue, green, red, 0.
    EXPECT_EQ(Bytes(Dib->subspan(40, 12)),
              (std::vector<Byte>{0xFF, 0xFF, 0xFF, 0, 0x00, 0x00, 0xFF, 0, 0xFF, 0x00, 0x00, 0}));
    // Rows "..rbb", ".r.b.", "r...b" from the bottom; the first pixel of a byte is its high nibble.
    EXPECT_EQ(Bytes(Dib->subspan(52)),
              (std::vector<Byte>{0x00, 0x12, 0x20, 0x00, 0x01, 0x02, 0x00, 0x00, 0x10, 0x00, 0x20, 0x00}));
}

TEST(Bitmaps, SeventeenColoursTakeEightBitsPerPixel) {
    auto Dib = FindResourceData(Program(), "EIGHTBIT", RT_BITMAP);
    ASSERT_TRUE(Dib.has_value());
    ASSERT_EQ(Dib->size(), 40u + 17 * 4 + 2 * 4);
    EXPECT_EQ(U32(*Dib, 4), 3u);
    EXPECT_EQ(U32(*Dib, 8), 2u);
    EXPECT_EQ(U16(*Dib, 14), 8u);
    EXPECT_EQ(U32(*Dib, 20), 8u);
    EXPECT_EQ(U32(*Dib, 32), 17u);
    EXPECT_EQ(Bytes(Dib->subspan(40 + 16 * 4, 4)), (std::vector<Byte>{0x30, 0xFF, 0x10, 0}));
    EXPECT_EQ(Bytes(Dib->subspan(40 + 17 * 4)), (std::vector<Byte>{15, 0, 16, 0, 16, 0, 1, 0}));
}

// Runs the resource compiler in a folder of its own, removed on every path out.
class TRescompRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string Template = (fs::temp_directory_path() / "rescomp-XXXXXX").string();
        ASSERT_NE(mkdtemp(Template.data()), nullptr);
        FDir = Template;
    }
    void TearDown() override { fs::remove_all(FDir); }

    fs::path Path(const std::string& Name) const { return FDir / Name; }

    void Write(const std::string& Name, const std::string& Content) const {
        std::ofstream(Path(Name), std::ios::binary) << Content;
    }

    std::string Read(const std::string& Name) const {
        std::ifstream In(Path(Name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    }

    // The exit status; standard output and error are kept in files "out" and "err".
    int Run(const std::string& Arguments) const {
        std::string Command = std::string("'") + CR_RESCOMP + "' " + Arguments + " >'" +
                              Path("out").string() + "' 2>'" + Path("err").string() + "'";
        int Status = std::system(Command.c_str());
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }

    int Compile(const std::string& Script) const {
        Write("res.rc", Script);
        return Run("compile --module m.bpl --output '" + Path("res.cpp").string() + "' --depfile '" +
                   Path("res.d").string() + "' '" + Path("res.rc").string() + "'");
    }

    fs::path FDir;
};

TEST_F(TRescompRun, ScriptErrorsNameTheLineAndTheCause) {
    Write("p1.pixmap", "palette\n. 000000\npixels\n..\n.z\n");
    Write("p2.pixmap", "palette\n. 000000\npixels\n..\n...\n");
    Write("p3.pixmap", "palette\n. 00000G\n");
    Write("p4.pixmap", "palette\n. 000000\n. FFFFFF\n");
    Write("p5.pixmap", "pixels\n..\n");
    {
        // 257 colours keyed by 257 different letters.
        std::string Big = "palette\n";
        for (char32_t Key = 0x100; Key < 0x100 + 257; ++Key) {
            Big += static_cast<char>(0xC0 | (Key >> 6));
            Big += static_cast<char>(0x80 | (Key & 0x3F));
            Big += " 000000\n";
        }
        Write("p6.pixmap", Big);
    }
    Write("p7.pixmap", "");
    Write("p8.pixmap", "palette\n. 000000\npixels\n" + std::string(32769, '.') + "\n");
    {
        std::string Tall = "palette\n. 000000\npixels\n";
        for (int Row = 0; Row < 32769; ++Row)
            Tall += ".\n";
        Write("p9.pixmap", Tall);
    }
    fs::create_directory(Path("folder"));
    const std::string Dir = FDir.string();
    struct TCase {
        std::string Script;
        std::string Error; // after "<script>:"
    };
    const TCase Cases[] = {
        {"ICON X text \"a\"", "1: unknown resource type 'ICON' (RCDATA, BITMAP or STRING)"},
        {"# comment\n\nRCDATA X\n", "3: expected TYPE NAME SOURCE ..."},
        {"RCDATA X blob y",
         "1: unknown source 'blob' (file, text, resourcestring, hex, packageinfo or pixmap)"},
        {"RCDATA X resourcestring \"a\"",
         "1: a resource of type RCDATA cannot be made from 'resourcestring'"},
        {"STRING X resourcestring", "1: 'resourcestring' takes one argument, not 0"},
        {"STRING 1st resourcestring \"a\"", "1: resource string name '1st' is not an identifier (letters, "
                                            "digits and '_', not starting with a digit)"},
        {"STRING s.Name resourcestring \"a\"", "1: resource string name 's.Name' is not an identifier "
                                               "(letters, digits and '_', not starting with a digit)"},
        {"RCDATA X file missing.bin", "1: cannot open '" + Dir + "/missing.bin'"},
        {"RCDATA X file", "1: 'file' takes one argument, not 0"},
        {"RCDATA X file a b", "1: 'file' takes one argument, not 2"},
        {"STRING X text \"abc", "1: the quoted text has no closing '\"'"},
        {"STRING X text \"a\\q\"", "1: unknown escape \\q"},
        {"STRING X text \"\\u12\"", "1: \\u needs four hexadecimal digits"},
        {"STRING X text \"a\"b", "1: a blank must follow the closing '\"'"},
        {"STRING X text \"\xC3\"", "1: the line is not valid UTF-8"},
        {"STRING X file x.txt", "1: a resource of type STRING cannot be made from 'file'"},
        {"BITMAP X text \"a\"", "1: a resource of type BITMAP cannot be made from 'text'"},
        {"RCDATA X pixmap p1.pixmap", "1: a resource of type RCDATA cannot be made from 'pixmap'"},
        {"RCDATA X hex 0G", "1: '0G' is not a hexadecimal byte"},
        {"RCDATA X hex 12 3", "1: hex needs an even number of hexadecimal digits"},
        {"RCDATA A text \"x\"\nrcdata a hex 00", "2: RCDATA A is already defined on line 1"},
        {"RCDATA P packageinfo requires=a.bpl", "1: packageinfo needs flags="},
        {"RCDATA P packageinfo flags=0x1FFFFFFFF", "1: flags '0x1FFFFFFFF' are not a 32-bit number"},
        {"RCDATA P packageinfo flags=1 flags=2", "1: packageinfo key 'flags' is given twice"},
        {"RCDATA P packageinfo flags=1 colour=red",
         "1: unknown packageinfo key 'colour' (flags, requires, contains)"},
        {"RCDATA P packageinfo flags=1 contains=A,,B", "1: an empty unit name in the list"},
        {"RCDATA P packageinfo flags=1 requires=a.bpl,", "1: an empty package name in the list"},
        {"RCDATA P packageinfo flags=1 contains=A:strong",
         "1: unknown unit flag 'strong' of unit A (main, package, weak, orgweak, implicit or a number)"},
        {"RCDATA P packageinfo flags=1 contains=A:256",
         "1: flags '256' of unit A are not a number from 0 to 255"},
        {"RCDATA P packageinfo flags=1 contains=" + std::string(256, 'U'),
         "1: unit name '" + std::string(256, 'U') + "' is longer than 255 bytes"},
        {"BITMAP B pixmap none.pixmap", "1: cannot open '" + Dir + "/none.pixmap'"},
        {"BITMAP B pixmap p1.pixmap",
         "1: " + Dir + "/p1.pixmap:5: pixel character 'z' is not in the palette"},
        {"BITMAP B pixmap p2.pixmap", "1: " + Dir + "/p2.pixmap:5: the row has 3 pixels, the first row 2"},
        {"BITMAP B pixmap p3.pixmap",
         "1: " + Dir + "/p3.pixmap:2: colour '00000G' is not six hexadecimal digits RRGGBB"},
        {"BITMAP B pixmap p4.pixmap",
         "1: " + Dir + "/p4.pixmap:3: pixel character '.' is already in the palette"},
        {"BITMAP B pixmap p5.pixmap",
         "1: " + Dir + "/p5.pixmap:1: 'pixels' must follow the palette, and only once"},
        {"BITMAP B pixmap p6.pixmap", "1: " + Dir + "/p6.pixmap:258: the palette has more than 256 colours"},
        {"BITMAP B pixmap p7.pixmap", "1: " + Dir + "/p7.pixmap:1: the file is empty"},
        {"BITMAP B pixmap p8.pixmap",
         "1: " + Dir + "/p8.pixmap:4: the row has 32769 pixels, more than the 32768 a bitmap may be wide"},
        {"BITMAP B pixmap p9.pixmap",
         "1: " + Dir + "/p9.pixmap:32772: the pixmap has more than 32768 rows, the most a bitmap may have"},
        {"RCDATA \"\" text \"x\"", "1: an empty resource name"},
        {"RCDATA X file folder", "1: cannot open '" + Dir + "/folder': it is a folder"},
        {"RCDATA X file /dev/null", "1: cannot open '/dev/null': it is not a regular file"},
        {"BITMAP B pixmap folder", "1: cannot open '" + Dir + "/folder': it is a folder"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Script);
        fs::remove(Path("res.cpp"));
        EXPECT_EQ(Compile(C.Script), 1);
        EXPECT_EQ(Read("err"), Path("res.rc").string() + ":" + C.Error + "\n");
        EXPECT_FALSE(fs::exists(Path("res.cpp")));
    }
}

TEST_F(TRescompRun, PixmapsAsWideOrAsTallAsABitmapMayBeCompile) {
    std::string Tall = "palette\n. 000000\npixels\n";
    for (int Row = 0; Row < 32768; ++Row)
        Tall += ".\n";
    Write("tall.pixmap", Tall);
    Write("wide.pixmap", "palette\n. 000000\npixels\n" + std::string(32768, '.') + "\n");
    EXPECT_EQ(Compile("BITMAP T pixmap tall.pixmap\nBITMAP W pixmap wide.pixmap\n"), 0) << Read("err");
}

TEST_F(TRescompRun, NamesAndPathsAreEscapedInTheSource) {
    // A line break, control bytes, a quote, a backslash and UTF-8; the octal escape of the line break
    // is followed by a digit that must not become part of it.
    const std::string Module = "m\n1\x01\x7F\"\\\xC3\xA9.bpl";
    const std::string Script = "re\ns\t.rc";
    Write(Script, "RCDATA A text \"a\"\n");
    ASSERT_EQ(Run("compile --module '" + Module + "' --output '" + Path("res.cpp").string() + "' '" +
                  Path(Script).string() + "'"),
              0)
        << Read("err");
    const std::string Source = Read("res.cpp");
    for (char C : Source)
        ASSERT_TRUE(C == '\n' || (C >= 0x20 && C < 0x7F)) << "byte " << int(static_cast<unsigned char>(C));
    EXPECT_EQ(Source.substr(0, Source.find('\n')),
              "// Generated by rescomp from " + FDir.string() +
                  "/re\\012s\\011.rc; changes are lost at the next build.");
    EXPECT_NE(Source.find("(&HInstance, \"m\\0121\\001\\177\\\"\\\\\\303\\251.bpl\", &Table)"),
              std::string::npos)
        << Source;
}

TEST_F(TRescompRun, ADepfileThatCannotBeWrittenLeavesNoOutput) {
    Write("res.rc", "RCDATA A text \"a\"\n");
    EXPECT_EQ(Run("compile --module m.bpl --output '" + Path("res.cpp").string() +
                  "' --depfile /nonexistent/d.d '" + Path("res.rc").string() + "'"),
              1);
    EXPECT_EQ(Read("err"), "/nonexistent/d.d: cannot write\n");
    std::vector<std::string> Left;
    for (const fs::directory_entry& Entry : fs::directory_iterator(FDir))
        Left.push_back(Entry.path().filename().string());
    std::sort(Left.begin(), Left.end());
    EXPECT_EQ(Left, (std::vector<std::string>{"err", "out", "res.rc"}));
}

TEST_F(TRescompRun, InputsThatAreNoRegularFilesAreRefused) {
    fs::create_directory(Path("folder"));
    const std::string Folder = Path("folder").string();
    struct TCase {
        std::string Arguments;
        std::string Error;
    };
    const TCase Cases[] = {
        {"compile --module m.bpl --output '" + Path("res.cpp").string() + "' '" + Folder + "'",
         Folder + ": cannot open the resource script: it is a folder"},
        {"compile --module m.bpl --output '" + Path("res.cpp").string() + "' /dev/null",
         "/dev/null: cannot open the resource script: it is not a regular file"},
        {"bmp '" + Folder + "' '" + Path("x.bmp").string() + "'",
         Folder + ": cannot open the pixmap: it is a folder"},
        {"picture '" + Folder + "'", Folder + ": cannot open the pixmap: it is a folder"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Arguments);
        EXPECT_EQ(Run(C.Arguments), 1);
        EXPECT_EQ(Read("err"), C.Error + "\n");
        EXPECT_FALSE(fs::exists(Path("res.cpp")));
        EXPECT_FALSE(fs::exists(Path("x.bmp")));
    }
}

TEST_F(TRescompRun, TheDepfileNamesTheScriptAndEveryFileItReads) {
    Write("a.bin", "x");
    Write("i.pixmap", "palette\n. 000000\npixels\n.\n");
    ASSERT_EQ(Compile("RCDATA A file a.bin\nBITMAP I pixmap i.pixmap\nSTRING S text \"s\"\n"), 0)
        << Read("err");
    EXPECT_EQ(Read("res.d"), Path("res.cpp").string() + ": \\\n  " + Path("res.rc").string() + " \\\n  " +
                                 Path("a.bin").string() + " \\\n  " + Path("i.pixmap").string() + "\n");
}

TEST_F(TRescompRun, BmpFileIsTheFileHeaderFollowedByTheResourcesDib) {
    ASSERT_EQ(
        Run(std::string("bmp '") + CR_TEST_DATA "/four_bit.pixmap' '" + Path("four.bmp").string() + "'"), 0)
        << Read("err");
    std::string File = Read("four.bmp");
    auto Dib = FindResourceData(Program(), "FOURBIT", RT_BITMAP);
    ASSERT_TRUE(Dib.has_value());
    ASSERT_EQ(File.size(), 14 + Dib->size());
    std::span<const Byte> Header(reinterpret_cast<const Byte*>(File.data()), 14);
    EXPECT_EQ(File.substr(0, 2), "BM");
    EXPECT_EQ(U32(Header, 2), File.size());       // bfSize
    EXPECT_EQ(U32(Header, 6), 0u);                // bfReserved1 and 2
    EXPECT_EQ(U32(Header, 10), 14u + 40 + 3 * 4); // bfOffBits: both headers and the palette
    EXPECT_EQ(File.substr(14), std::string(reinterpret_cast<const char*>(Dib->data()), Dib->size()));
}

TEST_F(TRescompRun, PictureDataIsTheClassNameTheLengthAndTheBmpFileInHex) {
    const std::string Pixmap = std::string("'") + CR_TEST_DATA "/four_bit.pixmap'";
    ASSERT_EQ(Run("bmp " + Pixmap + " '" + Path("four.bmp").string() + "'"), 0) << Read("err");
    const std::string File = Read("four.bmp");
    ASSERT_EQ(Run("picture --indent 4 " + Pixmap), 0) << Read("err");
    std::istringstream Lines(Read("out"));
    std::string Line;
    std::getline(Lines, Line);
    EXPECT_EQ(Line, "    Picture.Data = {");
    std::string Hex;
    bool Closed = false;
    while (std::getline(Lines, Line)) {
        ASSERT_FALSE(Closed) << "text after the closing brace";
        ASSERT_EQ(Line.substr(0, 6), "      ");
        std::string Digits = Line.substr(6);
        if (!Digits.empty() && Digits.back() == '}') {
            Digits.pop_back();
            Closed = true;
        }
        EXPECT_LE(Digits.size(), 64u);
        if (!Closed) {
            EXPECT_EQ(Digits.size(), 64u);
        }
        Hex += Digits;
    }
    EXPECT_TRUE(Closed);
    std::string Expected = "07544269746D6170"; // 07 'TBitmap'
    char Length[9];
    std::snprintf(Length, sizeof Length, "%02X%02X%02X%02X", unsigned(File.size() & 0xFF),
                  unsigned(File.size() >> 8 & 0xFF), unsigned(File.size() >> 16 & 0xFF),
                  unsigned(File.size() >> 24));
    Expected += Length;
    for (unsigned char C : File) {
        char Pair[3];
        std::snprintf(Pair, sizeof Pair, "%02X", C);
        Expected += Pair;
    }
    EXPECT_EQ(Hex, Expected);
}

TEST_F(TRescompRun, CommandLineMistakesAreRefused) {
    EXPECT_EQ(Run(""), 2);
    EXPECT_EQ(Run("compile --output x.cpp"), 1);
    EXPECT_EQ(Run("bmp only-one-argument"), 1);
    EXPECT_EQ(Run("picture --indent x y.pixmap"), 1);
    EXPECT_EQ(Run("bmp '" + Path("none.pixmap").string() + "' '" + Path("x.bmp").string() + "'"), 1);
    EXPECT_EQ(Read("err"), Path("none.pixmap").string() + ": cannot open the pixmap\n");
}

} // namespace
