// The host's designer in the test process, on the test package: what deleting, moving, saving and
// opening do to the design form, and what a failed save or open leaves alone; the selection, the
// inspector's rows, the clipboard and the undo history of the designer model.
#include "HostProcess.h"
#include "TempFolder.h"

#include "DesignPackage.h"
#include "Designer.h"

#include "DesignRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <functional>
#include <memory>
#include <span>

namespace {

using Host::TDesigner;
using Host::TDesignPackage;

// The fixture loads the test package once for the whole suite, because its helper finds component
// classes by name in the palette, so no test here can drop a component before that load. Each test
// then builds its own designer on the stack, which is gone again before the suite unloads the
// package. The tests change the form through the designer and compare its name, modified mark,
// file name and component list with what they expect.
class Designer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Package = new TDesignPackage(HostBinDir() + "/CrTestDesign.bpl"); }
    static void TearDownTestSuite() {
        delete Package;
        Package = nullptr;
    }

    static TComponent* Drop(TDesigner& D, const char* Class) {
        return D.Drop(Palette().FindComponentClass(Class));
    }
    // The form's components as "Name Class X,Y", in order.
    static std::vector<std::string> Components(TDesigner& D) {
        // Comparing these lists shows a change in name, class, position or order at once, for
        // example "TestWidget1 TTestWidget 16,8".
        std::vector<std::string> Out;
        for (Integer I = 0; I < D.Form().ComponentCount(); ++I) {
            const TComponent& C = *D.Form().Components(I);
            TPoint At = Host::DesignPosition(C);
            Out.push_back(UnicodeToUtf8(C.Name()) + " " + std::string(C.ClassName()) + " " +
                          std::to_string(At.X) + "," + std::to_string(At.Y));
        }
        return Out;
    }

    static inline TDesignPackage* Package = nullptr;
    // GoogleTest builds a new fixture object for each test, so files such as a.dfm are not shared
    // between tests.
    TTempFolder Dir;
};

// Two packages loaded: each lists only its own registrations, and removing the first one, which
// registered before the other, leaves the other's palette classes and editors.
TEST_F(Designer, EachPackageKeepsItsOwnRegistrationsWhenAnotherComesOrGoes) {
    auto Cryvane = std::make_unique<TDesignPackage>(HostBinDir() + "/Cr208vd120.bpl");
    auto EditorClasses = [](const TDesignPackage& P) {
        std::vector<std::string> Out;
        for (const TComponentEditorEntry& E : P.ComponentEditors())
            Out.push_back(std::string(E.ComponentClass->ClassName()) + " " +
                          std::string(E.EditorClass->ClassName()));
        for (const TPropertyEditorEntry& E : P.PropertyEditors())
            Out.push_back(std::string(E.EditorClass->ClassName()));
        return Out;
    };
    EXPECT_EQ(EditorClasses(*Package),
              (std::vector<std::string>{"TTestBase TTestWidgetEditor", "TTestVersionProperty"}));
    EXPECT_EQ(EditorClasses(*Cryvane),
              (std::vector<std::string>{"TCrSymmetricCipher TCrSymmetricKeyEditor", "TCrRSA TCrRSAKeyEditor",
                                        "TCrRSASSA TCrRSAKeyEditor", "TCrVersionProperty"}));
    ASSERT_EQ(Package->PaletteClasses().size(), 3u);
    EXPECT_EQ(Cryvane->PaletteClasses().size(), 9u);

    delete Package;
    Package = nullptr;
    EXPECT_EQ(Palette().FindComponentClass("TTestWidget"), nullptr);
    EXPECT_NE(Palette().FindComponentClass("TCrBlowfish"), nullptr);
    EXPECT_EQ(Cryvane->PaletteClasses().size(), 9u);
    EXPECT_EQ(EditorClasses(*Cryvane).size(), 4u);
    Cryvane.reset();
    EXPECT_EQ(Palette().FindComponentClass("TCrBlowfish"), nullptr);
    Package = new TDesignPackage(HostBinDir() + "/CrTestDesign.bpl");
}

// Before a package goes, its components go, and with them every step that could bring one back.
TEST_F(Designer, DeletingTheComponentsOfAPackagesClassesForgetsTheHistory) {
    TDesigner D;
    Drop(D, "TTestWidget");
    Drop(D, "TTestGadget");
    Drop(D, "TTestWidget");
    std::vector<std::string> Deleting;
    D.OnDeleting = [&](TComponent& C) { Deleting.push_back(UnicodeToUtf8(C.Name())); };
    const TClass Widget = Palette().FindComponentClass("TTestWidget");
    D.DeleteComponentsOf(std::span<const TClass>(&Widget, 1));
    EXPECT_EQ(Components(D), std::vector<std::string>{"TestGadget1 TTestGadget 0,0"});
    EXPECT_EQ(Deleting, (std::vector<std::string>{"TestWidget1", "TestWidget2"}));
    EXPECT_EQ(D.Selection(), std::vector<TComponent*>{&D.Form()});
    EXPECT_FALSE(D.CanUndo());
    EXPECT_TRUE(D.IsModified());
}

TEST_F(Designer, TheModifiedMarkFollowsChangesAndClearsOnSaveOpenAndNew) {
    TDesigner D;
    int Notified = 0;
    D.OnModified = [&] { ++Notified; };
    std::vector<std::string> Deleting;
    D.OnDeleting = [&](TComponent& C) { Deleting.push_back(UnicodeToUtf8(C.Name())); };
    int Replacing = 0;
    D.OnFormReplacing = [&] { ++Replacing; };
    EXPECT_FALSE(D.IsModified());

    struct TStep {
        const char* What;
        std::function<void()> Do;
        bool Modified;
        std::string FileName;
    } Steps[] = {
        {"drop", [&] { Drop(D, "TTestWidget"); }, true, ""},
        {"save", [&] { D.Save(Dir.File("a.dfm")); }, false, Dir.File("a.dfm")},
        {"move", [&] { D.Move(*D.Form().Components(0), 16, 8); }, true, Dir.File("a.dfm")},
        {"a change an editor reports", [&] { D.Modified(); }, true, Dir.File("a.dfm")},
        {"open", [&] { D.Open(Dir.File("a.dfm")); }, false, Dir.File("a.dfm")},
        {"delete", [&] { D.Delete(*D.Form().Components(0)); }, true, Dir.File("a.dfm")},
        {"new", [&] { D.New(); }, false, ""},
    };
    for (const TStep& Step : Steps) {
        int Before = Notified;
        Step.Do();
        EXPECT_EQ(D.IsModified(), Step.Modified) << Step.What;
        EXPECT_EQ(D.FileName(), Step.FileName) << Step.What;
        // Every step changes what a view shows: the title's mark, the file, the components.
        EXPECT_GT(Notified, Before) << Step.What;
    }
    // The view hears of a deletion while the component still has its name, and of both form changes.
    EXPECT_EQ(Deleting, std::vector<std::string>{"TestWidget1"});
    EXPECT_EQ(Replacing, 2);
    EXPECT_EQ(D.Form().ComponentCount(), 0);
    EXPECT_EQ(D.Form().Name(), u"Form1");
    // Editors reach the form by its name in any letter case, as the components.
    EXPECT_EQ(D.GetComponent(u"FORM1"), &D.Form());
}

TEST_F(Designer, AFileThatCannotBeOpenedLeavesTheDesignFormAsItWas) {
    TDesigner D;
    Drop(D, "TTestWidget");
    Drop(D, "TTestGadget");
    D.Move(*D.Form().Components(1), 120, 8);
    TForm* Before = &D.Form();
    const std::vector<std::string> Was = Components(D);

    std::filesystem::create_directory(Dir.File("folder.dfm.d"));
    // One byte more than a form file may hold, without writing them: the file is sparse.
    Dir.Write("too-large.dfm", "");
    std::filesystem::resize_file(Dir.File("too-large.dfm"), Host::MaxFormFileBytes + 1);
    struct TCase {
        const char* File;
        const char* Text; // null: no such file is written
        const char* Message;
    } Cases[] = {
        {"missing.dfm", nullptr, "Cannot open file "},
        {"folder.dfm.d", nullptr, "folder.dfm.d: the file is a directory, not a regular file"},
        {"too-large.dfm", nullptr, "too-large.dfm: the file holds more than 67108864 bytes"},
        // The reader fails after it created a component: that one goes, the current form stays.
        {"late.dfm", "object Form1: TForm1\n  object A: TTestWidget\n  end\n  object B: TFoo\n  end\nend\n",
         ", line 4: Class TFoo not found"},
        {"truncated.dfm", "object Form1: TForm1\n  object A: TTestWidget\n", "Symbol expected but EOF found"},
        {"unnamed.dfm", "object Form1: TForm1\n  object TTestGadget\n  end\nend\n", "has no name"},
        // Names the designer could not reach: the form's, in any letter case, also where the form
        // itself is nameless and gets the name Form1.
        {"form-named.dfm", "object Form1: TForm1\n  object Form1: TTestWidget\n  end\nend\n",
         "form-named.dfm, line 2: the component Form1 has the name of the form Form1"},
        {"upper.dfm", "object Form1: TForm1\n  Caption = 'x'\n  object FORM1: TTestGadget\n  end\nend\n",
         "upper.dfm, line 3: the component FORM1 has the name of the form Form1"},
        {"nameless.dfm", "object TForm1\n  object form1: TTestWidget\n  end\nend\n",
         "nameless.dfm, line 2: the component form1 has the name of the form Form1"},
        // Positions that Move refuses.
        {"left.dfm",
         "object Form1: TForm1\n  object W: TTestWidget\n    Left = -1\n    Top = 4\n  end\nend\n",
         "left.dfm, line 3: the component W is off the design surface: the position -1,4 is outside the "
         "design "
         "surface (0 to 32767)"},
        {"top.dfm",
         "object Form1: TForm1\n  object W: TTestWidget\n    Left = 4\n    Top = -32768\n  end\nend\n",
         "top.dfm, line 4: the component W is off the design surface: the position 4,-32768"},
    };
    for (const TCase& C : Cases) {
        if (C.Text)
            Dir.Write(C.File, C.Text);
        try {
            D.Open(Dir.File(C.File));
            ADD_FAILURE() << C.File << ": opened";
        } catch (const Exception& E) {
            EXPECT_NE(UnicodeToUtf8(E.Message()).find(C.Message), std::string::npos)
                << C.File << ": " << UnicodeToUtf8(E.Message());
        }
        EXPECT_EQ(&D.Form(), Before) << C.File;
        EXPECT_EQ(Components(D), Was) << C.File;
        EXPECT_TRUE(D.IsModified()) << C.File;
        EXPECT_EQ(D.FileName(), "") << C.File;
    }
}

#ifndef _WIN32
// What is no regular file is refused before it is read: a named pipe without a writer would block
// for ever, a device would be read without end.
TEST_F(Designer, OpenRefusesWhatIsNoRegularFileWithoutWaitingOnIt) {
    TDesigner D;
    Drop(D, "TTestWidget");
    const std::string Pipe = Dir.File("pipe.dfm");
    ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
    struct TCase {
        std::string File;
        const char* Message;
    } Cases[] = {
        {Pipe, "the file is a named pipe, not a regular file"},
        {"/dev/zero", "the file is a character device, not a regular file"},
    };
    for (const TCase& C : Cases) {
        try {
            D.Open(C.File);
            ADD_FAILURE() << C.File << ": opened";
        } catch (const EFOpenError& E) {
            EXPECT_EQ(UnicodeToUtf8(E.Message()), "Cannot open file " + C.File + ": " + C.Message);
        }
        EXPECT_EQ(D.Form().ComponentCount(), 1) << C.File;
    }
}
#endif

#ifndef _WIN32
// A save replaces the file it names by renaming a new file over it: what is no regular file (a named
// pipe, a device) is refused and stays as it was, and a symbolic link stays a link to the saved file.
TEST_F(Designer, SaveReplacesOnlyRegularFilesAndKeepsSymbolicLinks) {
    TDesigner D;
    Drop(D, "TTestWidget");
    const std::string Pipe = Dir.File("pipe.dfm");
    ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
    EXPECT_THROW(D.Save(Pipe), EFCreateError);
    EXPECT_TRUE(std::filesystem::is_fifo(Pipe));
    EXPECT_FALSE(std::filesystem::exists(Pipe + ".tmp"));

    const std::string Dangling = Dir.File("dangling.dfm");
    std::filesystem::create_symlink(Dir.File("nowhere/form.dfm"), Dangling);
    EXPECT_THROW(D.Save(Dangling), EFCreateError);
    EXPECT_TRUE(std::filesystem::is_symlink(Dangling));

    const std::string Real = Dir.Write("real.dfm", "old"), Link = Dir.File("link.dfm");
    std::filesystem::create_symlink(Real, Link);
    D.Save(Link);
    EXPECT_TRUE(std::filesystem::is_symlink(Link));
    EXPECT_EQ(ReadFile(Real), D.FormText());
    EXPECT_FALSE(D.IsModified());
    EXPECT_EQ(D.FileName(), Link);
}
#endif

TEST_F(Designer, AFileNamedLikeAFolderLeavesNoTemporaryFileBehind) {
    TDesigner D;
    Drop(D, "TTestWidget");
    std::filesystem::create_directory(Dir.File("form.dfm"));
    EXPECT_THROW(D.Save(Dir.File("form.dfm")), EFCreateError);
    EXPECT_FALSE(std::filesystem::exists(Dir.File("form.dfm.tmp")));
    EXPECT_TRUE(D.IsModified());
}

TEST_F(Designer, AFailedSaveKeepsTheEarlierFile) {
    TDesigner D;
    Drop(D, "TTestWidget");
    D.Save(Dir.File("form.dfm"));
    const std::string Earlier = ReadFile(Dir.File("form.dfm"));
    // This makes the form differ from the file, so a save that went through would change the bytes
    // compared below.
    Drop(D, "TTestGadget");
    // The temporary file cannot be made: a folder has its name.
    std::filesystem::create_directory(Dir.File("form.dfm.tmp"));
    EXPECT_THROW(D.Save(Dir.File("form.dfm")), EFCreateError);
    EXPECT_EQ(ReadFile(Dir.File("form.dfm")), Earlier);
    EXPECT_TRUE(D.IsModified());
}

TEST_F(Designer, ADropTakesTheLowestFreeNumberHoweverItCameFree) {
    // Four widgets, then each change frees or takes a number in its own way, and the next drop
    // shows which number is the lowest free one.
    TDesigner D;
    for (int I = 0; I < 4; ++I)
        Drop(D, "TTestWidget");
    auto Named = [&](const char16_t* Name) { return D.Form().FindComponent(Name); };
    struct TStep {
        const char* What;
        std::function<void()> Change;
        const char16_t* Next;
    } Steps[] = {
        {"nothing", [] {}, u"TestWidget5"},
        {"deleted through the designer", [&] { D.Delete(*Named(u"TestWidget2")); }, u"TestWidget2"},
        {"freed by other code", [&] { Named(u"TestWidget3")->Free(); }, u"TestWidget3"},
        {"renamed by other code", [&] { Named(u"TestWidget1")->SetName(u"Other"); }, u"TestWidget1"},
        {"the form's name taken", [&] { D.Form().SetName(u"TESTWIDGET6"); }, u"TestWidget7"},
        {"the form renamed back", [&] { D.Form().SetName(u"Form1"); }, u"TestWidget6"},
        {"taken by a rename in another letter case", [&] { Named(u"Other")->SetName(u"testwidget8"); },
         u"TestWidget9"},
        {"a number of two digits freed",
         [&] {
             for (int I = 0; I < 3; ++I)
                 Drop(D, "TTestWidget");
             Named(u"TestWidget11")->Free();
         },
         u"TestWidget11"},
    };
    for (const TStep& Step : Steps) {
        Step.Change();
        TComponent* Dropped = Drop(D, "TTestWidget");
        EXPECT_EQ(UnicodeToUtf8(Dropped->Name()), UnicodeToUtf8(Step.Next)) << Step.What;
    }
}

TEST_F(Designer, MovingPlacesAComponentAnywhereOnTheSurfaceAndNowhereElse) {
    TDesigner D;
    TComponent& W = *Drop(D, "TTestWidget");
    struct TCase {
        Integer X, Y;
        bool Accepted;
    } Cases[] = {
        {0, 0, true},      {32767, 32767, true}, {-1, 0, false},         {0, -1, false},
        {32768, 0, false}, {0, 32768, false},    {2147483647, 0, false}, {-2147483647 - 1, 0, false},
    };
    for (const TCase& C : Cases) {
        // Every case starts from 7,9, a position no case asks for, so an accepted move must really
        // happen and a refused one must leave exactly this.
        D.Move(W, 7, 9);
        if (C.Accepted) {
            D.Move(W, C.X, C.Y);
            // The parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ(Host::DesignPosition(W), (TPoint{C.X, C.Y}));
        } else {
            EXPECT_THROW(D.Move(W, C.X, C.Y), EDesignError) << C.X << "," << C.Y;
            EXPECT_EQ(Host::DesignPosition(W), (TPoint{7, 9}));
        }
    }
}

// A view draws a dropped component where the designer's notifications find it, so it must be in
// its place before any of them is sent (the last of several drops was shown at 0,0 otherwise).
TEST_F(Designer, AViewThatHearsOfADropFindsTheComponentInItsPlace) {
    for (const char* Class : {"TTestWidget", "TTestGadget"}) {
        SCOPED_TRACE(Class);
        TDesigner D;
        std::vector<std::string> Heard;
        auto Look = [&] { Heard.push_back(D.Form().ComponentCount() ? Components(D).back() : "nothing"); };
        D.OnModified = Look;
        D.OnSelectionChanged = Look;
        TComponent* Dropped = D.Drop(Palette().FindComponentClass(Class), TPoint{40, 48});
        ASSERT_FALSE(Heard.empty());
        const std::string Expected = UnicodeToUtf8(Dropped->Name()) + " " + Class + " 40,48";
        for (const std::string& H : Heard)
            EXPECT_EQ(H, Expected);
    }
}

// Every step of the history: what the form's text is after it, after its undo (exactly what it was
// before) and after its redo (exactly what it was after), and the name a menu shows for it.
TEST_F(Designer, EachStepUndoesToTheFormBeforeItAndRedoesToTheFormAfterIt) {
    TDesigner D;
    Drop(D, "TTestWidget");
    D.Move(*Drop(D, "TTestGadget"), 120, 8);
    // A third behind them, so that what an undo brings back must go between others.
    D.Move(*Drop(D, "TTestWidget"), 8, 64);
    // And enough more that a deletion of many, which finds their places in one pass over the form
    // rather than one by one, has gaps to fill again.
    for (int I = 0; I < 40; ++I)
        D.Move(*Drop(D, "TTestGadget"), 8 * (I % 10), 120 + 8 * (I / 10));
    D.ClearHistory();
    // An undo of a deletion brings back another object: the steps find their components by name.
    auto W = [&]() -> TComponent& { return *D.GetComponent(u"TestWidget1"); };
    auto G = [&]() -> TComponent& { return *D.GetComponent(u"TestGadget1"); };
    auto Row = [&](TComponent& C, const char* Path) {
        TComponent* One = &C;
        return D.InspectorRow(std::span<TComponent* const>(&One, 1), Path);
    };
    auto Both = [&] { D.Select(std::vector<TComponent*>{&W(), &G()}); };
    struct TStep {
        const char* Name;
        std::function<void()> Do;
    } Steps[] = {
        {"Drop", [&] { Drop(D, "TTestWidget"); }},
        {"Move", [&] { D.Move(W(), 40, 24); }},
        {"Move",
         [&] {
             Both();
             D.MoveSelection(8, 16);
         }},
        {"Change Color", [&] { D.SetRowValue(Row(W(), "Color"), u"clRed"); }},
        {"Change Active",
         [&] {
             Both();
             D.SetRowValue(D.InspectorRow("Active"), u"True");
         }},
        {"Change Font.Color", [&] { D.SetRowValue(Row(D.Form(), "Font.Color"), u"clBlue"); }},
        {"Change Caption", [&] { D.SetRowValue(Row(D.Form(), "Caption"), u"Hello"); }},
        {"Rename", [&] { D.SetRowValue(Row(W(), "Name"), u"Widget"); }},
        {"Rename", [&] { D.Rename(D.Form(), u"MainForm"); }},
        // The deleted widget comes back first in the form's order, where it was.
        {"Delete", [&] { D.Delete(W()); }},
        {"Delete",
         [&] {
             D.Select(std::vector<TComponent*>{&G(), &W()});
             D.DeleteSelection();
         }},
        {"Delete",
         [&] {
             std::vector<TComponent*> Many;
             for (Integer I = 0; I < D.Form().ComponentCount(); ++I)
                 if (I % 5 != 0)
                     Many.push_back(D.Form().Components(I));
             ASSERT_GT(Many.size(), 32u);
             // Out of the form's order, as a person's clicks may select them.
             std::reverse(Many.begin(), Many.end());
             D.Select(Many);
             D.DeleteSelection();
         }},
        {"Cut",
         [&] {
             D.Select(&W());
             D.CutSelection();
         }},
        {"Paste",
         [&] {
             D.Select(&W());
             D.Paste(D.CopySelection());
         }},
    };
    for (const TStep& Step : Steps) {
        const std::string Before = D.FormText();
        Step.Do();
        const std::string After = D.FormText();
        EXPECT_NE(After, Before) << Step.Name;
        EXPECT_EQ(D.UndoName(), Step.Name);
        EXPECT_FALSE(D.CanRedo()) << Step.Name;
        D.Undo();
        EXPECT_EQ(D.FormText(), Before) << Step.Name;
        EXPECT_EQ(D.RedoName(), Step.Name);
        D.Redo();
        EXPECT_EQ(D.FormText(), After) << Step.Name;
        D.Undo();
        EXPECT_EQ(D.FormText(), Before) << Step.Name;
        // The steps are taken back one by one from here on, the components found by name again.
        D.ClearHistory();
        EXPECT_THROW(D.Undo(), Host::EDesignRefusal) << Step.Name;
    }
}

TEST_F(Designer, UndoingSeveralStepsFindsComponentsThatAnUndoBroughtBack) {
    TDesigner D;
    std::vector<std::string> Texts{D.FormText()};
    TComponent* W = Drop(D, "TTestWidget");
    Texts.push_back(D.FormText());
    D.Move(*W, 16, 16);
    Texts.push_back(D.FormText());
    D.Rename(*W, u"Renamed");
    Texts.push_back(D.FormText());
    D.Delete(*W);
    Texts.push_back(D.FormText());
    Drop(D, "TTestWidget");
    Texts.push_back(D.FormText());
    for (size_t I = Texts.size() - 1; I > 0; --I) {
        D.Undo();
        EXPECT_EQ(D.FormText(), Texts[I - 1]) << I;
    }
    EXPECT_FALSE(D.CanUndo());
    for (size_t I = 1; I < Texts.size(); ++I) {
        D.Redo();
        EXPECT_EQ(D.FormText(), Texts[I]) << I;
    }
    // A new step forgets what could be redone; replacing the form forgets the whole history.
    D.Undo();
    D.Undo();
    D.Move(*D.Form().Components(0), 1, 1);
    EXPECT_FALSE(D.CanRedo());
    D.New();
    EXPECT_FALSE(D.CanUndo());
}

TEST_F(Designer, AnUndoSelectsWhatItTouchedAndADeletionLeavesTheSelection) {
    TDesigner D;
    int Changes = 0;
    D.OnSelectionChanged = [&] { ++Changes; };
    TComponent* W = Drop(D, "TTestWidget");
    EXPECT_EQ(D.Selection(), std::vector<TComponent*>{W});
    TComponent* G = Drop(D, "TTestGadget");
    D.Select(std::vector<TComponent*>{W, G, W});
    EXPECT_EQ(D.Selection(), (std::vector<TComponent*>{W, G}));
    // The form is selected alone.
    EXPECT_THROW(D.Select(std::vector<TComponent*>{W, &D.Form()}), Host::EDesignRefusal);
    EXPECT_EQ(D.Selection(), (std::vector<TComponent*>{W, G}));
    D.ToggleSelected(D.Form());
    EXPECT_EQ(D.Selection(), std::vector<TComponent*>{&D.Form()});
    D.ToggleSelected(*G);
    EXPECT_EQ(D.Selection(), std::vector<TComponent*>{G});
    D.ToggleSelected(*W);
    D.ToggleSelected(*G);
    EXPECT_EQ(D.Selection(), std::vector<TComponent*>{W});
    int Before = Changes;
    D.Select(std::vector<TComponent*>{W, G});
    D.Delete(*W);
    EXPECT_EQ(D.Selection(), std::vector<TComponent*>{G});
    EXPECT_GT(Changes, Before);
    D.Undo();
    ASSERT_EQ(D.Selection().size(), 1u);
    EXPECT_EQ(D.Selection()[0]->Name(), u"TestWidget1");
    D.Select(&D.Form());
    EXPECT_THROW(D.DeleteSelection(), Host::EDesignRefusal);
    EXPECT_THROW(D.CopySelection(), Host::EDesignRefusal);
    D.Select(nullptr);
    EXPECT_THROW(D.CopySelection(), Host::EDesignRefusal);
}

// The form is selected whenever nothing else is: from the start, after New and Open, and whenever
// the selected components go or the last one is taken out. Each case starts on a saved form with
// TestWidget1 and TestGadget1 and the named ones selected; the selection afterwards is by name, and
// a view that hears of a change finds only the form or components on it selected.
TEST_F(Designer, TheFormIsSelectedWheneverNothingElseIs) {
    EXPECT_EQ(TDesigner().Selection().size(), 1u);
    const TClass Widget = Palette().FindComponentClass("TTestWidget");
    struct TCase {
        const char* What;
        std::vector<const char*> Selected;
        std::function<void(TDesigner&)> Do;
        std::string After;
        // Whether OnSelectionChanged is called (the last time with After).
        bool Heard;
    } Cases[] = {
        {"a new designer", {"Form1"}, [](TDesigner&) {}, "Form1", false},
        {"New", {"TestWidget1"}, [](TDesigner& D) { D.New(); }, "Form1", true},
        // The form selected before is another object than the new one.
        {"New with the form selected", {"Form1"}, [](TDesigner& D) { D.New(); }, "Form1", true},
        {"Open",
         {"TestWidget1", "TestGadget1"},
         [&](TDesigner& D) { D.Open(Dir.File("two.dfm")); },
         "Form1",
         true},
        {"Delete",
         {"TestWidget1"},
         [](TDesigner& D) { D.Delete(*D.GetComponent(u"TestWidget1")); },
         "Form1",
         true},
        {"Delete of one of two",
         {"TestWidget1", "TestGadget1"},
         [](TDesigner& D) { D.Delete(*D.GetComponent(u"TestWidget1")); },
         "TestGadget1",
         true},
        {"Delete of another one",
         {"TestWidget1"},
         [](TDesigner& D) { D.Delete(*D.GetComponent(u"TestGadget1")); },
         "TestWidget1",
         false},
        {"DeleteSelection",
         {"TestWidget1", "TestGadget1"},
         [](TDesigner& D) { D.DeleteSelection(); },
         "Form1",
         true},
        {"CutSelection", {"TestGadget1"}, [](TDesigner& D) { D.CutSelection(); }, "Form1", true},
        {"an undo of a drop",
         {"TestGadget1"},
         [&](TDesigner& D) {
             D.Drop(Widget);
             D.Undo();
         },
         "Form1",
         true},
        {"an undo of a drop with another component selected",
         {"TestGadget1"},
         [&](TDesigner& D) {
             D.Drop(Widget);
             D.Select(D.GetComponent(u"TestGadget1"));
             D.Undo();
         },
         "Form1",
         true},
        {"an undo of a paste",
         {"TestGadget1"},
         [](TDesigner& D) {
             D.Paste(D.CopySelection());
             D.Undo();
         },
         "Form1",
         true},
        {"a redo of a delete",
         {"TestWidget1"},
         [](TDesigner& D) {
             D.DeleteSelection();
             D.Undo();
             D.Redo();
         },
         "Form1",
         true},
        {"a redo of a cut",
         {"TestWidget1", "TestGadget1"},
         [](TDesigner& D) {
             D.CutSelection();
             D.Undo();
             D.Redo();
         },
         "Form1",
         true},
        {"DeleteComponentsOf",
         {"TestWidget1"},
         [&](TDesigner& D) { D.DeleteComponentsOf(std::span<const TClass>(&Widget, 1)); },
         "Form1",
         true},
        {"DeleteComponentsOf what is not selected",
         {"TestGadget1"},
         [&](TDesigner& D) { D.DeleteComponentsOf(std::span<const TClass>(&Widget, 1)); },
         "TestGadget1",
         false},
        {"Clear", {"TestWidget1", "TestGadget1"}, [](TDesigner& D) { D.Clear(); }, "Form1", true},
        {"Shift-click on the last one",
         {"TestWidget1"},
         [](TDesigner& D) { D.ToggleSelected(*D.GetComponent(u"TestWidget1")); },
         "Form1",
         true},
        {"Shift-click on the selected form",
         {"Form1"},
         [](TDesigner& D) { D.ToggleSelected(D.Form()); },
         "Form1",
         false},
        {"Select All", {"Form1"}, [](TDesigner& D) { D.SelectAll(); }, "TestWidget1 TestGadget1", true},
        {"Select All of a form without components",
         {"TestWidget1"},
         [](TDesigner& D) {
             D.Clear();
             D.SelectAll();
         },
         "Form1",
         true},
        // Only an explicit choice of nothing empties the selection, and a deletion then leaves it so.
        {"Select nothing", {"TestWidget1"}, [](TDesigner& D) { D.Select(nullptr); }, "", true},
        {"Delete with nothing selected",
         {},
         [](TDesigner& D) { D.Delete(*D.GetComponent(u"TestWidget1")); },
         "",
         false},
    };
    auto Names = [](TDesigner& D) {
        std::string Out;
        for (const TComponent* C : D.Selection())
            Out +=
                (Out.empty() ? "" : " ") +
                (C == &D.Form() || C->Owner() == &D.Form() ? UnicodeToUtf8(C->Name()) : "(not on the form)");
        return Out;
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        TDesigner D;
        Drop(D, "TTestWidget");
        Drop(D, "TTestGadget");
        D.Save(Dir.File("two.dfm"));
        std::vector<TComponent*> Selected;
        for (const char* Name : C.Selected)
            Selected.push_back(D.GetComponent(Utf8ToUnicode(Name)));
        D.Select(Selected);
        std::vector<std::string> Heard;
        D.OnSelectionChanged = [&] { Heard.push_back(Names(D)); };
        C.Do(D);
        EXPECT_EQ(Names(D), C.After);
        ASSERT_EQ(!Heard.empty(), C.Heard);
        if (C.Heard) {
            EXPECT_EQ(Heard.back(), C.After);
        }
    }
}

// The clipboard's text is the form file's format: what a copy gives, and what a paste makes of it
// and of a whole form file.
TEST_F(Designer, CopiedComponentsAreFormTextAndPasteUnderNamesOfTheirOwn) {
    TDesigner D;
    TComponent* W = Drop(D, "TTestWidget");
    TComponent* G = Drop(D, "TTestGadget");
    D.Move(*W, 40, 24);
    D.Select(std::vector<TComponent*>{G, W});
    const std::string Copied = D.CopySelection();
    // In the form's order, whatever the order of selection.
    EXPECT_EQ(Copied, "object TestWidget1: TTestWidget\n"
                      "  Left = 40\n"
                      "  Top = 24\n"
                      "end\n"
                      "object TestGadget1: TTestGadget\n"
                      "end\n");

    // Into a form whose names clash in another letter case, the form's own among them.
    TDesigner Other;
    Other.Rename(Other.Form(), u"TESTGADGET1");
    Drop(Other, "TTestWidget");
    std::vector<TComponent*> Pasted = Other.Paste(Copied);
    ASSERT_EQ(Pasted.size(), 2u);
    EXPECT_EQ(Pasted[0]->Name(), u"TestWidget2");
    EXPECT_EQ(Pasted[1]->Name(), u"TestGadget2");
    EXPECT_EQ(Other.Selection(), Pasted);
    EXPECT_EQ(Host::DesignPosition(*Pasted[0]), (TPoint{40, 24}));
    EXPECT_TRUE(Pasted[1]->ComponentState().Contains(TComponentStateItem::csDesigning));

    // A whole form file pastes the components of its form.
    TDesigner Third;
    std::vector<TComponent*> FromFile = Third.Paste(D.FormText());
    ASSERT_EQ(FromFile.size(), 2u);
    EXPECT_EQ(FromFile[0]->Name(), u"TestWidget1");
    EXPECT_EQ(Third.FormText(), D.FormText());
}

TEST_F(Designer, TextThatCannotBePastedLeavesTheFormAsItWas) {
    TDesigner D;
    Drop(D, "TTestWidget");
    const std::string Was = D.FormText();
    struct TCase {
        const char* Text;
        const char* Message;
    } Cases[] = {
        {"", "clipboard holds no component"},
        {"object A: TTestWidget\nend\nobject B: TFoo\nend\n", "clipboard, line 3: Class TFoo not found"},
        {"object A: TTestWidget\n", "Symbol expected but EOF found"},
        {"object TTestWidget\nend\n", "has no name"},
        {"object A: TTestWidget\nend\nobject B: TTestGadget\n  Top = -1\nend\n",
         "clipboard, line 4: the component B is off the design surface: the position 0,-1 is outside"},
    };
    for (const TCase& C : Cases) {
        try {
            D.Paste(C.Text);
            ADD_FAILURE() << C.Text << ": pasted";
        } catch (const Exception& E) {
            EXPECT_NE(UnicodeToUtf8(E.Message()).find(C.Message), std::string::npos)
                << C.Text << ": " << UnicodeToUtf8(E.Message());
        }
        EXPECT_EQ(D.FormText(), Was) << C.Text;
        EXPECT_EQ(D.UndoName(), "Drop") << C.Text;
    }
}

// The inspector's rows: a single component's, a multiple selection's common ones, and what typing
// into a row may not do.
TEST_F(Designer, InspectorRowsAndWhatTypingIntoThemMayNotDo) {
    TDesigner D;
    TComponent* W = Drop(D, "TTestWidget");
    TComponent* G = Drop(D, "TTestGadget");
    auto Names = [](const std::vector<Host::TInspectorRow>& Rows) {
        std::vector<std::string> Out;
        for (const Host::TInspectorRow& R : Rows)
            Out.push_back(R.Path());
        return Out;
    };
    D.Select(W);
    EXPECT_EQ(Names(D.InspectorRows()),
              (std::vector<std::string>{"Name", "Tag", "Version", "Color", "Active"}));
    D.Select(std::vector<TComponent*>{W, G});
    // Version's editor takes a single component, and names are each component's own.
    EXPECT_EQ(Names(D.InspectorRows()), (std::vector<std::string>{"Tag", "Color", "Active"}));
    D.Select(&D.Form());
    std::vector<Host::TInspectorRow> FormRows = D.InspectorRows();
    auto Font =
        std::find_if(FormRows.begin(), FormRows.end(), [](const auto& R) { return R.Path() == "Font"; });
    ASSERT_NE(Font, FormRows.end());
    std::vector<std::string> FontRows = Names(D.SubRows(*Font));
    EXPECT_NE(std::find(FontRows.begin(), FontRows.end(), "Font.Color"), FontRows.end());
    EXPECT_FALSE(Names(D.InspectorRows(Host::TInspectorPage::ipEvents)).empty());

    struct TCase {
        std::vector<TComponent*> Selection;
        const char* Path;
        const char16_t* Value;
        const char* Message;
    } Cases[] = {
        {{W}, "Version", u"2.0", "TestWidget1.Version cannot be typed in the inspector (attributes 0x0044"},
        {{W}, "Font", u"x", "has no published property Font"},
        {{W, G}, "Name", u"X", "no common property Name"},
        {{W}, "Name", u"", "needs a name"},
        {{W}, "Name", u"form1", "is the name of the form Form1"},
        {{W}, "Name", u"TESTGADGET1", "A component named TestGadget1 already exists"},
        {{&D.Form()}, "Name", u"", "The form needs a name"},
        {{&D.Form()}, "Name", u"testgadget1", "A component named TestGadget1 already exists"},
        {{&D.Form()}, "Font.Colour", u"clRed", "no sub-property Colour under Form1.Font"},
        {{&D.Form()}, "Font..Color", u"clRed", "malformed property path"},
    };
    const std::string Was = D.FormText();
    for (const TCase& C : Cases) {
        try {
            D.SetRowValue(D.InspectorRow(C.Selection, C.Path), C.Value);
            ADD_FAILURE() << C.Path << ": typed";
        } catch (const Host::EDesignRefusal& E) {
            EXPECT_NE(UnicodeToUtf8(E.Message()).find(C.Message), std::string::npos)
                << C.Path << ": " << UnicodeToUtf8(E.Message());
        }
        EXPECT_EQ(D.FormText(), Was) << C.Path;
        EXPECT_EQ(D.UndoName(), "Drop") << C.Path;
    }
    // A row without a dialog button has nothing to press.
    EXPECT_THROW(D.EditRow(D.InspectorRow(std::vector<TComponent*>{W}, "Color")), Host::EDesignRefusal);
}

} // namespace
