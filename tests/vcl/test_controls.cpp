/*
 * Checks how the library's controls behave as a tree: who owns and frees whom, how colour, font,
 * tab order and alignment pass between parent and child, and which events and refusals follow from
 * code or from a simulated person. Many tests build a TPanelForm, whose four controls have known
 * names and nesting, then compare state after each change. Actions of a person run as steps inside
 * RunModal, since the form must be showing for them. Handlers write to a TEventLog, so order and
 * number of events are compared as one list.
 */
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "VclTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A label that counts its living instances, to see who frees it.
class TCountedLabel : public TLabel {
    CR_DECLARE_CLASS(TCountedLabel, TLabel)
public:
    explicit TCountedLabel(TComponent* AOwner) : TLabel(AOwner) { ++Alive; }
    ~TCountedLabel() override { --Alive; }
    // Counted apart from the destructor: a parent that destroyed its child without this step would
    // still bring Alive back to 0, and just Freed would tell the difference.
    void BeforeDestruction() override {
        ++Freed;
        TLabel::BeforeDestruction();
    }
    // Static counts carry over from one test to the next, so a test that reads them sets them to 0
    // before it creates a label.
    static inline int Alive = 0;
    static inline int Freed = 0; // went through BeforeDestruction
};

// A form built in code with a panel holding a label and an edit, and published fields for them.
class TPanelForm : public TForm {
    CR_DECLARE_CLASS(TPanelForm, TForm)
public:
    // Owner and parent differ here on purpose of the tests: the form owns all four controls, but
    // the label and the edit have the panel as parent. That gives ComponentCount 4 and a panel
    // ControlCount of 2. The names are needed too, as FindComponent, the refusal messages and the
    // event log use them.
    explicit TPanelForm(TComponent* AOwner) : TForm(AOwner, 0) {
        SetName(u"frmPanel");
        Panel1 = new TPanel(this);
        Panel1->SetName(u"Panel1");
        Panel1->SetParent(this);
        // At 200 by 100 the last point inside the panel is (199, 99), which the mouse test uses.
        Panel1->SetBounds(8, 8, 200, 100);
        Label1 = new TCountedLabel(this);
        Label1->SetName(u"Label1");
        Label1->SetParent(Panel1);
        Edit1 = new TEdit(this);
        Edit1->SetName(u"Edit1");
        Edit1->SetParent(Panel1);
        Button1 = new TButton(this);
        Button1->SetName(u"Button1");
        Button1->SetParent(this);
    }

    TPanel* Panel1 = nullptr;
    TCountedLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TButton* Button1 = nullptr;
};

// Each name equals the one the constructor gives the control. Through these pairs the library can
// reach a member by name, so that freeing Edit1 sets the form's Edit1 back to null.
const TFieldInfo PanelFormFields[] = {
    Field<&TPanelForm::Panel1>("Panel1"),
    Field<&TPanelForm::Label1>("Label1"),
    Field<&TPanelForm::Edit1>("Edit1"),
    Field<&TPanelForm::Button1>("Button1"),
};
const TPublishedTable PanelFormPublished{{}, PanelFormFields};

// Counts the change events of the controls it is bound to.
struct TEventLog : TObject {
    std::vector<std::string> Events;
    // The cast is unchecked, so these handlers may be bound to events of components only; a Sender
    // of another class would be undefined behaviour.
    void Change(TObject* Sender) {
        Events.push_back("change " + U8(static_cast<TComponent*>(Sender)->Name()));
    }
    void Click(TObject* Sender) { Events.push_back("click " + U8(static_cast<TComponent*>(Sender)->Name())); }
    void Move(TObject* Sender, TShiftState, Integer X, Integer Y) {
        Events.push_back("move " + U8(static_cast<TComponent*>(Sender)->Name()) + " " + std::to_string(X) +
                         "," + std::to_string(Y));
    }
};

} // namespace

TClass TCountedLabel::StaticClass() {
    return DefineClass<TCountedLabel>("TCountedLabel");
}
// Handing over the table is what connects the fields to the class. TCountedLabel publishes nothing
// of its own and passes none.
TClass TPanelForm::StaticClass() {
    return DefineClass<TPanelForm>("TPanelForm", &PanelFormPublished);
}

using Controls = THeadlessTest;

TEST_F(Controls, AFormFreesItsControlsAndADeletedControlLeavesParentOwnerAndField) {
    TCountedLabel::Alive = 0;
    auto Form = Create<TPanelForm>(Application);
    EXPECT_EQ(TCountedLabel::Alive, 1);
    // Panel, label, edit and button: ownership counts all four, however deep they are nested.
    EXPECT_EQ(Form->ComponentCount(), 4);
    EXPECT_EQ(Form->Panel1->ControlCount(), 2);

    // Freeing the edit takes it out of its parent, its owner and the form's field.
    Form->Edit1->Free();
    EXPECT_EQ(Form->Panel1->ControlCount(), 1);
    EXPECT_EQ(Form->ComponentCount(), 3);
    // The field can be read here because the form itself is still alive; it has to be null, not a
    // pointer to the freed edit.
    EXPECT_EQ(Form->Edit1, nullptr);
    EXPECT_EQ(Form->FindComponent(u"Edit1"), nullptr);

    // Freeing the form frees the rest and leaves the application's list.
    Integer Before = Application->ComponentCount();
    // Compared with the count taken just before, so the test does not depend on what else the
    // application owns.
    Form.reset();
    EXPECT_EQ(TCountedLabel::Alive, 0);
    EXPECT_EQ(Application->ComponentCount(), Before - 1);
}

TEST_F(Controls, AParentDestroysChildrenThatItDoesNotOwn) {
    TCountedLabel::Alive = 0;
    TCountedLabel::Freed = 0;
    auto Panel = Create<TPanel>(nullptr);
    // With no owner on either object, the parent link is all that can free the label. If the panel
    // merely let go of it, Alive would stay at 1.
    auto* Orphan = new TCountedLabel(nullptr);
    Orphan->SetParent(Panel.get());
    EXPECT_EQ(Orphan->Parent(), Panel.get());
    Panel.reset();
    EXPECT_EQ(TCountedLabel::Alive, 0);
    // Freed as Free frees, BeforeDestruction first.
    EXPECT_EQ(TCountedLabel::Freed, 1);
}

TEST_F(Controls, ParentsCannotFormACycle) {
    auto Form = Create<TPanelForm>(Application);
    auto* Inner = new TPanel(Form.get());
    Inner->SetParent(Form->Panel1);
    // Three shapes of cycle: a panel inside its own child, a control inside itself, and a form
    // inside a panel two levels below it. The refusal must come before the old link is cut, which
    // the check of Panel1's parent confirms.
    EXPECT_THROW(Form->Panel1->SetParent(Inner), EInvalidOperation);
    EXPECT_THROW(Inner->SetParent(Inner), EInvalidOperation);
    EXPECT_THROW(Form->SetParent(Inner), EInvalidOperation);
    EXPECT_EQ(Form->Panel1->Parent(), Form.get());
    // Containment reaches through levels: Label1 is in the panel, which is in the form. Inner is a
    // sibling of the label and so does not contain it.
    EXPECT_TRUE(Form->ContainsControl(Form->Label1));
    EXPECT_FALSE(Inner->ContainsControl(Form->Label1));

    // Moving a control to another parent takes it out of the first.
    Form->Label1->SetParent(Inner);
    // The panel held two controls, gained Inner and lost Label1: 2 + 1 - 1 = 2.
    EXPECT_EQ(Form->Panel1->ControlCount(), 2); // Edit1 and Inner
    EXPECT_EQ(Inner->Controls(0), Form->Label1);
    EXPECT_THROW(Inner->Controls(1), EInvalidOperation);
}

TEST_F(Controls, TabOrderCountsWindowedSiblingsAndRenumbersOnMoves) {
    auto Form = Create<TForm>(nullptr, 0);
    TButton* B[4];
    for (int I = 0; I < 4; ++I) {
        B[I] = new TButton(Form.get());
        B[I]->SetParent(Form.get());
    }
    // A label takes no part in the tab order.
    (new TLabel(Form.get()))->SetParent(Form.get());
    for (int I = 0; I < 4; ++I)
        EXPECT_EQ(B[I]->TabOrder(), I);

    // Moving the last to the front shifts the others; an out-of-range place means the last.
    B[3]->SetTabOrder(0);
    EXPECT_EQ(Form->TabList(), (std::vector<TWinControl*>{B[3], B[0], B[1], B[2]}));
    // From B3, B0, B1, B2 the place 99 is cut to 3, which restores B0, B1, B2, B3.
    B[3]->SetTabOrder(99);
    EXPECT_EQ(B[3]->TabOrder(), 3);
    EXPECT_EQ(B[0]->TabOrder(), 0);

    // Leaving the parent closes the gap, freed or taken off it.
    B[1]->Free();
    // Without B1 the list is B0, B2, B3, so B2 moves from 2 to 1 and B3 from 3 to 2.
    EXPECT_EQ(B[2]->TabOrder(), 1);
    EXPECT_EQ(B[3]->TabOrder(), 2);
    // This takes the button off the form but does not free it: the form still owns it, and the
    // pointer stays valid until the Free below.
    B[2]->SetParent(nullptr);
    EXPECT_EQ(B[0]->TabOrder(), 0);
    EXPECT_EQ(B[3]->TabOrder(), 1);
    EXPECT_EQ(Form->TabList(), (std::vector<TWinControl*>{B[0], B[3]}));
    B[2]->Free();
}

TEST_F(Controls, ColourAndFontFollowTheParentUntilSetOnTheControl) {
    auto Form = Create<TPanelForm>(Application);
    TLabel* Label = Form->Label1;
    EXPECT_TRUE(Label->ParentColor());
    EXPECT_EQ(Label->Color(), Form->Panel1->Color());

    // The panel's new colour and the form's new font reach the label.
    Form->Panel1->SetColor(clYellow);
    EXPECT_EQ(Label->Color(), clYellow);
    // Set on the form, the height has to pass through the panel to reach the label two levels
    // down.
    Form->Font()->SetHeight(-13);
    EXPECT_EQ(Form->Panel1->Font()->Height(), -13);
    EXPECT_EQ(Label->Font()->Height(), -13);
    EXPECT_TRUE(Label->ParentFont());

    // Setting the label's own colour or font cuts it loose.
    Label->SetColor(clRed);
    // Changing just the style cuts the whole font loose. The label keeps the -13 it had inherited,
    // so the form's later -16 does not reach it.
    Label->Font()->SetStyle({TFontStyle::fsBold});
    EXPECT_FALSE(Label->ParentColor());
    EXPECT_FALSE(Label->ParentFont());
    Form->Panel1->SetColor(clAqua);
    Form->Font()->SetHeight(-16);
    EXPECT_EQ(Label->Color(), clRed);
    EXPECT_EQ(Label->Font()->Height(), -13);

    // Turning ParentColor back on takes the parent's colour again.
    Label->SetParentColor(true);
    // The colour is the one the panel has now, aqua, not the yellow the label last followed.
    EXPECT_EQ(Label->Color(), clAqua);
}

TEST_F(Controls, AlignedControlsFillTheirPartOfTheParent) {
    auto Form = Create<TForm>(nullptr, 0);
    Form->SetBorderStyle(TFormBorderStyle::bsDialog);
    Form->SetClientWidth(514);
    Form->SetClientHeight(258);

    // A status bar sits along the bottom and follows the client size.
    auto* Bar = new TStatusBar(Form.get());
    Bar->SetParent(Form.get());
    // The bar is 19 high: 258 - 19 = 239. After the client height grows to 300 its top is 300 - 19
    // = 281, with no call on the bar itself.
    EXPECT_EQ(Bar->BoundsRect(), (TRect{0, 239, 514, 258}));
    Form->SetClientHeight(300);
    EXPECT_EQ(Bar->Top(), 281);

    // An image with alClient fills the area inside a panel's lowered outer bevel.
    auto* Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBevelOuter(TPanelBevel::bvLowered);
    Panel->SetBounds(6, 6, 139, 251);
    auto* Image = new TImage(Form.get());
    Image->SetParent(Panel);
    Image->SetAlign(TAlign::alClient);
    // One bevel takes 1 pixel from each side of the 139 x 251 panel, leaving 1 to 138 across and 1
    // to 250 down. The inner bevel takes one more, and the image is laid out again as soon as it
    // is set.
    EXPECT_EQ(Image->BoundsRect(), (TRect{1, 1, 138, 250}));
    Panel->SetBevelInner(TPanelBevel::bvRaised);
    EXPECT_EQ(Image->BoundsRect(), (TRect{2, 2, 137, 249}));
}

TEST_F(Controls, UserActionsAreRefusedWhereAPersonCouldNotTakeThem) {
    auto Form = Create<TPanelForm>(Application);
    auto* Combo = new TComboBox(Form.get());
    Combo->SetName(u"cbxKeySize");
    Combo->SetParent(Form.get());
    Combo->SetStyle(TComboBoxStyle::csDropDownList);
    Combo->Items()->SetStrings({u"64", u"128"});
    // Nothing can be done on a form that is not showing.
    EXPECT_EQ(RefusalOf([&] { Form->Button1->UserClick(); }),
              u"Button1 is not visible: its form frmPanel is not showing");

    // The cases run inside a modal step because the form is then showing; otherwise each would be
    // refused for that reason instead of its own.
    RunModal(*Form, {[&](TCustomForm&) {
        // Setup puts one obstacle in place and Action runs into it. The last four cases need none,
        // as the combo box, the label's size or the lack of a default button is the obstacle
        // already.
        struct TCase {
            const char* What;
            std::function<void()> Setup;
            std::function<void()> Action;
            const char16_t* Message;
        } Cases[] = {
            {"disabled", [&] { Form->Button1->SetEnabled(false); }, [&] { Form->Button1->UserClick(); },
             u"Button1 is disabled"},
            {"hidden", [&] { Form->Label1->Hide(); }, [&] { Form->Label1->UserClick(); },
             u"Label1 is not visible"},
            {"hidden parent", [&] { Form->Panel1->Hide(); }, [&] { Form->Edit1->UserType(u"x"); },
             u"Edit1 is not visible: its parent Panel1 is hidden"},
            {"disabled parent", [&] { Form->Panel1->SetEnabled(false); }, [&] { Form->Label1->UserClick(); },
             u"Label1 is disabled: its parent Panel1 is disabled"},
            {"read-only", [&] { Form->Edit1->SetReadOnly(true); }, [&] { Form->Edit1->UserType(u"x"); },
             u"Edit1 is read-only"},
            {"missing item", [] {}, [&] { Combo->UserSelect(u"512"); }, u"cbxKeySize has no item '512'"},
            {"typing into a list", [] {}, [&] { Combo->UserType(u"64"); },
             u"cbxKeySize is a drop-down list without typing"},
            {"outside", [] {}, [&] { Form->Label1->UserMouseMove(65, 0); },
             u"(65, 0) lies outside Label1 (65 x 13)"},
            {"no default button", [] {}, [&] { Form->UserPressReturn(); }, u"frmPanel has no default button"},
        };
        for (const TCase& C : Cases) {
            C.Setup();
            // An action that goes through gives "(no refusal)", so a missing refusal shows up as a
            // difference in text under the case's name.
            EXPECT_EQ(U8(RefusalOf(C.Action)), U8(C.Message)) << C.What;
            // Undoes the obstacles of all cases, whichever one ran. A panel left hidden by the
            // third case would otherwise spoil the fourth, which expects to be refused for a
            // disabled parent.
            Form->Button1->SetEnabled(true);
            Form->Label1->Show();
            Form->Panel1->Show();
            Form->Panel1->SetEnabled(true);
            Form->Edit1->SetReadOnly(false);
        }
        // After all that, the same actions go through.
        Form->Edit1->UserType(u"x");
        Combo->UserSelect(u"128");
        // The last point inside a 65 x 13 label; the case above used x = 65, the first one
        // outside.
        Form->Label1->UserMouseMove(64, 12);
        EXPECT_EQ(Form->Edit1->Text(), u"x");
        EXPECT_EQ(Combo->ItemIndex(), 1);
        Form->Close();
    }});
}

TEST_F(Controls, OnChangeFiresForPeopleAndForEditTextButNotForItemIndexInCode) {
    auto Form = Create<TPanelForm>(Application);
    TEventLog Log;
    TEdit* Edit = Form->Edit1;
    Edit->SetOnChange(TNotifyEvent::Bind<&TEventLog::Change>(&Log));
    auto* Combo = new TComboBox(Form.get());
    Combo->SetName(u"cbx");
    Combo->SetParent(Form.get());
    Combo->SetStyle(TComboBoxStyle::csDropDownList);
    Combo->Items()->SetStrings({u"Random", u"Text", u"Text (Case Sensitive)"});
    Combo->SetOnChange(TNotifyEvent::Bind<&TEventLog::Change>(&Log));
    Combo->SetOnClick(TNotifyEvent::Bind<&TEventLog::Click>(&Log));

    // Code: the edit's new text fires once, the same text not at all; ItemIndex never.
    Edit->SetText(u"abc");
    Edit->SetText(u"abc");
    // Choosing by index updates the text as well, and -1 means no selection and an empty text.
    Combo->SetItemIndex(1);
    EXPECT_EQ(Combo->Text(), u"Text");
    Combo->SetItemIndex(-1);
    EXPECT_EQ(Combo->Text(), u"");
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"change Edit1"}));
    // With three items the valid indexes end at 2.
    EXPECT_THROW(Combo->SetItemIndex(3), EStringListError);

    RunModal(*Form, {
                        // A person picks an item: one click, then one change.
                        [&](TCustomForm&) { Combo->UserSelect(u"Text (Case Sensitive)"); },
                        // A person pastes over the edit's text: one change, even for the same text.
                        [&](TCustomForm&) { Edit->UserType(u"abc"); },
                    });
    // The first entry is left from the code above. The last one comes although the edit already
    // held "abc", unlike the repeated SetText.
    EXPECT_EQ(Log.Events,
              (std::vector<std::string>{"change Edit1", "click cbx", "change cbx", "change Edit1"}));
    EXPECT_EQ(Combo->ItemIndex(), 2);
}

TEST_F(Controls, ComboItemsKeepTheSelectionWhileItFits) {
    TComboBox Combo(nullptr);
    Combo.SetStyle(TComboBoxStyle::csDropDownList);
    Combo.Items()->SetStrings({u"128", u"256", u"512"});
    Combo.SetItemIndex(2);
    // Replacing the selected item keeps index 2 and the shown text follows the new string.
    Combo.Items()->Put(2, u"1024");
    EXPECT_EQ(Combo.Text(), u"1024");
    // The selection is held by index, not by string: two items remain, index 2 no longer fits, and
    // nothing is selected although "1024" is still there at 1.
    Combo.Items()->Delete(0);
    EXPECT_EQ(Combo.ItemIndex(), -1);
    EXPECT_EQ(Combo.Text(), u"");
    Combo.SetItemIndex(1);
    Combo.Items()->Add(u"2048");
    EXPECT_EQ(Combo.ItemIndex(), 1);
    EXPECT_EQ(Combo.Text(), u"1024");

    // Setting the text of a list selects the item of exactly that text, or none.
    Combo.Items()->SetStrings({u"Text", u"text"});
    Combo.SetText(u"text");
    EXPECT_EQ(Combo.ItemIndex(), 1);
    // The comparison minds case, so neither "Text" nor "text" matches.
    Combo.SetText(u"TEXT");
    EXPECT_EQ(Combo.ItemIndex(), -1);
}

TEST_F(Controls, TypingIsCutToMaxLength) {
    auto Form = Create<TPanelForm>(Application);
    Form->Edit1->SetMaxLength(3);
    // Text over the limit is cut to its first three letters, not refused.
    RunModal(*Form, {[&](TCustomForm&) { Form->Edit1->UserType(u"abcdef"); }});
    EXPECT_EQ(Form->Edit1->Text(), u"abc");
    // Code is not held to the limit.
    Form->Edit1->SetText(u"abcdef");
    EXPECT_EQ(Form->Edit1->Text(), u"abcdef");
}

TEST_F(Controls, MouseMovesReachTheControlInClientCoordinates) {
    auto Form = Create<TPanelForm>(Application);
    TEventLog Log;
    // All three nested controls are bound, so a move passed on to a parent as well would add an
    // entry to the log.
    Form->Label1->SetOnMouseMove(TMouseMoveEvent::Bind<&TEventLog::Move>(&Log));
    Form->Panel1->SetOnMouseMove(TMouseMoveEvent::Bind<&TEventLog::Move>(&Log));
    Form->SetOnMouseMove(TMouseMoveEvent::Bind<&TEventLog::Move>(&Log));
    RunModal(*Form, {[&](TCustomForm&) {
        Form->Label1->UserMouseMove(3, 4);
        // The panel lies at (8, 8), so form coordinates would read 207,107 here; the handler must
        // get 199,99.
        Form->Panel1->UserMouseMove(199, 99);
        Form->UserMouseMove(0, 0);
    }});
    EXPECT_EQ(Log.Events,
              (std::vector<std::string>{"move Label1 3,4", "move Panel1 199,99", "move frmPanel 0,0"}));
}

TEST(Label, AcceleratorMarksAreDrawnAsUnderlines) {
    // Accel is 0 when the caption marks no key. In "Salt && &pepper" the doubled mark shows as one
    // and marks nothing, while the single one is dropped and gives P in upper case. A mark at the
    // very end has no letter to mark and is shown as it is.
    struct TCase {
        const char16_t* Caption;
        const char16_t* Shown;
        char16_t Accel;
    } Cases[] = {
        {u"&Pass Phrase:", u"Pass Phrase:", u'P'},
        {u"Key:", u"Key:", 0},
        {u"Salt && &pepper", u"Salt & pepper", u'P'},
        {u"Trailing &", u"Trailing &", 0},
        {u"&&", u"&", 0},
    };
    for (const TCase& C : Cases) {
        TLabel L(nullptr);
        L.SetCaption(C.Caption);
        EXPECT_EQ(U8(L.DisplayCaption()), U8(C.Shown)) << U8(C.Caption);
        EXPECT_EQ(L.AccelChar(), C.Accel) << U8(C.Caption);
    }
    TLabel L(nullptr);
    L.SetCaption(u"&Key");
    // With the marks switched off, the caption is shown letter for letter and no key is taken from
    // it.
    L.SetShowAccelChar(false);
    EXPECT_EQ(L.DisplayCaption(), u"&Key");
    EXPECT_EQ(L.AccelChar(), 0);
}

TEST_F(Controls, ALabelForgetsItsFocusControlWhenThatGoesAway) {
    auto Form = Create<TPanelForm>(Application);
    // Label and edit share an owner here, the simplest relation; the next test covers the others.
    Form->Label1->SetFocusControl(Form->Edit1);
    Form->Edit1->Free();
    EXPECT_EQ(Form->Label1->FocusControl(), nullptr);
}

TEST_F(Controls, ALabelForgetsItsFocusControlOnEveryWayThatGoesAndTouchesNoFreedLabel) {
    // Each case points Label1 of Form at a control and frees things its own way; what it leaves in
    // Expected is what FocusControl must then be (the sanitizer build catches a dangling access).
    struct TCase {
        const char* What;
        std::function<TWinControl*(TPanelForm& Form)> Run; // returns the expected FocusControl
    };
    const TCase Cases[] = {
        {"its parent freed with it",
         [](TPanelForm& Form) -> TWinControl* {
             // The label must leave the panel first, or it would be freed along with the edit and
             // could not be asked afterwards.
             Form.Label1->SetParent(&Form);
             Form.Label1->SetFocusControl(Form.Edit1);
             Form.Panel1->Free();
             return nullptr;
         }},
        {"a control of no owner",
         [](TPanelForm& Form) -> TWinControl* {
             // No owner links this edit to the label, so the label must learn of its end in some
             // other way.
             auto* Loose = new TEdit(nullptr);
             Loose->SetParent(&Form);
             Form.Label1->SetFocusControl(Loose);
             Loose->Free();
             return nullptr;
         }},
        {"a control of another form, freed with that form",
         [](TPanelForm& Form) -> TWinControl* {
             // Here the target dies as part of another form's destruction, not by a Free of its
             // own.
             auto Other = Create<TPanelForm>(nullptr);
             Form.Label1->SetFocusControl(Other->Edit1);
             Other.reset();
             return nullptr;
         }},
        {"a control pointed at before another",
         [](TPanelForm& Form) -> TWinControl* {
             // The label points elsewhere by the time this edit goes, so its end must not clear
             // the newer target.
             auto* Before = new TEdit(nullptr);
             Form.Label1->SetFocusControl(Before);
             Form.Label1->SetFocusControl(Form.Edit1);
             Before->Free();
             return Form.Edit1;
         }},
        {"the label freed first",
         [](TPanelForm& Form) -> TWinControl* {
             // The order is the point: when the edit goes, the label that pointed at it no longer
             // exists. The returned value is whatever Label1 holds, so the comparison adds nothing
             // and the two Free calls are the test.
             auto* Loose = new TEdit(nullptr);
             auto* Label = new TLabel(nullptr);
             Label->SetFocusControl(Loose);
             Label->Free();
             Loose->Free();
             return Form.Label1->FocusControl();
         }},
    };
    for (const TCase& Case : Cases) {
        // A fresh form for each case, since the cases free or move its controls.
        auto Form = Create<TPanelForm>(Application);
        TWinControl* Expected = Case.Run(*Form);
        EXPECT_EQ(Form->Label1->FocusControl(), Expected) << Case.What;
    }
}

TEST_F(Controls, TheWidgetSetHearsOfRenderedChanges) {
    auto Form = Create<TPanelForm>(Application);
    std::vector<std::pair<TControl*, TControlChange>> Heard;
    // Hooked in after the form is built, so the changes made by its constructor are not in the
    // list.
    HeadlessWidgetSet().OnControlChanged = [&](TControl& C, TControlChange What) {
        Heard.emplace_back(&C, What);
    };
    Form->Label1->SetCaption(u"Key:");
    Form->Label1->SetCaption(u"Key:");
    Form->Edit1->SetEnabled(false);
    Form->Panel1->SetLeft(10);
    using P = std::pair<TControl*, TControlChange>;
    // Three entries from four calls: the repeated caption changes nothing and is not reported.
    // Moving the panel reports the panel alone, as the bounds of its children are relative to it
    // and stay the same.
    EXPECT_EQ(Heard, (std::vector<P>{P{Form->Label1, TControlChange::ccText},
                                     P{Form->Edit1, TControlChange::ccEnabled},
                                     P{Form->Panel1, TControlChange::ccBounds}}));
}
