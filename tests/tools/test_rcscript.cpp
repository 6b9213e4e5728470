// The Windows build's resource script: what rescomp compile --rc hands the system's resource compiler,
// which must put into the image exactly the bytes that the Linux build's table holds.
#include "RescompRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

class TRcScriptRun : public TRescompRun {
protected:
    int CompileRc(const std::string& Script) const {
        Write("res.rc", Script);
        return Run("compile --module m.bpl --output '" + Path("res.cpp").string() + "' --rc '" +
                   Path("out.rc").string() + "' '" + Path("res.rc").string() + "'");
    }

    // The line of the script that names the data file of resource Index, as the compiler reads it.
    std::string DataLine(const std::string& Name, const std::string& Type, int Index, const char* Ext) const {
        return Name + " " + Type + " \"" + Path("out.rc").string() + "." + std::to_string(Index) + Ext +
               "\"\n";
    }
};

TEST_F(TRcScriptRun, EveryResourceGoesToTheImageWithTheBytesOfTheTable) {
    const std::string Pixmap = std::string(CR_TEST_DATA) + "/four_bit.pixmap";
    ASSERT_EQ(CompileRc("STRING sFirst resourcestring \"a\\\"\\\\\xC3\xA9\xF0\x9F\x98\x80\"\n"
                        "RCDATA BLOB hex 00 FF 0A\n"
                        "BITMAP PIC pixmap \"" +
                        Pixmap +
                        "\"\n"
                        "STRING sEmpty resourcestring \"\"\n"
                        "STRING PLAIN text \"z\"\n"),
              0)
        << Read("err");
    const std::string Rc = Read("out.rc");
    // Every UTF-16 unit as a four-digit escape; the strings numbered in the order of the script.
    EXPECT_NE(Rc.find("STRINGTABLE\nBEGIN\n"), std::string::npos) << Rc;
    EXPECT_NE(Rc.find("  1, L\"\\x0061\\x0022\\x005C\\x00E9\\xD83D\\xDE00\"\n"), std::string::npos) << Rc;
    EXPECT_NE(Rc.find("  2, L\"\"\n"), std::string::npos) << Rc;
    EXPECT_NE(Rc.find("  3, L\"\\x007A\"\n"), std::string::npos) << Rc;
    EXPECT_NE(Rc.find(DataLine("BLOB", "RCDATA", 1, ".bin")), std::string::npos) << Rc;
    EXPECT_NE(Rc.find(DataLine("PIC", "BITMAP", 2, ".bmp")), std::string::npos) << Rc;
    EXPECT_EQ(Read("out.rc.1.bin"), std::string("\x00\xFF\x0A", 3));
    // The compiler keeps what follows a bitmap file's header: the bitmap file is the one that
    // rescomp bmp writes, whose DIB is the Linux build's resource.
    const std::string Bmp = Read("out.rc.2.bmp");
    ASSERT_EQ(Run("bmp '" + Pixmap + "' '" + Path("four.bmp").string() + "'"), 0) << Read("err");
    EXPECT_EQ(Bmp, Read("four.bmp"));

    // The table lists the resources without their bytes, the strings with their numbers, and the
    // records carry the same numbers.
    const std::string Source = Read("res.cpp");
    EXPECT_EQ(Source.find("Data0["), std::string::npos) << Source;
    for (const char* Entry :
         {"{\"STRING\", \"SFIRST\", nullptr, 12u, 1u}", "{\"RCDATA\", \"BLOB\", nullptr, 3u, 0u}",
          "{\"STRING\", \"SEMPTY\", nullptr, 0u, 2u}", "{\"STRING\", \"PLAIN\", nullptr, 2u, 3u}",
          "const TResStringRec sFirst{&HInstance, \"sFirst\", 1u};",
          "const TResStringRec sEmpty{&HInstance, \"sEmpty\", 2u};"})
        EXPECT_NE(Source.find(Entry), std::string::npos) << Entry << "\n" << Source;
}

TEST_F(TRcScriptRun, WhatNoWindowsImageCanHoldIsRefusedAndNothingIsWritten) {
    struct TCase {
        std::string Script;
        std::string Error;
    };
    const std::vector<TCase> Cases{
        {"RCDATA A text \"a\"\nSTRING ODD hex 414243\n",
         ":2: STRING ODD is not UTF-16 text (an odd number of bytes), so no string table holds it"},
        {"RCDATA A-B text \"a\"\n",
         ":1: RCDATA A-B: the name of a Windows resource must be letters, digits and '_', "
         "not starting with a digit"},
        {"BITMAP 1X hex 00\n",
         ":1: BITMAP 1X: the name of a Windows resource must be letters, digits and '_', "
         "not starting with a digit"},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(CompileRc(Case.Script), 1) << Case.Script;
        EXPECT_EQ(Read("err"), Path("res.rc").string() + Case.Error + "\n") << Case.Script;
        for (const char* Left : {"res.cpp", "out.rc", "out.rc.0.bin"})
            EXPECT_FALSE(std::filesystem::exists(Path(Left))) << Case.Script << ": " << Left;
    }
}

// The build skips what is made from an output whose modification time did not move (ninja's restat),
// so rescomp writes only what changes; the resource section's compiler knows the data files only
// through the script, which is written again whenever one of them changes.
TEST_F(TRcScriptRun, OnlyTheFilesWhoseContentChangesAreWrittenAgain) {
    namespace fs = std::filesystem;
    const std::vector<std::string> Outputs{"res.cpp", "res.d", "out.rc", "out.rc.0.bin"};
    auto CompileAll = [&](const std::string& Script) {
        Write("res.rc", Script);
        return Run("compile --module m.bpl --output '" + Path("res.cpp").string() + "' --depfile '" +
                   Path("res.d").string() + "' --rc '" + Path("out.rc").string() + "' '" +
                   Path("res.rc").string() + "'");
    };
    ASSERT_EQ(CompileAll("RCDATA A hex 00 01\n"), 0) << Read("err");
    struct TCase {
        std::string Script;
        std::vector<std::string> Written;
    };
    const TCase Cases[] = {
        {"RCDATA A hex 00 01\n", {}},
        // The same size: the table's source stays as it was, the bytes and their script do not.
        {"RCDATA A hex 00 02\n", {"out.rc", "out.rc.0.bin"}},
        {"RCDATA A hex 00 02\nSTRING S text \"s\"\n", {"res.cpp", "out.rc"}},
    };
    const fs::file_time_type Old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Script);
        for (const std::string& Output : Outputs)
            fs::last_write_time(Path(Output), Old);
        ASSERT_EQ(CompileAll(Case.Script), 0) << Read("err");
        std::vector<std::string> Written;
        for (const std::string& Output : Outputs)
            if (fs::last_write_time(Path(Output)) != Old)
                Written.push_back(Output);
        EXPECT_EQ(Written, Case.Written);
        EXPECT_FALSE(fs::exists(Path("res.cpp.tmp")));
    }
}

} // namespace
