/*
 * Checks how a panel's frame shrinks its aligned children, where an image places its picture, and
 * how both controls load their settings from form text. The layout tests walk tables of settings
 * and compare the resulting rectangle with one worked out by hand, naming the failing row in the
 * message. Controls are built on the stack or through an owning pointer, while nested ones are
 * created with an owner that frees them. Refused values are checked through the exception's text
 * and, for the setters, through the old value still being there.
 */
#include "ExtCtrls.h"
#include "VclTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

std::string U8(const UnicodeString& Text) {
    return UnicodeToUtf8(Text);
}

// The message of the exception of class E that Action raises, or a note that it raised none.
template <class E, class F> std::string MessageOf(F&& Action) {
    // E has to be named by the caller, while F is deduced from the lambda. An exception that is
    // not an E passes through and fails the test instead of being mistaken for the expected
    // refusal.
    try {
        Action();
    } catch (const E& Error) {
        return U8(Error.Message());
    }
    return "(no exception)";
}

using ExtCtrls = THeadlessTest;

// A panel's bevels, border gap and single-line border narrow the area its aligned children share;
// each change realigns the children at once.
TEST_F(ExtCtrls, APanelsFrameNarrowsTheAreaOfItsAlignedChildren) {
    struct TCase {
        const char* What;
        TPanelBevel Outer, Inner;
        Integer BevelWidth, BorderWidth;
        TBorderStyle BorderStyle;
        bool Ctl3D;
        TRect Child;
    };
    using enum TPanelBevel;
    const TBorderStyle None = TBorderStyle::bsNone, Single = TBorderStyle::bsSingle;
    // The inset on each side is BevelWidth for each bevel other than bvNone, plus BorderWidth,
    // plus 2 for a 3-D single-line border or 1 for a flat one. Two bevels of 2 around a gap of 4
    // give 2 + 4 + 2 = 8, so the child spans 8 to 92 across. In the last row 40 + 40 = 80 exceeds
    // the 60 high panel, and the child collapses to an empty rectangle at (80, 80) instead of
    // getting a negative size.
    const TCase Cases[] = {
        {"no frame", bvNone, bvNone, 1, 0, None, true, {0, 0, 100, 60}},
        {"the default raised outer bevel", bvRaised, bvNone, 1, 0, None, true, {1, 1, 99, 59}},
        {"both bevels", bvLowered, bvRaised, 1, 0, None, true, {2, 2, 98, 58}},
        {"a wide spacing bevel", bvSpace, bvNone, 3, 0, None, true, {3, 3, 97, 57}},
        {"a border gap alone", bvNone, bvNone, 4, 5, None, true, {5, 5, 95, 55}},
        {"wide bevels around a gap", bvRaised, bvLowered, 2, 4, None, true, {8, 8, 92, 52}},
        {"a 3-D single-line border", bvRaised, bvNone, 1, 0, Single, true, {3, 3, 97, 57}},
        {"a flat single-line border", bvRaised, bvNone, 1, 0, Single, false, {2, 2, 98, 58}},
        {"a frame wider than the panel", bvRaised, bvRaised, 40, 0, None, true, {80, 80, 80, 80}},
    };
    for (const TCase& Case : Cases) {
        auto Panel = Create<TPanel>(nullptr);
        Panel->SetBounds(10, 10, 100, 60);
        auto* Child = new TPanel(Panel.get());
        Child->SetParent(Panel.get());
        // The child is aligned before the frame settings change, so the final rectangle is right
        // just when the setters below realign it themselves.
        Child->SetAlign(TAlign::alClient);
        Panel->SetBevelOuter(Case.Outer);
        Panel->SetBevelInner(Case.Inner);
        Panel->SetBevelWidth(Case.BevelWidth);
        Panel->SetBorderWidth(Case.BorderWidth);
        Panel->SetBorderStyle(Case.BorderStyle);
        Panel->SetCtl3D(Case.Ctl3D);
        EXPECT_EQ(Child->BoundsRect(), Case.Child) << Case.What;
    }

    // A panel that takes its 3-D look from its parent realigns when the parent's look changes.
    auto Outer = Create<TPanel>(nullptr);
    Outer->SetBounds(0, 0, 200, 100);
    auto* Panel = new TPanel(Outer.get());
    Panel->SetParent(Outer.get());
    Panel->SetBounds(10, 10, 100, 60);
    Panel->SetBorderStyle(Single);
    // Owner and parent differ here: Outer frees the child, but Panel is the parent whose frame and
    // coordinates decide its rectangle.
    auto* Child = new TPanel(Outer.get());
    Child->SetParent(Panel);
    Child->SetAlign(TAlign::alClient);
    EXPECT_EQ(Child->BoundsRect(), (TRect{3, 3, 97, 57}));
    // Panel itself is not touched. The border drops from 2 to 1 through the inherited look, so the
    // inset goes from 1 + 2 = 3 to 1 + 1 = 2.
    Outer->SetCtl3D(false);
    EXPECT_EQ(Child->BoundsRect(), (TRect{2, 2, 98, 58}));
}

TEST_F(ExtCtrls, APanelRefusesANarrowBevelAndANegativeBorderAndKeepsItsWidths) {
    TPanel Panel(nullptr);
    // The refusal messages quote the name, so it must be set before the bad values are tried.
    Panel.SetName(u"Panel1");
    Panel.SetBevelWidth(2);
    Panel.SetBorderWidth(3);
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Panel.SetBevelWidth(0); }),
              "BevelWidth of Panel1 must be at least 1 (0)");
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Panel.SetBorderWidth(-1); }),
              "BorderWidth of Panel1 cannot be negative (-1)");
    EXPECT_EQ(Panel.BevelWidth(), 2);
    EXPECT_EQ(Panel.BorderWidth(), 3);
}

// Each of the panel's and the image's settings reads from a form as the platform writes it.
TEST_F(ExtCtrls, PanelAndImageSettingsReadFromAForm) {
    TPanel Panel(nullptr);
    // The nested image becomes a component owned by the panel, which is why it is found through
    // Components(0) below.
    ReadComponentFromText("object Panel1: TPanel\n"
                          "  Alignment = taLeftJustify\n"
                          "  BevelInner = bvSpace\n"
                          "  BevelOuter = bvNone\n"
                          "  BevelWidth = 2\n"
                          "  BorderStyle = bsSingle\n"
                          "  BorderWidth = 3\n"
                          "  object Image1: TImage\n"
                          "    AutoSize = True\n"
                          "    Center = True\n"
                          "    Proportional = True\n"
                          "    Stretch = True\n"
                          "  end\n"
                          "end\n",
                          &Panel, "TPANEL");
    EXPECT_EQ(Panel.Alignment(), TAlignment::taLeftJustify);
    EXPECT_EQ(Panel.BevelInner(), TPanelBevel::bvSpace);
    EXPECT_EQ(Panel.BevelOuter(), TPanelBevel::bvNone);
    EXPECT_EQ(Panel.BevelWidth(), 2);
    EXPECT_EQ(Panel.BorderStyle(), TBorderStyle::bsSingle);
    EXPECT_EQ(Panel.BorderWidth(), 3);
    // The fatal form stops the test here, before Components(0) is read from an empty list.
    ASSERT_EQ(Panel.ComponentCount(), 1);
    auto* Image = dynamic_cast<TImage*>(Panel.Components(0));
    ASSERT_NE(Image, nullptr);
    EXPECT_TRUE(Image->AutoSize());
    EXPECT_TRUE(Image->Center());
    EXPECT_TRUE(Image->Proportional());
    EXPECT_TRUE(Image->Stretch());
    // A value the panel refuses stops reading with the resource and the cause.
    TPanel Other(nullptr);
    // Other is never named in code, so the Panel1 in the message shows that the name from the text
    // is applied before the properties are read. The setter's own message is carried inside the
    // EReadError.
    EXPECT_THAT(MessageOf<EReadError>([&] {
                    ReadComponentFromText("object Panel1: TPanel\n  BevelWidth = 0\nend\n", &Other, "TPANEL");
                }),
                AllOf(HasSubstr("TPANEL"), HasSubstr("BevelWidth of Panel1 must be at least 1")));
}

// Where an image draws its picture: at its natural size from the top-left corner, centred, or
// scaled to the control, keeping the picture's aspect ratio when proportional.
TEST_F(ExtCtrls, AnImageDrawsItsPictureWhereStretchCentreAndProportionSay) {
    struct TCase {
        const char* What;
        Integer PictureWidth, PictureHeight;
        Integer Width, Height;
        bool Stretch, Center, Proportional;
        TRect Dest;
    };
    // Centring halves the space left over, which may be negative: (100 - 200) / 2 = -50.
    // Proportional scaling takes the smaller of the two ratios: for 40 x 20 in 100 x 60 these are
    // 2.5 and 3, giving 100 x 50, and centring then adds (60 - 50) / 2 = 5 above. A 20 x 40
    // picture is bound by its height instead: 60 / 40 = 1.5 gives 30 x 60 with 35 to the left.
    const TCase Cases[] = {
        {"natural size", 40, 20, 100, 60, false, false, false, {0, 0, 40, 20}},
        {"proportional alone changes nothing", 40, 20, 100, 60, false, false, true, {0, 0, 40, 20}},
        {"centred", 40, 20, 100, 60, false, true, false, {30, 20, 70, 40}},
        {"centred, larger than the control", 200, 100, 100, 60, false, true, false, {-50, -20, 150, 80}},
        {"stretched", 40, 20, 100, 60, true, false, false, {0, 0, 100, 60}},
        {"stretched and centred fills the control", 40, 20, 100, 60, true, true, false, {0, 0, 100, 60}},
        {"proportional, as wide as the control", 40, 20, 100, 60, true, false, true, {0, 0, 100, 50}},
        {"proportional and centred", 40, 20, 100, 60, true, true, true, {0, 5, 100, 55}},
        {"proportional, as tall as the control", 20, 40, 100, 60, true, true, true, {35, 0, 65, 60}},
        {"proportional, shrunk", 200, 100, 100, 60, true, false, true, {0, 0, 100, 50}},
        {"proportional, in a tall control", 40, 20, 60, 100, true, true, true, {0, 35, 60, 65}},
    };
    for (const TCase& Case : Cases) {
        TImage Image(nullptr);
        Image.SetBounds(0, 0, Case.Width, Case.Height);
        Image.Picture()->Bitmap()->SetSize(Case.PictureWidth, Case.PictureHeight, 24, {});
        Image.SetStretch(Case.Stretch);
        Image.SetCenter(Case.Center);
        Image.SetProportional(Case.Proportional);
        EXPECT_EQ(Image.DestRect(), Case.Dest) << Case.What;
    }
}

TEST_F(ExtCtrls, AnAutoSizedImageTakesThePicturesSizeWheneverThePictureChanges) {
    TImage Image(nullptr);
    Image.SetBounds(5, 6, 100, 60);
    // The bitmap is resized in place, without assigning a new picture, so the later expectations
    // depend on the bitmap's change reaching the image.
    Image.Picture()->Bitmap()->SetSize(40, 20, 24, {});
    EXPECT_EQ(Image.BoundsRect(), (TRect{5, 6, 105, 66})) << "not auto-sized yet";
    Image.SetAutoSize(true);
    // Switching AutoSize on applies the current picture at once. Left and top stay put, so 5 + 40
    // = 45 and 6 + 20 = 26.
    EXPECT_EQ(Image.BoundsRect(), (TRect{5, 6, 45, 26}));
    Image.Picture()->Bitmap()->SetSize(30, 50, 24, {});
    EXPECT_EQ(Image.BoundsRect(), (TRect{5, 6, 35, 56}));
    // An empty picture leaves the size as it was.
    Image.Picture()->Clear();
    EXPECT_EQ(Image.BoundsRect(), (TRect{5, 6, 35, 56}));
}

} // namespace
