#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "QtFonts.h"
#include "QtMessageDialog.h"
#include "QtWidgetSet.h"
#include "StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The font configuration library keeps a cache that Qt never hands back to it; the leak checker of
// sanitizer builds would report it at exit, though nothing of ours is lost.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

QRgb Rgb(TColor Color) {
    const TColor C = ColorToRGB(Color);
    return qRgb(GetRValue(C), GetGValue(C), GetBValue(C));
}

std::string Hex(QRgb C) {
    char Buf[16];
    std::snprintf(Buf, sizeof Buf, "#%06X", static_cast<unsigned>(C & 0xFFFFFF));
    return Buf;
}

// Text pixels: clearly darker than any face or edge colour of the classic scheme.
bool Dark(QRgb C) {
    return qRed(C) + qGreen(C) + qBlue(C) < 300;
}

int CountPixels(const QImage& Image, QRect R, const std::function<bool(QRgb)>& Test) {
    int N = 0;
    R = R.intersected(Image.rect());
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
        for (int X = R.left(); X <= R.right(); ++X)
            N += Test(Image.pixel(X, Y)) ? 1 : 0;
    return N;
}

QRect Bounds(const TControl& C) {
    return QRect(C.Left(), C.Top(), C.Width(), C.Height());
}

// Receives the controls' events and counts what happened.
class TRecorder : public TObject {
public:
    void Changed(TObject* Sender) { Changes.push_back(Sender); }
    void Clicked(TObject* Sender) { Clicks.push_back(Sender); }
    void Moved(TObject* Sender, TShiftState, Integer X, Integer Y) { Moves.push_back({Sender, X, Y}); }
    void Raise(TObject*) { throw EConvertError(u"handler failed"); }
    void RaiseForeign(TObject*) { throw std::runtime_error("not a platform exception"); }
    void Reported(TObject*, const Exception& E) { Reports.push_back(std::string(E.ClassName())); }
    void Act(TObject*) { Action(); }

    struct TMove {
        TObject* Sender;
        Integer X, Y;
    };
    std::vector<TObject*> Changes;
    std::vector<TObject*> Clicks;
    std::vector<TMove> Moves;
    std::vector<std::string> Reports;
    std::function<void()> Action;
};

// Controls of classes derived from mirrored ones, each with a class reference of its own: they are
// shown as their nearest mirrored base is.
class TLinkLabel : public TLabel {
    CR_DECLARE_CLASS(TLinkLabel, TLabel)
public:
    using TLabel::TLabel;
};
class TSpeedButton : public TButton {
    CR_DECLARE_CLASS(TSpeedButton, TButton)
public:
    using TButton::TButton;
};

} // namespace

TClass TLinkLabel::StaticClass() {
    return DefineClass<TLinkLabel>("TLinkLabel");
}
TClass TSpeedButton::StaticClass() {
    return DefineClass<TSpeedButton>("TSpeedButton");
}

namespace {

std::vector<TRGBQuad> TwoColourPalette() {
    // 256 entries, as the About box's picture has; only the first two are used.
    std::vector<TRGBQuad> Palette(256);
    Palette[0] = {0x20, 0x40, 0xC0, 0}; // BGR: a red
    Palette[1] = {0x30, 0xA0, 0x10, 0}; // a green
    return Palette;
}

// A form with one control of every kind the dialogs use, laid out without overlaps so that each
// can be sampled on its own.
class TSampleForm : public TForm {
public:
    explicit TSampleForm(TComponent* AOwner) : TForm(AOwner, 0) {
        SetName(u"frmSample");
        SetCaption(u"Sample Dialog");
        SetBorderStyle(TFormBorderStyle::bsDialog);
        SetClientWidth(320);
        SetClientHeight(240);
        SetBounds(40, 30, Width(), Height());
        SetColor(clBtnFace);
        Font()->SetName(u"MS Sans Serif");
        Font()->SetHeight(-11);

        Accel = Add<TLabel>(u"Accel", 8, 8, 62, 13);
        Accel->SetCaption(u"&Pass Phrase:");
        Edit = Add<TEdit>(u"Edit", 8, 24, 200, 21);
        ReadOnly = Add<TEdit>(u"ReadOnly", 8, 50, 200, 21);
        ReadOnly->SetReadOnly(true);
        ReadOnly->SetParentColor(true);
        ReadOnly->SetText(u"ABC");
        Combo = Add<TComboBox>(u"Combo", 8, 80, 100, 21);
        Combo->SetStyle(TComboBoxStyle::csDropDownList);
        Combo->Items()->SetStrings({u"64", u"128", u"192"});
        Combo->SetItemIndex(1);
        Ok = Add<TButton>(u"Ok", 230, 8, 75, 25);
        Ok->SetCaption(u"OK");
        Ok->SetDefault(true);
        Ok->SetModalResult(mrOk);
        Other = Add<TButton>(u"Other", 230, 40, 75, 25);
        Other->SetCaption(u"Other");
        BottomLine = Add<TBevel>(u"BottomLine", 8, 110, 200, 9);
        BottomLine->SetShape(TBevelShape::bsBottomLine);
        TopLine = Add<TBevel>(u"TopLine", 8, 125, 200, 17);
        TopLine->SetShape(TBevelShape::bsTopLine);
        Frame = Add<TPanel>(u"Frame", 220, 100, 90, 60);
        Frame->SetBevelOuter(TPanelBevel::bvLowered);
        Frame->SetCaption(u"");
        Picture = new TImage(this);
        Picture->SetName(u"Picture");
        Picture->SetParent(Frame);
        Picture->SetBounds(1, 1, 88, 58);
        TBitmap Bitmap;
        Bitmap.SetSize(88, 58, 8, TwoColourPalette());
        for (int Y = 0; Y < 58; ++Y)
            for (int X = 44; X < 88; ++X)
                Bitmap.SetPixels(X, Y, RGB(0x10, 0xA0, 0x30));
        Picture->Picture()->SetBitmap(&Bitmap);
        Box = Add<TPanel>(u"Box", 220, 170, 90, 40);
        Box->SetBevelOuter(TPanelBevel::bvLowered);
        Box->SetBevelInner(TPanelBevel::bvRaised);
        Box->SetCaption(u"");
        Link = Add<TLabel>(u"Link", 8, 150, 100, 13);
        Link->SetCaption(u"http://x.invalid");
        Link->Font()->SetColor(clBlue);
        Link->Font()->SetStyle({TFontStyle::fsUnderline});
        Hidden = Add<TLabel>(u"Hidden", 120, 150, 60, 13);
        Hidden->SetCaption(u"Hidden");
        Hidden->SetVisible(false);
        Grey = Add<TLabel>(u"Grey", 120, 170, 60, 13);
        Grey->SetCaption(u"Disabled");
        Grey->SetEnabled(false);
        Status = Add<TStatusBar>(u"Status", 0, 0, 0, 19);
        Status->SetSimplePanel(true);
        Status->SetSimpleText(u"Ready");
    }

    template <class T> T* Add(const UnicodeString& Name, Integer L, Integer T_, Integer W, Integer H) {
        auto* C = new T(this);
        C->SetName(Name);
        C->SetParent(this);
        C->SetBounds(L, T_, W, H);
        return C;
    }

    TLabel* Accel;
    TEdit* Edit;
    TEdit* ReadOnly;
    TComboBox* Combo;
    TButton* Ok;
    TButton* Other;
    TBevel* BottomLine;
    TBevel* TopLine;
    TPanel* Frame;
    TImage* Picture;
    TPanel* Box;
    TLabel* Link;
    TLabel* Hidden;
    TLabel* Grey;
    TStatusBar* Status;
};

class QtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }
    void SetUp() override {
        Screen->SetCursor(crDefault);
        Form = Create<TSampleForm>(nullptr);
    }
    void TearDown() override {
        Form.reset();
        Screen->SetCursor(crDefault);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TOwned<TSampleForm> Form;
};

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

// Real windows: the Qt widget set installed, its modal loop driven by Qt events posted from timers.

class QtWindowTest : public QtTest {
protected:
    void SetUp() override {
        QtTest::SetUp();
        WidgetSet = std::make_unique<TQtWidgetSet>();
        Scope = std::make_unique<TWidgetSetScope>(*WidgetSet);
        Application->SetOnException(TExceptionEvent::Bind<&TRecorder::Reported>(&Events));
    }
    void TearDown() override {
        Application->SetOnException({});
        QtTest::TearDown();
        Scope.reset();
        WidgetSet.reset();
    }

    // Runs Step once the modal loop is running. A step that cannot end the dialog must not hang the
    // test: when the dialog is still open after it, the test fails and the dialog is cancelled.
    void WhenShown(std::function<void()> Step, bool MustEnd = true) {
        QTimer::singleShot(0, [this, Step = std::move(Step), MustEnd] {
            Step();
            if (MustEnd && Form->Modal() && Form->ModalResult() == mrNone) {
                ADD_FAILURE() << "the step did not end the dialog";
                Form->SetModalResult(mrAbort);
            }
        });
    }
    template <class W> W* WidgetOf(const TControl& Control) {
        auto* Widget = qobject_cast<W*>(WidgetSet->ControlWidget(Control));
        EXPECT_NE(Widget, nullptr) << UnicodeToUtf8(Control.Name());
        return Widget;
    }

    TRecorder Events;
    std::unique_ptr<TQtWidgetSet> WidgetSet;
    std::unique_ptr<TWidgetSetScope> Scope;
};

TEST_F(QtWindowTest, ShowModalOpensAWindowOfTheFormsSizePositionAndCaption) {
    QWidget* Window = nullptr;
    WhenShown([&] {
        Window = WidgetSet->FormWindow(*Form);
        ASSERT_NE(Window, nullptr);
        EXPECT_TRUE(Window->isVisible());
        EXPECT_TRUE(Window->isModal());
        EXPECT_EQ(Window->windowTitle(), QStringLiteral("Sample Dialog"));
        EXPECT_EQ(Window->size(), QSize(320, 240));
        EXPECT_EQ(Window->pos(), QPoint(40, 30));
        // A dialog frame has no minimize box, whatever BorderIcons says.
        EXPECT_FALSE(Window->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(WidgetOf<QPushButton>(*Form->Ok)->geometry(), Bounds(*Form->Ok));
        EXPECT_EQ(WidgetOf<QLineEdit>(*Form->Edit)->geometry(), Bounds(*Form->Edit));
        EXPECT_EQ(WidgetSet->ControlWidget(*Form->Picture)->geometry(), Bounds(*Form->Picture));
        EXPECT_EQ(WidgetSet->ControlWidget(*Form->Picture)->parentWidget(),
                  WidgetSet->ControlWidget(*Form->Frame));
        EXPECT_TRUE(WidgetOf<QPushButton>(*Form->Ok)->isDefault());
        EXPECT_TRUE(WidgetOf<QLineEdit>(*Form->ReadOnly)->isReadOnly());
        EXPECT_FALSE(WidgetOf<QComboBox>(*Form->Combo)->isEditable());
        EXPECT_TRUE(WidgetSet->ControlWidget(*Form->Hidden)->isHidden());
        Form->Close();
    });
    EXPECT_EQ(Form->ShowModal(), mrCancel);
    EXPECT_EQ(WidgetSet->FormWindow(*Form), nullptr) << "the window closes with the loop";
}

TEST_F(QtWindowTest, ClickingAButtonEndsShowModalWithItsModalResult) {
    Form->Ok->SetOnClick(TNotifyEvent::Bind<&TRecorder::Clicked>(&Events));
    WhenShown([&] { QTest::mouseClick(WidgetOf<QPushButton>(*Form->Ok), Qt::LeftButton); });
    EXPECT_EQ(Form->ShowModal(), mrOk);
    EXPECT_EQ(Events.Clicks, std::vector<TObject*>{Form->Ok});
}

TEST_F(QtWindowTest, TheCloseBoxCancelsTheDialog) {
    WhenShown([&] { WidgetSet->FormWindow(*Form)->close(); });
    EXPECT_EQ(Form->ShowModal(), mrCancel);
}

TEST_F(QtWindowTest, ReturnInAnEditClicksTheDefaultButtonAndEscapeWithoutCancelButtonDoesNothing) {
    WhenShown([&] {
        QLineEdit* Edit = WidgetOf<QLineEdit>(*Form->Edit);
        Edit->setFocus();
        QTest::keyClick(Edit, Qt::Key_Escape);
        EXPECT_EQ(Form->ModalResult(), mrNone);
        EXPECT_TRUE(Events.Reports.empty()) << "no error for a key without a button";
        QTest::keyClick(Edit, Qt::Key_Return);
    });
    EXPECT_EQ(Form->ShowModal(), mrOk);
}

TEST_F(QtWindowTest, TypingSendsTheWholeNewTextWithOneOnChangeEach) {
    Form->Edit->SetOnChange(TNotifyEvent::Bind<&TRecorder::Changed>(&Events));
    Form->ReadOnly->SetOnChange(TNotifyEvent::Bind<&TRecorder::Changed>(&Events));
    WhenShown([&] {
        QLineEdit* Edit = WidgetOf<QLineEdit>(*Form->Edit);
        // A paste over the whole text, then one more key.
        Edit->selectAll();
        Edit->insert(QStringLiteral("abc"));
        EXPECT_EQ(Form->Edit->Text(), u"abc");
        EXPECT_EQ(Events.Changes.size(), 1u);
        QTest::keyClick(Edit, Qt::Key_D);
        EXPECT_EQ(Form->Edit->Text(), u"abcd");
        EXPECT_EQ(Events.Changes.size(), 2u);
        // A read-only edit takes no typing.
        QTest::keyClick(WidgetOf<QLineEdit>(*Form->ReadOnly), Qt::Key_X);
        EXPECT_EQ(Form->ReadOnly->Text(), u"ABC");
        EXPECT_EQ(Events.Changes.size(), 2u);
        Form->Close();
    });
    Form->ShowModal();
}

TEST_F(QtWindowTest, AnEditShowsTextChangedInCodeFromItsFirstCharacter) {
    WhenShown([&] {
        QLineEdit* Edit = WidgetOf<QLineEdit>(*Form->Edit);
        Form->Edit->SetText(u"0123456789ABCDEF");
        const QImage Short = Edit->grab().toImage();
        UnicodeString Long;
        for (int I = 0; I < 20; ++I)
            Long += u"0123456789ABCDEF";
        Form->Edit->SetText(Long);
        const QImage Full = Edit->grab().toImage();
        EXPECT_EQ(Short.copy(0, 0, 80, Short.height()), Full.copy(0, 0, 80, Full.height()));
        Form->Close();
    });
    Form->ShowModal();
}

TEST_F(QtWindowTest, AFocusedReadOnlyEditShowsItsCaret) {
    WhenShown([&] {
        QCoreApplication::processEvents(); // the window becomes the active one
        QLineEdit* ReadOnly = WidgetOf<QLineEdit>(*Form->ReadOnly);
        ReadOnly->setFocus();
        ASSERT_TRUE(ReadOnly->hasFocus());
        ReadOnly->end(false);
        const QImage Focused = ReadOnly->grab().toImage();
        WidgetOf<QLineEdit>(*Form->Edit)->setFocus();
        const QImage Unfocused = ReadOnly->grab().toImage();
        // What the focus adds is the caret: one column of text colour, about a line high, after
        // the text.
        std::vector<QPoint> Added;
        for (int Y = 0; Y < Focused.height(); ++Y)
            for (int X = 0; X < Focused.width(); ++X)
                if (Focused.pixel(X, Y) != Unfocused.pixel(X, Y))
                    Added.push_back({X, Y});
        ASSERT_GE(Added.size(), 8u);
        EXPECT_TRUE(std::all_of(Added.begin(), Added.end(), [&](QPoint P) { return P.x() == Added[0].x(); }));
        EXPECT_TRUE(Dark(Focused.pixel(Added[0])));
        EXPECT_GT(Added[0].x(), 15) << "after the text";
        Form->Close();
    });
    Form->ShowModal();
}

TEST_F(QtWindowTest, TheDefaultFrameFollowsTheFocusFromButtonToButton) {
    WhenShown([&] {
        QCoreApplication::processEvents();
        QPushButton* Ok = WidgetOf<QPushButton>(*Form->Ok);
        QPushButton* Other = WidgetOf<QPushButton>(*Form->Other);
        EXPECT_TRUE(Ok->isDefault());
        Other->setFocus();
        EXPECT_TRUE(Other->isDefault());
        EXPECT_FALSE(Ok->isDefault());
        WidgetOf<QLineEdit>(*Form->Edit)->setFocus();
        EXPECT_TRUE(Ok->isDefault()) << "back to the default button";
        EXPECT_FALSE(Other->isDefault());
        Form->Close();
    });
    Form->ShowModal();
}

TEST_F(QtWindowTest, ChoosingAComboItemSelectsItAndFiresOnChangeOnce) {
    Form->Combo->SetOnChange(TNotifyEvent::Bind<&TRecorder::Changed>(&Events));
    WhenShown([&] {
        QComboBox* Combo = WidgetOf<QComboBox>(*Form->Combo);
        QTest::keyClick(Combo, Qt::Key_Down);
        EXPECT_EQ(Form->Combo->ItemIndex(), 2);
        EXPECT_EQ(Form->Combo->Text(), u"192");
        EXPECT_EQ(Events.Changes, std::vector<TObject*>{Form->Combo});
        // Selecting in code shows in the box and fires nothing.
        Form->Combo->SetItemIndex(0);
        EXPECT_EQ(Combo->currentIndex(), 0);
        EXPECT_EQ(Events.Changes.size(), 1u);
        // An item wider than the list is cut at the right, never shortened in the middle.
        EXPECT_EQ(Combo->view()->textElideMode(), Qt::ElideNone);
        Form->Close();
    });
    Form->ShowModal();
}

TEST_F(QtWindowTest, MouseMovesReachTheControlUnderTheMouseInClientCoordinates) {
    Form->Link->SetOnMouseMove(TMouseMoveEvent::Bind<&TRecorder::Moved>(&Events));
    Form->SetOnMouseMove(TMouseMoveEvent::Bind<&TRecorder::Moved>(&Events));
    Form->Box->SetOnMouseMove(TMouseMoveEvent::Bind<&TRecorder::Moved>(&Events));
    WhenShown([&] {
        QTest::mouseMove(WidgetSet->ControlWidget(*Form->Link), QPoint(5, 6));
        QTest::mouseMove(WidgetSet->FormWindow(*Form), QPoint(215, 90));
        QTest::mouseMove(WidgetSet->ControlWidget(*Form->Box), QPoint(30, 20));
        ASSERT_EQ(Events.Moves.size(), 3u);
        EXPECT_EQ(Events.Moves[0].Sender, Form->Link);
        EXPECT_EQ(Events.Moves[0].X, 5);
        EXPECT_EQ(Events.Moves[0].Y, 6);
        EXPECT_EQ(Events.Moves[1].Sender, Form.get());
        EXPECT_EQ(Events.Moves[1].X, 215);
        EXPECT_EQ(Events.Moves[1].Y, 90);
        EXPECT_EQ(Events.Moves[2].Sender, Form->Box);
        EXPECT_EQ(Events.Moves[2].X, 30);
        Form->Close();
    });
    Form->ShowModal();
}

TEST_F(QtWindowTest, MouseMovesOverADisabledControlOrBesideALabelReachTheParent) {
    Form->SetOnMouseMove(TMouseMoveEvent::Bind<&TRecorder::Moved>(&Events));
    Form->Link->SetOnMouseMove(TMouseMoveEvent::Bind<&TRecorder::Moved>(&Events));
    Form->Edit->SetEnabled(false);
    // Narrower than its text: the widget grows to the text, the control keeps its bounds.
    Form->Link->SetWidth(20);
    WhenShown([&] {
        QWidget* Link = WidgetSet->ControlWidget(*Form->Link);
        ASSERT_GT(Link->width(), 20);
        EXPECT_EQ(Link->pos(), QPoint(Form->Link->Left(), Form->Link->Top()));
        QTest::mouseMove(WidgetSet->ControlWidget(*Form->Edit), QPoint(10, 5));
        QTest::mouseMove(Link, QPoint(10, 5));
        QTest::mouseMove(Link, QPoint(40, 5));
        ASSERT_EQ(Events.Moves.size(), 3u);
        EXPECT_EQ(Events.Moves[0].Sender, Form.get());
        EXPECT_EQ(Events.Moves[0].X, Form->Edit->Left() + 10);
        EXPECT_EQ(Events.Moves[0].Y, Form->Edit->Top() + 5);
        EXPECT_EQ(Events.Moves[1].Sender, Form->Link);
        EXPECT_EQ(Events.Moves[2].Sender, Form.get());
        EXPECT_EQ(Events.Moves[2].X, Form->Link->Left() + 40);
        Form->Close();
    });
    Form->ShowModal();
}

TEST_F(QtWindowTest, ClickingALabelFiresItsOnClick) {
    Form->Link->SetOnClick(TNotifyEvent::Bind<&TRecorder::Clicked>(&Events));
    WhenShown([&] {
        QTest::mouseClick(WidgetSet->ControlWidget(*Form->Link), Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(Events.Clicks, std::vector<TObject*>{Form->Link});
        Form->Close();
    });
    Form->ShowModal();
}

TEST_F(QtWindowTest, AnExceptionFromAHandlerIsReportedAndTheDialogStaysOpen) {
    Form->Other->SetOnClick(TNotifyEvent::Bind<&TRecorder::Raise>(&Events));
    WhenShown([&] {
        QTest::mouseClick(WidgetOf<QPushButton>(*Form->Other), Qt::LeftButton);
        EXPECT_EQ(Events.Reports, std::vector<std::string>{"EConvertError"});
        EXPECT_NE(WidgetSet->FormWindow(*Form), nullptr);
        QTest::mouseClick(WidgetOf<QPushButton>(*Form->Ok), Qt::LeftButton);
    });
    EXPECT_EQ(Form->ShowModal(), mrOk);
}

TEST_F(QtWindowTest, AnyOtherErrorFromAHandlerEndsShowModalWithIt) {
    Form->Other->SetOnClick(TNotifyEvent::Bind<&TRecorder::RaiseForeign>(&Events));
    WhenShown([&] { QTest::mouseClick(WidgetOf<QPushButton>(*Form->Other), Qt::LeftButton); }, false);
    EXPECT_THROW(Form->ShowModal(), std::runtime_error);
    EXPECT_FALSE(Form->Visible());
    EXPECT_EQ(WidgetSet->FormWindow(*Form), nullptr);
    EXPECT_TRUE(Events.Reports.empty());
}

// Changes made in code while the form is shown, each with what the widget must show afterwards.
TEST_F(QtWindowTest, ControlChangesReachTheWidgets) {
    struct TCase {
        const char* What;
        std::function<void(TSampleForm&)> Change;
        std::function<bool(TQtWidgetSet&, TSampleForm&)> Shows;
    };
    auto W = [](TQtWidgetSet& WS, const TControl& C) { return WS.ControlWidget(C); };
    const TCase Cases[] = {
        {"edit text", [](TSampleForm& F) { F.Edit->SetText(u"set in code"); },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             return qobject_cast<QLineEdit*>(W(WS, *F.Edit))->text() == QStringLiteral("set in code");
         }},
        {"button caption", [](TSampleForm& F) { F.Other->SetCaption(u"&Again"); },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             return qobject_cast<QPushButton*>(W(WS, *F.Other))->text() == QStringLiteral("&Again");
         }},
        {"combo items",
         [](TSampleForm& F) {
             F.Combo->Items()->SetStrings({u"a", u"b"});
         },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             auto* C = qobject_cast<QComboBox*>(W(WS, *F.Combo));
             return C->count() == 2 && C->itemText(1) == QStringLiteral("b");
         }},
        {"disabled", [](TSampleForm& F) { F.Edit->SetEnabled(false); },
         [&](TQtWidgetSet& WS, TSampleForm& F) { return !W(WS, *F.Edit)->isEnabled(); }},
        {"disabled parent", [](TSampleForm& F) { F.Frame->SetEnabled(false); },
         [&](TQtWidgetSet& WS, TSampleForm& F) { return !W(WS, *F.Picture)->isEnabled(); }},
        {"hidden", [](TSampleForm& F) { F.Other->SetVisible(false); },
         [&](TQtWidgetSet& WS, TSampleForm& F) { return W(WS, *F.Other)->isHidden(); }},
        {"shown", [](TSampleForm& F) { F.Hidden->SetVisible(true); },
         [&](TQtWidgetSet& WS, TSampleForm& F) { return !W(WS, *F.Hidden)->isHidden(); }},
        {"bounds", [](TSampleForm& F) { F.Other->SetBounds(200, 200, 50, 20); },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             return W(WS, *F.Other)->geometry() == QRect(200, 200, 50, 20);
         }},
        {"read-only", [](TSampleForm& F) { F.ReadOnly->SetReadOnly(false); },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             return !qobject_cast<QLineEdit*>(W(WS, *F.ReadOnly))->isReadOnly();
         }},
        {"default button", [](TSampleForm& F) { F.Ok->SetDefault(false); },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             return !qobject_cast<QPushButton*>(W(WS, *F.Ok))->isDefault();
         }},
        {"form caption", [](TSampleForm& F) { F.SetCaption(u"Renamed"); },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             return WS.FormWindow(F)->windowTitle() == QStringLiteral("Renamed");
         }},
        {"client size", [](TSampleForm& F) { F.SetClientWidth(300); },
         [&](TQtWidgetSet& WS, TSampleForm& F) { return WS.FormWindow(F)->width() == 300; }},
        {"a new control", [](TSampleForm& F) { F.Add<TButton>(u"Added", 100, 180, 60, 25); },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             auto* Added = dynamic_cast<TControl*>(F.FindComponent(u"Added"));
             auto* B = Added ? qobject_cast<QPushButton*>(W(WS, *Added)) : nullptr;
             return B && B->isVisibleTo(WS.FormWindow(F)) && B->geometry() == QRect(100, 180, 60, 25);
         }},
        {"a new label over an edit stays below it",
         [](TSampleForm& F) { F.Add<TLabel>(u"Over", F.Edit->Left() + 4, F.Edit->Top() + 4, 100, 13); },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             return WS.FormWindow(F)->childAt(F.Edit->Left() + 10, F.Edit->Top() + 10) == W(WS, *F.Edit);
         }},
        {"moved into a panel", [](TSampleForm& F) { F.Grey->SetParent(F.Box); },
         [&](TQtWidgetSet& WS, TSampleForm& F) { return W(WS, *F.Grey)->parentWidget() == W(WS, *F.Box); }},
    };
    for (const TCase& Case : Cases) {
        Form = Create<TSampleForm>(nullptr);
        Form->Show(); // shown without modality
        ASSERT_NE(WidgetSet->FormWindow(*Form), nullptr);
        Case.Change(*Form);
        EXPECT_TRUE(Case.Shows(*WidgetSet, *Form)) << Case.What;
        Form->Hide();
        EXPECT_EQ(WidgetSet->FormWindow(*Form), nullptr) << Case.What;
    }
}

TEST_F(QtWindowTest, AControlOfADerivedClassIsShownAsItsNearestMirroredBase) {
    auto* Link = Form->Add<TLinkLabel>(u"DerivedLink", 120, 190, 80, 13);
    Link->SetCaption(u"Derived");
    auto* Speed = Form->Add<TSpeedButton>(u"DerivedButton", 120, 205, 60, 25);
    Speed->SetCaption(u"Go");
    Form->Show();
    EXPECT_NE(qobject_cast<QPushButton*>(WidgetSet->ControlWidget(*Speed)), nullptr);
    const QImage Image = RenderFormImage(*Form);
    EXPECT_GT(CountPixels(Image, Bounds(*Link), Dark), 20) << "painted as a label";
    EXPECT_EQ(WidgetSet->ControlWidget(*Link)->focusPolicy(), Qt::NoFocus);
    Form->Hide();
}

TEST_F(QtWindowTest, ADestroyedControlLosesItsWidget) {
    Form->Show();
    QPointer<QWidget> Label = WidgetSet->ControlWidget(*Form->Link);
    QPointer<QWidget> Picture = WidgetSet->ControlWidget(*Form->Picture);
    ASSERT_TRUE(Label && Picture);
    Form->Link->Free();
    Form->Frame->Free(); // with the image inside it
    EXPECT_TRUE(Label->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Label.isNull());
    EXPECT_TRUE(Picture.isNull());
    Form->Hide();
}

TEST_F(QtWindowTest, AHandlerMayFreeItsOwnFormInTheMiddleOfQtsSignal) {
    Form->Show();
    QPointer<QWidget> Window = WidgetSet->FormWindow(*Form);
    QPointer<QWidget> Button = WidgetSet->ControlWidget(*Form->Ok);
    Events.Action = [&] { Form.reset(); };
    Form->Ok->SetOnClick(TNotifyEvent::Bind<&TRecorder::Act>(&Events));
    QTest::mouseClick(Button, Qt::LeftButton);
    EXPECT_EQ(Form, nullptr);
    ASSERT_TRUE(Window) << "the window waits for the event loop";
    EXPECT_TRUE(Window->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Window.isNull());
    EXPECT_TRUE(Button.isNull());
}

TEST_F(QtWindowTest, TheBusyCursorOverridesTheApplicationsCursorUntilDefault) {
    Screen->SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen->SetCursor(crHandPoint);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "one restore for every change";
}

// Messages and the exception box are the platform's message dialog, a form that the widget set
// shows as it shows any other, in the forms' font and titled with the application's title.
TEST_F(QtWindowTest, MessagesAndExceptionsAppearInTheClassicMessageDialog) {
    Application->SetOnException({});
    Application->SetTitle(u"Sample Host");
    std::vector<std::string> Seen;
    auto Dismiss = [&](bool ByEscape) {
        QTimer::singleShot(0, [&, ByEscape] {
            TCustomForm* Box = Screen->ActiveForm();
            ASSERT_NE(Box, nullptr);
            QWidget* Window = WidgetSet->FormWindow(*Box);
            ASSERT_NE(Window, nullptr);
            EXPECT_EQ(QApplication::activeModalWidget(), Window);
            EXPECT_EQ(qobject_cast<QMessageBox*>(Window), nullptr);
            auto* Message = dynamic_cast<TLabel*>(Box->FindComponent(u"Message"));
            auto* Ok = dynamic_cast<TButton*>(Box->FindComponent(u"OK"));
            ASSERT_TRUE(Message && Ok);
            EXPECT_EQ(Box->Font()->Name(), u"MS Sans Serif");
            EXPECT_EQ(Box->Font()->Height(), -11);
            EXPECT_EQ(Box->BorderStyle(), TFormBorderStyle::bsDialog);
            EXPECT_EQ(Ok->Caption(), u"OK");
            EXPECT_TRUE(Ok->Default());
            Seen.push_back(UnicodeToUtf8(Box->Caption() + u" | " + Message->Caption()) +
                           (Box->FindComponent(u"Image") ? " | icon" : ""));
            if (ByEscape)
                QTest::keyClick(Window, Qt::Key_Escape);
            else
                QTest::mouseClick(WidgetSet->ControlWidget(*Ok), Qt::LeftButton);
        });
    };
    Dismiss(false);
    ShowMessage(u"Hello & welcome");
    Dismiss(true);
    Application->HandleException(EConvertError(u"bad value"));
    Application->SetTitle(u"");
    EXPECT_EQ(Seen, (std::vector<std::string>{"Sample Host | Hello & welcome",
                                              "Sample Host | EConvertError: bad value | icon"}));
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

TEST_F(QtWindowTest, ProcessMessagesRunsPendingQtEvents) {
    bool Ran = false;
    QTimer::singleShot(0, [&] { Ran = true; });
    Application->ProcessMessages();
    EXPECT_TRUE(Ran);
}

TEST_F(QtWindowTest, TypingIntoAComboWithAnEditBoxSelectsTheItemOfThatText) {
    Form->Combo->SetStyle(TComboBoxStyle::csDropDown);
    Form->Combo->SetOnChange(TNotifyEvent::Bind<&TRecorder::Changed>(&Events));
    WhenShown([&] {
        QComboBox* Combo = WidgetOf<QComboBox>(*Form->Combo);
        ASSERT_TRUE(Combo->isEditable());
        Combo->lineEdit()->selectAll();
        Combo->lineEdit()->insert(QStringLiteral("192"));
        EXPECT_EQ(Form->Combo->ItemIndex(), 2);
        EXPECT_EQ(Events.Changes.size(), 1u);
        Form->Close();
    });
    Form->ShowModal();
}

TEST_F(QtWindowTest, TheFocusStartsAtTheFirstControlInTabOrderAndFollowsTheTabOrder) {
    Form->Ok->SetTabOrder(0);
    WhenShown([&] {
        QWidget* Window = WidgetSet->FormWindow(*Form);
        EXPECT_EQ(Window->focusWidget(), WidgetSet->ControlWidget(*Form->Ok));
        std::vector<QWidget*> Chain;
        for (QWidget* W = WidgetSet->ControlWidget(*Form->Ok); Chain.size() < 5; W = W->nextInFocusChain())
            if (W->focusPolicy() & Qt::TabFocus)
                Chain.push_back(W);
        const std::vector<QWidget*> Expected = {
            WidgetSet->ControlWidget(*Form->Ok), WidgetSet->ControlWidget(*Form->Edit),
            WidgetSet->ControlWidget(*Form->ReadOnly), WidgetSet->ControlWidget(*Form->Combo),
            WidgetSet->ControlWidget(*Form->Other)};
        EXPECT_EQ(Chain, Expected);
        // Focus moved in Qt makes that control the form's active control (once the window is the
        // active one, which the offscreen platform reports through a queued event).
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), Window);
        WidgetSet->ControlWidget(*Form->Combo)->setFocus();
        EXPECT_EQ(Form->ActiveControl(), Form->Combo);
        Form->Close();
    });
    Form->ShowModal();
}

// Modal under any window manager: the dialog is transient for the window it blocks, offers no
// minimise box, and a person who activates the blocked window gets the dialog back in front,
// restored if a window manager minimised it anyway.
TEST_F(QtWindowTest, AModalDialogStaysWithTheWindowItBlocks) {
    QWidget Main;
    Main.setWindowTitle(QStringLiteral("Main window"));
    Main.resize(300, 200);
    Main.show();
    Main.activateWindow();
    QCoreApplication::processEvents();
    Form->SetBorderStyle(TFormBorderStyle::bsSingle); // with the minimise icon
    WhenShown([&] {
        QWidget* Window = WidgetSet->FormWindow(*Form);
        ASSERT_NE(Window->windowHandle(), nullptr);
        EXPECT_EQ(Window->windowHandle()->transientParent(), Main.windowHandle());
        EXPECT_FALSE(Window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCoreApplication::processEvents();
        Window->showMinimized();
        Main.activateWindow();
        for (int I = 0; I < 3; ++I)
            QCoreApplication::processEvents();
        EXPECT_FALSE(Window->isMinimized());
        EXPECT_EQ(QGuiApplication::focusWindow(), Window->windowHandle());
        Form->Close();
    });
    Form->ShowModal();
    Form->Show();
    EXPECT_TRUE(WidgetSet->FormWindow(*Form)->windowFlags() & Qt::WindowMinimizeButtonHint)
        << "shown without modality, the form keeps its minimise box";
    Form->Hide();
}

TEST_F(QtWindowTest, ADialogOpenedByAHandlerRunsInsideTheFirstOneAndEndsOnItsOwn) {
    auto Inner = Create<TForm>(nullptr, 0);
    Inner->SetClientWidth(100);
    Inner->SetClientHeight(50);
    TModalResult InnerResult = mrNone;
    Events.Action = [&] {
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(WidgetSet->FormWindow(*Inner)->isModal());
            EXPECT_EQ(WidgetSet->FormWindow(*Inner)->windowHandle()->transientParent(),
                      WidgetSet->FormWindow(*Form)->windowHandle())
                << "transient for the dialog it blocks";
            Inner->SetModalResult(mrRetry);
        });
        InnerResult = Inner->ShowModal();
    };
    Form->Other->SetOnClick(TNotifyEvent::Bind<&TRecorder::Act>(&Events));
    WhenShown([&] {
        QTest::mouseClick(WidgetOf<QPushButton>(*Form->Other), Qt::LeftButton);
        EXPECT_EQ(InnerResult, mrRetry);
        EXPECT_EQ(WidgetSet->FormWindow(*Inner), nullptr);
        EXPECT_EQ(Form->ModalResult(), mrNone) << "the outer dialog is still open";
        QTest::mouseClick(WidgetOf<QPushButton>(*Form->Ok), Qt::LeftButton);
    });
    EXPECT_EQ(Form->ShowModal(), mrOk);
}

TEST(QtApplication, InstallsTheQtWidgetSetForItsLifetimeAndTakesTheScreensSize) {
    EnsureQtApplication();
    int Argc = 1;
    char Name[] = "host";
    char* Argv[] = {Name, nullptr};
    TWidgetSet* Before = &WidgetSet();
    {
        TQtApplication App(Argc, Argv);
        EXPECT_EQ(&App.App(), qApp) << "an existing application is used";
        EXPECT_EQ(&WidgetSet(), &App.WidgetSet());
        const QSize Size = QGuiApplication::primaryScreen()->geometry().size();
        EXPECT_EQ(Screen->Width(), Size.width());
        EXPECT_EQ(Screen->Height(), Size.height());
    }
    EXPECT_EQ(&WidgetSet(), Before);
    Screen->SetWidth(1024);
    Screen->SetHeight(768);
}

} // namespace
