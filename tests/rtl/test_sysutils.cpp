#include "PlatformAnswerCases.h"
#include "SysUtils.h"
#include "os/BoundedRead.h"
#include "os/Environment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::string_view_literals;

struct TIntCase {
    std::u16string_view Text;
    bool Valid;
    Integer Value;
};

// Default -77 marks "not an integer" in the table: no valid text below parses to it.
const TIntCase IntCases[] = {
    {u"300", true, 300},
    {u"-1", true, -1},
    {u"0", true, 0},
    {u"+5", true, 5},
    {u"007", true, 7},
    {u" 20", true, 20},
    {u"\t\r\n 20", true, 20},
    {u"\x01"
     u"20",
     true, 20}, // every character up to ' ' counts as a blank
    {u"2147483647", true, 2147483647},
    {u"-2147483648", true, -2147483647 - 1},
    {u"$14", true, 20},
    {u"0x14", true, 20},
    {u"0X1F", true, 31},
    {u"0x1f", true, 31},
    {u"$7FFFFFFF", true, 2147483647},
    {u"$80000000", true, -2147483647 - 1},
    {u"$FFFFFFFF", true, -1},
    {u"$00000000FF", true, 255},
    {u"-$10", true, -16},
    {u"+$10", true, 16},
    {u"-0x10", true, -16},
    {u"-$FFFFFFFF", true, 1},
    {u"abc", false, 0},
    {u"", false, 0},
    {u"   ", false, 0},
    {u"20 ", false, 0},
    {u"2 0", false, 0},
    {u"- 5", false, 0},
    {u"-", false, 0},
    {u"+", false, 0},
    {u"+-5", false, 0},
    {u"2147483648", false, 0},
    {u"-2147483649", false, 0},
    {u"99999999999999999999", false, 0},
    {u"$100000000", false, 0},
    {u"$", false, 0},
    {u"0x", false, 0},
    {u"-$", false, 0},
    {u"$$1", false, 0},
    {u"$G", false, 0},
    {u"x14", false, 0},
    {u"00x14", false, 0},
    {u"1e3", false, 0},
    {u"1.0", false, 0},
    {u"\uFF11\uFF12", false, 0}, // full-width digits are not digits
    {u"\u00A0"
     u"5",
     false, 0}, // a no-break space is not a blank
    {u"12\0"sv, false, 0},
};

TEST(StrToIntDef, FollowsThePlatformsIntegerSyntax) {
    for (const TIntCase& C : IntCases) {
        SCOPED_TRACE(UnicodeToUtf8(C.Text));
        EXPECT_EQ(StrToIntDef(C.Text, -77), C.Valid ? C.Value : -77);
        Integer Value = 12345;
        EXPECT_EQ(TryStrToInt(C.Text, Value), C.Valid);
        if (C.Valid) {
            EXPECT_EQ(Value, C.Value);
            EXPECT_EQ(StrToInt(C.Text), C.Value);
        } else {
            EXPECT_THROW(StrToInt(C.Text), EConvertError);
        }
    }
}

TEST(StrToInt, NamesTheTextInItsError) {
    try {
        StrToInt(u"abc");
        FAIL() << "no exception";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), u"'abc' is not a valid integer value");
    }
}

TEST(IntToStr, WritesDecimalAndHexadecimal) {
    EXPECT_EQ(IntToStr(0), u"0");
    EXPECT_EQ(IntToStr(-2147483648LL), u"-2147483648");
    EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), u"00FF");
    EXPECT_EQ(IntToHex(0x1ABCD, 2), u"1ABCD");
    EXPECT_EQ(IntToHex(0, 0), u"0");
    EXPECT_EQ(IntToHex(-1, 4), u"FFFFFFFFFFFFFFFF");
}

TEST(AnsiUpperCase, GivesThePlatformsAnswers) {
    for (const PlatformAnswers::TUpperCase& C : PlatformAnswers::UpperCases) {
        SCOPED_TRACE(UnicodeToUtf8(C.Text));
        EXPECT_EQ(AnsiUpperCase(C.Text), C.Upper);
    }
}

TEST(UpperCase, ChangesAsciiLettersOnly) {
    EXPECT_EQ(UpperCase(u"abz\u00E4"), u"ABZ\u00E4");
    EXPECT_TRUE(SameText(u"TCrDes", u"tcrDES"));
    EXPECT_FALSE(SameText(u"\u00E4", u"\u00C4"));
    EXPECT_FALSE(SameText(u"ab", u"abc"));
}

// A format character that the code page lacks (U+2069, U+200B) takes a byte like any other; the
// converter's own substitution drops such characters, which a fuzz run found.
TEST(UnicodeToAnsi, DropsNoFormatCharacter) {
    for (Cardinal CodePage : {1252u, 1251u, 932u, 936u}) {
        SCOPED_TRACE(CodePage);
        EXPECT_EQ(UnicodeToAnsi(u"a\u2069b\u200Bc", CodePage).size(), 5u);
    }
}

TEST(UnicodeToAnsi, GivesThePlatformsAnswers) {
    for (const PlatformAnswers::TToAnsiCase& C : PlatformAnswers::ToAnsiCases) {
        SCOPED_TRACE(std::to_string(C.CodePage) + " " + UnicodeToUtf8(C.Text));
        EXPECT_EQ(UnicodeToAnsi(C.Text, C.CodePage), C.Bytes);
    }
}

TEST(AnsiToUnicode, GivesThePlatformsAnswers) {
    for (const PlatformAnswers::TToUnicodeCase& C : PlatformAnswers::ToUnicodeCases) {
        SCOPED_TRACE(std::to_string(C.CodePage) + " " + UnicodeToUtf8(C.Text));
        EXPECT_EQ(AnsiToUnicode(C.Bytes, C.CodePage), C.Text);
    }
}

TEST(CodePages, AnUnknownCodePageRaisesEConvertError) {
    for (Cardinal CodePage : {42u, 99999u, 1200u}) { // 1200 is UTF-16, not an 8-bit code page
        SCOPED_TRACE(CodePage);
        EXPECT_THROW(UnicodeToAnsi(u"a", CodePage), EConvertError);
        EXPECT_THROW(AnsiToUnicode("a", CodePage), EConvertError);
        EXPECT_THROW(SetDefaultSystemCodePage(CodePage), EConvertError);
    }
}

// Restores the default code page on every path out of a test.
class TCodePageGuard {
public:
    TCodePageGuard() : FSaved(DefaultSystemCodePage()) {}
    ~TCodePageGuard() { SetDefaultSystemCodePage(FSaved); }
    TCodePageGuard(const TCodePageGuard&) = delete;
    TCodePageGuard& operator=(const TCodePageGuard&) = delete;

private:
    Cardinal FSaved;
};

// Stateful code pages (UTF-7, ISO-2022-JP, HZ) need shift sequences around characters. Each is either
// refused like an unknown one, or accepted and then converted both ways; never accepted and then
// failing in every conversion. (The Linux stand-in refuses them; the platform converts them.)
TEST(CodePages, StatefulCodePagesAreRefusedOrConvertBothWays) {
    TCodePageGuard Guard;
    const std::u16string Text = u"a+b~\\ \u00E9\u3042";
    for (Cardinal CodePage : {65000u, 50220u, 50221u, 50222u, 50225u, 52936u}) {
        SCOPED_TRACE(CodePage);
        AnsiString Bytes;
        try {
            Bytes = UnicodeToAnsi(Text, CodePage);
        } catch (const EConvertError&) {
            EXPECT_THROW(SetDefaultSystemCodePage(CodePage), EConvertError);
            EXPECT_EQ(DefaultSystemCodePage(), 1252u);
            continue;
        }
        if (CodePage == 65000) {
            EXPECT_EQ(AnsiToUnicode(Bytes, CodePage), Text);
        }
        EXPECT_NO_THROW(SetDefaultSystemCodePage(CodePage));
        EXPECT_NO_THROW(SetDefaultSystemCodePage(1252));
    }
}

// Every code page that can be chosen converts text both ways without raising.
TEST(CodePages, EveryAcceptedCodePageConverts) {
    const std::u16string Sample = u"Key +-~ \u00E9\u20AC\u0416\u3042\U0001F600 \xD800";
    int Accepted = 0;
    for (Cardinal CodePage = 0; CodePage <= 65535; ++CodePage) {
        AnsiString Bytes;
        try {
            Bytes = UnicodeToAnsi(Sample, CodePage);
        } catch (const EConvertError& E) {
            EXPECT_EQ(UnicodeToUtf8(E.Message()), "No mapping for code page " + std::to_string(CodePage));
            continue;
        }
        ++Accepted;
        SCOPED_TRACE(CodePage);
        EXPECT_FALSE(Bytes.empty());
        EXPECT_NO_THROW(AnsiToUnicode(Bytes, CodePage));
        EXPECT_NO_THROW(AnsiToUnicode(std::string("\x80\xFF\x1B$B\x0E\x0F+-", 10), CodePage));
    }
    EXPECT_GT(Accepted, 20); // the Windows code pages, 1252 and 65001 among them
}

TEST(CodePages, TheDefaultIs1252UntilTheHostSetsAnother) {
    EXPECT_EQ(DefaultSystemCodePage(), 1252u);
    EXPECT_EQ(UnicodeToAnsi(u"\u20AC\u0416"), "\x80?");
    TCodePageGuard Guard;
    SetDefaultSystemCodePage(1251);
    EXPECT_EQ(DefaultSystemCodePage(), 1251u);
    EXPECT_EQ(UnicodeToAnsi(u"\u20AC\u0416"), "\x88\xC6");
    EXPECT_THROW(SetDefaultSystemCodePage(99999), EConvertError);
    EXPECT_EQ(DefaultSystemCodePage(), 1251u);
}

TEST(CodePages, ZeroIsTheDefaultCodePageAlsoWhenTheHostSetsOne) {
    TCodePageGuard Guard;
    SetDefaultSystemCodePage(1251);
    EXPECT_EQ(UnicodeToAnsi(u"\u0416", 0), "\xC6");
    EXPECT_EQ(AnsiToUnicode("\xC6", 0), u"\u0416");
    // The default must be a code page of its own.
    for (Cardinal CodePage : {0u, 1u}) {
        SCOPED_TRACE(CodePage);
        EXPECT_THROW(SetDefaultSystemCodePage(CodePage), EConvertError);
        EXPECT_EQ(DefaultSystemCodePage(), 1251u);
    }
}

} // namespace

using TestOs::SetVariable;

TEST(GetEnvironmentVariable, ReadsTheValueAsUnicodeAndGivesEmptyWhenUnset) {
    SetVariable("CR_TEST_ENVIRONMENT", "Key \xE2\x88\x9E \xC3\xA9");
    EXPECT_EQ(GetEnvironmentVariable(u"CR_TEST_ENVIRONMENT"), u"Key \u221E \u00E9");
    // Long enough that the Windows variant must grow its first buffer.
    std::string Long(300, 'x');
    SetVariable("CR_TEST_ENVIRONMENT", Long.c_str());
    EXPECT_EQ(GetEnvironmentVariable(u"CR_TEST_ENVIRONMENT"), std::u16string(300, u'x'));
    EXPECT_EQ(GetEnvironmentVariable(u"CR_TEST_ENVIRONMENT_NEVER_SET"), u"");
}

// A file read whole stops one byte past the limit whatever size the system reported (a file may grow
// while it is read, and some report none), reads again after an interrupted read, and passes the
// system's message on for a failed one. Each case's reads: the bytes of each, or "EINTR" or "EIO"
// for a read that fails with that error.
TEST(FileReading, TheLimitHoldsWhateverSizeTheSystemReports) {
    struct TCase {
        const char* What;
        std::uintmax_t SizeHint;
        std::vector<std::string> Reads;
        bool Read;
        std::string Result; // the bytes read, or the error
    };
    const std::string TooLarge = "the file holds more than 5 bytes";
    const TCase Cases[] = {
        {"exactly the limit, in two reads", 5, {"abc", "de"}, true, "abcde"},
        {"an empty file", 0, {}, true, ""},
        {"a file larger than its size said", 3, {"abc", "def"}, false, TooLarge},
        {"a file that reports no size", 0, {"abcdef"}, false, TooLarge},
        {"a size over the limit, refused before reading", 6, {}, false, TooLarge},
        {"an interrupted read", 2, {"EINTR", "ab"}, true, "ab"},
        {"a failed read", 2, {"a", "EIO"}, false, std::strerror(EIO)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        size_t Next = 0;
        auto Read = [&](char* Buffer, std::size_t Size) -> long {
            if (Next == C.Reads.size())
                return 0;
            const std::string& Got = C.Reads[Next++];
            if (Got == "EINTR" || Got == "EIO") {
                errno = Got == "EINTR" ? EINTR : EIO;
                return -1;
            }
            EXPECT_LE(Got.size(), Size);
            std::memcpy(Buffer, Got.data(), Got.size());
            return static_cast<long>(Got.size());
        };
        std::string Bytes = "left from before", Error;
        const bool Whole = Cr::Os::ReadBounded(C.SizeHint, 5, Bytes, Error, Read);
        EXPECT_EQ(Whole, C.Read);
        EXPECT_EQ(Whole ? Bytes : Error, C.Result);
    }
}
