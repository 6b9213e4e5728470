/*
 * Checks that real Qt windows keep in step with their forms: changes made in code, widgets that go
 * with their controls, the cursor, focus order, message dialogs and dialogs that block other
 * windows. A form shown with Show is checked straight away. ShowModal and ShowMessage block, so
 * their checks are queued beforehand on a timer that fires inside the loop. Destroyed controls
 * give up their widgets through Qt's deferred deletion, and a test that waits for that has to send
 * those events itself.
 */
#include "QtTestSupport.h"

namespace {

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

// The definitions stand outside the unnamed namespace, in the scope around it, which C++ allows
// for members declared inside. Each class is registered under its own name, so it is not found as
// TLabel or TButton without going up to its base.
TClass TLinkLabel::StaticClass() {
    return DefineClass<TLinkLabel>("TLinkLabel");
}
TClass TSpeedButton::StaticClass() {
    return DefineClass<TSpeedButton>("TSpeedButton");
}

namespace {

// Changes made in code while the form is shown, each with what the widget must show afterwards.
TEST_F(QtWindowTest, ControlChangesReachTheWidgets) {
    // One row of the table: Change acts on the form alone, and Shows then reads the result from
    // the widget. What names the row in a failure message.
    struct TCase {
        const char* What;
        std::function<void(TSampleForm&)> Change;
        std::function<bool(TQtWidgetSet&, TSampleForm&)> Shows;
    };
    // The checks capture this helper by reference, so it has to be declared before Cases. It
    // returns a plain QWidget, which each check casts to the Qt class it needs.
    auto W = [](TQtWidgetSet& WS, const TControl& C) { return WS.ControlWidget(C); };
    const TCase Cases[] = {
        {"edit text", [](TSampleForm& F) { F.Edit->SetText(u"set in code"); },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             return qobject_cast<QLineEdit*>(W(WS, *F.Edit))->text() == QStringLiteral("set in code");
         }},
        {"button caption", [](TSampleForm& F) { F.Other->SetCaption(u"&Again"); },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             // The ampersand is expected to stay in the text, because Qt marks an access key in
             // the same way as the caption does.
             return qobject_cast<QPushButton*>(W(WS, *F.Other))->text() == QStringLiteral("&Again");
         }},
        {"combo items",
         [](TSampleForm& F) {
             F.Combo->Items()->SetStrings({u"a", u"b"});
         },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             // The form starts with three items, so a list that was added to instead of replaced
             // would now hold five.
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
             // The check receives only the form, so the new button is looked up by name. A missing
             // control or a widget of another kind leaves B null, which fails the case without a
             // crash.
             auto* Added = dynamic_cast<TControl*>(F.FindComponent(u"Added"));
             auto* B = Added ? qobject_cast<QPushButton*>(W(WS, *Added)) : nullptr;
             return B && B->isVisibleTo(WS.FormWindow(F)) && B->geometry() == QRect(100, 180, 60, 25);
         }},
        {"a new label over an edit stays below it",
         [](TSampleForm& F) { F.Add<TLabel>(u"Over", F.Edit->Left() + 4, F.Edit->Top() + 4, 100, 13); },
         [&](TQtWidgetSet& WS, TSampleForm& F) {
             // The label begins 4 pixels inside the edit, and the point probed is 10 pixels
             // inside, at 18, 34 on the form, so both cover it. childAt returns the topmost widget
             // there, which must be the edit even though the label was added later.
             return WS.FormWindow(F)->childAt(F.Edit->Left() + 10, F.Edit->Top() + 10) == W(WS, *F.Edit);
         }},
        {"moved into a panel", [](TSampleForm& F) { F.Grey->SetParent(F.Box); },
         [&](TQtWidgetSet& WS, TSampleForm& F) { return W(WS, *F.Grey)->parentWidget() == W(WS, *F.Box); }},
    };
    for (const TCase& Case : Cases) {
        // Each case gets a fresh form, so that no change carries over into the next one. The first
        // round replaces the form made by SetUp.
        Form = Create<TSampleForm>(nullptr);
        Form->Show(); // shown without modality
        ASSERT_NE(WidgetSet->FormWindow(*Form), nullptr);
        Case.Change(*Form);
        EXPECT_TRUE(Case.Shows(*WidgetSet, *Form)) << Case.What;
        // Hide takes the window down, so Shows has to run before it.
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
    // A label has no Qt class of its own to test for here, so it is judged by what it paints: more
    // than 20 dark pixels within its bounds.
    EXPECT_GT(CountPixels(Image, Bounds(*Link), Dark), 20) << "painted as a label";
    EXPECT_EQ(WidgetSet->ControlWidget(*Link)->focusPolicy(), Qt::NoFocus);
    Form->Hide();
}

TEST_F(QtWindowTest, ADestroyedControlLosesItsWidget) {
    Form->Show();
    // A QPointer becomes null when its widget is destroyed, so the test can watch the deletion
    // without touching a dead object.
    QPointer<QWidget> Label = WidgetSet->ControlWidget(*Form->Link);
    QPointer<QWidget> Picture = WidgetSet->ControlWidget(*Form->Picture);
    ASSERT_TRUE(Label && Picture);
    Form->Link->Free();
    Form->Frame->Free(); // with the image inside it
    // The widget still exists at this point but must already be hidden, or it would stay on the
    // screen until its deletion is carried out.
    EXPECT_TRUE(Label->isHidden());
    // Deferred deletions are asked for by their type, because processEvents leaves them alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Label.isNull());
    EXPECT_TRUE(Picture.isNull());
    Form->Hide();
}

TEST_F(QtWindowTest, AHandlerMayFreeItsOwnFormInTheMiddleOfQtsSignal) {
    Form->Show();
    QPointer<QWidget> Window = WidgetSet->FormWindow(*Form);
    QPointer<QWidget> Button = WidgetSet->ControlWidget(*Form->Ok);
    // The click destroys the form, and Ok with it, while the QPushButton is still sending its
    // signal. Deleting the widget at once would destroy an object whose own method is running,
    // hence the wait checked below.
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
    // Qt keeps override cursors on a stack. If this second change pushed another one instead of
    // replacing the first, the hourglass would be left over after crDefault and the last check
    // would find it.
    Screen->SetCursor(crHandPoint);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    Screen->SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "one restore for every change";
}

// Messages and the exception box are the platform's message dialog, a form that the widget set
// shows as it shows any other, in the forms' font and titled with the application's title.
TEST_F(QtWindowTest, MessagesAndExceptionsAppearInTheClassicMessageDialog) {
    // The fixture binds Reported as the exception handler, which would take the error silently.
    // With no handler set, HandleException shows its box.
    Application->SetOnException({});
    Application->SetTitle(u"Sample Host");
    std::vector<std::string> Seen;
    // Queues the checks on the next box and the act that closes it. It must be called before the
    // call that opens the box, since that call returns only once the box is gone.
    auto Dismiss = [&](bool ByEscape) {
        // The timer fires after Dismiss has returned, when its parameter no longer exists, so
        // ByEscape is captured by value. Seen belongs to the test and may be captured by
        // reference.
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
            // Title, text and icon go into one line for each box, so that the comparison at the
            // end also covers the number and the order of the boxes.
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
    // Application is shared by the tests, so the title must not stay behind.
    Application->SetTitle(u"");
    EXPECT_EQ(Seen, (std::vector<std::string>{"Sample Host | Hello & welcome",
                                              "Sample Host | EConvertError: bad value | icon"}));
}

TEST_F(QtWindowTest, ProcessMessagesRunsPendingQtEvents) {
    bool Ran = false;
    QTimer::singleShot(0, [&] { Ran = true; });
    // A timer fires only when events are processed, and a single call has to be enough for one
    // that is already due.
    Application->ProcessMessages();
    EXPECT_TRUE(Ran);
}

TEST_F(QtWindowTest, TypingIntoAComboWithAnEditBoxSelectsTheItemOfThatText) {
    // The sample form uses csDropDownList, whose Qt combo has no line edit to type into.
    Form->Combo->SetStyle(TComboBoxStyle::csDropDown);
    Form->Combo->SetOnChange(TNotifyEvent::Bind<&TRecorder::Changed>(&Events));
    WhenShown([&] {
        QComboBox* Combo = WidgetOf<QComboBox>(*Form->Combo);
        ASSERT_TRUE(Combo->isEditable());
        Combo->lineEdit()->selectAll();
        // The selected text is replaced in one step by "192", the item at index 2, so one OnChange
        // is expected.
        Combo->lineEdit()->insert(QStringLiteral("192"));
        EXPECT_EQ(Form->Combo->ItemIndex(), 2);
        EXPECT_EQ(Events.Changes.size(), 1u);
        Form->Close();
    });
    Form->ShowModal();
}

TEST_F(QtWindowTest, TheFocusStartsAtTheFirstControlInTabOrderAndFollowsTheTabOrder) {
    // Ok was created after Edit, ReadOnly and Combo. Moving it to the front leaves the order of
    // the others as it was.
    Form->Ok->SetTabOrder(0);
    WhenShown([&] {
        QWidget* Window = WidgetSet->FormWindow(*Form);
        // A window's own focusWidget is known even before the window is active, so no events need
        // to run first.
        EXPECT_EQ(Window->focusWidget(), WidgetSet->ControlWidget(*Form->Ok));
        std::vector<QWidget*> Chain;
        // Qt's focus chain is a ring that also holds widgets Tab does not stop at; these are
        // skipped. The walk ends after five stops, and if there were fewer it would come round to
        // Ok again and fail the comparison.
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
    // Nothing in the form refers to Main, which is a plain Qt window. It is therefore shown and
    // made active before the dialog opens.
    Main.activateWindow();
    QCoreApplication::processEvents();
    Form->SetBorderStyle(TFormBorderStyle::bsSingle); // with the minimise icon
    WhenShown([&] {
        QWidget* Window = WidgetSet->FormWindow(*Form);
        ASSERT_NE(Window->windowHandle(), nullptr);
        EXPECT_EQ(Window->windowHandle()->transientParent(), Main.windowHandle());
        EXPECT_FALSE(Window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCoreApplication::processEvents();
        // Minimising from code plays the window manager's part, since the dialog itself offers no
        // box for it.
        Window->showMinimized();
        Main.activateWindow();
        // Handling one event can post another, so a single round might not be enough for the
        // dialog to come back.
        for (int I = 0; I < 3; ++I)
            QCoreApplication::processEvents();
        EXPECT_FALSE(Window->isMinimized());
        EXPECT_EQ(QGuiApplication::focusWindow(), Window->windowHandle());
        Form->Close();
    });
    Form->ShowModal();
    // The same form with the same border style is shown again without modality. The minimise box
    // so depends on how the form is shown, not on its style alone.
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
    // Runs inside the click on Other, and so inside the outer dialog's loop. The timer has to be
    // queued before Inner->ShowModal, which blocks until the timer's step sets mrRetry.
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
        // mouseClick returns only after the handler has, and the handler waits for the inner
        // dialog, so the inner result is already known here.
        EXPECT_EQ(InnerResult, mrRetry);
        EXPECT_EQ(WidgetSet->FormWindow(*Inner), nullptr);
        EXPECT_EQ(Form->ModalResult(), mrNone) << "the outer dialog is still open";
        QTest::mouseClick(WidgetOf<QPushButton>(*Form->Ok), Qt::LeftButton);
    });
    // The two dialogs end with different results, mrRetry and mrOk, so a result that reached the
    // wrong one would be noticed.
    EXPECT_EQ(Form->ShowModal(), mrOk);
}

// Uses no fixture, because QtWindowTest installs a widget set of its own, and this test compares
// the one in place before TQtApplication with the one after it.
TEST(QtApplication, InstallsTheQtWidgetSetForItsLifetimeAndTakesTheScreensSize) {
    EnsureQtApplication();
    int Argc = 1;
    char Name[] = "host";
    char* Argv[] = {Name, nullptr};
    TWidgetSet* Before = &WidgetSet();
    {
        // The inner block ends the life of App, so that the check after it sees what the
        // destructor put back.
        TQtApplication App(Argc, Argv);
        EXPECT_EQ(&App.App(), qApp) << "an existing application is used";
        EXPECT_EQ(&WidgetSet(), &App.WidgetSet());
        const QSize Size = QGuiApplication::primaryScreen()->geometry().size();
        EXPECT_EQ(Screen->Width(), Size.width());
        EXPECT_EQ(Screen->Height(), Size.height());
    }
    EXPECT_EQ(&WidgetSet(), Before);
    // Screen is shared and took its size from Qt above. A fixed size keeps later tests from
    // depending on the machine's display.
    Screen->SetWidth(1024);
    Screen->SetHeight(768);
}

} // namespace
