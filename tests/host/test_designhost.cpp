// designhost end to end: the program runs on the test package (data/TestDesign.cpp) and what it
// prints is compared with what a person would see.
#include "HostProcess.h"
#include "TempFolder.h"
#include "os/PlatformCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using namespace TestOs;

// Scripts whose whole transcript is pinned by an expected file.
struct TTranscriptCase {
    const char* Script;
    const char* Expected;
};

TEST(Designhost, ScriptTranscriptsMatchTheExpectedFiles) {
    const TTranscriptCase Cases[] = {
        {"scripts/design.ds", "expected/design.out"},
        {"scripts/dialog.ds", "expected/dialog.out"},
    };
    for (const TTranscriptCase& Case : Cases) {
        THostRun Run = RunDesignhost({"run", TestPackage, HostTestData(Case.Script)});
        EXPECT_EQ(Run.Status, 0) << Case.Script << "\n" << Run.Err;
        EXPECT_EQ(Run.Err, "") << Case.Script;
        EXPECT_EQ(Run.Out, ReadFile(HostTestData(Case.Expected))) << Case.Script;
    }
}

TEST(Designhost, StandardInputDrivesTheSessionLikeAFile) {
    THostRun Run = RunDesignhost({"run", TestPackage, "-"}, ReadFile(HostTestData("scripts/design.ds")));
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out, ReadFile(HostTestData("expected/design.out")));
}

TEST(Designhost, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
    THostRun Run = RunDesignhost({"run", TestPackage, "-"}, "\xEF\xBB\xBF"
                                                            "drop TTestWidget\n");
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out, "dropped TestWidget1\n");
}

// A script error stops the session with its line number; what was printed before it stays.
struct TScriptErrorCase {
    const char* Script;
    const char* Out;   // standard output up to the error
    const char* Error; // the one line on standard error
};

// Opens the test dialog; the lines after it act on the dialog.
#define OPEN_DIALOG "drop TTestWidget\nverb TestWidget1 0\n"
#define DIALOG_OPENED "dropped TestWidget1\ndialog frmTest opened\n"

TEST(Designhost, ScriptErrorsStopTheScriptWithTheirLineNumber) {
    const TScriptErrorCase Cases[] = {
        {"# a comment\n\nfrobnicate now\n", "", "error: line 3: unknown command \"frobnicate\""},
        {"drop\n", "", "error: line 1: wrong argument count: drop takes 1 argument (drop CLASS), not 0"},
        {"dump extra\n", "", "error: line 1: wrong argument count: dump takes 0 arguments, not 1"},
        {"drop TTestWidget\ndrop TNoSuchClass\n", "dropped TestWidget1\n",
         "error: line 2: unknown palette class \"TNoSuchClass\""},
        {"verbs Nobody\n", "", "error: line 1: unknown component \"Nobody\" on Form1"},
        {"drop TTestWidget\nverb TestWidget1 first\n", "dropped TestWidget1\n",
         "error: line 2: the verb index must be an integer, not \"first\""},
        {"drop TTestWidget\nproperty TestWidget1 Colour\n", "dropped TestWidget1\n",
         "error: line 2: TestWidget1 (TTestWidget) has no published property Colour"},
        {"drop TTestWidget\nedit TestWidget1 Active\n", "dropped TestWidget1\n",
         "error: line 2: TestWidget1.Active has no dialog button (attributes 0x00A9 lack paDialog)"},
        {"drop TTestWidget\nset TestWidget1 Version 2.0\n", "dropped TestWidget1\n",
         "error: line 2: TestWidget1.Version cannot be typed in the inspector (attributes 0x0044 include "
         "paReadOnly)"},
        {"screen 800 tall\n", "", "error: line 1: the screen height must be an integer, not \"tall\""},
        {"screen -1 600\n", "", "error: line 1: the screen size cannot be negative"},
        {"shell sometimes\n", "", "error: line 1: unknown shell mode \"sometimes\" (system, record or fail)"},
        {"click btnClose\n", "", "error: line 1: click acts on a dialog, and no dialog is open"},
        {"type edtInput \"unterminated\n", "", "error: line 1: unterminated quoted argument"},
        {OPEN_DIALOG "drop TTestWidget\n", DIALOG_OPENED,
         "error: line 3: drop is a design command, and dialog frmTest is open"},
        {OPEN_DIALOG "click btnMissing\n", DIALOG_OPENED,
         "error: line 3: dialog frmTest has no control \"btnMissing\""},
        {OPEN_DIALOG "click btnDisabled\n", DIALOG_OPENED, "error: line 3: btnDisabled is disabled"},
        {OPEN_DIALOG "type edtResult text\n", DIALOG_OPENED, "error: line 3: edtResult is read-only"},
        {OPEN_DIALOG "type btnClose text\n", DIALOG_OPENED, "error: line 3: btnClose is no edit box"},
        {OPEN_DIALOG "select cbxChoice Four\n", DIALOG_OPENED,
         "error: line 3: no item \"Four\" in cbxChoice"},
        {OPEN_DIALOG "select cbxChoice one\n", DIALOG_OPENED, "error: line 3: no item \"one\" in cbxChoice"},
        {OPEN_DIALOG "select edtInput One\n", DIALOG_OPENED, "error: line 3: edtInput is no drop-down list"},
        {OPEN_DIALOG "show edtInput Colour\n", DIALOG_OPENED,
         "error: line 3: TEdit has no published property Colour"},
        {OPEN_DIALOG "show edtInput Text.Length\n", DIALOG_OPENED,
         "error: line 3: property Text of TEdit holds no object"},
        {OPEN_DIALOG "show Screen Depth\n", DIALOG_OPENED,
         "error: line 3: Screen has no property Depth (Cursor, Width or Height)"},
        {OPEN_DIALOG "click btnNested\nclick btnClose\n", DIALOG_OPENED "dialog frmNested opened\n",
         "error: line 4: dialog frmNested has no control \"btnClose\""},
        {OPEN_DIALOG "type edtInput abc\n# nothing closes it\n", DIALOG_OPENED,
         "error: line 4: the script ended while dialog frmTest is open"},
        // The designer's own commands.
        {"delete Form1\n", "", "error: line 1: cannot delete Form1: The form Form1 cannot be deleted"},
        {"delete Nobody\n", "", "error: line 1: unknown component \"Nobody\" on Form1"},
        {"drop TTestWidget\nmove TestWidget1 -1 5\n", "dropped TestWidget1\n",
         "error: line 2: cannot move TestWidget1: The position -1,5 is outside the design surface (0 to "
         "32767)"},
        {"drop TTestWidget\nmove TestWidget1 5 32768\n", "dropped TestWidget1\n",
         "error: line 2: cannot move TestWidget1: The position 5,32768 is outside the design surface (0 to "
         "32767)"},
        {"drop TTestWidget\nmove TestWidget1 5 down\n", "dropped TestWidget1\n",
         "error: line 2: Y must be an integer, not \"down\""},
        {"move Form1 5 5\n", "",
         "error: line 1: cannot move Form1: The form Form1 is not on its own design surface"},
        {"new extra\n", "", "error: line 1: wrong argument count: new takes 0 arguments, not 1"},
        {"save /nonexistent-folder/form.dfm\n", "",
         "error: line 1: cannot save \"/nonexistent-folder/form.dfm\": Cannot create file "
         "/nonexistent-folder/form.dfm: No such file or directory"},
        {"open /nonexistent-folder/form.dfm\n", "",
         "error: line 1: cannot open \"/nonexistent-folder/form.dfm\": Cannot open file "
         "/nonexistent-folder/form.dfm: No such file or directory"},
        {"open /\n", "",
         "error: line 1: cannot open \"/\": Cannot open file /: the file is a directory, not a regular file"},
        {OPEN_DIALOG "save form.dfm\n", DIALOG_OPENED,
         "error: line 3: save is a design command, and dialog frmTest is open"},
        // The editing commands.
        {"undo\n", "", "error: line 1: nothing to undo"},
        {"drop TTestWidget\nundo\nredo\nredo\n", "dropped TestWidget1\nundone Drop\nredone Drop\n",
         "error: line 4: nothing to redo"},
        // The session starts with the form selected; only an empty `selection` selects nothing.
        {"copy\n", "",
         "error: line 1: cannot copy: The form Form1 itself cannot be copied; select its components"},
        {"selection\ncopy\n", "selected nothing\n", "error: line 2: cannot copy: Nothing is selected"},
        {"selection\nset * Color clRed\n", "selected nothing\n",
         "error: line 2: \"*\" stands for the selection, and nothing is selected"},
        {"drop TTestWidget\ndrop TTestWidget\nselection TestWidget1 TestWidget2\nset * Name X\n",
         "dropped TestWidget1\ndropped TestWidget2\nselected TestWidget1 TestWidget2\n",
         "error: line 4: the 2 selected components have no common property Name"},
        {"selection Form1\ncut\n", "selected Form1\n",
         "error: line 2: cannot cut: The form Form1 itself cannot be copied; select its components"},
        {"paste\n", "", "error: line 1: cannot paste: the clipboard is empty"},
        {"paste a b\n", "",
         "error: line 1: wrong argument count: paste takes 0 or 1 arguments (paste [FILE]), not 2"},
        {"paste /nonexistent-folder/form.dfm\n", "",
         "error: line 1: cannot paste \"/nonexistent-folder/form.dfm\": Cannot open file "
         "/nonexistent-folder/form.dfm: No such file or directory"},
        {"drop TTestWidget\nselection TestWidget1 Form1\n", "dropped TestWidget1\n",
         "error: line 2: cannot select TestWidget1 Form1: The form Form1 cannot be selected together with "
         "its "
         "components"},
        {"selection Nobody\n", "", "error: line 1: unknown component \"Nobody\" on Form1"},
        {"set Form1 Name \"\"\n", "",
         "error: line 1: cannot rename Form1 to \"\": The form needs a name: the designer reaches it by its "
         "name"},
    };
    for (const TScriptErrorCase& Case : Cases) {
        THostRun Run = RunDesignhost({"run", TestPackage, "-"}, Case.Script);
        EXPECT_EQ(Run.Status, 1) << Case.Script;
        EXPECT_EQ(Run.Out, Case.Out) << Case.Script;
        EXPECT_EQ(Run.Err, std::string(Case.Error) + "\n") << Case.Script;
    }
}

// Script errors that echo an argument: it is quoted with the transcript's escapes (a NUL, a control
// character, a quote, a byte of no valid UTF-8), whole up to 200 bytes and cut and marked after
// that, so that a megabyte line does not come back whole; a number out of range says so; a rename that
// would leave a component unreachable by its name is refused.
struct TEchoCase {
    std::string Script;
    std::string Out;
    std::string Error;
};

TEST(Designhost, ScriptErrorsEchoTheirArgumentsEscapedAndBounded) {
    using namespace std::string_literals;
    const std::string Mebibyte(1 << 20, 'W');
    const std::string Echo = "\"" + std::string(200, 'W') + "\"... (cut, 1048576 bytes in all)";
    const TEchoCase Cases[] = {
        {"drop " + Mebibyte + "\n", "", "error: line 1: unknown palette class " + Echo},
        {Mebibyte + "\n", "", "error: line 1: unknown command " + Echo},
        {"drop TTestWidget\nverbs TestWidget1 \"" + Mebibyte + "\"\n", "dropped TestWidget1\n",
         "error: line 2: wrong argument count: verbs takes 1 argument (verbs NAME), not 2"},
        {OPEN_DIALOG "click \"" + Mebibyte + "\"\n", DIALOG_OPENED,
         "error: line 3: dialog frmTest has no control " + Echo},
        {"drop TTest\0Widget\n"s, "", "error: line 1: unknown palette class \"TTest\\u0000Widget\""},
        {"drop \"TTest\x01Widget\\\"\"\n", "",
         "error: line 1: unknown palette class \"TTest\\u0001Widget\\\"\""},
        {"drop T\xFF\xC3(\xC3\xA9t\xC2\x85\n", "",
         "error: line 1: unknown palette class \"T\\xFF\\xC3(\xC3\xA9t\\u0085\""},
        {"verbs No\x7F"
         "body\n",
         "", "error: line 1: unknown component \"No\\u007Fbody\" on Form1"},
        {"shell \xED\xA0\x80\n", "",
         "error: line 1: unknown shell mode \"\\xED\\xA0\\x80\" (system, record or fail)"},
        {"drop \"a\\\x01\"\n", "",
         "error: line 1: unknown escape \\\\u0001 in a quoted argument (only \\\" and \\\\ exist)"},
        {OPEN_DIALOG "select \"edt\x02Input\" One\n", DIALOG_OPENED,
         "error: line 3: dialog frmTest has no control \"edt\\u0002Input\""},
        {"drop TTestWidget\nproperty TestWidget1 Col\x1Bour\n", "dropped TestWidget1\n",
         "error: line 2: TestWidget1 (TTestWidget) has no published property Col\\u001Bour"},
        {"drop TTestWidget\nverb TestWidget1 99999999999\n", "dropped TestWidget1\n",
         "error: line 2: the verb index \"99999999999\" is out of range (-2147483648 to 2147483647)"},
        {"screen 800 -2147483649\n", "",
         "error: line 1: the screen height \"-2147483649\" is out of range (-2147483648 to 2147483647)"},
        {"screen +-800 600\n", "", "error: line 1: the screen width must be an integer, not \"+-800\""},
        {"screen 800 +\n", "", "error: line 1: the screen height must be an integer, not \"+\""},
        {"screen +800 -600\n", "", "error: line 1: the screen size cannot be negative"},
        {"drop TTestWidget\nset Form1 Name testwidget1\n", "dropped TestWidget1\n",
         "error: line 2: cannot rename Form1 to \"testwidget1\": A component named TestWidget1 already "
         "exists "
         "on Form1"},
        {"drop TTestWidget\nset TestWidget1 Name FORM1\n", "dropped TestWidget1\n",
         "error: line 2: cannot rename TestWidget1 to \"FORM1\": The name FORM1 is the name of the form "
         "Form1"},
        {"drop TTestWidget\nset TestWidget1 Name \"\"\n", "dropped TestWidget1\n",
         "error: line 2: cannot rename TestWidget1 to \"\": A component on Form1 needs a name: the designer "
         "reaches it by its name"},
        {"drop TTestWidget\ndrop TTestGadget\nset TestGadget1 Name TESTWIDGET1\n",
         "dropped TestWidget1\ndropped TestGadget1\n",
         "error: line 3: cannot rename TestGadget1 to \"TESTWIDGET1\": A component named TestWidget1 already "
         "exists on Form1"},
    };
    for (const TEchoCase& Case : Cases) {
        THostRun Run = RunDesignhost({"run", TestPackage, "-"}, Case.Script);
        EXPECT_EQ(Run.Status, 1) << Case.Script;
        EXPECT_EQ(Run.Out, Case.Out) << Case.Script;
        EXPECT_EQ(Run.Err, Case.Error + "\n") << Case.Script;
    }
}

// What a session does with renames, signs and handlers it accepts or reports and goes on from.
TEST(Designhost, AcceptedRenamesSignedNumbersAndUnknownHandlers) {
    const TTranscriptCase Cases[] = {
        // A component may change the letter case of its own name; the form keeps its own.
        {"drop TTestWidget\nset TestWidget1 Name TESTWIDGET1\nset Form1 Name Form1\nproperty testwidget1 "
         "Name\n",
         "dropped TestWidget1\nTESTWIDGET1.Name = \"TESTWIDGET1\"\nTESTWIDGET1.Name attributes = 0x0088\n"},
        // A free name is found in any letter case.
        {"drop TTestWidget\nset TestWidget1 Name TESTWIDGET2\ndrop TTestWidget\ndrop TTestWidget\n",
         "dropped TestWidget1\ndropped TestWidget1\ndropped TestWidget3\n"},
        // The form's name is taken too; a number with a leading zero is another name.
        {"set Form1 Name testwidget1\ndrop TTestWidget\nset TestWidget2 Name TestWidget02\ndrop "
         "TTestWidget\n",
         "dropped TestWidget2\ndropped TestWidget2\n"},
        // The host writes no handlers: the event row reports it and the event stays unassigned.
        {"set Form1 OnClick Foo\nproperty Form1 OnClick\n",
         "exception EDesignError: Form1 has no method Foo, and the host cannot create handlers\n"
         "Form1.OnClick = \"\"\nForm1.OnClick attributes = 0x00A9\n"},
        // A leading plus is part of the number.
        {"drop TTestWidget\nverb TestWidget1 +3\n", "dropped TestWidget1\n"},
    };
    for (const TTranscriptCase& Case : Cases) {
        THostRun Run = RunDesignhost({"run", TestPackage, "-"}, Case.Script);
        EXPECT_EQ(Run.Status, 0) << Case.Script << "\n" << Run.Err;
        EXPECT_EQ(Run.Out, Case.Expected) << Case.Script;
    }
}

// The editing commands act on the selection, and undo and redo name the step they take back.
TEST(Designhost, EditingCommandsActOnTheSelectionAndUndoNamesItsStep) {
    TTempFolder Dir;
    const std::string Form = Dir.Write("form.dfm", "object Form1: TForm1\n"
                                                   "  object TestWidget1: TTestWidget\n"
                                                   "    Left = 8\n"
                                                   "  end\n"
                                                   "end\n");
    struct TCase {
        std::string Script;
        std::string Expected;
    } Cases[] = {
        {"drop TTestWidget\ndrop TTestGadget\nselection TestGadget1 TestWidget1\ncopy\npaste\nsave " +
             Dir.File("a.dfm") + "\nundo\nundo\nproperty TestWidget1 Name\n",
         "dropped TestWidget1\ndropped TestGadget1\nselected TestGadget1 TestWidget1\n"
         "copied TestGadget1 TestWidget1\npasted TestWidget2 TestGadget2\nsaved \"" +
             Dir.File("a.dfm") +
             "\"\nundone Paste\nundone Drop\nTestWidget1.Name = \"TestWidget1\"\n"
             "TestWidget1.Name attributes = 0x0088\n"},
        {"drop TTestWidget\nmove TestWidget1 5 6\nset TestWidget1 Color clRed\nset TestWidget1 Name W\n"
         "undo\nundo\nundo\nproperty TestWidget1 Color\nredo\nredo\nproperty TestWidget1 Color\n",
         "dropped TestWidget1\nmoved TestWidget1 to 5,6\nundone Rename\nundone Change Color\nundone Move\n"
         "TestWidget1.Color = \"clBtnFace\"\nTestWidget1.Color attributes = 0x0089\nredone Move\n"
         "redone Change Color\nTestWidget1.Color = \"clRed\"\nTestWidget1.Color attributes = 0x0089\n"},
        {"drop TTestWidget\nselection TestWidget1\ncut\npaste\npaste\ndelete TestWidget1\nundo\nselection\n",
         "dropped TestWidget1\nselected TestWidget1\ncut TestWidget1\npasted TestWidget1\npasted "
         "TestWidget2\n"
         "deleted TestWidget1\nundone Delete\nselected nothing\n"},
        // "*" reaches the selection's common rows, as the inspector edits several components at once.
        {"drop TTestWidget\ndrop TTestWidget\nselection TestWidget1 TestWidget2\nset * Color clRed\n"
         "property * Color\nproperty TestWidget2 Color\nundo\nproperty TestWidget1 Color\n",
         "dropped TestWidget1\ndropped TestWidget2\nselected TestWidget1 TestWidget2\n*.Color = \"clRed\"\n"
         "*.Color attributes = 0x0089\nTestWidget2.Color = \"clRed\"\nTestWidget2.Color attributes = 0x0089\n"
         "undone Change Color\nTestWidget1.Color = \"clBtnFace\"\nTestWidget1.Color attributes = 0x0089\n"},
        // A form file pasted: its form's components, named anew where the names are taken.
        {"drop TTestWidget\npaste " + Form + "\n", "dropped TestWidget1\npasted TestWidget2\n"},
        // "*" is the form at the start, after a deletion or cut of what was selected and after open;
        // an undo of the cut selects what came back.
        {"property * Name\ndrop TTestWidget\ndelete TestWidget1\nproperty * Caption\nopen " + Form +
             "\nproperty * Name\ndrop TTestGadget\ncut\nset * Caption Cut\nundo\nundo\nproperty * Name\n",
         "*.Name = \"Form1\"\n*.Name attributes = 0x0088\ndropped TestWidget1\ndeleted TestWidget1\n"
         "*.Caption = \"Form1\"\n*.Caption attributes = 0x0088\nopened \"" +
             Form +
             "\": form Form1, 1 component\n  TestWidget1 TTestWidget at 8,0\n*.Name = \"Form1\"\n"
             "*.Name attributes = 0x0088\ndropped TestGadget1\ncut TestGadget1\nundone Change Caption\n"
             "undone Cut\n*.Name = \"TestGadget1\"\n*.Name attributes = 0x0088\n"},
    };
    for (const TCase& Case : Cases) {
        THostRun Run = RunDesignhost({"run", TestPackage, "-"}, Case.Script);
        EXPECT_EQ(Run.Status, 0) << Case.Script << "\n" << Run.Err;
        EXPECT_EQ(Run.Out, Case.Expected) << Case.Script;
    }

    // A pasted file that the reader refuses is named in the error, not taken for the clipboard.
    const std::string Bad =
        Dir.Write("bad.dfm", "object Form1: TForm1\n  object X: TNoSuchClass\n  end\nend\n");
    THostRun Run = RunDesignhost({"run", TestPackage, "-"}, "paste " + Bad + "\n");
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Err, "error: line 1: cannot paste: " + Bad + ", line 2: Class TNoSuchClass not found\n");
}

// Dropping is linear in the components already there: two thousand drops take a moment, not minutes.
TEST(Designhost, ManyDropsGetConsecutiveFreeNames) {
    std::string Script;
    for (int I = 0; I < 2000; ++I)
        Script += "drop TTestWidget\n";
    THostRun Run = RunDesignhost({"run", TestPackage, "-"}, Script);
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_TRUE(Run.Out.starts_with("dropped TestWidget1\ndropped TestWidget2\n"));
    EXPECT_TRUE(Run.Out.ends_with("dropped TestWidget1999\ndropped TestWidget2000\n"));
}

TEST(Designhost, AMouseMoveOutsideTheControlIsAScriptError) {
    THostRun Run = RunDesignhost({"run", TestPackage, "-"}, OPEN_DIALOG "mouse lblLink 80 5\n");
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, DIALOG_OPENED);
    EXPECT_EQ(Run.Err.rfind("error: line 3: ", 0), 0u) << Run.Err;
}

TEST(Designhost, InfoDescribesThePackageAndItsRegistrations) {
    THostRun Run = RunDesignhost({"info", TestPackage});
    EXPECT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out, ReadFile(HostTestData("expected/info.out")));
}

TEST(Designhost, PackagesThatDoNotLoadGiveAnErrorAndStatusOne) {
    TTempFolder Folder("test_host_packages");
    const std::string Image = ReadFile(HostBinDir() + "/" + TestPackage);
    ASSERT_GT(Image.size(), 20000u);
    std::vector<TLoadErrorCase> Cases = UnloadablePackages(Folder, Image);
    Cases.push_back({"CrTestPlainLibrary.bpl", "is not a package: it does not export Initialize"});
    Cases.push_back(
        {"CrTestRegisterFails.bpl", "the registration procedure of unit Failing raised EDesignError"});
    for (const TLoadErrorCase& Case : Cases)
        for (const std::vector<std::string>& Args :
             std::vector<std::vector<std::string>>{{"info", Case.Package},
                                                   {"run", Case.Package, "-"},
                                                   {"resource", Case.Package, "RCDATA", "X"}}) {
            if (Args[0] == "resource" && Case.Package == "CrTestRegisterFails.bpl")
                continue; // resource registers nothing
            THostRun Run = RunDesignhost(Args, "drop TTestWidget\n");
            EXPECT_EQ(Run.Status, 1) << Args[0] << " " << Case.Package;
            EXPECT_EQ(Run.Out, "") << Args[0] << " " << Case.Package;
            EXPECT_EQ(Run.Err.rfind("error: ", 0), 0u) << Run.Err;
            EXPECT_NE(Run.Err.find(Case.Package), std::string::npos) << Run.Err;
            EXPECT_NE(Run.Err.find(Case.Cause), std::string::npos) << Run.Err;
            EXPECT_EQ(std::count(Run.Err.begin(), Run.Err.end(), '\n'), 1) << Run.Err;
        }
}

// A script file is read as the bytes it holds, as standard input is: line ends with a carriage
// return, a Ctrl-Z byte (the end of a file in Windows's text mode) and a last line
// without an end.
TEST(Designhost, AScriptFileIsReadAsTheBytesOfStandardInput) {
    TTempFolder Folder("test_host_script");
    const struct {
        std::string Script, Out, Err;
        int Status;
    } Cases[] = {
        {"drop TTestWidget\r\ndrop TTestWidget\r\n", "dropped TestWidget1\ndropped TestWidget2\n", "", 0},
        {"drop TTestWidget\n\x1A\ndrop TTestWidget\n", "dropped TestWidget1\n",
         "error: line 2: unknown command \"\\u001A\"\n", 1},
        {"drop TTestWidget", "dropped TestWidget1\n", "", 0},
    };
    for (const auto& Case : Cases) {
        const std::string File = Folder.Write("session.ds", Case.Script);
        for (const THostRun& Run : {RunDesignhost({"run", TestPackage, File}),
                                    RunDesignhost({"run", TestPackage, "-"}, Case.Script)}) {
            EXPECT_EQ(Run.Status, Case.Status) << Case.Script;
            EXPECT_EQ(Run.Out, Case.Out) << Case.Script;
            EXPECT_EQ(Run.Err, Case.Err) << Case.Script;
        }
    }
}

TEST(Designhost, APackageNamedWithItsFolderIsThatFileAndABareNameTheOneHere) {
    std::vector<TPackageNameCase> Cases = {
        {TestPackage, 0, "file: ./CrTestDesign.bpl\n"},
        {std::string("./") + TestPackage, 0, "file: ./CrTestDesign.bpl\n"},
        {HostBinDir() + "/" + TestPackage, 0, "file: " + HostBinDir() + "/" + TestPackage + "\n"},
    };
    for (const TPackageNameCase& Case : PlatformPackageNames())
        Cases.push_back(Case);
    for (const TPackageNameCase& Case : Cases) {
        THostRun Run = RunDesignhost({"info", Case.Name});
        EXPECT_EQ(Run.Status, Case.Status) << Case.Name << "\n" << Run.Err;
        EXPECT_TRUE((Case.Status == 0 ? Run.Out : Run.Err).starts_with(Case.Begin)) << Run.Out << Run.Err;
    }
}

TEST(Designhost, AMissingScriptIsAnError) {
    THostRun Run = RunDesignhost({"run", TestPackage, "/nonexistent/session.ds"});
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Err.rfind("error: cannot open script /nonexistent/session.ds", 0), 0u) << Run.Err;
}

// A script that cannot be read is an error, not an empty script.
TEST(Designhost, AScriptThatCannotBeReadIsAnError) {
    TTempFolder Folder("test_host_script");
    const std::string Dir = Folder.Path().string();
    struct TCase {
        std::string Script, Out, Error;
    };
    std::vector<TCase> Cases = {
        {Dir, "", "error: cannot open script " + Dir + ": Is a directory"},
    };
    for (const std::string& Unreadable : UnreadableScripts())
        Cases.push_back({Unreadable, "", "error: line 1: cannot read the script"});
    for (const TCase& Case : Cases) {
        THostRun Run = RunDesignhost({"run", TestPackage, Case.Script});
        EXPECT_EQ(Run.Status, 1) << Case.Script;
        EXPECT_EQ(Run.Out, Case.Out) << Case.Script;
        EXPECT_EQ(Run.Err, std::string(Case.Error) + "\n") << Case.Script;
    }
}

// A script that is no text, such as a device of endless zero bytes, must not take all of memory
// before its first line ends: a line is read up to 64 MiB, then it is a script error.
TEST(Designhost, AScriptLineLongerThanTheBoundIsAnErrorNamingIt) {
    TTempFolder Folder("test_host_long_line");
    const std::string Script =
        Folder.Write("long.ds", "drop TTestWidget\n" + std::string((size_t{64} << 20) + 1, 'x') + "\nnew\n");
    THostRun Run = RunDesignhost({"run", TestPackage, Script});
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out.rfind("dropped ", 0), 0u) << Run.Out;
    EXPECT_EQ(Run.Out.find("new form"), std::string::npos) << Run.Out;
    EXPECT_EQ(Run.Err, "error: line 2: the line is longer than 64 MiB\n");
}

std::string Utf16Le(std::u16string_view Text) {
    std::string Bytes;
    for (char16_t C : Text) {
        Bytes += static_cast<char>(C & 0xFF);
        Bytes += static_cast<char>(C >> 8);
    }
    return Bytes;
}

struct TResourceCase {
    std::vector<std::string> Args;
    std::string Bytes;
};

TEST(Designhost, ResourceWritesTheRawBytes) {
    const TResourceCase Cases[] = {
        {{"resource", TestPackage, "RCDATA", "DESCRIPTION"}, Utf16Le(u"designhost test package")},
        {{"resource", TestPackage, "STRING", "SGREETING"}, Utf16Le(u"Hello")},
        {{"resource", TestPackage, "rcdata", "tfrmnested"}, ReadFile(HostTestData("frmNested.dfm"))},
    };
    for (const TResourceCase& Case : Cases) {
        THostRun Run = RunDesignhost(Case.Args);
        EXPECT_EQ(Run.Status, 0) << Case.Args[3] << Run.Err;
        EXPECT_EQ(Run.Out, Case.Bytes) << Case.Args[3];
    }
}

std::uint32_t LittleEndian(const std::string& Bytes, size_t Offset, size_t Size) {
    std::uint32_t Value = 0;
    for (size_t I = 0; I < Size; ++I)
        Value |= static_cast<std::uint32_t>(static_cast<unsigned char>(Bytes[Offset + I])) << (8 * I);
    return Value;
}

TEST(Designhost, ABitmapResourceIsADeviceIndependentBitmap) {
    THostRun Run = RunDesignhost({"resource", TestPackage, "BITMAP", "TTESTWIDGET"});
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    // BITMAPINFOHEADER, the colours the pixmap uses, 24 rows of 12 bytes: no file header in front.
    ASSERT_GE(Run.Out.size(), 40u);
    EXPECT_EQ(LittleEndian(Run.Out, 0, 4), 40u);
    EXPECT_EQ(LittleEndian(Run.Out, 32, 4), 2u);
    EXPECT_EQ(Run.Out.size(), 40u + 2 * 4 + 24 * 12);
    EXPECT_EQ(LittleEndian(Run.Out, 4, 4), 24u);
    EXPECT_EQ(LittleEndian(Run.Out, 8, 4), 24u);
    EXPECT_EQ(LittleEndian(Run.Out, 14, 2), 4u);
}

TEST(Designhost, AMissingResourceIsAnErrorAndAnUnknownTypeAUsageError) {
    THostRun Missing = RunDesignhost({"resource", TestPackage, "BITMAP", "TTESTGADGET"});
    EXPECT_EQ(Missing.Status, 1);
    EXPECT_EQ(Missing.Out, "");
    EXPECT_EQ(Missing.Err, "error: ./CrTestDesign.bpl has no BITMAP resource named TTESTGADGET\n");

    THostRun Unknown = RunDesignhost({"resource", TestPackage, "ICON", "MAINICON"});
    EXPECT_EQ(Unknown.Status, 2);
    EXPECT_EQ(Unknown.Out, "");
}

TEST(Designhost, ACommandLineThatMakesNoSenseGivesTheUsage) {
    const std::vector<std::vector<std::string>> Cases = {
        {},
        {"frobnicate"},
        {"info", "a.bpl", "b.bpl"},
        {"run"},
        {"resource", "RCDATA"},
        {"gui", "--screenshot"},
        {"gui", "a.dfm", "B.DFM"},
    };
    for (const auto& Args : Cases) {
        THostRun Run = RunDesignhost(Args);
        EXPECT_EQ(Run.Status, 2) << (Args.empty() ? "(none)" : Args[0]);
        EXPECT_NE(Run.Err.find("usage:"), std::string::npos);
    }
}

// Each argument reaches designhost as it was given, blanks, quotes and backslashes too: the Windows
// build hands them over on one command line, which the program's C run time splits again, and
// text beyond ASCII arrives in UTF-8 in both. An
// unknown command is echoed whole on the usage error's first line.
TEST(Designhost, ArgumentsArriveAsTheyWereGiven) {
    const std::string Cases[] = {
        "two words",
        "tab\there",
        "quote\"d",
        "\"",
        "back\\slash",
        "trailing\\",
        "trailing\\\\",
        "\\\"escaped\\\"",
        "blank and trailing\\",
        "\\\\server\\share",
        "",
        "plain",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x91",
    };
    for (const std::string& Arg : Cases) {
        THostRun Run = RunDesignhost({Arg});
        EXPECT_EQ(Run.Status, 2) << Arg;
        EXPECT_EQ(Run.Err.substr(0, Run.Err.find('\n')), "designhost: unknown command " + Arg) << Arg;
    }
}

// The PNG signature and the size in its header chunk.
void ExpectPng(const std::string& File, std::uint32_t Width, std::uint32_t Height) {
    std::string Png = ReadFile(File);
    ASSERT_GE(Png.size(), 24u) << File;
    EXPECT_EQ(Png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    auto BigEndian = [&](size_t Offset) {
        std::uint32_t V = 0;
        for (size_t I = 0; I < 4; ++I)
            V = V << 8 | static_cast<unsigned char>(Png[Offset + I]);
        return V;
    };
    EXPECT_EQ(BigEndian(16), Width) << File;
    EXPECT_EQ(BigEndian(20), Height) << File;
}

bool BuiltWithoutQt(const THostRun& Run) {
    return Run.Status == 1 && Run.Err.find("built without Qt") != std::string::npos;
}

TEST(Designhost, ScreenshotSavesTheDialogsClientArea) {
    TTempFolder Folder("test_host_shot");
    const std::string File = Folder.File("dialog.png");
    THostRun Run =
        RunDesignhost({"run", TestPackage, "-"}, OPEN_DIALOG "screenshot " + File + "\nclick btnClose\n");
    if (BuiltWithoutQt(Run))
        GTEST_SKIP() << "designhost was built without Qt";
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    ExpectPng(File, 320, 200);
}

TEST(Designhost, GuiScreenshotDrawsTheMainWindow) {
    TTempFolder Folder("test_host_shot");
    const std::string File = Folder.File("main.png");
    THostRun Run = RunDesignhost({"gui", TestPackage, "--screenshot", File});
    if (BuiltWithoutQt(Run))
        GTEST_SKIP() << "designhost was built without Qt";
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    ExpectPng(File, 900, 560);
    // One component of each palette class is dropped first; the one that cannot be created says so.
    EXPECT_EQ(Run.Out, "exception EInvalidOperation: TTestFaulty cannot be created here\n");
}

// A form file after the package (told by its extension) is opened in the window; one the reader
// refuses is the reader's error, before any window shows.
TEST(Designhost, GuiOpensAFormFile) {
    TTempFolder Folder("test_host_gui_form");
    const std::string Good = Folder.File("good.DFM"), Bad = Folder.File("bad.dfm");
    std::ofstream(Good) << "object Form1: TForm1\n  object W: TTestWidget\n  end\nend\n";
    std::ofstream(Bad) << "object Form1: TForm1\n  object X: TNoSuchClass\n  end\nend\n";
    THostRun Run = RunDesignhost({"gui", TestPackage, Good, "--screenshot", Folder.File("good.png")});
    if (BuiltWithoutQt(Run))
        GTEST_SKIP() << "designhost was built without Qt";
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    // The form file's form is shown as it is: nothing is dropped on it.
    EXPECT_EQ(Run.Out, "");
    ExpectPng(Folder.File("good.png"), 900, 560);

    THostRun Refused = RunDesignhost({"gui", TestPackage, Bad, "--screenshot", Folder.File("bad.png")});
    EXPECT_EQ(Refused.Status, 1);
    // Qt may say something about its environment first.
    EXPECT_TRUE(Refused.Err.ends_with("error: " + Bad + ", line 2: Class TNoSuchClass not found\n"))
        << Refused.Err;
    EXPECT_FALSE(std::filesystem::exists(Folder.File("bad.png")));
}

// A screenshot that cannot be written is an error naming the file, from a session and from the main
// window alike.
TEST(Designhost, AScreenshotThatCannotBeWrittenIsAnError) {
    TTempFolder Folder("test_host_shot");
    const std::string File = Folder.File("missing/shot.png");
    const std::vector<std::vector<std::string>> Commands = {
        {"run", TestPackage, "-"},
        {"gui", TestPackage, "--screenshot", File},
    };
    for (const std::vector<std::string>& Args : Commands) {
        THostRun Run = RunDesignhost(Args, OPEN_DIALOG "screenshot " + File + "\nclick btnClose\n");
        if (BuiltWithoutQt(Run))
            GTEST_SKIP() << "designhost was built without Qt";
        EXPECT_EQ(Run.Status, 1) << Args[0];
        EXPECT_NE(Run.Err.find("Cannot write the screenshot \"" + File + "\": No such file or directory"),
                  std::string::npos)
            << Args[0] << "\n"
            << Run.Err;
        EXPECT_FALSE(std::filesystem::exists(Folder.File("missing"))) << Args[0];
    }
}

// A screenshot file name is bytes: one that is no valid UTF-8 names exactly that file.
TEST(Designhost, AScreenshotGoesToTheFileOfExactlyTheBytesNamed) {
    if (!FileNamesAreBytes)
        GTEST_SKIP() << "file names are no bytes here";
    TTempFolder Folder("test_host_shot");
    const std::string File = Folder.File("shot_\xFF\xFE.png");
    const std::string Mangled = Folder.File("shot_\xEF\xBF\xBD\xEF\xBF\xBD.png"); // U+FFFD twice
    const std::vector<std::vector<std::string>> Commands = {
        {"run", TestPackage, "-"},
        {"gui", TestPackage, "--screenshot", File},
    };
    for (const std::vector<std::string>& Args : Commands) {
        std::remove(File.c_str());
        std::remove(Mangled.c_str());
        THostRun Run = RunDesignhost(Args, OPEN_DIALOG "screenshot \"" + File + "\"\nclick btnClose\n");
        if (BuiltWithoutQt(Run))
            GTEST_SKIP() << "designhost was built without Qt";
        ASSERT_EQ(Run.Status, 0) << Args[0] << "\n" << Run.Err;
        EXPECT_TRUE(std::ifstream(File).good()) << Args[0];
        EXPECT_FALSE(std::ifstream(Mangled).good()) << Args[0];
        std::remove(File.c_str());
        std::remove(Mangled.c_str());
    }
}

// The design form kept in a form file: what the commands print, the file they write, and the same
// components, named as they were, when it is read back.
TEST(Designhost, TheDesignFormIsKeptInAFormFileAndReadBack) {
    TTempFolder Dir;
    std::string Form = Dir.File("form.dfm"), Again = Dir.File("again.dfm");
    std::string Script = "drop TTestWidget\n"
                         "drop TTestGadget\n"
                         "drop TTestWidget\n"
                         "set TestWidget1 Color clRed\n"
                         "set TestWidget1 Active True\n"
                         "move TestWidget1 40 24\n"
                         "move TestGadget1 120 8\n"
                         "delete TestWidget2\n"
                         "save " +
                         Form +
                         "\n"
                         "new\n"
                         "drop TTestGadget\n"
                         "open " +
                         Form +
                         "\n"
                         "property TestWidget1 Active\n"
                         "drop TTestWidget\n"
                         "move TestWidget2 0 32767\n"
                         "save " +
                         Again + "\n";
    THostRun Run = RunDesignhost({"run", TestPackage, "-"}, Script);
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out, "dropped TestWidget1\n"
                       "dropped TestGadget1\n"
                       "dropped TestWidget2\n"
                       "moved TestWidget1 to 40,24\n"
                       "moved TestGadget1 to 120,8\n"
                       "deleted TestWidget2\n"
                       "saved \"" +
                           Form +
                           "\"\n"
                           "new form Form1\n"
                           "dropped TestGadget1\n"
                           "opened \"" +
                           Form +
                           "\": form Form1, 2 components\n"
                           "  TestWidget1 TTestWidget at 40,24\n"
                           "  TestGadget1 TTestGadget at 120,8\n"
                           "TestWidget1.Active = \"True\"\n"
                           "TestWidget1.Active attributes = 0x00A9\n"
                           "dropped TestWidget2\n"
                           "moved TestWidget2 to 0,32767\n"
                           "saved \"" +
                           Again + "\"\n");
    const std::string Saved = "object Form1: TForm1\n"
                              "  Caption = 'Form1'\n"
                              "  object TestWidget1: TTestWidget\n"
                              "    Color = clRed\n"
                              "    Active = True\n"
                              "    Left = 40\n"
                              "    Top = 24\n"
                              "  end\n"
                              "  object TestGadget1: TTestGadget\n"
                              "    Left = 120\n"
                              "    Top = 8\n"
                              "  end\n"
                              "end\n";
    EXPECT_EQ(ReadFile(Form), Saved);
    // The opened form is the saved one (the gadget dropped before Open is gone), with one more.
    EXPECT_EQ(ReadFile(Again), Saved.substr(0, Saved.size() - 4) + "  object TestWidget2: TTestWidget\n"
                                                                   "    Top = 32767\n"
                                                                   "  end\n"
                                                                   "end\n");
}

// A form file named in UTF-8 is that file on every platform, and a form whose root has no name
// opens as Form1; a form of one component says so.
TEST(Designhost, FormFilesNamedInUtf8AndNamelessFormsOpen) {
    TTempFolder Dir;
    const std::string Nameless =
        Dir.Write("nameless.dfm", "object TForm1\n  object W: TTestWidget\n  end\nend\n");
    std::string Cafe = Dir.File("caf\xC3\xA9.dfm");
    const std::filesystem::path CafePath(std::u8string(Cafe.begin(), Cafe.end()));
    // Wine in the C locale, as the Windows suite runs it, has no file name for a character outside
    // ASCII: there the file is named in ASCII, and the UTF-8 name is left to a system that has one.
    std::error_code NoName;
    std::filesystem::create_directory(CafePath.parent_path() / u8"caf\u00e9-probe", NoName);
    if (NoName)
        Cafe = Dir.File("cafe.dfm");
    THostRun Run =
        RunDesignhost({"run", TestPackage, "-"}, "drop TTestWidget\nmove TestWidget1 8 16\nsave " + Cafe +
                                                     "\nopen " + Cafe + "\nopen " + Nameless + "\n");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out, "dropped TestWidget1\nmoved TestWidget1 to 8,16\nsaved \"" + Cafe + "\"\nopened \"" +
                           Cafe +
                           "\": form Form1, 1 component\n  TestWidget1 TTestWidget at 8,16\nopened \"" +
                           Nameless + "\": form Form1, 1 component\n  W TTestWidget at 0,0\n");
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::path(std::u8string(Cafe.begin(), Cafe.end()))));
}

// A file the reader refuses is a script error with the reader's message: the file, the line and
// the class or token refused.
TEST(Designhost, AFormFileThatCannotBeReadIsAScriptErrorWithTheReadersMessage) {
    TTempFolder Dir;
    struct TCase {
        const char* Text;
        const char* Message; // after "FILE"
    } Cases[] = {
        {"object Form1: TForm1\n  object X: TFoo\n  end\nend\n", ", line 2: Class TFoo not found"},
        // Only the palette's classes: the class library's own are no components to design here.
        {"object Form1: TForm1\n  object L: TLabel\n  end\nend\n", ", line 2: Class TLabel not found"},
        {"object Form1: TForm1\n  Caption = 'abc\nend\n", ", line 2: Unterminated string"},
        {"object Form1: TForm1\n  object TestWidget1: TTestWidget\n    Left = 8\n",
         ", line 3: Wrong token type: Symbol expected but EOF found"},
        {"object Form1: TForm1\n  object TestWidget1: TTestWidget\n    Left = +8\n  end\nend\n",
         ", line 3: Invalid property value"},
        {"object Form1: TForm\nend\n", ", line 1: The resource describes a TForm, but the root is a TForm1"},
        {"object Form1: TForm1\n  object TestWidget1: TTestWidget\n    Colour = clRed\n  end\nend\n",
         ", line 3: Unknown property 'Colour'"},
        {"object Form1: TForm1\n  object W: TTestWidget\n    Left = 40000\n  end\nend\n",
         ", line 3: Invalid property value for Left: 40000 is out of the range of a design position"},
        {"object Form1: TForm1\n  object F: TTestFaulty\n  end\nend\n",
         ", line 2: TTestFaulty cannot be created here"},
        {"object Form1: TForm1\n  OnClick = Form1Click\nend\n",
         ", line 2: Invalid value for property OnClick: no method 'Form1Click' in TForm1"},
        {"object Form1: TForm1\n  object TTestWidget\n  end\nend\n",
         ": a TTestWidget has no name, and the designer reaches its components by name"},
    };
    for (const TCase& C : Cases) {
        Dir.Write("bad.dfm", C.Text);
        std::string File = Dir.File("bad.dfm");
        THostRun Run = RunDesignhost({"run", TestPackage, "-"}, "drop TTestWidget\nopen " + File + "\n");
        EXPECT_EQ(Run.Status, 1) << C.Text;
        EXPECT_EQ(Run.Out, "dropped TestWidget1\n") << C.Text;
        EXPECT_EQ(Run.Err.substr(0, Run.Err.find(C.Message)),
                  "error: line 2: cannot open \"" + File + "\": " + File)
            << C.Text;
        EXPECT_NE(Run.Err.find(C.Message), std::string::npos) << C.Text << "\n" << Run.Err;
    }
}

// The package shows generated keys and writes them nowhere: a form saved after both generators ran
// holds the components and their positions, and no key.
// Each run loads the package and the runtime it requires, makes keys with both, and unloads them at
// its end; the process then ends cleanly, also in the sanitizer build, whose leak check at exit scans
// what each thread holds. Many runs, since what is left of an unloaded module differs from run to
// run: the modules keep no thread-local object, whose storage the loader frees apart from the module.
TEST(Designhost, RunsThatMakeKeysEndCleanlyEveryTime) {
    const std::string Script = "drop TCrRSA\n"
                               "verb CrRSA1 0\n"
                               "select cbxKeySize 512\n"
                               "click btnGenerate\n"
                               "click btnClose\n"
                               "drop TCrBlowfish\n"
                               "verb CrBlowfish1 0\n"
                               "click btnGenerate\n"
                               "click btnClose\n";
    for (int Run = 0; Run < 50; ++Run) {
        SCOPED_TRACE("run " + std::to_string(Run));
        THostRun R = RunDesignhost({"run", "-"}, Script);
        ASSERT_EQ(R.Status, 0) << R.Err;
        ASSERT_EQ(R.Err, "");
    }
}

TEST(Designhost, NoGeneratedKeyReachesASavedForm) {
    TTempFolder Dir;
    std::string Form = Dir.File("keys.dfm");
    std::string Script = "drop TCrBlowfish\n"
                         "verb CrBlowfish1 0\n"
                         "select cbxKeySize 256\n"
                         "click btnGenerate\n"
                         "show edtKey Text\n"
                         "select cbxKeyType Text\n"
                         "type edtPassphrase \"correct horse battery staple\"\n"
                         "click btnGenerate\n"
                         "show edtKey Text\n"
                         "click btnClose\n"
                         "drop TCrRSA\n"
                         "verb CrRSA1 0\n"
                         "select cbxKeySize 512\n"
                         "click btnGenerate\n"
                         "show edtModulus Text\n"
                         "show edtPrivateExponent Text\n"
                         "click btnClose\n"
                         "move CrRSA1 96 16\n"
                         "save " +
                         Form + "\n";
    THostRun Run = RunDesignhost({"run", "-"}, Script);
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    std::string Saved = ReadFile(Form);
    EXPECT_EQ(Saved, "object Form1: TForm1\n"
                     "  Caption = 'Form1'\n"
                     "  object CrBlowfish1: TCrBlowfish\n"
                     "  end\n"
                     "  object CrRSA1: TCrRSA\n"
                     "    Left = 96\n"
                     "    Top = 16\n"
                     "  end\n"
                     "end\n");
    // Every key the dialogs showed, and any piece of one.
    std::vector<std::string> Keys;
    for (size_t At = Run.Out.find(".Text = \""); At != std::string::npos;
         At = Run.Out.find(".Text = \"", At + 1)) {
        size_t Start = At + 9;
        Keys.push_back(Run.Out.substr(Start, Run.Out.find('"', Start) - Start));
    }
    ASSERT_EQ(Keys.size(), 4u) << Run.Out;
    for (const std::string& Key : Keys) {
        ASSERT_GE(Key.size(), 64u) << Key;
        EXPECT_EQ(Saved.find(Key.substr(0, 16)), std::string::npos) << Key;
        EXPECT_EQ(Saved.find(Key.substr(Key.size() - 16)), std::string::npos) << Key;
    }
}

// The demo session on the package itself: the default package beside designhost, both key
// generators and the About box. Random keys differ from run to run; the rest does not.
TEST(Designhost, TheDemoScriptRunsOnTheCryvanePackage) {
    THostRun Run = RunDesignhost({"run", CR_HOST_DEMO});
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Err, "");
    const char* const Expected[] = {
        "dropped CrBlowfish1\nverb 0: Generate Symmetric Key\ndialog frmSymmetricKey opened\n"
        "cbxKeySize.Text = \"128\"\ncbxKeyType.Text = \"Random\"\n",
        // The key of the pass phrase, upper-cased, at 256 bits.
        "edtKey.Text = \"589FD31325A1C040D4EA16384416559C97DEB09AB6B600C4A5D181E77CBD7A8A\"\n"
        "dialog frmSymmetricKey closed, modal result 1\n",
        "dropped CrRSA1\nverb 0: Generate RSA Key Pair\ndialog frmRSAKeys opened\n",
        "edtPublicExponent.Text = \"10001\"\n",
        "CrBlowfish1.Version attributes = 0x0044\ndialog CrAboutForm opened\n",
        "lblWeb.Font.Color = 0x000000FF\nshell open \"",
        "dialog CrAboutForm closed, modal result 2\n",
    };
    size_t From = 0;
    for (const char* Part : Expected) {
        size_t At = Run.Out.find(Part, From);
        ASSERT_NE(At, std::string::npos) << "missing, in order: " << Part << "\n" << Run.Out;
        From = At + std::string_view(Part).size();
    }
    // A 512-bit modulus: 128 hexadecimal digits.
    size_t Modulus = Run.Out.find("edtModulus.Text = \"");
    ASSERT_NE(Modulus, std::string::npos);
    EXPECT_EQ(Run.Out.find('"', Modulus + 19) - (Modulus + 19), 128u);
}

} // namespace

// The window driven through the script language: the design commands of run on the window's
// designer, and the window's own commands as a person's mouse and keys.

// Two drops, one by the palette and a click, one by the session, a move and a drag, as the window
// shows them: the start of the scripts below.
const std::string DropsAndDrag = "palette TTestWidget\n"
                                 "press 41 37\n"
                                 "drop TTestGadget\n"
                                 "move TestGadget1 200 40\n"
                                 "icons\n"
                                 "drag TestWidget1 30 21\n";
const std::string DropsShown = "dropped TestGadget1\n"
                               "moved TestGadget1 to 200,40\n"
                               "icon TestWidget1 at 40,40\n"
                               "icon TestGadget1 at 200,40 selected\n";

TEST(Designhost, GuiRunsAScriptAgainstTheWindow) {
    // The palette, clicks and drags on the design surface and what the window shows: the same
    // transcript from the Qt window and from the Windows one.
    THostRun Run = RunDesignhost({"gui", TestPackage, "--script", "-"}, DropsAndDrag + "icons\npending\n");
    if (BuiltWithoutQt(Run))
        GTEST_SKIP() << "designhost was built without Qt";
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out, DropsShown + "icon TestWidget1 at 72,64 selected\n"
                                    "icon TestGadget1 at 200,40\n"
                                    "pending none\n");

    // A line the window cannot carry out stops the script as in run.
    THostRun Bad = RunDesignhost({"gui", TestPackage, "--script", "-"}, "rightclick Nobody Delete\n");
    EXPECT_EQ(Bad.Status, 1);
    EXPECT_TRUE(Bad.Err.ends_with("error: line 1: unknown component \"Nobody\" on the design surface\n"))
        << Bad.Err;
}

// While a verb's dialog is modal, the main window's menu bar is out of reach, as for a person.
TEST(Designhost, AModalDialogKeepsTheScriptFromTheMenuBar) {
    const std::string Script = DropsAndDrag + "rightclick TestGadget1 \"Open Test Dialog\"\n"
                                              "menu Edit Undo\n"
                                              "click btnClose\n"
                                              "icons\n"
                                              "menu Edit Undo\n"
                                              "icons\n";
    THostRun Run = RunDesignhost({"gui", TestPackage, "--script", "-"}, Script);
    if (BuiltWithoutQt(Run))
        GTEST_SKIP() << "designhost was built without Qt";
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    // Both widget sets report the dialog's loop.
    EXPECT_EQ(Run.Out, DropsShown + "dialog frmTest opened\n"
                                    "dialog frmTest closed, modal result 1\n"
                                    "icon TestWidget1 at 72,64\n"
                                    "icon TestGadget1 at 200,40 selected\n"
                                    "icon TestWidget1 at 40,40 selected\n"
                                    "icon TestGadget1 at 200,40\n");
}

// A message box that a verb shows reports as the message, once, and not as a dialog of its own; the
// lines after it run while it is up (at a person's pace, which the window system needs to activate
// it), and its OK button takes Return.
TEST(Designhost, AGuiScriptSeesAMessageBoxAsItsMessage) {
    const std::string Script = "drop TTestWidget\n"
                               "rightclick TestWidget1 \"Say Hello\"\n"
                               "wait 200\n"
                               "key Return\n"
                               "title\n";
    THostRun Run = RunDesignhost({"gui", TestPackage, "--script", "-"}, Script);
    if (BuiltWithoutQt(Run))
        GTEST_SKIP() << "designhost was built without Qt";
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out, "dropped TestWidget1\n"
                       "message \"Hello from TestWidget1\"\n"
                       "title designhost - Untitled *\n");
}

// A window of the host's own (the installed packages' list) that a menu entry opens runs the next
// lines in its loop, as a dialog of the package does: Esc closes it, and the window goes on.
TEST(Designhost, AGuiScriptRunsInTheHostsOwnModalWindow) {
    const std::string Script = "menu Component \"Installed Packages\"\n"
                               "wait 200\n"
                               "key Esc\n"
                               "title\n";
    THostRun Run = RunDesignhost({"gui", TestPackage, "--script", "-"}, Script);
    if (BuiltWithoutQt(Run))
        GTEST_SKIP() << "designhost was built without Qt";
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(Run.Out, "title designhost - Untitled\n");
}

// The context menu, the undo key and the Edit menu, through the window: the same on both builds too.
TEST(Designhost, GuiScriptsUseTheWindowsMenusAndKeys) {
    const std::string Script = DropsAndDrag + "rightclick TestGadget1 Delete\n"
                                              "icons\n"
                                              "key Ctrl+Z\n"
                                              "undo\n"
                                              "icons\n"
                                              "menu Edit Undo\n"
                                              "icons\n"
                                              "title\n"
                                              "pending\n";
    THostRun Run = RunDesignhost({"gui", TestPackage, "--script", "-"}, Script);
    if (BuiltWithoutQt(Run))
        GTEST_SKIP() << "designhost was built without Qt";
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    // Ctrl+Z takes back the context menu's Delete, undo the drag, the Edit menu the session's move.
    EXPECT_EQ(Run.Out, DropsShown + "icon TestWidget1 at 72,64\n"
                                    "undone Move\n"
                                    "icon TestWidget1 at 40,40 selected\n"
                                    "icon TestGadget1 at 200,40\n"
                                    "icon TestWidget1 at 40,40\n"
                                    "icon TestGadget1 at 0,0 selected\n"
                                    "title designhost - Untitled *\n"
                                    "pending none\n");
}
