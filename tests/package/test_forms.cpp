// The three dialogs as their form resources build them: every control where it belongs, with its
// caption and settings, and each form's own frame, colour, font and placement mode.
#include "CrDesign.h"
#include "CrKeyEd1.h"
#include "CrKeyEd2.h"

#include "ComCtrls.h"
#include "PackageTestSupport.h"
#include "Windows.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// One row of a dialog's control table. The trailing members have defaults, so a row may stop after
// Height or after Caption; a row that needs a tab order but no caption check writes std::nullopt
// in between.
struct TExpectedControl {
    const char16_t* Name; // empty for the unnamed label
    const char* Class;
    const char16_t* Parent; // the form's name or a panel's
    Integer Left, Top, Width, Height;
    // Without a value the caption goes unchecked, which is not the same as expecting an empty one.
    std::optional<std::u16string> Caption = std::nullopt; // Caption or Text
    Integer TabOrder = -1;                                // -1: not a windowed control
};

// The frame settings that a test passes in for its dialog; those that all three share are literals
// in CheckForm.
struct TExpectedForm {
    const char16_t* Caption;
    Integer ClientWidth, ClientHeight;
    TBorderIcons Icons;
};

class FormResources : public TPackageTest {
protected:
    // Looks among the components the form owns, so a control on a panel is found as well as one
    // placed directly on the form. The result is null when nothing matches or the match is not a
    // TControl; CheckForm reports that.
    static TControl* FindControl(TCustomForm& Form, const TExpectedControl& Want) {
        if (*Want.Name)
            return dynamic_cast<TControl*>(Form.FindComponent(Want.Name));
        // An empty name cannot be looked up, so the first component without a name is taken. A
        // table can therefore hold one unnamed row per form.
        for (Integer I = 0; I < Form.ComponentCount(); ++I)
            if (Form.Components(I)->Name().empty())
                return dynamic_cast<TControl*>(Form.Components(I));
        return nullptr;
    }

    // Compares the form first and then each row. The ASSERT lines need a void function and leave
    // only this one, so the calling test still runs the checks that follow its call.
    static void CheckForm(TCustomForm& Form, const TExpectedForm& F,
                          const std::vector<TExpectedControl>& Controls) {
        EXPECT_EQ(Form.Caption(), F.Caption);
        EXPECT_EQ(Form.ClientWidth(), F.ClientWidth);
        EXPECT_EQ(Form.ClientHeight(), F.ClientHeight);
        EXPECT_EQ(Form.BorderStyle(), TFormBorderStyle::bsDialog);
        EXPECT_EQ(Form.BorderIcons(), F.Icons);
        EXPECT_EQ(Form.Color(), clBtnFace);
        EXPECT_EQ(Form.Font()->Name(), u"MS Sans Serif");
        // A negative height measures the characters without their internal leading: 8 points at 96
        // dots per inch give 8 * 96 / 72 = 10.67, rounded to 11.
        EXPECT_EQ(Form.Font()->Height(), -11);
        EXPECT_EQ(Form.Position(), TPosition::poScreenCenter);
        // The loop below goes from the table to the form and would not notice a component that has
        // no row; the count does.
        EXPECT_EQ(Form.ComponentCount(), Integer(Controls.size()));
        for (const TExpectedControl& Want : Controls) {
            SCOPED_TRACE(*Want.Name ? U8(Want.Name) : "(unnamed)");
            TControl* C = FindControl(Form, Want);
            // Fatal because the lines below dereference C. The rows after a missing control are
            // then not compared.
            ASSERT_NE(C, nullptr);
            EXPECT_EQ(C->ClassName(), Want.Class);
            ASSERT_NE(C->Parent(), nullptr);
            EXPECT_EQ(C->Parent()->Name(), Want.Parent);
            // The table holds sizes, the rectangle holds edges: 56, 18, 81, 21 becomes {56, 18,
            // 137, 39}. Positions are relative to the parent checked above.
            EXPECT_EQ(C->BoundsRect(),
                      (TRect{Want.Left, Want.Top, Want.Left + Want.Width, Want.Top + Want.Height}));
            if (Want.Caption) {
                EXPECT_EQ(C->Caption(), *Want.Caption);
            }
            // Rows that keep the default, such as those of labels, bevels and StatusBar1, skip
            // this; any other row must be a TWinControl, as only those have a tab order.
            if (Want.TabOrder >= 0) {
                auto* W = dynamic_cast<TWinControl*>(C);
                ASSERT_NE(W, nullptr);
                EXPECT_EQ(W->TabOrder(), Want.TabOrder);
            }
        }
    }
};

// The table covers what CheckForm can compare, and the lines after it cover settings of single
// controls. Rows are found by name, so their order is free; the tab order is the last number and
// starts at btnClose with 0, then edtKey with 1.
TEST_F(FormResources, SymmetricKeyDialog) {
    auto Form = Create<TfrmSymmetricKey>(nullptr);
    EXPECT_EQ(Form->Name(), u"frmSymmetricKey");
    CheckForm(*Form,
              {u"Generate Symmetric Encryption Key",
               420,
               215,
               {TBorderIcon::biSystemMenu, TBorderIcon::biMinimize}},
              {
                  {u"Label9", "TLabel", u"frmSymmetricKey", 8, 22, 41, 13, u"Key Size"},
                  {u"cbxKeySize", "TComboBox", u"frmSymmetricKey", 56, 18, 81, 21, std::nullopt, 2},
                  {u"Label1", "TLabel", u"frmSymmetricKey", 152, 22, 45, 13, u"Key Type"},
                  {u"cbxKeyType", "TComboBox", u"frmSymmetricKey", 208, 18, 105, 21, std::nullopt, 3},
                  {u"btnGenerate", "TButton", u"frmSymmetricKey", 336, 16, 75, 25, u"Generate", 4},
                  {u"Label2", "TLabel", u"frmSymmetricKey", 8, 56, 62, 13, u"&Pass Phrase:"},
                  {u"edtPassphrase", "TEdit", u"frmSymmetricKey", 8, 72, 401, 21, std::nullopt, 5},
                  {u"Label3", "TLabel", u"frmSymmetricKey", 8, 128, 21, 13, u"Key:"},
                  {u"edtKey", "TEdit", u"frmSymmetricKey", 8, 144, 401, 21, std::nullopt, 1},
                  {u"Bevel1", "TBevel", u"frmSymmetricKey", 8, 169, 401, 9},
                  {u"btnClose", "TButton", u"frmSymmetricKey", 334, 184, 75, 25, u"Close", 0},
              });
    for (TComboBox* Box : {Form->cbxKeySize, Form->cbxKeyType}) {
        EXPECT_EQ(Box->Style(), TComboBoxStyle::csDropDownList);
        EXPECT_EQ(Box->ItemHeight(), 13);
    }
    // Vectors compare element by element, so the order of the entries counts as well as their
    // text.
    EXPECT_EQ(Form->cbxKeySize->Items()->ToVector(),
              (std::vector<UnicodeString>{u"64", u"128", u"192", u"256"}));
    EXPECT_EQ(Form->cbxKeyType->Items()->ToVector(),
              (std::vector<UnicodeString>{u"Random", u"Text", u"Text (Case Sensitive)"}));
    // The table expects the raw caption "&Pass Phrase:". The ampersand marks the next letter as
    // the accelerator and is not displayed, hence P here and the text without it.
    EXPECT_EQ(Form->Label2->DisplayCaption(), u"Pass Phrase:");
    EXPECT_EQ(Form->Label2->AccelChar(), u'P');
    EXPECT_TRUE(Form->edtKey->ReadOnly());
    // With ParentColor the read-only box takes the form's clBtnFace, which CheckForm has verified,
    // in place of an edit box's window colour.
    EXPECT_TRUE(Form->edtKey->ParentColor());
    EXPECT_TRUE(Form->edtKey->Ctl3D());
    EXPECT_FALSE(Form->edtPassphrase->ReadOnly());
    EXPECT_EQ(Form->Bevel1->Shape(), TBevelShape::bsBottomLine);
    EXPECT_TRUE(Form->btnClose->Default());
    // A button with a modal result ends a modal showing by itself, so no click handler is
    // expected.
    EXPECT_EQ(Form->btnClose->ModalResult(), mrOk);
    EXPECT_FALSE(Form->btnClose->OnClick());
}

// The expected tab orders run from 0 to 3 and from 5 to 8. StatusBar1's row gives none, so 4 is
// not checked.
TEST_F(FormResources, RSAKeyDialog) {
    auto Form = Create<TfrmRSAKeys>(nullptr);
    EXPECT_EQ(Form->Name(), u"frmRSAKeys");
    CheckForm(*Form,
              {u"Generate RSA Public/Private Key Pair",
               514,
               258,
               {TBorderIcon::biSystemMenu, TBorderIcon::biMinimize}},
              {
                  {u"Label9", "TLabel", u"frmRSAKeys", 8, 22, 41, 13, u"Key Size"},
                  {u"cbxKeySize", "TComboBox", u"frmRSAKeys", 56, 18, 81, 21, std::nullopt, 5},
                  {u"Label8", "TLabel", u"frmRSAKeys", 160, 16, 46, 13, u"Prime test"},
                  {u"Label1", "TLabel", u"frmRSAKeys", 160, 30, 43, 13, u"Iterations"},
                  {u"edtIterations", "TEdit", u"frmRSAKeys", 216, 18, 33, 21, u"20", 6},
                  {u"btnGenerate", "TButton", u"frmRSAKeys", 263, 16, 90, 25, u"Generate Keys", 7},
                  {u"btnClear", "TButton", u"frmRSAKeys", 367, 16, 75, 25, u"Clear", 8},
                  {u"Label4", "TLabel", u"frmRSAKeys", 8, 56, 64, 13, u"Key Modulus:"},
                  {u"edtModulus", "TEdit", u"frmRSAKeys", 8, 72, 497, 21, std::nullopt, 1},
                  {u"Label5", "TLabel", u"frmRSAKeys", 8, 102, 101, 13, u"Public Key Exponent:"},
                  {u"edtPublicExponent", "TEdit", u"frmRSAKeys", 8, 118, 497, 21, std::nullopt, 2},
                  {u"Label6", "TLabel", u"frmRSAKeys", 8, 148, 105, 13, u"Private Key Exponent:"},
                  {u"edtPrivateExponent", "TEdit", u"frmRSAKeys", 8, 164, 497, 21, std::nullopt, 3},
                  {u"Bevel1", "TBevel", u"frmRSAKeys", 8, 193, 497, 9},
                  {u"btnClose", "TButton", u"frmRSAKeys", 430, 208, 75, 25, u"Close", 0},
                  {u"StatusBar1", "TStatusBar", u"frmRSAKeys", 0, 239, 514, 19},
              });
    EXPECT_EQ(Form->cbxKeySize->Style(), TComboBoxStyle::csDropDownList);
    EXPECT_EQ(Form->cbxKeySize->ItemHeight(), 13);
    EXPECT_EQ(Form->cbxKeySize->Items()->ToVector(),
              (std::vector<UnicodeString>{u"128", u"256", u"512", u"768", u"1024"}));
    // Neither the size nor the iteration count has a change handler.
    EXPECT_FALSE(Form->cbxKeySize->OnChange());
    EXPECT_FALSE(Form->edtIterations->OnChange());
    for (TEdit* Box : {Form->edtModulus, Form->edtPublicExponent, Form->edtPrivateExponent}) {
        EXPECT_TRUE(Box->ReadOnly());
        EXPECT_TRUE(Box->ParentColor());
        EXPECT_TRUE(Box->Ctl3D());
    }
    EXPECT_EQ(Form->Bevel1->Shape(), TBevelShape::bsBottomLine);
    EXPECT_TRUE(Form->btnClose->Default());
    EXPECT_EQ(Form->btnClose->ModalResult(), mrOk);
    EXPECT_TRUE(Form->StatusBar1->SimplePanel());
    // The alignment agrees with the row above: top 239 plus height 19 is the client height 258,
    // and the width is the full 514.
    EXPECT_EQ(Form->StatusBar1->Align(), TAlign::alBottom);
}

// Controls on Panel1 and Panel2 have rows too, with positions counted from their panel. Labels
// whose text is not fixed here leave the caption out, and the two addresses are compared with the
// CrDesign constants.
TEST_F(FormResources, AboutBox) {
    auto Form = Create<TCrAboutForm>(nullptr);
    EXPECT_EQ(Form->Name(), u"CrAboutForm");
    CheckForm(
        *Form, {u"About Halvenor Cryvane", 455, 312, Form->BorderIcons()},
        {
            {u"Panel1", "TPanel", u"CrAboutForm", 6, 6, 139, 251, std::nullopt, 0},
            {u"Image1", "TImage", u"Panel1", 1, 1, 137, 249},
            {u"Label1", "TLabel", u"CrAboutForm", 152, 8, 60, 16, u"Cryvane"},
            {u"lblVersion", "TLabel", u"CrAboutForm", 152, 25, 21, 13},
            {u"Label3", "TLabel", u"CrAboutForm", 153, 53, 101, 13, u"Cryvane home page:"},
            {u"lblWeb", "TLabel", u"CrAboutForm", 161, 69, 198, 13,
             std::u16string(CrDesign::HomePageAddress)},
            {u"Label9", "TLabel", u"CrAboutForm", 153, 93, 262, 13},
            {u"Label10", "TLabel", u"CrAboutForm", 161, 106, 262, 13},
            {u"Label2", "TLabel", u"CrAboutForm", 161, 118, 262, 13},
            {u"Panel2", "TPanel", u"CrAboutForm", 150, 171, 299, 86, std::nullopt, 2},
            {u"", "TLabel", u"Panel2", 10, 9, 111, 13, u"Online help newsgroup:"},
            {u"lblNews", "TLabel", u"Panel2", 11, 25, 276, 13, std::u16string(CrDesign::NewsgroupAddress)},
            {u"Bevel2", "TBevel", u"CrAboutForm", 6, 265, 443, 17},
            {u"Label11", "TLabel", u"CrAboutForm", 7, 273, 300, 13},
            {u"Label12", "TLabel", u"CrAboutForm", 7, 289, 300, 13},
            {u"Button1", "TButton", u"CrAboutForm", 362, 277, 88, 25, u"OK", 1},
        });
    EXPECT_EQ(Form->Label1->Font()->Style(), TFontStyles{TFontStyle::fsBold});
    EXPECT_EQ(Form->Label1->Font()->Height(), -13);
    for (TLabel* Link : {Form->lblWeb, Form->lblNews}) {
        EXPECT_EQ(Link->Font()->Color(), clBlue);
        EXPECT_EQ(Link->Font()->Style(), TFontStyles{TFontStyle::fsUnderline});
    }
    EXPECT_EQ(Form->lblWeb->Color(), clBtnFace);
    EXPECT_EQ(Form->Panel1->BevelOuter(), TPanelBevel::bvLowered);
    EXPECT_EQ(Form->Panel2->BevelInner(), TPanelBevel::bvRaised);
    EXPECT_EQ(Form->Panel2->BevelOuter(), TPanelBevel::bvLowered);
    // The image fills Panel1 inside its one-pixel bevel: 139 - 2 = 137 wide and 251 - 2 = 249
    // high, starting at 1, 1.
    EXPECT_EQ(Form->Image1->Align(), TAlign::alClient);
    EXPECT_EQ(Form->Bevel2->Shape(), TBevelShape::bsTopLine);
    // Unlike btnClose in the key dialogs, this button carries no modal result.
    EXPECT_EQ(Form->Button1->ModalResult(), mrNone);
    // The licence statement and the copyright notice are there, whatever their words.
    for (TLabel* Line : {Form->Label9, Form->Label10, Form->Label2, Form->Label11, Form->Label12})
        EXPECT_FALSE(Line->Caption().empty()) << U8(Line->Name());
}

} // namespace

namespace {

// The text of a form resource of the package, as the dialogs read it.
std::string FormText(TClass FormClass) {
    // The resource is looked up under the class name in capitals, so TfrmRSAKeys becomes
    // TFRMRSAKEYS. The cast to unsigned char matters because toupper is undefined for negative
    // values.
    std::string Name(FormClass->ClassName());
    for (char& C : Name)
        C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    // The module is derived from the class, so the search goes to the one that holds the dialog
    // and not simply to the test program.
    auto Data = FindResourceData(FindClassHInstance(FormClass), Name, RT_RCDATA);
    EXPECT_TRUE(Data.has_value()) << Name;
    // A missing resource is recorded as a failure and gives empty text, in which the caller's
    // search then fails and ends the test.
    return Data ? std::string(Data->begin(), Data->end()) : std::string();
}

// The line number, counted from 1, of the character at Offset, which must not exceed the text's
// length. In "a\nb\nc" offset 4 has two line ends before it and gives 3.
int LineAt(const std::string& Text, size_t Offset) {
    return 1 + static_cast<int>(
                   std::count(Text.begin(), Text.begin() + static_cast<std::ptrdiff_t>(Offset), '\n'));
}

// Reads Text into a new form without an owner. The local Form holds it, so an exception from the
// reader frees it while unwinding. As a template it gives each dialog a function of the same type
// for the table below.
template <class TDialog> void ReadDamaged(const std::string& Text) {
    TOwned<TDialog> Form = Create<TDialog>(static_cast<TComponent*>(nullptr), 0);
    ReadComponentFromText(Text, Form.get(), "DAMAGED");
}

// A damaged copy of each dialog's form resource is refused with the resource, line and cause; the
// half-read form is freed with everything the reader made, and the dialog still opens from its own
// resource afterwards.
TEST_F(FormResources, DamagedCopiesAreRefusedWithLineAndCauseAndLoseNothing) {
    struct TDamage {
        const char* What;
        const char* Find;    // the text that is damaged, its first occurrence
        const char* Replace; // what it becomes
        const char* Cause;   // a part of the message
    };
    // Each damage changes the first match only. The Colour row puts the original Left back after
    // the new line, so just one fault is added. In the handler row the old handler name ends up as
    // the value of Tag, one line below the line that must be reported.
    const TDamage Damages[] = {
        {"an unknown class", ": TLabel\n", ": TNoSuchLabel\n", "Class TNoSuchLabel not found"},
        {"an unknown property", "    Left = ", "    Colour = 1\n    Left = ", "Unknown property 'Colour'"},
        {"a missing handler", "OnClick = ", "OnClick = NoSuchHandler\n    Tag = ", "NoSuchHandler"},
        {"a truncated text", "    Left = ", "", ""},
    };
    struct TDialogCase {
        const char* Name;
        TClass Class;
        void (*Read)(const std::string&);
        // Builds the dialog from its own resource; true when its controls are there.
        bool (*Open)();
    };
    // Open makes Application the owner, unlike ReadDamaged, so a dialog left behind would show in
    // the OwnedByApplication count.
    const TDialogCase Dialogs[] = {
        {"frmSymmetricKey", TfrmSymmetricKey::StaticClass(), &ReadDamaged<TfrmSymmetricKey>,
         [] { return Create<TfrmSymmetricKey>(Application)->btnGenerate != nullptr; }},
        {"frmRSAKeys", TfrmRSAKeys::StaticClass(), &ReadDamaged<TfrmRSAKeys>,
         [] { return Create<TfrmRSAKeys>(Application)->btnGenerate != nullptr; }},
        {"CrAboutForm", TCrAboutForm::StaticClass(), &ReadDamaged<TCrAboutForm>,
         [] { return Create<TCrAboutForm>(Application)->Button1 != nullptr; }},
    };
    for (const TDialogCase& D : Dialogs)
        for (const TDamage& Damage : Damages) {
            SCOPED_TRACE(std::string(D.Name) + ": " + Damage.What);
            std::string Text = FormText(D.Class);
            size_t At = Text.find(Damage.Find);
            ASSERT_NE(At, std::string::npos);
            // Only the truncation row has both Replace and Cause empty. Its text ends after the
            // four blanks that begin the match, before the word Left.
            std::string Damaged =
                *Damage.Replace || *Damage.Cause
                    ? Text.substr(0, At) + Damage.Replace + Text.substr(At + std::strlen(Damage.Find))
                    : Text.substr(0, At + 4); // cut inside a property line
            try {
                D.Read(Damaged);
                ADD_FAILURE() << "read";
            } catch (const EReadError& E) {
                const std::string Message = U8(E.Message());
                // rfind with position 0 can match only at the start, so 0 means that the message
                // begins with this text.
                EXPECT_EQ(Message.rfind("DAMAGED, line ", 0), 0u) << Message;
                if (*Damage.Cause) {
                    EXPECT_EQ(Message.rfind("DAMAGED, line " + std::to_string(LineAt(Damaged, At)) + ": ", 0),
                              0u)
                        << Message;
                    EXPECT_NE(Message.find(Damage.Cause), std::string::npos) << Message;
                }
            }
            EXPECT_EQ(OwnedByApplication(D.Class), 0);
            EXPECT_TRUE(D.Open());
            EXPECT_EQ(OwnedByApplication(D.Class), 0);
        }
}

} // namespace
