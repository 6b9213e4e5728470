/*
 * Tests Cr::Os::WriteAll and Cr::Os::WriteFileReplacing. The first is run against a scripted
 * device held in memory, so that short writes, interruptions and failures come in a fixed order
 * without a real disk. The second writes into a temporary folder and is judged by its answer and
 * by what is left there. Both answer with a string that is empty on success and names the cause
 * otherwise.
 */
#include "os/Files.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends and zero bytes as they are. A file that cannot be opened reads as
// empty.
std::string ReadAll(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// A device that answers each write with the next step: a byte count to take (at most what is
// offered), or -1 with an error number.
struct TStep {
    std::ptrdiff_t Result;
    int Error = 0;
};

struct TScriptedDevice {
    explicit TScriptedDevice(std::vector<TStep> ASteps) : Steps(std::move(ASteps)) {}

    std::vector<TStep> Steps;
    size_t Calls = 0;
    std::string Taken;

    // The returned function holds a pointer to this device, so the device must stay in place for
    // as long as the function is used.
    Cr::Os::TWriteSome Writer() {
        return [this](const char* Data, std::size_t Size, int& Error) -> std::ptrdiff_t {
            // A step past the script means the loop went on after it should have stopped.
            const TStep Step = Calls < Steps.size() ? Steps[Calls] : TStep{-1, EIO};
            ++Calls;
            if (Step.Result < 0) {
                Error = Step.Error;
                return -1;
            }
            std::ptrdiff_t N = std::min<std::ptrdiff_t>(Step.Result, static_cast<std::ptrdiff_t>(Size));
            Taken.append(Data, static_cast<size_t>(N));
            return N;
        };
    }
};

TEST(Files, WriteAllGoesOnAfterPartialWritesAndInterruptionsAndStopsWhenNothingIsTaken) {
    struct TCase {
        const char* What;
        std::vector<TStep> Steps;
        bool Succeeds;
        std::string Taken;
        size_t Calls;
    };
    // In the third case the first EINTR takes nothing, {2} takes "01", the second EINTR nothing,
    // and {8} takes "23456789": four calls and all ten bytes.
    const TCase Cases[] = {
        {"all at once", {{10}}, true, "0123456789", 1},
        {"in three parts", {{3}, {3}, {4}}, true, "0123456789", 3},
        {"interrupted, then all", {{-1, EINTR}, {2}, {-1, EINTR}, {8}}, true, "0123456789", 4},
        {"a device that takes nothing", {{4}, {0}}, false, "0123", 2},
        {"a device that fails", {{4}, {-1, ENOSPC}}, false, "0123", 2},
    };
    for (const TCase& Case : Cases) {
        TScriptedDevice Device(Case.Steps);
        std::string Cause = Cr::Os::WriteAll(Device.Writer(), std::string_view("0123456789"));
        EXPECT_EQ(Cause.empty(), Case.Succeeds) << Case.What << ": " << Cause;
        EXPECT_EQ(Device.Taken, Case.Taken) << Case.What;
        EXPECT_EQ(Device.Calls, Case.Calls) << Case.What;
    }
}

TEST(Files, WriteAllNamesTheCause) {
    TScriptedDevice Full({{-1, ENOSPC}});
    EXPECT_EQ(Cr::Os::WriteAll(Full.Writer(), std::string_view("x")), std::strerror(ENOSPC));
    // Taking nothing sets no error number, so the message counts what is left instead, here all 3
    // bytes of "xyz".
    TScriptedDevice Stuck(std::vector<TStep>{{0}});
    EXPECT_EQ(Cr::Os::WriteAll(Stuck.Writer(), std::string_view("xyz")),
              "the system took none of the remaining 3 bytes");
}

TEST(Files, WriteFileReplacingWritesUnderTheExactBytesOfTheNameAndLeavesNoTemporary) {
    TTempFolder Folder("cr-vclqt-files");
    // The bytes FF and FE are never valid in UTF-8, so a name converted on its way to the file
    // system would not survive.
    const std::string Name = Folder.File("shot_\xFF\xFE.png");
    // The length is given because of the zero byte, at which a plain C string would end.
    const std::string Bytes("\x89PNG\0\r\n", 7);
    EXPECT_EQ(Cr::Os::WriteFileReplacing(Name, Bytes), "");
    EXPECT_EQ(ReadAll(Name), Bytes);
    // An earlier file is replaced as a whole.
    EXPECT_EQ(Cr::Os::WriteFileReplacing(Name, std::string_view("new")), "");
    EXPECT_EQ(ReadAll(Name), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), fs::directory_iterator()), 1);
}

TEST(Files, WriteFileReplacingReportsAFolderThatIsMissingAndWritesNothing) {
    TTempFolder Folder("cr-vclqt-files");
    EXPECT_EQ(Cr::Os::WriteFileReplacing(Folder.File("missing/shot.png"), std::string_view("x")),
              std::strerror(ENOENT));
    // A folder in the way of the name: the temporary file is made, the rename fails and the
    // temporary goes again.
    fs::create_directory(Folder.File("taken"));
    fs::create_directory(Folder.File("taken/inside"));
    EXPECT_EQ(Cr::Os::WriteFileReplacing(Folder.File("taken"), std::string_view("x")), std::strerror(EISDIR));
    // The iterator does not descend, so the one entry is "taken" itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), fs::directory_iterator()), 1);
}

} // namespace
