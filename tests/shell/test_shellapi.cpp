/*
 * Checks ShellExecuteW in its three modes: starting an opener for a web address, recording the
 * call into a sink, and failing it. In the system mode the evidence is on disk: a test makes the
 * recorder script the opener, calls ShellExecuteW, and reads back through RecordedArguments what
 * the script was given, where a missing file means that nothing ran. The mode, sink, opener and
 * grace period outlive a single test, and so do the environment variables, so the fixture resets
 * them on both sides of each test.
 */
#include "ShellControl.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Every test starts from the stand-in's initial settings, with a private folder holding an opener
// that records its arguments (their number, then one a line) into the file named by
// CR_TEST_ARGV_FILE, in the folder it was started in. No test ever starts a real browser.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder = Dir / "record-argv";
        Written = Dir / "argv.txt";
        // The stream is a temporary that closes at the end of this statement. That matters because
        // Linux refuses to execute a file that is still open for writing. The script writes the
        // argument count before the arguments, so one argument "a b" gives the lines "1" and "a
        // b", while a split one would give "2", "a" and "b".
        std::ofstream(Recorder)
            << "#!/bin/sh\n"
               "pwd > \"$CR_TEST_ARGV_FILE.cwd\"\n"
               "printf '%s\\n' \"$#\" > \"$CR_TEST_ARGV_FILE\"\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$CR_TEST_ARGV_FILE\"; done\n";
        // A file created by a stream has no execute permission, and without it the opener could
        // not be started.
        fs::permissions(Recorder, fs::perms::owner_all);
        // The recorder runs in another process and learns where to write through its inherited
        // environment, so this must be set before an opener starts.
        setenv("CR_TEST_ARGV_FILE", Written.c_str(), 1);
        // A value set by whoever runs the tests would otherwise take the place of the desktop
        // default.
        unsetenv("CR_SHELL_OPENER");
        // Reset also sets the grace period to two seconds, so it must come before the longer
        // period set below.
        Reset();
        // The recorder and the stock programs end at once; a long grace period lets every test judge
        // them by their exit status without depending on how fast the machine is.
        SetShellOpenerGracePeriod(std::chrono::minutes(1));
    }
    void TearDown() override {
        // By now the locals of the test body are gone, and a sink left installed could still hold
        // references to them.
        Reset();
        unsetenv("CR_SHELL_OPENER");
        unsetenv("CR_TEST_ARGV_FILE");
    }
    static void Reset() {
        SetShellMode(TShellMode::smSystem);
        SetShellSink({});
        SetShellOpener("");
        SetShellOpenerGracePeriod(std::chrono::seconds(2));
    }

    // The arguments the recorder received, or nothing when it never ran.
    std::optional<std::vector<std::string>> RecordedArguments() const {
        // The existence of the file is the signal that the recorder ran, so a test that makes
        // several calls must remove it between them. Fewer lines than the count end the loop early
        // and give a shorter list, which then fails the comparison. A first line that is not a
        // number makes std::stoul throw.
        std::ifstream In(Written);
        if (!In)
            return std::nullopt;
        std::string Line;
        std::getline(In, Line);
        std::vector<std::string> Args;
        size_t Count = std::stoul(Line);
        for (size_t I = 0; I < Count && std::getline(In, Line); ++I)
            Args.push_back(Line);
        return Args;
    }

    // Members are initialised in the order of declaration, so the folder must stay ahead of Dir,
    // which refers to its path.
    TTempFolder Temporary{"cr_shell"};
    const fs::path& Dir = Temporary.Path();
    fs::path Recorder, Written;
};

// The addresses hold blanks, quotes, backslashes and shell syntax, which a command line passed
// through a shell would split, expand or run. The touch commands would leave a file PWNED behind
// as proof.
TEST_F(Shell, TheAddressReachesTheOpenerAsOneArgumentWhateverItHolds) {
    SetShellOpener(Recorder);
    const char16_t* Addresses[] = {
        u"https://example.org/projects\\hvcryvane",
        u"http://example.org/a b  c",
        u"https://example.org/\"quoted\" and 'single'",
        u"https://example.org/;touch PWNED;",
        u"https://example.org/$(touch PWNED)",
        u"https://example.org/`touch PWNED`",
        u"https://example.org/a\\\\b\\\"c",
        u"https://example.org/|touch PWNED&>x",
        u"https://example.org/forum/forum.php?forum_id=1&x=$HOME*",
        u"HTTPS://EXAMPLE.ORG/caf\u00e9",
    };
    for (const char16_t* Address : Addresses) {
        // The opener receives UTF-8: the last address ends in U+00E9, which arrives as the two
        // bytes C3 A9.
        std::string Expected = UnicodeToUtf8(Address);
        fs::remove(Written);
        HINSTANCE Result =
            ShellExecuteW(nullptr, u"open", Address, u"", Dir.u16string().c_str(), SW_SHOWNORMAL);
        EXPECT_TRUE(ShellExecuteSucceeded(Result)) << Expected << ": " << Result;
        // Comparing the whole list checks the count too: "a b  c" split at its blanks would give
        // three arguments. A recorder that never ran gives nullopt, which equals no list.
        EXPECT_EQ(RecordedArguments(), std::vector<std::string>{Expected});
    }
    // Nothing of any address was run as a command, in the folder the opener ran in or elsewhere.
    EXPECT_FALSE(fs::exists(Dir / "PWNED"));
    EXPECT_FALSE(fs::exists("PWNED"));
    // Each run overwrites the .cwd file, so this is the folder of the last call. Both paths are
    // made canonical because pwd may spell the same folder differently, for instance through a
    // symbolic link.
    std::ifstream Cwd(Written.string() + ".cwd");
    std::string Folder;
    std::getline(Cwd, Folder);
    EXPECT_EQ(fs::canonical(Folder), fs::canonical(Dir));
}

TEST_F(Shell, TheDefaultVerbAndAnyCaseOfOpenOpen) {
    SetShellOpener(Recorder);
    // The cast gives all elements of the braced list one type; a bare nullptr beside the string
    // literals would not compile.
    for (const char16_t* Verb : {static_cast<const char16_t*>(nullptr), u"", u"open", u"OPEN"}) {
        // The address is the same in each round, so a file left from the round before would pass
        // for a fresh start.
        fs::remove(Written);
        // 42 is the result these tests expect of every successful call; the SE_ERR_ values are the
        // failures.
        EXPECT_EQ(ShellExecuteW(nullptr, Verb, u"https://example.org/", nullptr, nullptr, SW_SHOWNORMAL), 42);
        EXPECT_TRUE(RecordedArguments().has_value());
    }
}

// Each row pairs an opener with a grace period and the result it must give. An opener that ends
// within the period is judged by its exit status, and one that cannot be started by the reason.
TEST_F(Shell, TheResultTellsWhyAnOpenerDidNotOpenTheAddress) {
    fs::path NotExecutable = Dir / "plain-file";
    std::ofstream(NotExecutable) << "#!/bin/sh\n";
    fs::permissions(NotExecutable, fs::perms::owner_read | fs::perms::owner_write);
    fs::path Lingering = Dir / "lingering";
    // The script creates its .started file first, which the wait at the end of the test looks for.
    // With exec, sleep replaces the shell, so the opener stays a single process.
    std::ofstream(Lingering) << "#!/bin/sh\n: > \"$CR_TEST_ARGV_FILE.started\"\nexec sleep 1\n";
    fs::permissions(Lingering, fs::perms::owner_all);

    struct TCase {
        std::string Opener;
        std::chrono::milliseconds Grace;
        HINSTANCE Expected;
    };
    const TCase Cases[] = {
        {"/bin/true", std::chrono::minutes(1), 42},
        {"true", std::chrono::minutes(1), 42}, // found on PATH
        {"/bin/false", std::chrono::minutes(1), SE_ERR_NOASSOC},
        {(Dir / "missing").string(), std::chrono::minutes(1), SE_ERR_FNF},
        {"cr-no-such-opener-on-path", std::chrono::minutes(1), SE_ERR_FNF},
        {NotExecutable.string(), std::chrono::minutes(1), SE_ERR_ACCESSDENIED},
        // An opener still running when the grace period ends has started; it is reaped later.
        {Lingering.string(), std::chrono::milliseconds(0), 42},
    };
    for (const TCase& C : Cases) {
        SetShellOpener(C.Opener);
        SetShellOpenerGracePeriod(C.Grace);
        EXPECT_EQ(ShellExecuteW(nullptr, u"open", u"https://example.org/", u"", u"", SW_SHOWNORMAL),
                  C.Expected)
            << C.Opener;
    }
    // The lingering opener reads its script after the call has returned; the folder must outlive that.
    while (!fs::exists(Written.string() + ".started"))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST_F(Shell, OnlyWebAddressesOpenAndOnlyWithOpen) {
    SetShellOpener(Recorder);
    struct TCase {
        const char16_t* Verb;
        const char16_t* File;
        const char16_t* Directory;
        HINSTANCE Expected;
    };
    // The table below keeps a pointer into this string, so it must be a named object that outlives
    // the loop.
    const std::u16string Missing = (Dir / "no-such-folder").u16string();
    const TCase Cases[] = {
        {u"print", u"https://example.org/", nullptr, SE_ERR_NOASSOC},
        {u"edit", u"https://example.org/", nullptr, SE_ERR_NOASSOC},
        {u"opennew", u"https://example.org/", nullptr, SE_ERR_NOASSOC},
        {u"open", u"/etc/hostname", nullptr, SE_ERR_NOASSOC},
        {u"open", u"file:///etc/hostname", nullptr, SE_ERR_NOASSOC},
        {u"open", u"ftp://example.org/", nullptr, SE_ERR_NOASSOC},
        {u"open", u"-https://example.org/", nullptr, SE_ERR_NOASSOC},
        {u"open", u"https:", nullptr, SE_ERR_NOASSOC},
        {u"open", u"", nullptr, SE_ERR_FNF},
        {u"open", nullptr, nullptr, SE_ERR_FNF},
        {u"open", u"https://example.org/", Missing.c_str(), SE_ERR_PNF},
    };
    for (const TCase& C : Cases) {
        // Each row has a verb, but one has a null file, so just the file needs a replacement in
        // the message.
        EXPECT_EQ(ShellExecuteW(nullptr, C.Verb, C.File, nullptr, C.Directory, SW_SHOWNORMAL), C.Expected)
            << UnicodeToUtf8(C.Verb) << " " << (C.File ? UnicodeToUtf8(C.File) : "(null)");
        // Nothing may start in any row, so the file needs no removal between them; once one row
        // did start the recorder, the later rows would fail here as well.
        EXPECT_FALSE(RecordedArguments().has_value()) << "the opener was started";
    }
}

TEST_F(Shell, TheOpenerComesFromTheSettingThenTheEnvironmentThenTheDesktopDefault) {
    // No address is opened while the desktop default is in force, since that would start a real
    // program.
    EXPECT_EQ(ShellOpener(), "xdg-open");
    setenv("CR_SHELL_OPENER", "", 1);
    EXPECT_EQ(ShellOpener(), "xdg-open");
    setenv("CR_SHELL_OPENER", "/bin/false", 1);
    EXPECT_EQ(ShellOpener(), "/bin/false");
    // The nonzero exit of /bin/false shows that ShellExecuteW really uses the opener that
    // ShellOpener reports. The variable stays set afterwards, so the recorder must win over it.
    EXPECT_EQ(ShellExecuteW(nullptr, u"open", u"https://example.org/", u"", u"", SW_SHOWNORMAL),
              SE_ERR_NOASSOC);
    SetShellOpener(Recorder);
    EXPECT_EQ(ShellOpener(), Recorder.string());
    EXPECT_EQ(ShellExecuteW(nullptr, u"open", u"https://example.org/", u"", u"", SW_SHOWNORMAL), 42);
    EXPECT_TRUE(RecordedArguments().has_value());
}

TEST_F(Shell, TheRecordModeHandsEveryCallToTheSinkAndStartsNothing) {
    SetShellOpener(Recorder);
    SetShellMode(TShellMode::smRecord);
    std::vector<TShellCall> Calls;
    SetShellSink([&](const TShellCall& C) { Calls.push_back(C); });
    // Just the address of this variable matters, as a recognisable window handle.
    int Window = 0;
    EXPECT_EQ(ShellExecuteW(&Window, u"open", u"https://example.org/x", u"-p", u"/tmp", SW_SHOWNORMAL), 42);
    // This call and the next would be refused in the system mode, one for a file that is no web
    // address and one for a null file. The record mode passes them on without judging them.
    EXPECT_EQ(ShellExecuteW(nullptr, nullptr, u"C:\\readme.txt", nullptr, nullptr, SW_HIDE), 42);
    EXPECT_EQ(ShellExecuteW(nullptr, u"print", nullptr, nullptr, nullptr, SW_SHOW), 42);
    ASSERT_EQ(Calls.size(), 3u);
    EXPECT_EQ(Calls[0].Wnd, &Window);
    EXPECT_EQ(Calls[0].Operation, u"open");
    EXPECT_EQ(Calls[0].File, u"https://example.org/x");
    EXPECT_EQ(Calls[0].Parameters, u"-p");
    EXPECT_EQ(Calls[0].Directory, u"/tmp");
    EXPECT_EQ(Calls[0].ShowCmd, SW_SHOWNORMAL);
    // Null strings reach the sink as empty ones, here for the operation and in the third call for
    // the file.
    EXPECT_EQ(Calls[1].Operation, u"");
    EXPECT_EQ(Calls[1].File, u"C:\\readme.txt");
    EXPECT_EQ(Calls[2].Operation, u"print");
    EXPECT_EQ(Calls[2].File, u"");
    EXPECT_FALSE(RecordedArguments().has_value());

    // Without a sink the record mode still succeeds and still starts nothing.
    SetShellSink({});
    EXPECT_EQ(ShellExecuteW(nullptr, u"open", u"https://example.org/", nullptr, nullptr, SW_SHOWNORMAL), 42);
    EXPECT_FALSE(RecordedArguments().has_value());
}

TEST_F(Shell, TheFailModeFailsEveryCallAndStartsNothing) {
    SetShellOpener(Recorder);
    SetShellMode(TShellMode::smFail);
    int Sunk = 0;
    // The sink is installed to show that the fail mode leaves it alone.
    SetShellSink([&](const TShellCall&) { ++Sunk; });
    HINSTANCE Result = ShellExecuteW(nullptr, u"open", u"https://example.org/", u"", u"", SW_SHOWNORMAL);
    EXPECT_EQ(Result, SE_ERR_NOASSOC);
    EXPECT_FALSE(ShellExecuteSucceeded(Result));
    EXPECT_EQ(Sunk, 0);
    EXPECT_FALSE(RecordedArguments().has_value());
    EXPECT_EQ(ShellMode(), TShellMode::smFail);
}

TEST_F(Shell, AModeScopeRecordsIntoItsSinkAndPutsBackTheModeAndSinkBeforeIt) {
    SetShellOpener(Recorder);
    std::vector<std::string> Heard;
    auto Open = [] {
        return ShellExecuteW(nullptr, u"open", u"https://example.org/", nullptr, nullptr, SW_SHOWNORMAL);
    };
    {
        // Traced through: the first Open adds "outer", the one inside Inner fails and adds
        // nothing, and the one after Inner has ended adds "outer" again, because the end of Inner
        // restored both the mode and the sink. That makes two entries.
        TShellModeScope Outer(TShellMode::smRecord, [&](const TShellCall&) { Heard.push_back("outer"); });
        Open();
        {
            TShellModeScope Inner(TShellMode::smFail, [&](const TShellCall&) { Heard.push_back("inner"); });
            EXPECT_EQ(Open(), SE_ERR_NOASSOC);
        }
        EXPECT_EQ(ShellMode(), TShellMode::smRecord);
        Open();
    }
    EXPECT_EQ(ShellMode(), TShellMode::smSystem);
    EXPECT_FALSE(ShellSink());
    EXPECT_EQ(Heard, (std::vector<std::string>{"outer", "outer"}));
    EXPECT_FALSE(RecordedArguments().has_value());
}

} // namespace
