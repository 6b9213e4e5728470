// The host's designer in the test process, on the test package: what deleting, moving, saving and
// opening do to the design form, and what a failed save or open leaves alone.
#include "HostProcess.h"
#include "TempFolder.h"

#include "DesignPackage.h"
#include "Designer.h"

#include "DesignRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using Host::TDesigner;
using Host::TDesignPackage;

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
    TTempFolder Dir;
};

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
}

TEST_F(Designer, AFileThatCannotBeOpenedLeavesTheDesignFormAsItWas) {
    TDesigner D;
    Drop(D, "TTestWidget");
    Drop(D, "TTestGadget");
    D.Move(*D.Form().Components(1), 120, 8);
    TForm* Before = &D.Form();
    const std::vector<std::string> Was = Components(D);

    std::filesystem::create_directory(Dir.File("folder.dfm.d"));
    struct TCase {
        const char* File;
        const char* Text; // null: no such file is written
        const char* Message;
    } Cases[] = {
        {"missing.dfm", nullptr, "Cannot open file "},
        {"folder.dfm.d", nullptr, "Cannot open file "},
        // The reader fails after it created a component: that one goes, the current form stays.
        {"late.dfm", "object Form1: TForm1\n  object A: TTestWidget\n  end\n  object B: TFoo\n  end\nend\n",
         ", line 4: Class TFoo not found"},
        {"truncated.dfm", "object Form1: TForm1\n  object A: TTestWidget\n", "Symbol expected but EOF found"},
        {"unnamed.dfm", "object Form1: TForm1\n  object TTestGadget\n  end\nend\n", "has no name"},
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

TEST_F(Designer, AFailedSaveKeepsTheEarlierFile) {
    TDesigner D;
    Drop(D, "TTestWidget");
    D.Save(Dir.File("form.dfm"));
    const std::string Earlier = ReadFile(Dir.File("form.dfm"));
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
        D.Move(W, 7, 9);
        if (C.Accepted) {
            D.Move(W, C.X, C.Y);
            EXPECT_EQ(Host::DesignPosition(W), (TPoint{C.X, C.Y}));
        } else {
            EXPECT_THROW(D.Move(W, C.X, C.Y), EDesignError) << C.X << "," << C.Y;
            EXPECT_EQ(Host::DesignPosition(W), (TPoint{7, 9}));
        }
    }
}

} // namespace
