// The three dialogs as the Qt widget set draws them, in the forms' own font: every caption lies
// within the bounds its form gives it, so that no text runs into a neighbour.
#include "CrDesign.h"
#include "CrKeyEd1.h"
#include "CrKeyEd2.h"

#include "QtFonts.h"
#include "QtWidgetSet.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The font configuration library keeps a cache that Qt never hands back to it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

struct TCaptionBox {
    const char* Form;
    const char16_t* Control; // empty for the About box's unnamed label
    QRect Box;               // in the form's client area
};

// The labels' bounds as the forms give them. Two auto-sized labels may take the rest of their line,
// as the platform's label grows to its caption: lblVersion's caption is set when the form is
// created, and lblWeb's is the address of the build's link host (CR_LINK_HOST), longer than the one
// the form was laid out for.
const TCaptionBox CaptionBoxes[] = {
    {"frmSymmetricKey", u"Label9", {8, 22, 41, 13}},
    {"frmSymmetricKey", u"Label1", {152, 22, 45, 13}},
    {"frmSymmetricKey", u"Label2", {8, 56, 62, 13}},
    {"frmSymmetricKey", u"Label3", {8, 128, 21, 13}},
    {"frmRSAKeys", u"Label9", {8, 22, 41, 13}},
    {"frmRSAKeys", u"Label8", {160, 16, 46, 13}},
    {"frmRSAKeys", u"Label1", {160, 30, 43, 13}},
    {"frmRSAKeys", u"Label4", {8, 56, 64, 13}},
    {"frmRSAKeys", u"Label5", {8, 102, 101, 13}},
    {"frmRSAKeys", u"Label6", {8, 148, 105, 13}},
    {"CrAboutForm", u"Label1", {152, 8, 60, 16}},
    {"CrAboutForm", u"lblVersion", {152, 25, 297, 13}},
    {"CrAboutForm", u"Label3", {153, 53, 101, 13}},
    {"CrAboutForm", u"lblWeb", {161, 69, 294, 13}},
    {"CrAboutForm", u"Label9", {153, 93, 262, 13}},
    {"CrAboutForm", u"Label10", {161, 106, 262, 13}},
    {"CrAboutForm", u"Label2", {161, 118, 262, 13}},
    {"CrAboutForm", u"", {150 + 10, 171 + 9, 111, 13}},
    {"CrAboutForm", u"lblNews", {150 + 11, 171 + 25, 276, 13}},
    {"CrAboutForm", u"Label11", {7, 273, 300, 13}},
    {"CrAboutForm", u"Label12", {7, 289, 300, 13}},
};

TOwned<TCustomForm> MakeDialog(const std::string& Name) {
    if (Name == "frmSymmetricKey")
        return Create<TfrmSymmetricKey>(nullptr);
    if (Name == "frmRSAKeys")
        return Create<TfrmRSAKeys>(nullptr);
    return Create<TCrAboutForm>(nullptr);
}

TControl* FindControl(TCustomForm& Form, const char16_t* Name) {
    for (Integer I = 0; I < Form.ComponentCount(); ++I) {
        TComponent* C = Form.Components(I);
        if (C->Name() == Name)
            return dynamic_cast<TControl*>(C);
    }
    return nullptr;
}

class DialogText : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureQtApplication(); }
};

TEST_F(DialogText, TheFormsFontIsTheLoadedBitmapFace) {
    ASSERT_TRUE(Cr::QtBackend::LoadBitmapFaces().contains(QStringLiteral("MS Sans Serif")))
        << "the face comes from " << Cr::QtBackend::BitmapFaceFiles[0] << " (Debian's fonts-wine)";
    auto Form = MakeDialog("frmSymmetricKey");
    EXPECT_EQ(Cr::QtBackend::ResolveFontFamily(QStringLiteral("MS Sans Serif")),
              QStringLiteral("MS Sans Serif"));
}

// What a caption draws is what changes when its label is hidden; all of it must lie in the box.
TEST_F(DialogText, EveryCaptionLiesWithinItsLabelsBounds) {
    for (const TCaptionBox& Case : CaptionBoxes) {
        const std::string What =
            std::string(Case.Form) + "." +
            (*Case.Control ? UnicodeToUtf8(Case.Control) : std::string("(unnamed label)"));
        auto Form = MakeDialog(Case.Form);
        ASSERT_EQ(UnicodeToUtf8(Form->Name()), Case.Form);
        TControl* Label = FindControl(*Form, Case.Control);
        ASSERT_NE(Label, nullptr) << What;
        const QImage Shown = RenderFormImage(*Form);
        Label->SetVisible(false);
        const QImage Hidden = RenderFormImage(*Form);
        int Inside = 0, Outside = 0;
        QRect Drawn;
        for (int Y = 0; Y < Shown.height(); ++Y)
            for (int X = 0; X < Shown.width(); ++X)
                if (Shown.pixel(X, Y) != Hidden.pixel(X, Y)) {
                    (Case.Box.contains(X, Y) ? Inside : Outside) += 1;
                    Drawn |= QRect(X, Y, 1, 1);
                }
        EXPECT_GT(Inside, 20) << What << ": the caption is drawn";
        EXPECT_EQ(Outside, 0) << What << ": drawn at " << Drawn.x() << "," << Drawn.y() << " "
                              << Drawn.width() << "x" << Drawn.height() << ", outside " << Case.Box.x() << ","
                              << Case.Box.y() << " " << Case.Box.width() << "x" << Case.Box.height();
    }
}

} // namespace
