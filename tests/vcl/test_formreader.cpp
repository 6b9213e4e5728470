#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "FormTree.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "VclTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

// A form whose resource (data/frmResource.dfm) holds every control kind and setting that the
// package's dialogs use.
class TfrmResource : public TForm {
    // The macro declares StaticClass, which is defined further down because it needs the field and
    // method tables.
    CR_DECLARE_CLASS(TfrmResource, TForm)
public:
    using TForm::TForm;

    // These pointers stay null until the reader matches a control's name in the resource with an
    // entry in ResourceFormFields. A control added here also needs an entry there. They are public
    // because the tables take their member pointers from outside the class.
    TButton* btnClose = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* edtKey = nullptr;
    TBevel* Bevel1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TComboBox* cbxKeySize = nullptr;
    TEdit* edtPassphrase = nullptr;
    TButton* btnGenerate = nullptr;
    TPanel* Panel1 = nullptr;
    TImage* Image1 = nullptr;
    TPanel* Panel2 = nullptr;
    TLabel* lblNews = nullptr;
    TLabel* Label1 = nullptr;

    void FormCreate(TObject*) {
        // Checking the combo box's index as well as the pointers shows that OnCreate runs after
        // the items are loaded and the index applied, not merely after the controls are
        // constructed.
        Log.push_back("FormCreate");
        // The controls exist and the fields are filled when OnCreate runs.
        CreatedWithFields = btnClose && Label1 && cbxKeySize->ItemIndex() == 1;
    }
    void FormMouseMove(TObject*, TShiftState, Integer X, Integer Y) {
        Log.push_back("FormMouseMove " + std::to_string(X) + "," + std::to_string(Y));
    }
    void btnCloseClick(TObject*) { Log.push_back("btnCloseClick"); }
    void btnGenerateClick(TObject*) {
        Log.push_back("btnGenerateClick");
        // The edit is read-only in the resource. That blocks typing, not text set by code.
        edtKey->SetText(u"00FF");
    }
    // In spite of its prefix this handler answers the combo box: the log shows it running when
    // cbxKeySize gets a new selection.
    void rgKeySizeChange(TObject*) { Log.push_back("rgKeySizeChange"); }
    void edtPassphraseChange(TObject*) { Log.push_back("edtPassphraseChange"); }
    // This and lblNewsMouseMove form a hover effect: moving over the label turns it red, and
    // moving over the panel around it turns it blue again. No separate leave event is involved.
    void Panel2MouseMove(TObject*, TShiftState, Integer, Integer) {
        Log.push_back("Panel2MouseMove");
        lblNews->Font()->SetColor(clBlue);
    }
    void lblNewsClick(TObject*) { Log.push_back("lblNewsClick"); }
    void lblNewsMouseMove(TObject* Sender, TShiftState, Integer, Integer) {
        Log.push_back("lblNewsMouseMove");
        // The label is reached through Sender, so the handler colours whichever label it is
        // connected to.
        As<TLabel>(Sender)->Font()->SetColor(clRed);
    }

    std::vector<std::string> Log;
    bool CreatedWithFields = false;
};

// The strings are the names the resource uses, so renaming a member means keeping its string in
// step with the resource.
const TFieldInfo ResourceFormFields[] = {
    Field<&TfrmResource::btnClose>("btnClose"),
    Field<&TfrmResource::Label2>("Label2"),
    Field<&TfrmResource::edtKey>("edtKey"),
    Field<&TfrmResource::Bevel1>("Bevel1"),
    Field<&TfrmResource::StatusBar1>("StatusBar1"),
    Field<&TfrmResource::cbxKeySize>("cbxKeySize"),
    Field<&TfrmResource::edtPassphrase>("edtPassphrase"),
    Field<&TfrmResource::btnGenerate>("btnGenerate"),
    Field<&TfrmResource::Panel1>("Panel1"),
    Field<&TfrmResource::Image1>("Image1"),
    Field<&TfrmResource::Panel2>("Panel2"),
    Field<&TfrmResource::lblNews>("lblNews"),
    Field<&TfrmResource::Label1>("Label1"),
};
// The resource names its handlers as text, and this table turns that text into a member function.
// The signatures differ by event: clicks take the sender alone, mouse moves also take shift state
// and position.
const TMethodInfo ResourceFormMethods[] = {
    Method<&TfrmResource::FormCreate>("FormCreate"),
    Method<&TfrmResource::FormMouseMove>("FormMouseMove"),
    Method<&TfrmResource::btnCloseClick>("btnCloseClick"),
    Method<&TfrmResource::btnGenerateClick>("btnGenerateClick"),
    Method<&TfrmResource::rgKeySizeChange>("rgKeySizeChange"),
    Method<&TfrmResource::edtPassphraseChange>("edtPassphraseChange"),
    Method<&TfrmResource::Panel2MouseMove>("Panel2MouseMove"),
    Method<&TfrmResource::lblNewsClick>("lblNewsClick"),
    Method<&TfrmResource::lblNewsMouseMove>("lblNewsMouseMove"),
};
// StaticClass hands out the address of this table, so it has to live as long as the class
// registration does. Namespace scope gives it that lifetime.
const TPublishedTable ResourceFormPublished{{}, ResourceFormFields, ResourceFormMethods};

// A form for small inline texts.
class TfrmSmall : public TForm {
    CR_DECLARE_CLASS(TfrmSmall, TForm)
public:
    // The second constructor argument makes the form start without reading a resource, so the
    // tests can feed it their own text.
    explicit TfrmSmall(TComponent* AOwner) : TForm(AOwner, 0) {}
};

} // namespace

TClass TfrmResource::StaticClass() {
    return DefineClass<TfrmResource>("TfrmResource", &ResourceFormPublished);
}
TClass TfrmSmall::StaticClass() {
    // No published table is needed: the inline texts connect no events, and a nested control
    // without a matching field is accepted.
    return DefineClass<TfrmSmall>("TfrmSmall");
}

using FormResource = THeadlessTest;

TEST_F(FormResource, CreatingTheFormReadsEveryControlKindAndSetting) {
    auto Form = Create<TfrmResource>(Application);
    // Reading sets the passphrase text and the combo box's index, yet neither change handler
    // appears in the log. Change events are thus not reported to the form during loading.
    EXPECT_EQ(Form->Log, (std::vector<std::string>{"FormCreate"}));
    EXPECT_TRUE(Form->CreatedWithFields);

    // The form: dialog frame around a 514 x 258 client area, centred at show time.
    EXPECT_EQ(Form->Name(), u"frmResource");
    EXPECT_EQ(Form->Caption(), u"Generate Symmetric Encryption Key");
    EXPECT_EQ(Form->BorderStyle(), TFormBorderStyle::bsDialog);
    EXPECT_EQ(Form->BorderIcons(), (TBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize}));
    EXPECT_EQ(Form->ClientWidth(), 514);
    EXPECT_EQ(Form->ClientHeight(), 258);
    // The dialog frame adds 6 across and 28 down: 514 + 6 = 520 and 258 + 28 = 286.
    EXPECT_EQ(Form->Width(), 520);
    EXPECT_EQ(Form->Height(), 286);
    EXPECT_EQ(Form->Color(), clBtnFace);
    EXPECT_EQ(Form->Font()->Name(), u"MS Sans Serif");
    EXPECT_EQ(Form->Font()->Height(), -11);
    EXPECT_EQ(Form->Position(), TPosition::poScreenCenter);
    // A position read from the resource does not count as placed by code. If it did, the form
    // would stay at its stored place instead of being centred when shown.
    EXPECT_FALSE(Form->PlacedByCode());
    EXPECT_EQ(Form->Left(), 240);

    // Buttons, labels, edits.
    EXPECT_TRUE(Form->btnClose->Default());
    EXPECT_EQ(Form->btnClose->ModalResult(), mrOk);
    EXPECT_EQ(Form->Label2->AccelChar(), u'P');
    EXPECT_EQ(Form->Label2->FocusControl(), Form->edtPassphrase);
    EXPECT_TRUE(Form->edtKey->ReadOnly());
    EXPECT_TRUE(Form->edtKey->ParentColor());
    // The edit follows its parent's colour, so this is the form's clBtnFace.
    EXPECT_EQ(Form->edtKey->Color(), clBtnFace);
    EXPECT_EQ(Form->edtPassphrase->Text(), u"20");
    EXPECT_EQ(Form->Label1->Font()->Style(), (TFontStyles{TFontStyle::fsBold}));
    EXPECT_EQ(Form->Label1->Font()->Height(), -13);
    EXPECT_FALSE(Form->Label1->ParentFont());
    EXPECT_EQ(Form->lblNews->Font()->Color(), clBlue);
    EXPECT_EQ(Form->lblNews->Cursor(), crHandPoint);
    EXPECT_TRUE(Form->lblNews->Transparent());

    // The combo box took its index although the resource states it before the items.
    EXPECT_EQ(Form->cbxKeySize->Style(), TComboBoxStyle::csDropDownList);
    EXPECT_EQ(Form->cbxKeySize->Items()->ToVector(),
              (std::vector<UnicodeString>{u"64", u"128", u"192", u"256"}));
    EXPECT_EQ(Form->cbxKeySize->ItemIndex(), 1);
    EXPECT_EQ(Form->cbxKeySize->Text(), u"128");

    // Bevel, status bar, panels, the image and its picture.
    EXPECT_EQ(Form->Bevel1->Shape(), TBevelShape::bsBottomLine);
    EXPECT_TRUE(Form->StatusBar1->SimplePanel());
    // The bar fills the bottom 19 pixels of the client area: 258 - 19 = 239.
    EXPECT_EQ(Form->StatusBar1->BoundsRect(), (TRect{0, 239, 514, 258}));
    EXPECT_EQ(Form->Image1->Parent(), Form->Panel1);
    EXPECT_EQ(Form->Image1->BoundsRect(), (TRect{1, 1, 138, 250}));
    // Fatal, because the lines below go through the picture.
    ASSERT_NE(Form->Image1->Picture()->Graphic(), nullptr);
    EXPECT_EQ(Form->Image1->Picture()->Width(), 2);
    EXPECT_EQ(Form->Image1->Picture()->Bitmap()->BitCount(), 8);
    // An 8-bit bitmap stores palette indexes, so the right colours show that the palette was read
    // along with the pixels.
    EXPECT_EQ(Form->Image1->Picture()->Bitmap()->Pixels(0, 0), clYellow);
    EXPECT_EQ(Form->Image1->Picture()->Bitmap()->Pixels(1, 0), clBlue);
    EXPECT_EQ(Form->Panel2->BevelInner(), TPanelBevel::bvRaised);
    EXPECT_EQ(Form->Panel2->BevelOuter(), TPanelBevel::bvLowered);
    ASSERT_EQ(Form->Panel2->ControlCount(), 2);
    // This label has no name and so no field. It can be reached by its position in the panel
    // alone.
    EXPECT_EQ(Form->Panel2->Controls(0)->Name(), u"");
    EXPECT_EQ(Form->Panel2->Controls(0)->Caption(), u"Online help newsgroup:");

    // The tab order is the resource's, whatever order the controls came in; the status bar, which
    // states none, keeps the place it entered at.
    std::vector<UnicodeString> Tabs;
    for (TWinControl* W : Form->TabList())
        Tabs.push_back(W->Name());
    EXPECT_EQ(Tabs, (std::vector<UnicodeString>{u"btnClose", u"edtKey", u"StatusBar1", u"btnGenerate",
                                                u"edtPassphrase", u"cbxKeySize", u"Panel2", u"Panel1"}));
    // Counting from zero in the list above, the combo box comes sixth.
    EXPECT_EQ(Form->cbxKeySize->TabOrder(), 5);
}

TEST_F(FormResource, TheLoadedDialogAnswersAPersonsActions) {
    auto Form = Create<TfrmResource>(Application);
    // Each lambda is one turn of the scripted person, run in order while the dialog is open. Form
    // is centred by then, at (252, 241), rather than at the Left of 240 it was loaded with.
    TModalResult Result = RunModal(*Form, {
                                              [&](TCustomForm& F) {
                                                  // Centred on the 1024 x 768 screen.
                                                  EXPECT_EQ(F.Left(), (1024 - 520) / 2);
                                                  EXPECT_EQ(F.Top(), (768 - 286) / 2);
                                                  Form->cbxKeySize->UserSelect(u"256");
                                                  // The whole string counts as one change: the log
                                                  // below holds a single edtPassphraseChange for it.
                                                  Form->edtPassphrase->UserType(u"secret");
                                                  Form->btnGenerate->UserClick();
                                              },
                                              [&](TCustomForm&) {
                                                  Form->lblNews->UserMouseMove(5, 5);
                                                  EXPECT_EQ(Form->lblNews->Font()->Color(), clRed);
                                                  Form->Panel2->UserMouseMove(1, 1);
                                                  EXPECT_EQ(Form->lblNews->Font()->Color(), clBlue);
                                                  Form->lblNews->UserClick();
                                                  Form->UserMouseMove(2, 3);
                                              },
                                              [&](TCustomForm&) { Form->btnClose->UserClick(); },
                                          });
    EXPECT_EQ(Result, mrOk);
    EXPECT_EQ(Form->edtKey->Text(), u"00FF");
    EXPECT_EQ(Form->Log, (std::vector<std::string>{"FormCreate", "rgKeySizeChange", "edtPassphraseChange",
                                                   "btnGenerateClick", "lblNewsMouseMove", "Panel2MouseMove",
                                                   "lblNewsClick", "FormMouseMove 2,3", "btnCloseClick"}));
}

TEST_F(FormResource, ABadSettingStopsReadingWithTheResourceAndLine) {
    // Each row pairs a faulty text with a fragment of the expected message. In the last one the
    // index is held back until the items could have arrived. None do, so index 3 is then reported
    // as out of bounds rather than dropped.
    struct TCase {
        const char* What;
        const char* Text;
        const char* Message;
    } Cases[] = {
        {"unknown position", "object frmSmall: TfrmSmall\n  Position = poNowhere\nend\n", "line 2"},
        {"bevel on a label",
         "object frmSmall: TfrmSmall\n  object L: TLabel\n    Shape = bsBox\n  end\nend\n",
         "Unknown property 'Shape'"},
        {"bad picture",
         "object frmSmall: TfrmSmall\n  object I: TImage\n    Picture.Data = {0754426974}\n  end\nend\n",
         "class name is cut short"},
        {"missing item index",
         "object frmSmall: TfrmSmall\n  object C: TComboBox\n    ItemIndex = 3\n  end\nend\n",
         "List index out of bounds (3)"},
    };
    for (const TCase& C : Cases) {
        // A new form for each row keeps controls read before one failure out of the next reading.
        TfrmSmall Form(nullptr);
        try {
            ReadComponentFromText(C.Text, &Form, "TFRMSMALL");
            // A non-fatal failure, so the remaining rows still run.
            ADD_FAILURE() << C.What << ": no error";
        } catch (const EReadError& E) {
            EXPECT_THAT(U8(E.Message()), HasSubstr(C.Message)) << C.What;
            EXPECT_THAT(U8(E.Message()), HasSubstr("TFRMSMALL")) << C.What;
        }
    }
}

// The writer on the class library's forms: what a form file holds reads back into the same tree, and
// writing that tree again gives the same text.

namespace {

// A form of TfrmSmall named frmSmall, and a control of class T on Parent.
TOwned<TfrmSmall> SmallForm() {
    auto Form = Create<TfrmSmall>(nullptr);
    Form->SetName(u"frmSmall");
    return Form;
}
template <class T> T* Put(TfrmSmall& Form, TWinControl& Parent, const char16_t* Name) {
    T* Control = Create<T>(&Form).release();
    Control->SetName(Name);
    Control->SetParent(&Parent);
    return Control;
}

} // namespace

TEST_F(FormResource, AWrittenFormReadsBackAsItWasAndWritesTheSameText) {
    struct TCase {
        const char* What;
        void (*Edit)(TfrmSmall& Form);
    } Cases[] = {
        // The border style keeps the client size, so the outer size read before it would change.
        {"a dialog frame", [](TfrmSmall& F) { F.SetBorderStyle(TFormBorderStyle::bsDialog); }},
        {"a tool window sized by its client area",
         [](TfrmSmall& F) {
             F.SetClientWidth(100);
             F.SetBorderStyle(TFormBorderStyle::bsToolWindow);
             F.SetHeight(77);
         }},
        {"no frame and a tiny size",
         [](TfrmSmall& F) {
             F.SetBorderStyle(TFormBorderStyle::bsNone);
             F.SetBounds(3, 4, 5, 0);
         }},
        // Smaller than the frame: the client size would be 0 and give a larger form back.
        {"a height inside the frame", [](TfrmSmall& F) { F.SetHeight(21); }},
        // Size is the rounded form of Height: -22 pixels are 16.5 points.
        {"a font height with a fractional point size", [](TfrmSmall& F) { F.Font()->SetHeight(-22); }},
        {"a font size", [](TfrmSmall& F) { F.Font()->SetSize(17); }},
        // Children follow the parent's font: the child needs no font of its own in the file.
        {"a child that follows a changed font",
         [](TfrmSmall& F) {
             F.Font()->SetHeight(6);
             Put<TButton>(F, F, u"Button1");
         }},
        // A child's own font that equals a new control's default is still not the parent's.
        {"a child whose own font is the default one",
         [](TfrmSmall& F) {
             F.Font()->SetHeight(-22);
             F.Font()->SetName(u"Arial");
             Put<TButton>(F, F, u"Button1")->Font()->Assign(TOwned<TFont>(Create<TFont>()).get());
         }},
        {"a child with its parent's font but no longer following it",
         [](TfrmSmall& F) {
             F.Font()->SetStyle(TFontStyles{TFontStyle::fsBold});
             Put<TButton>(F, F, u"Button1")->SetParentFont(false);
             F.Font()->SetColor(clRed);
         }},
        {"nested panels with their own fonts and colours",
         [](TfrmSmall& F) {
             TPanel* Outer = Put<TPanel>(F, F, u"Panel1");
             Outer->Font()->SetHeight(-15);
             Outer->SetColor(clBlue);
             TPanel* Inner = Put<TPanel>(F, *Outer, u"Panel2");
             Put<TLabel>(F, *Inner, u"Label1")->SetParentColor(true);
             Inner->Font()->SetName(u"Courier");
             Put<TEdit>(F, *Outer, u"Edit1")->SetTabOrder(0);
             F.SetCtl3D(false);
         }},
        // Controls lie in their parent in the order they entered it, not in the order they were made.
        {"controls that entered a panel newest first",
         [](TfrmSmall& F) {
             TPanel* Panel = Put<TPanel>(F, F, u"Panel1");
             TButton* Older = Put<TButton>(F, F, u"Button1");
             Put<TButton>(F, *Panel, u"Button2");
             Older->SetParent(Panel);
         }},
        // Read one by one, the bar's width and then Visible: aligned in between, the width is lost.
        {"an aligned bar hidden before its form shrank",
         [](TfrmSmall& F) {
             TStatusBar* Bar = Put<TStatusBar>(F, F, u"StatusBar1");
             F.SetClientWidth(500);
             Bar->SetVisible(false);
             F.SetClientWidth(200);
         }},
        // A list without an edit box shows an item or nothing, which is what it reads back as.
        {"a combo box with a typed text made a list",
         [](TfrmSmall& F) {
             auto* Combo = Put<TComboBox>(F, F, u"ComboBox1");
             Combo->Items()->SetStrings({u"one", u"two"});
             Combo->SetText(u"typed");
             Combo->SetStyle(TComboBoxStyle::csDropDownList);
         }},
    };
    for (const TCase& C : Cases) {
        auto Form = SmallForm();
        C.Edit(*Form);
        std::string Tree = FormTree(*Form);
        std::string Written = WriteComponentToText(*Form);
        auto Again = Create<TfrmSmall>(nullptr);
        ReadComponentFromText(Written, Again.get(), "TFRMSMALL");
        EXPECT_EQ(FormTree(*Again), Tree) << C.What << "\n" << Written;
        EXPECT_EQ(WriteComponentToText(*Again), Written) << C.What;
        // One of each pair of dependent properties: the client size and the font's height, as the
        // platform's files carry them.
        for (const char* Dependent : {"\n  Width = ", "\n  Height = ", "Font.Size = "})
            EXPECT_THAT(Written, testing::Not(HasSubstr(Dependent))) << C.What << "\n" << Written;
    }
}

TEST_F(FormResource, AFormIsNeverSmallerThanItsFrame) {
    auto Form = SmallForm();
    Form->SetHeight(21);
    EXPECT_EQ(Form->Height(), 30);
    EXPECT_EQ(Form->ClientHeight(), 0);
    Form->SetBorderStyle(TFormBorderStyle::bsNone);
    Form->SetBounds(0, 0, 1, 2);
    EXPECT_EQ(Form->Width(), 1);
    EXPECT_EQ(Form->Height(), 2);
    EXPECT_THROW(Form->SetWidth(-1), EInvalidOperation);
}

TEST_F(FormResource, AHandlerTheClassBindsIsNotWrittenAndOneBoundElsewhereIsRefused) {
    // The resource binds OnCreate and OnMouseMove to the form itself: a new instance has them too.
    auto Form = Create<TfrmResource>(nullptr);
    std::string Written = WriteComponentToText(*Form);
    EXPECT_THAT(Written, testing::Not(HasSubstr("\n  OnCreate")));
    EXPECT_THAT(Written, testing::Not(HasSubstr("\n  OnMouseMove")));
    // A control's handler is no default of its class: it is written.
    EXPECT_THAT(Written, HasSubstr("\n    OnClick = btnCloseClick\n"));
    // The same method of another form is no method of this one: the reader would bind it here.
    auto Other = Create<TfrmResource>(nullptr);
    Form->SetOnCreate(TNotifyEvent::Bind<&TfrmResource::FormCreate>(Other.get()));
    try {
        WriteComponentToText(*Form);
        ADD_FAILURE() << "no error";
    } catch (const EWriteError& E) {
        EXPECT_EQ(U8(E.Message()), "Cannot write frmResource.OnCreate: its handler is no published method of "
                                   "frmResource");
    }
}

TEST_F(FormResource, AValueRefusedInsideNestedControlsLeavesTheFormWhole) {
    // Refused while the writer holds its references of the panel and the button inside it.
    auto Form = SmallForm();
    TPanel* Panel = Put<TPanel>(*Form, *Form, u"Panel1");
    TButton* Button = Put<TButton>(*Form, *Panel, u"Button1");
    auto Other = Create<TfrmResource>(nullptr);
    Button->SetOnClick(TNotifyEvent::Bind<&TfrmResource::btnCloseClick>(Other.get()));
    try {
        WriteComponentToText(*Form);
        ADD_FAILURE() << "no error";
    } catch (const EWriteError& E) {
        EXPECT_EQ(U8(E.Message()),
                  "Cannot write Button1.OnClick: its handler is no published method of frmSmall");
    }
    EXPECT_EQ(Panel->ControlCount(), 1);
    EXPECT_EQ(Button->Parent(), Panel);
}
