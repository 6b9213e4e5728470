#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "VclTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

using testing::HasSubstr;

namespace {

// A small dialog built in code: a Generate button, a Close button with a modal result, an edit.
class TDialogForm : public TForm {
    CR_DECLARE_CLASS(TDialogForm, TForm)
public:
    // Passing 0 to TForm skips the resource, so everything is set up here and the events are bound
    // by hand. The buttons and the edit enter the tab order as they are parented: btnGenerate,
    // btnClose, edtKey. The focus test depends on the edit not being first. The dialog frame makes
    // the form 426 x 243 outside, a size the placement tests calculate with.
    explicit TDialogForm(TComponent* AOwner, const char16_t* AName = u"frmDialog") : TForm(AOwner, 0) {
        SetName(AName);
        SetBorderStyle(TFormBorderStyle::bsDialog);
        SetClientWidth(420);
        SetClientHeight(215);
        btnGenerate = AddButton(u"btnGenerate", mrNone);
        btnGenerate->SetOnClick(TNotifyEvent::Bind<&TDialogForm::btnGenerateClick>(this));
        btnClose = AddButton(u"btnClose", mrOk);
        btnClose->SetDefault(true);
        btnClose->SetOnClick(TNotifyEvent::Bind<&TDialogForm::btnCloseClick>(this));
        edtKey = new TEdit(this);
        edtKey->SetName(u"edtKey");
        edtKey->SetParent(this);
        SetOnShow(TNotifyEvent::Bind<&TDialogForm::FormShow>(this));
    }

    // The form owns the button and frees it, so callers keep the returned pointer without deleting
    // it. Tests also use this to add a button to a finished form.
    TButton* AddButton(const UnicodeString& Name, TModalResult Result) {
        auto* B = new TButton(this);
        B->SetName(Name);
        B->SetParent(this);
        B->SetModalResult(Result);
        return B;
    }

    void btnGenerateClick(TObject*) {
        ++Generated;
        // The flag is cleared before the throw, so the failure happens once and the next click
        // succeeds. Generated has already counted the failed click, while the edit keeps its old
        // text.
        if (FailNext) {
            FailNext = false;
            throw EConvertError(u"'abc' is not a valid integer value");
        }
        if (AbortNext) {
            AbortNext = false;
            throw EAbort(u"silent");
        }
        edtKey->SetText(u"generated");
    }
    // Stores the form's result as it stands while the handler runs, which shows whether the button
    // had set it beforehand.
    void btnCloseClick(TObject*) { ResultSeenByClick = ModalResult(); }
    void FormShow(TObject*) {
        ++Shown;
        VisibleWhenShown = Visible();
    }

    // The three pointers have no initial value. The constructor fills them before any handler can
    // run.
    TButton* btnGenerate;
    TButton* btnClose;
    TEdit* edtKey;
    int Generated = 0;
    int Shown = 0;
    bool VisibleWhenShown = false;
    bool FailNext = false;
    bool AbortNext = false;
    // The value -1 means that the click handler has not run. It differs from both mrNone and mrOk.
    TModalResult ResultSeenByClick = -1;
};

// A form class with no resource: creating it the ordinary way must fail.
class TNoResourceForm : public TForm {
    // It declares no constructor taking the extra argument's default for itself, so creating it
    // with an owner alone takes the path that looks for a resource.
    CR_DECLARE_CLASS(TNoResourceForm, TForm)
public:
    using TForm::TForm;
};

// A control of no button class that answers Escape, counting its clicks.
class TEscapeTarget : public TWinControl {
    CR_DECLARE_CLASS(TEscapeTarget, TWinControl)
public:
    using TWinControl::TWinControl;
    bool AnswersDialogKey(TDialogKey Key) const override { return Key == TDialogKey::dkEscape; }
    int Clicks = 0;

protected:
    void Click() override {
        ++Clicks;
        TWinControl::Click();
    }
};

// Refuses to close from its OnClose handler while Refuse is set.
struct TCloseGuard : TObject {
    bool Refuse = true;
    int Asked = 0;
    // Called when the form asks whether it may close. Leaving Action alone lets the form close as
    // it would without a handler, and caNone keeps it open.
    void Close(TObject*, TCloseAction& Action) {
        ++Asked;
        if (Refuse)
            Action = TCloseAction::caNone;
    }
};

struct TExceptionSink : TObject {
    std::vector<UnicodeString> Seen;
    // Keeps the text rather than the exception, which is gone once handling ends.
    void Handle(TObject*, const Exception& E) { Seen.push_back(E.Message()); }
};

} // namespace

TClass TDialogForm::StaticClass() {
    return DefineClass<TDialogForm>("TDialogForm");
}
TClass TEscapeTarget::StaticClass() {
    return DefineClass<TEscapeTarget>("TEscapeTarget");
}
TClass TNoResourceForm::StaticClass() {
    return DefineClass<TNoResourceForm>("TNoResourceForm");
}

using Forms = THeadlessTest;

TEST_F(Forms, ShowModalReturnsTheResultOfTheButtonAndHidesTheForm) {
    auto Form = Create<TDialogForm>(Application);
    // The Generate button carries mrNone, so clicking it leaves the loop running and the second
    // step gets its turn. Close carries mrOk, which ends the loop.
    TModalResult Result = RunModal(*Form, {
                                              // The person presses Generate, then Close.
                                              [&](TCustomForm& F) {
                                                  EXPECT_EQ(&F, Form.get());
                                                  EXPECT_TRUE(Form->Modal());
                                                  Form->btnGenerate->UserClick();
                                              },
                                              [&](TCustomForm&) { Form->btnClose->UserClick(); },
                                          });
    EXPECT_EQ(Result, mrOk);
    EXPECT_EQ(Form->ModalResult(), mrOk);
    EXPECT_EQ(Form->Generated, 1);
    EXPECT_EQ(Form->Shown, 1);
    EXPECT_TRUE(Form->VisibleWhenShown);
    // ShowModal hides the form but does not free it, so its state can still be read here and the
    // form shown again.
    EXPECT_FALSE(Form->Visible());
    EXPECT_FALSE(Form->Modal());
    EXPECT_EQ(Screen->ActiveForm(), nullptr);

    // The same form can be shown again; the result starts at mrNone each time.
    EXPECT_EQ(RunModal(*Form, {[&](TCustomForm&) { EXPECT_EQ(Form->ModalResult(), mrNone); }}), mrCancel);
}

TEST_F(Forms, AButtonSetsTheModalResultBeforeItsOnClickRuns) {
    auto Form = Create<TDialogForm>(Application);
    RunModal(*Form, {[&](TCustomForm&) { Form->btnClose->UserClick(); }});
    EXPECT_EQ(Form->ResultSeenByClick, mrOk);

    // Return clicks the default button.
    Form->ResultSeenByClick = -1;
    EXPECT_EQ(RunModal(*Form, {[&](TCustomForm& F) { F.UserPressReturn(); }}), mrOk);
    EXPECT_EQ(Form->ResultSeenByClick, mrOk);
}

TEST_F(Forms, CloseGivesCancelUnlessOnCloseRefuses) {
    auto Form = Create<TDialogForm>(Application);
    // Closing from the window and calling Close in code both end with mrCancel, since no button
    // has supplied a result.
    EXPECT_EQ(RunModal(*Form, {[&](TCustomForm& F) { F.UserClose(); }}), mrCancel);
    EXPECT_EQ(RunModal(*Form, {[&](TCustomForm& F) { F.Close(); }}), mrCancel);

    // OnClose can keep the dialog open; the next close, allowed, ends it.
    TCloseGuard Guard;
    Form->SetOnClose(TCloseEvent::Bind<&TCloseGuard::Close>(&Guard));
    EXPECT_EQ(RunModal(*Form, {[&](TCustomForm& F) {
                                   F.UserClose();
                                   // The refused close must put the result back to mrNone. A
                                   // leftover mrCancel would end the modal loop even though the
                                   // handler had said no.
                                   EXPECT_EQ(F.ModalResult(), mrNone);
                                   Guard.Refuse = false;
                               },
                               [&](TCustomForm& F) { F.UserClose(); }}),
              mrCancel);
    // Both closes asked the handler: the refused one and the allowed one.
    EXPECT_EQ(Guard.Asked, 2);
}

TEST_F(Forms, AUserWithNothingLeftToDoClosesTheDialogOrIsToldItStaysOpen) {
    auto Form = Create<TDialogForm>(Application);
    // No user at all: the window is closed as from the system menu.
    EXPECT_EQ(Form->ShowModal(), mrCancel);

    // When closing is refused, the loop reports it instead of waiting forever, and the form is
    // hidden and no longer modal.
    TCloseGuard Guard;
    Form->SetOnClose(TCloseEvent::Bind<&TCloseGuard::Close>(&Guard));
    try {
        // With no steps the loop tries to close the form by itself. The guard refuses, and the
        // error takes the place of an endless wait.
        RunModal(*Form, {});
        ADD_FAILURE() << "no error";
    } catch (const EInvalidOperation& E) {
        EXPECT_THAT(U8(E.Message()), HasSubstr("frmDialog stays open"));
    }
    EXPECT_FALSE(Form->Visible());
    EXPECT_FALSE(Form->Modal());
}

TEST_F(Forms, ShowModalRefusesAFormThatIsAlreadyShowing) {
    auto Form = Create<TDialogForm>(Application);
    // Calling ShowModal from inside the form's own modal loop must fail without disturbing that
    // loop, so the form is still modal afterwards.
    RunModal(*Form, {[&](TCustomForm& F) {
        try {
            F.ShowModal();
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& E) {
            EXPECT_THAT(U8(E.Message()), HasSubstr("Cannot make a visible window modal"));
        }
        EXPECT_TRUE(F.Modal());
    }});
    // A form shown without being modal is refused as well. What counts is that it is visible.
    Form->Show();
    EXPECT_THROW(Form->ShowModal(), EInvalidOperation);
}

TEST_F(Forms, AHandlersExceptionReachesHandleExceptionAndTheDialogStaysOpen) {
    auto Form = Create<TDialogForm>(Application);
    Form->FailNext = true;
    Form->AbortNext = false;
    // The exception leaves the click handler but not the modal loop: it is reported, no result is
    // set, and the next step finds the dialog still waiting.
    TModalResult Result = RunModal(*Form, {
                                              [&](TCustomForm&) { Form->btnGenerate->UserClick(); },
                                              // Still open: the person tries again, which works.
                                              [&](TCustomForm& F) {
                                                  EXPECT_TRUE(F.Visible());
                                                  EXPECT_EQ(F.ModalResult(), mrNone);
                                                  Form->btnGenerate->UserClick();
                                              },
                                              [&](TCustomForm&) { Form->btnClose->UserClick(); },
                                          });
    EXPECT_EQ(Result, mrOk);
    // Fatal, because the next lines read the first entry. The list is filled by the default
    // report, which the second half of the test replaces.
    ASSERT_EQ(Exceptions.size(), 1u);
    EXPECT_EQ(Exceptions[0].ClassName, "EConvertError");
    EXPECT_EQ(Exceptions[0].Message, u"'abc' is not a valid integer value");
    EXPECT_EQ(Form->edtKey->Text(), u"generated");

    // A host's OnException takes the report instead; EAbort is silent.
    TExceptionSink Sink;
    Application->SetOnException(TExceptionEvent::Bind<&TExceptionSink::Handle>(&Sink));
    Form->FailNext = true;
    // The first step raises EConvertError, which goes to Sink. The second raises EAbort, which
    // reaches neither Sink nor the list, so both end with a single entry.
    RunModal(*Form, {[&](TCustomForm&) { Form->btnGenerate->UserClick(); },
                     [&](TCustomForm&) {
                         Form->AbortNext = true;
                         Form->btnGenerate->UserClick();
                     }});
    // Sink is local to this test, so the application must not be left with a handler that points
    // to it.
    Application->SetOnException({});
    EXPECT_EQ(Sink.Seen, (std::vector<UnicodeString>{u"'abc' is not a valid integer value"}));
    EXPECT_EQ(Exceptions.size(), 1u);
}

TEST_F(Forms, ARefusedUserActionEndsShowModalWithTheRefusal) {
    auto Form = Create<TDialogForm>(Application);
    Form->btnGenerate->SetEnabled(false);
    try {
        // A click that a person could not make is an error in the script, not in a handler. It
        // therefore passes out of ShowModal instead of going to the exception report, and the form
        // is still hidden on the way.
        RunModal(*Form, {[&](TCustomForm&) { Form->btnGenerate->UserClick(); }});
        ADD_FAILURE() << "no error";
    } catch (const EUserAction& E) {
        EXPECT_EQ(E.Message(), u"btnGenerate is disabled");
    }
    EXPECT_FALSE(Form->Visible());
    EXPECT_TRUE(Exceptions.empty());
}

TEST_F(Forms, NestedDialogsBlockTheOuterOne) {
    auto Outer = Create<TDialogForm>(Application);
    auto Inner = Create<TDialogForm>(Application, u"frmInner");
    std::vector<std::string> Trail;
    // The hooks record when each modal loop starts and ends, so the trail shows the nesting and
    // not just the two results.
    HeadlessWidgetSet().OnModalBegin = [&](TCustomForm& F) { Trail.push_back("open " + U8(F.Name())); };
    HeadlessWidgetSet().OnModalEnd = [&](TCustomForm& F, TModalResult R) {
        Trail.push_back("closed " + U8(F.Name()) + " " + std::to_string(R));
    };
    TModalResult InnerResult = mrNone;
    // Both dialogs draw on this one list of steps. The first step blocks inside Inner's ShowModal,
    // whose loop takes the second step. Once that closes Inner, the first step returns and Outer's
    // loop takes the third.
    TModalResult OuterResult =
        RunModal(*Outer, {
                             // The outer dialog opens the inner one, as a handler would.
                             [&](TCustomForm&) { InnerResult = Inner->ShowModal(); },
                             // Now inside the inner dialog: the outer one takes no input.
                             [&](TCustomForm& F) {
                                 EXPECT_EQ(&F, Inner.get());
                                 EXPECT_EQ(Screen->ActiveForm(), Inner.get());
                                 // RefusalOf catches the refusal and gives back its text, so the
                                 // attempt does not end the inner dialog.
                                 EXPECT_EQ(U8(RefusalOf([&] { Outer->btnClose->UserClick(); })),
                                           "btnClose is on frmDialog, behind the modal dialog frmInner");
                                 Inner->btnClose->UserClick();
                             },
                             // Back in the outer dialog.
                             [&](TCustomForm& F) {
                                 EXPECT_EQ(&F, Outer.get());
                                 // Return clicks btnClose, the default button, so the outer dialog
                                 // also ends with mrOk, the 1 at the end of the trail's entries.
                                 F.UserPressReturn();
                             },
                         });
    EXPECT_EQ(InnerResult, mrOk);
    EXPECT_EQ(OuterResult, mrOk);
    EXPECT_EQ(Trail, (std::vector<std::string>{"open frmDialog", "open frmInner", "closed frmInner 1",
                                               "closed frmDialog 1"}));
}

TEST_F(Forms, TheScreenTellsTheWidgetSetOfCursorChanges) {
    Screen->SetCursor(crHourGlass);
    // Setting the same cursor again is not passed on: the widget set hears of -11 once, then of 0.
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Screen->Cursor(), -11);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(Cursors, (std::vector<TCursor>{-11, 0}));
    EXPECT_THROW(Screen->SetWidth(-1), EInvalidOperation);

    // A host reads the screen through its published properties, as it reads a control's.
    const TPropInfo* Cursor = GetPropInfo(Screen->ClassType(), "Cursor");
    ASSERT_NE(Cursor, nullptr);
    // Writing the published property has the same effect as calling SetCursor, so the widget set
    // is told here too.
    SetOrdProp(Screen, *Cursor, crHourGlass);
    EXPECT_EQ(GetEnumName(Cursor->Type(), GetOrdProp(Screen, *Cursor)), "crHourGlass");
    EXPECT_EQ(Cursors.back(), crHourGlass);
}

TEST_F(Forms, MessagesAndProcessMessagesGoToTheWidgetSet) {
    int Pumped = 0;
    // The hook counts the calls, which shows that ProcessMessages is handed on once rather than
    // handled in the application.
    HeadlessWidgetSet().OnProcessMessages = [&] { ++Pumped; };
    ShowMessage(u"Could not start the browser");
    Application->ProcessMessages();
    EXPECT_EQ(Messages, (std::vector<UnicodeString>{u"Could not start the browser"}));
    EXPECT_EQ(Pumped, 1);
}

TEST(FormFrame, TheOuterSizeIsTheClientSizePlusTheFrameOfTheBorderStyle) {
    // The frame adds 6 x 28 for single and dialog borders, 8 x 30 for a sizeable one, 6 x 24 for a
    // tool window and 8 x 26 for a sizeable tool window. A sizeable form with a 420 x 215 client
    // area is therefore 428 x 245 outside.
    struct TCase {
        TFormBorderStyle Style;
        Integer Width;
        Integer Height;
    } Cases[] = {
        {TFormBorderStyle::bsNone, 420, 215},       {TFormBorderStyle::bsSingle, 426, 243},
        {TFormBorderStyle::bsSizeable, 428, 245},   {TFormBorderStyle::bsDialog, 426, 243},
        {TFormBorderStyle::bsToolWindow, 426, 239}, {TFormBorderStyle::bsSizeToolWin, 428, 241},
    };
    for (const TCase& C : Cases) {
        TForm Form(nullptr, 0);
        Form.SetBorderStyle(C.Style);
        Form.SetClientWidth(420);
        Form.SetClientHeight(215);
        EXPECT_EQ(Form.Width(), C.Width) << static_cast<int>(C.Style);
        EXPECT_EQ(Form.Height(), C.Height) << static_cast<int>(C.Style);

        // Changing the style afterwards keeps the client area.
        Form.SetBorderStyle(TFormBorderStyle::bsNone);
        EXPECT_EQ(Form.Width(), 420);
        EXPECT_EQ(Form.ClientHeight(), 215);
    }
    TForm Form(nullptr, 0);
    Form.SetBorderStyle(TFormBorderStyle::bsDialog);
    Form.SetBounds(100, 50, 426, 243);
    // SetBounds takes the outer rectangle. The client area begins 3 in from the left and 25 down,
    // so (100, 50) becomes (103, 75).
    EXPECT_EQ(Form.ClientOrigin(), (TPoint{103, 75}));
}

// A client size whose outer size leaves the Integer range is refused before anything changes.
TEST(FormFrame, AnOuterSizeBeyondTheIntegerRangeIsRefusedAndNothingChanges) {
    constexpr Integer Max = std::numeric_limits<Integer>::max();
    struct TCase {
        const char* What;
        TFormBorderStyle Style;   // the style the form starts with
        Integer ClientWidth;      // set before the refused change
        void (*Change)(TForm& F); // the refused change
    } Cases[] = {
        {"ClientWidth", TFormBorderStyle::bsSizeable, 100, [](TForm& F) { F.SetClientWidth(Max); }},
        {"ClientHeight", TFormBorderStyle::bsSizeable, 100, [](TForm& F) { F.SetClientHeight(Max); }},
        {"ClientHeight", TFormBorderStyle::bsToolWindow, 100, [](TForm& F) { F.SetClientHeight(Max - 20); }},
        {"BorderStyle", TFormBorderStyle::bsNone, Max,
         [](TForm& F) { F.SetBorderStyle(TFormBorderStyle::bsSizeable); }},
    };
    for (const TCase& C : Cases) {
        TForm Form(nullptr, 0);
        Form.SetName(u"Form1");
        Form.SetBorderStyle(C.Style);
        Form.SetClientWidth(C.ClientWidth);
        // Read after the setup and before the change, to compare with what is left after the
        // refusal.
        const Integer Width = Form.Width();
        const Integer Height = Form.Height();
        try {
            C.Change(Form);
            ADD_FAILURE() << C.What << ": no exception";
        } catch (const EInvalidOperation& E) {
            EXPECT_THAT(UnicodeToUtf8(E.Message()),
                        HasSubstr(std::string(C.What) + " of Form1 is out of range"));
        }
        EXPECT_EQ(Form.Width(), Width) << C.What;
        EXPECT_EQ(Form.Height(), Height) << C.What;
        // The style must also be unchanged, so the size has to be checked before the new style is
        // stored.
        EXPECT_EQ(Form.BorderStyle(), C.Style) << C.What;
    }
    // The largest client size that fits is taken.
    TForm Form(nullptr, 0);
    // A new form starts with a frame that adds 8 across, so this client width brings the outer
    // width to exactly Max.
    Form.SetClientWidth(Max - 8);
    EXPECT_EQ(Form.Width(), Max);
    EXPECT_EQ(Form.ClientWidth(), Max - 8);
}

TEST_F(Forms, ScreenCentringAppliesAtShowUnlessCodePlacedTheForm) {
    struct TCase {
        const char* What;
        TPosition Position;
        bool Place; // code sets Left and Top after creation
        TPoint Expected;
    } Cases[] = {
        // 426 x 243 on 1024 x 768: (299, 262).
        {"centred", TPosition::poScreenCenter, false, {299, 262}},
        {"desktop centred", TPosition::poDesktopCenter, false, {299, 262}},
        {"designed", TPosition::poDesigned, false, {240, 160}},
        {"default position", TPosition::poDefaultPosOnly, false, {240, 160}},
        {"placed by code", TPosition::poScreenCenter, true, {100, 33}},
    };
    for (const TCase& C : Cases) {
        // The designed position is set as a resource would set it, without marking a placement.
        auto Fresh = Create<TDialogForm>(Application);
        Fresh->SetPosition(C.Position);
        // The qualified call runs the base class's version directly, whereas SetLeft and SetTop
        // below do mark the form as placed.
        Fresh->TWinControl::SetBounds(240, 160, Fresh->Width(), Fresh->Height());
        if (C.Place) {
            Fresh->SetLeft(100);
            Fresh->SetTop(33);
        }
        TPoint Seen;
        // The position is read from inside the dialog because centring takes place as the form is
        // shown.
        RunModal(*Fresh, {[&](TCustomForm& F) { Seen = {F.Left(), F.Top()}; }});
        EXPECT_EQ(Seen, C.Expected) << C.What;
        EXPECT_EQ(Fresh->PlacedByCode(), C.Place) << C.What;
    }
}

TEST_F(Forms, APlacementOfOneThirdDownStandsWhenTheFormIsShown) {
    // The About box's rule: Top = (screen height - form height) div 3, Left centred, truncated
    // toward zero; code placement wins over poScreenCenter.
    struct TCase {
        Integer ExtraWidth;
        Integer ExtraHeight;
        TPoint Expected;
    } Cases[] = {{200, 300, {100, 100}}, {200, -100, {100, -33}}};
    for (const TCase& C : Cases) {
        auto Form = Create<TDialogForm>(Application);
        Form->SetPosition(TPosition::poScreenCenter);
        // The screen is sized relative to the form, so the expected points do not depend on the
        // form's own size. It must be set before Top and Left are calculated from it.
        Screen->SetWidth(Form->Width() + C.ExtraWidth);
        Screen->SetHeight(Form->Height() + C.ExtraHeight);
        Form->SetTop((Screen->Height() - Form->Height()) / 3);
        Form->SetLeft((Screen->Width() - Form->Width()) / 2);
        TPoint Seen;
        RunModal(*Form, {[&](TCustomForm& F) { Seen = {F.Left(), F.Top()}; }});
        EXPECT_EQ(Seen, C.Expected);
    }
}

TEST_F(Forms, OwnerCentringUsesAVisibleOwnerForm) {
    auto Owner = Create<TDialogForm>(Application);
    // The owner decides both things here: it is the form to centre on, and it frees the child, so
    // the raw pointer is not deleted.
    auto* Child = new TDialogForm(Owner.get(), u"frmChild");
    Child->SetClientWidth(100);
    Child->SetClientHeight(50);
    Child->SetPosition(TPosition::poOwnerFormCenter);
    TPoint Seen;
    // The child is shown from within the owner's modal loop, because the owner has to be visible
    // for the child to be centred on it.
    RunModal(*Owner, {[&](TCustomForm& F) {
        F.TWinControl::SetBounds(10, 20, F.Width(), F.Height());
        RunModal(*Child, {[&](TCustomForm& C) { Seen = {C.Left(), C.Top()}; }});
    }});
    // Owner 426 x 243 at (10, 20); child 106 x 78.
    EXPECT_EQ(Seen, (TPoint{10 + (426 - 106) / 2, 20 + (243 - 78) / 2}));
}

TEST_F(Forms, AFormClassWithoutAResourceCannotBeCreated) {
    // The count is compared after the failure to show that the half-built form is not left in the
    // application's list, where it would later be freed again.
    Integer Before = Application->ComponentCount();
    try {
        Create<TNoResourceForm>(Application);
        ADD_FAILURE() << "no error";
    } catch (const EResNotFound& E) {
        EXPECT_EQ(E.Message(), u"Resource TNORESOURCEFORM not found");
    }
    EXPECT_EQ(Application->ComponentCount(), Before);
    // A plain TForm reads no resource.
    EXPECT_NO_THROW(Create<TForm>(Application));
}

TEST_F(Forms, OnDestroyFiresWhenTheOwnerFreesTheForm) {
    struct TLog : TObject {
        int Destroyed = 0;
        void Destroy(TObject*) { ++Destroyed; }
    } Log;
    // The owner is declared after Log, so Log is still alive when the form's handler writes to it.
    auto Owner = Create<TComponent>(nullptr);
    auto* Form = new TForm(Owner.get(), 0);
    Form->SetOnDestroy(TNotifyEvent::Bind<&TLog::Destroy>(&Log));
    // Freeing the owner frees the form, and the handler must still be connected at that point.
    Owner.reset();
    EXPECT_EQ(Log.Destroyed, 1);
}

TEST_F(Forms, OnDestroyFiresOnEveryPathThatFreesAForm) {
    struct TLog : TObject {
        int Destroyed = 0;
        void Destroy(TObject*) { ++Destroyed; }
    };
    // Each path creates a form, hands it to SetUp (which binds OnDestroy) and frees it its own way.
    using TSetUp = std::function<void(TCustomForm&)>;
    struct TPath {
        const char* What;
        std::function<void(const TSetUp&)> Run;
    };
    const TPath Paths[] = {
        {"its creator's owner pointer",
         [](const TSetUp& SetUp) {
             auto Form = Create<TForm>(nullptr, 0);
             SetUp(*Form);
         }},
        {"a class reference's owner pointer",
         [](const TSetUp& SetUp) {
             // The class reference creates the form from a constructor argument whose type has to
             // be known, hence the cast of the null pointer. The result is a pointer to the base
             // class, so this path also checks destruction through a base pointer.
             auto Form = TForm::StaticClass()->Create<TComponent>(static_cast<TComponent*>(nullptr));
             SetUp(static_cast<TForm&>(*Form));
         }},
        {"Free",
         [](const TSetUp& SetUp) {
             // The owning pointer gives the form up first, which leaves Free as the one place that
             // destroys it.
             TForm* Form = Create<TForm>(nullptr, 0).release();
             SetUp(*Form);
             Form->Free();
         }},
        {"an owner's DestroyComponents",
         [](const TSetUp& SetUp) {
             auto Owner = Create<TComponent>(nullptr);
             SetUp(*new TForm(Owner.get(), 0));
             // The owner itself stays alive, so its list can be checked to be empty afterwards.
             // The owner's later destruction must not free the form a second time.
             Owner->DestroyComponents();
             EXPECT_EQ(Owner->ComponentCount(), 0);
         }},
        {"an application that owns it",
         [](const TSetUp& SetUp) {
             auto App = Create<TApplication>(nullptr);
             // Released to the application, which is destroyed at the end of the lambda and takes
             // the form with it.
             SetUp(*Create<TForm>(App.get(), 0).release());
         }},
    };
    for (const TPath& Path : Paths) {
        // A new counter for each path, alive until the form is gone. Comparing with exactly 1
        // catches a handler that fires twice as well as one that does not fire.
        TLog Log;
        Path.Run([&](TCustomForm& Form) { Form.SetOnDestroy(TNotifyEvent::Bind<&TLog::Destroy>(&Log)); });
        EXPECT_EQ(Log.Destroyed, 1) << Path.What;
    }
}

TEST_F(Forms, EscapeClicksTheCancelButton) {
    auto Form = Create<TDialogForm>(Application);
    auto* Cancel = Form->AddButton(u"btnCancel", mrCancel);
    Cancel->SetCancel(true);
    EXPECT_EQ(RunModal(*Form, {[&](TCustomForm& F) {
                  // While the button is disabled, Escape is refused and the dialog stays open, so
                  // the same step can enable the button and press again.
                  Cancel->SetEnabled(false);
                  EXPECT_EQ(RefusalOf([&] { F.UserPressEscape(); }), u"btnCancel is disabled");
                  Cancel->SetEnabled(true);
                  F.UserPressEscape();
              }}),
              mrCancel);
}

// The form asks each control whether it answers the key, nested ones included: a control of any
// class can be the dialog's cancel control, and a default button answers Return only.
TEST_F(Forms, ReturnAndEscapeClickTheControlThatAnswersThemWhateverItsClass) {
    auto Form = Create<TDialogForm>(Application);
    auto* Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    auto* Target = new TEscapeTarget(Form.get());
    Target->SetParent(Panel);
    EXPECT_EQ(RunModal(*Form, {[&](TCustomForm& F) {
                  F.UserPressEscape();
                  EXPECT_EQ(Target->Clicks, 1);
                  EXPECT_EQ(F.ModalResult(), mrNone);
                  F.UserPressReturn();
                  EXPECT_EQ(Target->Clicks, 1);
              }}),
              mrOk);
}

TEST_F(Forms, ShowingFocusesTheFirstControlInTabOrder) {
    auto Form = Create<TDialogForm>(Application);
    // Without this the first place belongs to btnGenerate, which the constructor adds first.
    Form->edtKey->SetTabOrder(0);
    RunModal(*Form, {[&](TCustomForm& F) {
        EXPECT_EQ(F.ActiveControl(), Form->edtKey);
        Form->btnClose->SetFocus();
        EXPECT_TRUE(Form->btnClose->Focused());
    }});
    Form->btnClose->SetEnabled(false);
    // A disabled control cannot take the focus, and asking for it is an error rather than being
    // ignored.
    EXPECT_THROW(Form->btnClose->SetFocus(), EInvalidOperation);

    // A focused control that goes away, owned by the form or not, leaves no dangling ActiveControl.
    auto* Unowned = new TEdit(nullptr);
    Unowned->SetParent(Form.get());
    RunModal(*Form, {[&](TCustomForm& F) {
        Unowned->SetFocus();
        Unowned->Free();
        EXPECT_EQ(F.ActiveControl(), nullptr);
        Form->edtKey->SetFocus();
        // The form's own edtKey member still holds the old address after this, so nothing later in
        // the test may use it.
        Form->edtKey->Free();
        EXPECT_EQ(F.ActiveControl(), nullptr);
    }});
}

namespace {

// A widget set that records what the class library asks of it and ends every dialog with mrYes.
class TRecordingWidgetSet : public TWidgetSet {
public:
    // Notes whether the form was already visible and modal when the call arrived, which is how the
    // library is expected to hand it over. There is no loop: it sets a result and returns at once.
    Integer ShowModal(TCustomForm& Form) override {
        Calls.push_back("ShowModal " + U8(Form.Name()) +
                        (Form.Visible() && Form.Modal() ? " shown" : " hidden"));
        Form.SetModalResult(mrYes);
        return mrYes;
    }
    void ProcessMessages() override { Calls.push_back("ProcessMessages"); }
    void ShowMessage(const UnicodeString& Text) override { Calls.push_back("ShowMessage " + U8(Text)); }
    void ShowException(const Exception& E) override { Calls.push_back("ShowException " + U8(E.Message())); }
    // Left empty so that setting a name or showing a form adds nothing to the list of calls.
    void ControlChanged(TControl&, TControlChange) override {}
    void ControlDestroying(TControl& C) override { Calls.push_back("ControlDestroying " + U8(C.Name())); }
    void ScreenCursorChanged(TCursor C) override { Calls.push_back("Cursor " + std::to_string(C)); }

    std::vector<std::string> Calls;
};

} // namespace

TEST_F(Forms, AnotherWidgetSetTakesOverEverythingThroughTheOneInterface) {
    // Declared outside the block, so it outlives the scope that installs it and can be read after
    // the form has been destroyed.
    TRecordingWidgetSet Recorder;
    {
        TWidgetSetScope Scope(Recorder);
        EXPECT_EQ(&WidgetSet(), &Recorder);
        // Created after Scope and so destroyed before it. The form's ControlDestroying therefore
        // still goes to the recorder and closes the list.
        auto Form = Create<TForm>(nullptr, 0);
        Form->SetName(u"frmX");
        EXPECT_EQ(Form->ShowModal(), mrYes);
        Application->ProcessMessages();
        ShowMessage(u"hi");
        Application->HandleException(EConvertError(u"bad"));
        Screen->SetCursor(crHourGlass);
        Screen->SetCursor(crDefault);
    }
    // Leaving the block puts the previous widget set back, so later tests are not served by the
    // recorder.
    EXPECT_EQ(&WidgetSet(), &HeadlessWidgetSet());
    EXPECT_EQ(Recorder.Calls, (std::vector<std::string>{"ShowModal frmX shown", "ProcessMessages",
                                                        "ShowMessage hi", "ShowException bad", "Cursor -11",
                                                        "Cursor 0", "ControlDestroying frmX"}));
}
