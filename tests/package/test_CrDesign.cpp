// The Version property editor and the About box: what the inspector may do with the property, where
// the box appears, its links and their hover colours.
#include "CrDesign.h"

#include "Crclass.h"
#include "Crconst.h"
#include "Crdsa.h"
#include "PackageTestSupport.h"

#include <memory>

namespace {

constexpr TColor Blue = 0xFF0000;
constexpr TColor Red = 0x0000FF;

class AboutBox : public TPackageTest {
protected:
    void SetUp() override {
        TPackageTest::SetUp();
        Component = Create<TCrDSA>(nullptr);
        Editor = Create<TCrVersionProperty>(nullptr, 1);
        Editor->SetPropEntry(0, Component.get(), GetPropInfo(Component->ClassType(), "Version"));
        Editor->Initialize();
    }

    // Presses the property's dialog button, as the inspector does, while a user takes Steps.
    void RunAbout(std::vector<TStep> Steps) {
        WithUser(std::move(Steps), [&] { Editor->Edit(); });
    }
    static TCrAboutForm& Dlg(TCustomForm& F) { return DialogAs<TCrAboutForm>(F); }
    static TStep Ok() {
        return [](TCustomForm& F) { Dlg(F).Button1->UserClick(); };
    }

    // The About box's outer size: its client area of 455 x 312 inside a dialog frame.
    static Integer OuterWidth() { return 455 + 2 * FrameMetrics(TFormBorderStyle::bsDialog).Frame; }
    static Integer OuterHeight() {
        TFrameMetrics M = FrameMetrics(TFormBorderStyle::bsDialog);
        return 312 + 2 * M.Frame + M.Caption;
    }

    TOwned<TCrDSA> Component;
    TOwned<TCrVersionProperty> Editor;
};

TEST_F(AboutBox, VersionIsReadOnlyWithADialogButtonAndShowsTheCurrentValue) {
    TPropertyAttributes Attributes = Editor->GetAttributes();
    EXPECT_EQ(Attributes.Bits(), 0x0044u);
    EXPECT_TRUE(Attributes.Contains(TPropertyAttribute::paDialog));
    EXPECT_TRUE(Attributes.Contains(TPropertyAttribute::paReadOnly));
    EXPECT_EQ(Editor->GetValue(), u"2.08");
    EXPECT_EQ(Editor->GetName(), u"Version");
}

TEST_F(AboutBox, TheDialogButtonOpensTheBoxAndLeavesTheValueAsItWas) {
    auto Before = PublishedSnapshot(*Component);
    TComponent* OwnerWhileOpen = nullptr;
    RunAbout({[&](TCustomForm& F) { OwnerWhileOpen = F.Owner(); }, Ok()});
    EXPECT_EQ(Opened, std::vector<std::string>{"TCrAboutForm"});
    EXPECT_EQ(OwnerWhileOpen, Application);
    EXPECT_EQ(Editor->GetValue(), u"2.08");
    EXPECT_EQ(PublishedSnapshot(*Component), Before);
    // OK closes the box as its system menu would: the modal result is cancel.
    ASSERT_EQ(Ended.size(), 1u);
    EXPECT_EQ(Ended[0].Result, mrCancel);
    EXPECT_EQ(OwnedByApplication(TCrAboutForm::StaticClass()), 0);
}

TEST_F(AboutBox, IsFreedAlsoWhenShowModalEndsByAnException) {
    // A mouse position outside the picture is refused, which ends the modal loop with the refusal.
    ExpectFreedWhenShowModalRaises([&] { Editor->Edit(); },
                                   [](TCustomForm& F) { Dlg(F).Image1->UserMouseMove(500, 500); },
                                   TCrAboutForm::StaticClass());
}

TEST_F(AboutBox, ShowsTheLibraryVersion) {
    std::u16string Version;
    RunAbout({[&](TCustomForm& F) { Version = Dlg(F).lblVersion->Caption(); }, Ok()});
    EXPECT_EQ(Version, u"Cryvane 2.08");
    EXPECT_EQ(Version, u"Cryvane " + LoadResString(&sCrVersion));
}

TEST_F(AboutBox, IsShownOneThirdDownTheFreeSpaceAndCentredAcross) {
    struct TCase {
        Integer ExtraWidth, ExtraHeight; // screen size minus the box's outer size
        Integer Left, Top;
    };
    const TCase Cases[] = {
        {200, 300, 100, 100}, {0, -100, 0, -33}, // taller than the screen: truncated toward zero, not -34
        {-101, -2, -50, 0},   {1, 2, 0, 0},      {563, 428, 281, 142},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.ExtraWidth) + " x " + std::to_string(C.ExtraHeight));
        Screen->SetWidth(OuterWidth() + C.ExtraWidth);
        Screen->SetHeight(OuterHeight() + C.ExtraHeight);
        Ended.clear();
        TRect Shown;
        // The place where the box is while it is shown: FormCreate's, which the screen-centred
        // placement of the form resource does not override.
        OnOpened = [&](TCustomForm& F) { Shown = F.BoundsRect(); };
        RunAbout({Ok()});
        EXPECT_EQ(Shown.Left, C.Left);
        EXPECT_EQ(Shown.Top, C.Top);
        EXPECT_EQ(Shown.Width(), OuterWidth());
        EXPECT_EQ(Shown.Height(), OuterHeight());
    }
}

// Each link's caption is its address as the form is built; the handler opens the address itself.
TEST_F(AboutBox, EachLinkOpensItsOwnAddressWhichIsItsCaption) {
    struct TCase {
        const char* Link;
        TLabel* TCrAboutForm::*Label;
        const char16_t* Address;
    };
    const TCase Cases[] = {
        {"lblWeb", &TCrAboutForm::lblWeb, CrDesign::HomePageAddress},
        {"lblNews", &TCrAboutForm::lblNews, CrDesign::NewsgroupAddress},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Link);
        ShellCalls.clear();
        std::u16string Caption;
        TColor Before = 0, After = 0;
        RunAbout({
            [&](TCustomForm& F) {
                TLabel* L = Dlg(F).*C.Label;
                Caption = L->Caption();
                // The handler opens its own address, not whatever its label shows.
                L->SetCaption(u"https://elsewhere.example/");
                L->UserMouseMove(1, 1); // the mouse over the link turns it red
                Before = L->Font()->Color();
                L->UserClick();
                After = L->Font()->Color();
            },
            Ok(),
        });
        ASSERT_EQ(ShellCalls.size(), 1u);
        const TShellCall& Call = ShellCalls[0];
        EXPECT_EQ(Call.Wnd, nullptr);
        EXPECT_EQ(Call.Operation, u"open");
        EXPECT_EQ(Call.File, C.Address);
        EXPECT_EQ(Call.Parameters, u"");
        EXPECT_EQ(Call.Directory, u"");
        EXPECT_EQ(Call.ShowCmd, 1);
        EXPECT_EQ(Caption, C.Address);
        EXPECT_EQ(Before, Red);
        EXPECT_EQ(After, Blue);
        EXPECT_TRUE(Messages.empty());
    }
}

TEST_F(AboutBox, AddressesHaveTheLibrarysPaths) {
    std::u16string Home = CrDesign::HomePageAddress;
    std::u16string News = CrDesign::NewsgroupAddress;
    ASSERT_GT(Home.size(), 8u);
    EXPECT_EQ(Home.substr(0, 8), u"https://");
    // A backslash, not a slash, before the last segment.
    EXPECT_EQ(Home.substr(Home.size() - 19), u"/projects\\hvcryvane");
    // The same host.
    std::u16string Host = Home.substr(0, Home.find(u'/', 8));
    EXPECT_EQ(News.substr(0, Host.size() + 1), Host + u"/");
    EXPECT_EQ(News.substr(Host.size(), 26), u"/forum/forum.php?forum_id=");
    EXPECT_GT(News.size(), Host.size() + 26);
}

TEST_F(AboutBox, ALinkNothingCanOpenShowsTheMessageAndTheBoxStaysOpen) {
    SetShellMode(TShellMode::smFail);
    struct TCase {
        const char* Link;
        TLabel* TCrAboutForm::*Label;
    };
    const TCase Cases[] = {{"lblWeb", &TCrAboutForm::lblWeb}, {"lblNews", &TCrAboutForm::lblNews}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Link);
        Messages.clear();
        Ended.clear();
        bool OpenAfterClick = false;
        TColor After = 0;
        RunAbout({
            [&](TCustomForm& F) {
                TLabel* L = Dlg(F).*C.Label;
                L->UserMouseMove(1, 1);
                L->UserClick();
                After = L->Font()->Color();
            },
            [&](TCustomForm& F) { OpenAfterClick = F.Visible() && F.ModalResult() == mrNone; },
            Ok(),
        });
        EXPECT_EQ(Messages, std::vector<std::string>{"Unable to start web browser"});
        EXPECT_EQ(Messages.at(0), U8(LoadResString(&SNoStart)));
        EXPECT_TRUE(OpenAfterClick);
        EXPECT_EQ(After, Blue);
        EXPECT_TRUE(Host.Reported.empty());
        ASSERT_EQ(Ended.size(), 1u);
    }
}

TEST_F(AboutBox, LinksTurnRedUnderTheMouseAndBlueOnceItMovesOn) {
    using TColors = std::pair<TColor, TColor>; // lblWeb's, lblNews's
    std::vector<TColors> Seen;
    auto Look = [&](TCustomForm& F) {
        Seen.push_back({Dlg(F).lblWeb->Font()->Color(), Dlg(F).lblNews->Font()->Color()});
    };
    RunAbout({
        [&](TCustomForm& F) {
            Look(F); // as designed: both blue
            Dlg(F).lblNews->UserMouseMove(5, 5);
            Look(F);
            Dlg(F).Panel2->UserMouseMove(200, 70); // on from lblNews onto its panel
            Look(F);
            Dlg(F).lblWeb->UserMouseMove(5, 5);
            Look(F);
            F.UserMouseMove(300, 140); // on from lblWeb onto the form
            Look(F);
            Dlg(F).lblWeb->UserMouseMove(5, 5);
            Dlg(F).lblNews->UserMouseMove(5, 5);
            Look(F);
            F.UserMouseMove(10, 300); // the form turns both blue
            Look(F);
            Dlg(F).lblWeb->UserMouseMove(5, 5);
            Dlg(F).lblNews->UserMouseMove(5, 5);
            Dlg(F).Panel2->UserMouseMove(200, 70); // the panel turns lblNews blue, lblWeb stays red
            Look(F);
        },
        Ok(),
    });
    std::vector<TColors> Expected = {
        {Blue, Blue}, {Blue, Red}, {Blue, Blue}, {Red, Blue},
        {Blue, Blue}, {Red, Red},  {Blue, Blue}, {Red, Blue},
    };
    EXPECT_EQ(Seen, Expected);
}

TEST_F(AboutBox, TheSharedHoverHandlerRefusesASenderThatIsNoLabel) {
    auto Form = Create<TCrAboutForm>(Application);
    EXPECT_THROW(Form->lblWebMouseMove(Form.get(), {}, 0, 0), EInvalidCast);
    EXPECT_THROW(Form->lblWebMouseMove(Form->Panel2, {}, 0, 0), EInvalidCast);
    EXPECT_THROW(Form->lblWebMouseMove(nullptr, {}, 0, 0), EInvalidCast);
    // The links keep their colour.
    EXPECT_EQ(Form->lblWeb->Font()->Color(), Blue);
    EXPECT_EQ(Form->lblNews->Font()->Color(), Blue);
    Form->lblWebMouseMove(Form->lblNews, {}, 0, 0);
    EXPECT_EQ(Form->lblNews->Font()->Color(), Red);
}

TEST_F(AboutBox, PictureIsThe256ColourBitmap) {
    Integer Width = 0, Height = 0, Bits = 0;
    RunAbout({
        [&](TCustomForm& F) {
            const TBitmap* B = Dlg(F).Image1->Picture()->Graphic();
            ASSERT_NE(B, nullptr);
            Width = B->Width();
            Height = B->Height();
            Bits = B->BitCount();
        },
        Ok(),
    });
    EXPECT_EQ(Width, 137);
    EXPECT_EQ(Height, 249);
    EXPECT_EQ(Bits, 8);
}

} // namespace
