#include "QtTestSupport.h"

// The font configuration library keeps a cache that Qt never hands back to it; the leak checker of
// sanitizer builds would report it at exit, though nothing of ours is lost.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

// Screenshots: the headless widget set stays installed, as in a scripted session.

TEST_F(QtTest, ScreenshotIsTheClientAreaAtOnePixelPerPixel) {
    const QImage Image = RenderFormImage(*Form);
    EXPECT_EQ(Image.size(), QSize(320, 240));
}

TEST_F(QtTest, ScreenshotDrawsEachControlAtItsBounds) {
    const QImage Image = RenderFormImage(*Form);
    TSampleForm& F = *Form;
    const QRgb Face = Rgb(clBtnFace), Window = Rgb(clWindow), Shadow = Rgb(clBtnShadow),
               Highlight = Rgb(clBtnHighlight);
    struct TSample {
        const char* What;
        int X, Y;
        QRgb Expected;
    };
    const TSample Samples[] = {
        {"form background", 215, 90, Face},
        {"button face inside the default button", F.Ok->Left() + 6, F.Ok->Top() + 12, Face},
        {"edit background", F.Edit->Left() + 150, F.Edit->Top() + 10, Window},
        {"read-only edit with the parent's colour", F.ReadOnly->Left() + 150, F.ReadOnly->Top() + 10, Face},
        {"row above the bottom line", 100, F.BottomLine->Top() + 6, Face},
        {"bottom line, shadow row", 100, F.BottomLine->Top() + 7, Shadow},
        {"bottom line, highlight row", 100, F.BottomLine->Top() + 8, Highlight},
        {"top line, shadow row", 100, F.TopLine->Top(), Shadow},
        {"top line, highlight row", 100, F.TopLine->Top() + 1, Highlight},
        {"below the top line", 100, F.TopLine->Top() + 2, Face},
        {"lowered panel, top-left edge", F.Frame->Left(), F.Frame->Top() + 5, Shadow},
        {"lowered panel, bottom-right edge", F.Frame->Left() + 89, F.Frame->Top() + 5, Highlight},
        {"picture, left half", F.Frame->Left() + 1 + 10, F.Frame->Top() + 1 + 10, qRgb(0xC0, 0x40, 0x20)},
        {"picture, right half", F.Frame->Left() + 1 + 60, F.Frame->Top() + 1 + 10, qRgb(0x10, 0xA0, 0x30)},
        {"outer lowered bevel, top-left", F.Box->Left(), F.Box->Top(), Shadow},
        {"inner raised bevel, top-left", F.Box->Left() + 1, F.Box->Top() + 1, Highlight},
        {"inner raised bevel, bottom-right", F.Box->Left() + 88, F.Box->Top() + 38, Shadow},
        {"outer lowered bevel, bottom-right", F.Box->Left() + 89, F.Box->Top() + 39, Highlight},
        {"status panel's top edge", 100, F.Status->Top() + 2, Shadow},
        {"gap above the status panel", 100, F.Status->Top(), Face},
    };
    for (const TSample& S : Samples)
        EXPECT_EQ(Hex(Image.pixel(S.X, S.Y)), Hex(S.Expected)) << S.What << " at " << S.X << ", " << S.Y;
}

TEST_F(QtTest, ScreenshotShowsTextWhereTheControlsAre) {
    const QImage Image = RenderFormImage(*Form);
    TSampleForm& F = *Form;
    auto IsBlue = [](QRgb C) { return qBlue(C) > 200 && qRed(C) < 60 && qGreen(C) < 60; };
    EXPECT_GT(CountPixels(Image, Bounds(*F.Accel), Dark), 20);
    EXPECT_EQ(CountPixels(Image, QRect(F.Accel->Left(), 21, 100, 3), Dark), 0) << "nothing below the label";
    EXPECT_GT(CountPixels(Image, Bounds(*F.ReadOnly).adjusted(3, 3, -3, -3), Dark), 10) << "the edit's text";
    EXPECT_GT(CountPixels(Image, QRect(F.Combo->Left() + 3, F.Combo->Top() + 3, 40, 15), Dark), 10)
        << "the combo box shows the selected item";
    EXPECT_GT(CountPixels(Image, QRect(F.Ok->Left() + 20, F.Ok->Top() + 5, 35, 15), Dark), 10)
        << "the caption";
    EXPECT_GT(CountPixels(Image, Bounds(*F.Link), IsBlue), 20) << "the link is blue";
    EXPECT_EQ(CountPixels(Image, Bounds(*F.Link), Dark) - CountPixels(Image, Bounds(*F.Link), IsBlue), 0)
        << "and only blue";
    EXPECT_EQ(CountPixels(Image, Bounds(*F.Hidden), [](QRgb C) { return C != Rgb(clBtnFace); }), 0)
        << "a hidden control is not drawn";
    EXPECT_GT(CountPixels(Image, Bounds(*F.Status).adjusted(3, 3, -3, -1), Dark), 10) << "the simple text";
    // A disabled label is embossed in the edge colours, without any text colour.
    EXPECT_GT(CountPixels(Image, Bounds(*F.Grey), [](QRgb C) { return C == Rgb(clBtnShadow); }), 10);
    EXPECT_GT(CountPixels(Image, Bounds(*F.Grey), [](QRgb C) { return C == Rgb(clBtnHighlight); }), 10);
    EXPECT_EQ(CountPixels(Image, Bounds(*F.Grey), [](QRgb C) { return C == qRgb(0, 0, 0); }), 0);
}

TEST_F(QtTest, LabelCaptionsMarkTheAcceleratorAsThePlatformDoes) {
    // The same text three ways: with an accelerator, without, and with a literal '&'.
    struct TCase {
        const char16_t* Caption;
        bool Underlined;
    };
    const TCase Cases[] = {{u"&Pass", true}, {u"Pass", false}, {u"&&Pass", false}};
    std::vector<int> RightMost;
    for (const TCase& Case : Cases) {
        Form->Accel->SetCaption(Case.Caption);
        const QImage Image = RenderFormImage(*Form);
        const QRect R = Bounds(*Form->Accel);
        // Text is 11 pixels high: the capital P spans about 8 rows from the top, never 11 (which a
        // point size of 11 would give); an underline sits below the baseline, under the P.
        int Top = R.bottom(), Bottom = R.top(), Right = R.left();
        for (int Y = R.top(); Y <= R.bottom(); ++Y)
            for (int X = R.left(); X < R.left() + 60; ++X)
                if (Dark(Image.pixel(X, Y))) {
                    Top = std::min(Top, Y);
                    Bottom = std::max(Bottom, Y);
                    Right = std::max(Right, X);
                }
        const int UnderP = CountPixels(Image, QRect(R.left(), R.top() + 10, 7, 3), Dark);
        EXPECT_EQ(UnderP > 3, Case.Underlined) << "caption " << UnicodeToUtf8(Case.Caption);
        if (!Case.Underlined) {
            EXPECT_LE(Bottom - Top + 1, 10) << "caption " << UnicodeToUtf8(Case.Caption);
        }
        RightMost.push_back(Right);
    }
    // Qt lays out the underlined letter as a run of its own, which may shift the rest by a pixel.
    EXPECT_LE(std::abs(RightMost[0] - RightMost[1]), 1) << "the accelerator mark takes no room";
    EXPECT_GT(RightMost[2], RightMost[1] + 3) << "'&&' shows one ampersand";
}

TEST_F(QtTest, AnEditShowsTextSetInCodeFromItsFirstCharacter) {
    const UnicodeString Start = u"0123456789ABCDEF";
    Form->Edit->SetText(Start);
    const QRect Box = Bounds(*Form->Edit);
    const QImage Short = RenderFormImage(*Form).copy(Box);
    UnicodeString Long;
    for (int I = 0; I < 20; ++I)
        Long += Start;
    Form->Edit->SetText(Long);
    const QImage Full = RenderFormImage(*Form).copy(Box);
    // The left part shows the same first characters, whatever follows them.
    EXPECT_EQ(Short.copy(0, 0, 80, Box.height()), Full.copy(0, 0, 80, Box.height()));
}

// The button that Return would click has a frame of one pixel in the window-frame colour around
// the usual raised edges; another button starts with the highlight edge.
TEST_F(QtTest, TheDefaultButtonHasTheDefaultFrame) {
    const QImage Image = RenderFormImage(*Form);
    const QRect Ok = Bounds(*Form->Ok), Other = Bounds(*Form->Other);
    const QRgb Frame = Rgb(clWindowFrame), Highlight = Rgb(clBtnHighlight);
    struct TSample {
        const char* What;
        QPoint At;
        QRgb Expected;
    };
    const TSample Samples[] = {
        {"default: top edge", QPoint(Ok.center().x(), Ok.top()), Frame},
        {"default: left edge", QPoint(Ok.left(), Ok.center().y()), Frame},
        {"default: bottom edge", QPoint(Ok.center().x(), Ok.bottom()), Frame},
        {"default: right edge", QPoint(Ok.right(), Ok.center().y()), Frame},
        {"default: the raised edge inside the frame", QPoint(Ok.center().x(), Ok.top() + 1), Highlight},
        {"default: its left side", QPoint(Ok.left() + 1, Ok.center().y()), Highlight},
        {"other: top edge", QPoint(Other.center().x(), Other.top()), Highlight},
        {"other: left edge", QPoint(Other.left(), Other.center().y()), Highlight},
    };
    for (const TSample& S : Samples)
        EXPECT_EQ(Hex(Image.pixel(S.At)), Hex(S.Expected)) << S.What;
}

// A drawing of a form shows it as the platform would: the active control has the focus, so a
// focused button carries the default frame (the default button then has none) and the focus
// rectangle three pixels inside its edge, every other pixel of it inverted; an edit's sunken edge
// ends in the 3-D light inside; an underlined caption has its line on the row right below the
// baseline (the row of the descenders), and an edit's text starts at column 4, row 5.
TEST_F(QtTest, ADrawingShowsTheFocusEdgesUnderlineAndEditTextAsThePlatformDoes) {
    Form->SetActiveControl(Form->Other);
    Form->Edit->SetText(u"I");
    const QImage Image = RenderFormImage(*Form);
    const QRect Ok = Bounds(*Form->Ok), Other = Bounds(*Form->Other), Edit = Bounds(*Form->Edit);
    const QRect Link = Bounds(*Form->Link);
    const QRgb Face = Rgb(clBtnFace), Inverted = qRgb(255 - qRed(Face), 255 - qGreen(Face), 255 - qBlue(Face));
    struct TSample {
        const char* What;
        QPoint At;
        QRgb Expected;
    };
    const TSample Samples[] = {
        {"focused: the default frame", QPoint(Other.center().x(), Other.top()), Rgb(clWindowFrame)},
        {"default button without the focus: no frame", QPoint(Ok.center().x(), Ok.top()), Rgb(clBtnHighlight)},
        {"focus rectangle: an inverted dot", QPoint(Other.left() + 4, Other.top() + 3), Inverted},
        {"focus rectangle: the face between dots", QPoint(Other.left() + 5, Other.top() + 3), Face},
        {"focus rectangle: its left side", QPoint(Other.left() + 3, Other.top() + 4), Inverted},
        {"focus rectangle: not further in", QPoint(Other.left() + 4, Other.top() + 4), Face},
        {"edit: outer bottom edge", QPoint(Edit.center().x(), Edit.bottom()), Rgb(clBtnHighlight)},
        {"edit: inner bottom edge", QPoint(Edit.center().x(), Edit.bottom() - 1), Rgb(cl3DLight)},
        {"edit: inner right edge", QPoint(Edit.right() - 1, Edit.center().y()), Rgb(cl3DLight)},
        {"edit: inner top edge", QPoint(Edit.center().x(), Edit.top() + 1), Rgb(cl3DDkShadow)},
    };
    for (const TSample& S : Samples)
        EXPECT_EQ(Hex(Image.pixel(S.At)), Hex(S.Expected)) << S.What;
    // The text's first dark pixel in the edit.
    QPoint First(-1, -1);
    for (int Y = Edit.top() + 2; Y < Edit.bottom() - 1 && First.x() < 0; ++Y)
        for (int X = Edit.left() + 2; X < Edit.right() - 1; ++X)
            if (Dark(Image.pixel(X, Y))) {
                First = QPoint(X - Edit.left(), Y - Edit.top());
                break;
            }
    EXPECT_EQ(First, QPoint(4, 5));
    // The underline: the caption's colour across the whole row right below the baseline (ascent 11).
    auto BlueIn = [&](int Row) {
        return CountPixels(Image, QRect(Link.left(), Row, Link.width(), 1),
                           [&](QRgb C) { return C == Rgb(clBlue); });
    };
    EXPECT_GT(BlueIn(Link.top() + 11), 60);
    EXPECT_LT(BlueIn(Link.top() + 12), 10);
}

// The forms' font comes with the widget set: the bitmap face at the size the platform picks for a
// height, with the platform's widths (those the forms were laid out with).
TEST_F(QtTest, TheFormsFontTakesTheSizeThePlatformPicksForAHeight) {
    ASSERT_TRUE(Cr::QtBackend::LoadBitmapFaces().contains(QStringLiteral("MS Sans Serif")))
        << "the face comes from " << Cr::QtBackend::BitmapFaceFiles[0] << " (Debian's fonts-wine)";
    struct TCase {
        Integer Height;
        bool Bold;
        int PixelSize;
        const char* Text;
        int Width;
    };
    const TCase Cases[] = {
        {-11, false, 13, "Key Size", 41}, // character heights: the platform's 8 point size
        {-11, false, 13, "Prime test", 46}, {-11, false, 13, "Iterations", 43},
        {0, false, 13, "Key Size", 41},   // the default
        {-12, false, 13, "Key Size", 41}, // the largest size not above the height
        {-8, false, 13, "Key Size", 41},  // below every size: the smallest
        {-13, false, 16, "Cryvane", 50},  // 10 points
        {-13, true, 16, "Cryvane", 57},   // bold: a pixel wider for each character
        {-16, false, 20, "Cryvane", 57},  // 12 points
        {-40, false, 20, "Cryvane", 57},    {13, false, 13, "Key Size", 41}, // cell heights
        {15, false, 13, "Key Size", 41},    {16, false, 16, "Cryvane", 50},
    };
    for (const TCase& Case : Cases) {
        TFont Font;
        Font.SetName(u"MS Sans Serif");
        Font.SetHeight(Case.Height);
        if (Case.Bold)
            Font.SetStyle({TFontStyle::fsBold});
        const QFont Q = Cr::QtBackend::ToQFont(Font);
        const QFontInfo Info(Q);
        EXPECT_EQ(Info.family(), QStringLiteral("MS Sans Serif")) << Case.Height;
        EXPECT_EQ(Info.pixelSize(), Case.PixelSize) << "height " << Case.Height;
        EXPECT_EQ(QFontMetrics(Q).horizontalAdvance(QString::fromLatin1(Case.Text)), Case.Width)
            << Case.Text << " at height " << Case.Height << (Case.Bold ? " bold" : "");
    }
}

// The face has no bold; the platform draws each character twice, the second one pixel right.
TEST_F(QtTest, BoldIsSynthesisedWhereTheFaceHasNone) {
    auto Draw = [&](TFontStyles Style) {
        Form->Accel->SetCaption(u"Cryvane");
        Form->Accel->Font()->SetHeight(-13);
        Form->Accel->Font()->SetStyle(Style);
        Form->Accel->SetBounds(8, 4, 70, 16);
        const QImage Image = RenderFormImage(*Form);
        int Right = 0;
        for (int Y = 4; Y < 20; ++Y)
            for (int X = 8; X < 90; ++X)
                if (Dark(Image.pixel(X, Y)))
                    Right = std::max(Right, X);
        return std::pair(CountPixels(Image, QRect(8, 4, 80, 16), Dark), Right);
    };
    const auto [Regular, RegularRight] = Draw({});
    const auto [Bold, BoldRight] = Draw({TFontStyle::fsBold});
    EXPECT_GT(Bold, Regular * 3 / 2) << "strokes twice as wide";
    EXPECT_EQ(BoldRight - RegularRight, 7) << "a pixel more for each of the 7 characters";
}

TEST_F(QtTest, ScreenshotFollowsChangesMadeInCode) {
    Form->Link->Font()->SetColor(clRed);
    Form->Edit->SetText(u"typed");
    Form->BottomLine->SetStyle(TBevelStyle::bsRaised);
    const QImage Image = RenderFormImage(*Form);
    EXPECT_GT(CountPixels(Image, Bounds(*Form->Link), [](QRgb C) { return qRed(C) > 200 && qBlue(C) < 60; }),
              20);
    EXPECT_GT(CountPixels(Image, Bounds(*Form->Edit).adjusted(3, 3, -3, -3), Dark), 10);
    EXPECT_EQ(Hex(Image.pixel(100, Form->BottomLine->Top() + 7)), Hex(Rgb(clBtnHighlight)));
}

TEST_F(QtTest, WindowedControlsLieAboveGraphicOnesWhateverTheOrder) {
    // A label made after the edit, right over it: the platform draws labels on the parent's
    // surface, below every windowed child.
    auto* Over = Form->Add<TLabel>(u"Over", Form->Edit->Left() + 4, Form->Edit->Top() + 4, 100, 13);
    Over->SetCaption(u"XXXXXXXXXX");
    const QImage Image = RenderFormImage(*Form);
    EXPECT_EQ(CountPixels(Image, Bounds(*Form->Edit).adjusted(3, 3, -3, -3), Dark), 0);
}

TEST_F(QtTest, PngFileHoldsTheScreenshot) {
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const std::string File = Dir.filePath(QStringLiteral("sample.png")).toStdString();
    RenderFormToPng(*Form, File);
    QImage Loaded(QString::fromStdString(File), "PNG");
    ASSERT_FALSE(Loaded.isNull());
    EXPECT_EQ(Loaded.size(), QSize(320, 240));
    EXPECT_EQ(Loaded.convertToFormat(QImage::Format_RGB32), RenderFormImage(*Form));
}

TEST_F(QtTest, ScreenshotErrorsNameTheCause) {
    QTemporaryDir Dir;
    const std::string Missing = Dir.filePath(QStringLiteral("no/such/dir/x.png")).toStdString();
    try {
        RenderFormToPng(*Form, Missing);
        FAIL() << "no error";
    } catch (const EScreenshotError& E) {
        EXPECT_NE(UnicodeToUtf8(E.Message()).find(Missing), std::string::npos) << UnicodeToUtf8(E.Message());
    }
    Form->SetClientHeight(0);
    EXPECT_THROW(RenderFormImage(*Form), EScreenshotError);
}

// The message dialog's layout, in dialog units of its font (MS Sans Serif 8: a unit is a quarter of
// 6 pixels across and an eighth of 13 down): 12 pixels of margin at the sides, 13 above, the text
// wrapped at half the screen's width, a 32-pixel icon and 15 pixels of spacing before the text of an
// error, the 75 x 23 OK button centred 16 pixels below the text.
TEST(QtMessageDialog, IsLaidOutInDialogUnitsOfItsFont) {
    EnsureQtApplication();
    struct TCase {
        const char* What;
        const char16_t* Text;
        Cr::QtBackend::TMessageKind Kind;
    };
    UnicodeString Long;
    for (int I = 0; I < 40; ++I)
        Long += u"many words ";
    const TCase Cases[] = {
        {"short", u"Hi", Cr::QtBackend::TMessageKind::mkMessage},
        {"a line", u"The address could not be opened.", Cr::QtBackend::TMessageKind::mkMessage},
        {"wrapped", Long.c_str(), Cr::QtBackend::TMessageKind::mkMessage},
        {"error", u"EConvertError: bad value", Cr::QtBackend::TMessageKind::mkError},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        TOwned<TForm> Box = Cr::QtBackend::CreateMessageDialog(Case.Text, u"Title", Case.Kind);
        auto* Message = dynamic_cast<TLabel*>(Box->FindComponent(u"Message"));
        auto* Ok = dynamic_cast<TButton*>(Box->FindComponent(u"OK"));
        auto* Icon = dynamic_cast<TImage*>(Box->FindComponent(u"Image"));
        ASSERT_TRUE(Message && Ok);
        const bool Error = Case.Kind == Cr::QtBackend::TMessageKind::mkError;
        EXPECT_EQ(Box->Caption(), u"Title");
        EXPECT_EQ(Icon != nullptr, Error);
        EXPECT_EQ(Message->ShowAccelChar(), !Error);
        EXPECT_EQ(Ok->Width(), 75);
        EXPECT_EQ(Ok->Height(), 23);
        EXPECT_EQ(Message->Top(), 13);
        EXPECT_EQ(Message->Left(), Error ? 12 + 32 + 15 : 12);
        if (Icon) {
            EXPECT_EQ(Bounds(*Icon), QRect(12, 13, 32, 32));
        }
        EXPECT_LE(Message->Width(), 512);
        EXPECT_EQ(Box->ClientWidth(), std::max(Message->Left() + Message->Width(), 12 + 75) + 12);
        EXPECT_EQ(Ok->Top(), 13 + std::max(Message->Height(), Error ? 32 : 0) + 16);
        EXPECT_EQ(Box->ClientHeight(), Ok->Top() + 23 + 13);
        EXPECT_EQ(Ok->Left(), (Box->ClientWidth() - 75) / 2);
        EXPECT_EQ(Box->Left(), Screen->Width() / 2 - Box->Width() / 2);
        EXPECT_EQ(Box->Top(), Screen->Height() / 2 - Box->Height() / 2);
        // Every line of the text is drawn inside the label: nothing cut at its bottom.
        const QImage Image = RenderFormImage(*Box);
        if (std::string(Case.What) == "wrapped") {
            EXPECT_GE(Message->Height(), 3 * 13);
            EXPECT_GT(CountPixels(Image,
                                  QRect(Message->Left(), Message->Top() + Message->Height() - 13,
                                        Message->Width(), 13),
                                  Dark),
                      10);
        }
    }
}

} // namespace
