/*
 * Drives the sample form through its real Qt widgets with simulated keys, clicks and mouse moves,
 * and checks what the form, its controls and the recorder Events see of them. The tests share one
 * path: handlers are bound first, WhenShown queues a step, and ShowModal then runs the loop in
 * which that step fires. The step normally has to end the dialog, by Close or by a button with a
 * modal result, because ShowModal blocks until then. Checks on live widgets therefore belong
 * inside the step, and checks on the result after ShowModal.
 */
#include "QtTestSupport.h"

namespace {

TEST_F(QtWindowTest, ShowModalOpensAWindowOfTheFormsSizePositionAndCaption) {
    QWidget* Window = nullptr;
    WhenShown([&] {
        Window = WidgetSet->FormWindow(*Form);
        // A failed ASSERT leaves only this lambda, before Close is reached. WhenShown then sees a
        // dialog without a result, records a failure and cancels it with mrAbort, so the test does
        // not hang.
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
        // Picture sits in Frame, so its bounds of 1, 1, 88, 58 count from the panel's corner. They
        // match the widget's geometry only if the widget is a child of the panel's widget, which
        // the next check makes sure of.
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
    // Ok carries mrOk from the sample form. Both effects of the click are checked below: the modal
    // result and a single OnClick.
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
        // Escape has to come before Return, which ends the dialog through Ok.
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
        // insert replaces the selection in one go, so three characters count as one change, not
        // three.
        Edit->insert(QStringLiteral("abc"));
        EXPECT_EQ(Form->Edit->Text(), u"abc");
        EXPECT_EQ(Events.Changes.size(), 1u);
        QTest::keyClick(Edit, Qt::Key_D);
        EXPECT_EQ(Form->Edit->Text(), u"abcd");
        EXPECT_EQ(Events.Changes.size(), 2u);
        // A read-only edit takes no typing.
        QTest::keyClick(WidgetOf<QLineEdit>(*Form->ReadOnly), Qt::Key_X);
        EXPECT_EQ(Form->ReadOnly->Text(), u"ABC");
        // ReadOnly has the same handler as Edit, so an unchanged count of 2 shows that the refused
        // key fired nothing.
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
        // 20 times 16 makes 320 characters, far more than an edit 200 pixels wide can show.
        // QLineEdit puts its cursor at the end of newly set text and scrolls to it, so the start
        // stays in view only if the cursor is moved back.
        for (int I = 0; I < 20; ++I)
            Long += u"0123456789ABCDEF";
        Form->Edit->SetText(Long);
        const QImage Full = Edit->grab().toImage();
        // Both texts begin with the same 16 characters, so only the left 80 pixels are compared;
        // further right the pictures may differ.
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
        // The caret goes behind "ABC" with nothing selected, as a selection would show up in the
        // comparison too.
        ReadOnly->end(false);
        const QImage Focused = ReadOnly->grab().toImage();
        WidgetOf<QLineEdit>(*Form->Edit)->setFocus();
        // The same edit is grabbed twice and only the focus moves in between, so each differing
        // pixel comes from the focus.
        const QImage Unfocused = ReadOnly->grab().toImage();
        // What the focus adds is the caret: one column of text colour, about a line high, after
        // the text.
        std::vector<QPoint> Added;
        for (int Y = 0; Y < Focused.height(); ++Y)
            for (int X = 0; X < Focused.width(); ++X)
                if (Focused.pixel(X, Y) != Unfocused.pixel(X, Y))
                    Added.push_back({X, Y});
        // This also guards the reads of Added[0] below. The rows are scanned from the top, so
        // Added[0] is the highest differing pixel.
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
        // Focus changes take effect at once only in the active window, so the pending activation
        // is handled first.
        QCoreApplication::processEvents();
        QPushButton* Ok = WidgetOf<QPushButton>(*Form->Ok);
        QPushButton* Other = WidgetOf<QPushButton>(*Form->Other);
        EXPECT_TRUE(Ok->isDefault());
        Other->setFocus();
        EXPECT_TRUE(Other->isDefault());
        EXPECT_FALSE(Ok->isDefault());
        // An edit cannot carry the default frame, so it returns to the button whose Default is
        // set.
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
        // The sample form starts at index 1, "128", so one step down gives index 2, "192".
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
        // This point is on bare form: the edits end at x 208, the buttons begin at x 230 and Frame
        // begins at 220, 100.
        QTest::mouseMove(WidgetSet->FormWindow(*Form), QPoint(215, 90));
        QTest::mouseMove(WidgetSet->ControlWidget(*Form->Box), QPoint(30, 20));
        // The exact count shows that no move was delivered twice, for instance to a control and to
        // its parent.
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
        // Edit lies at 8, 24, so the point 10, 5 within it reaches the form as 18, 29.
        QTest::mouseMove(WidgetSet->ControlWidget(*Form->Edit), QPoint(10, 5));
        QTest::mouseMove(Link, QPoint(10, 5));
        // Both moves go to the same widget, but Link's bounds are only 20 wide. The point at x 10
        // belongs to Link, while x 40 lies beside it and reaches the form as 8 + 40 = 48.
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
        // Raise throws during this click. The exception must be caught before it gets back here,
        // or the checks that follow would not run.
        QTest::mouseClick(WidgetOf<QPushButton>(*Form->Other), Qt::LeftButton);
        EXPECT_EQ(Events.Reports, std::vector<std::string>{"EConvertError"});
        EXPECT_NE(WidgetSet->FormWindow(*Form), nullptr);
        QTest::mouseClick(WidgetOf<QPushButton>(*Form->Ok), Qt::LeftButton);
    });
    EXPECT_EQ(Form->ShowModal(), mrOk);
}

TEST_F(QtWindowTest, AnyOtherErrorFromAHandlerEndsShowModalWithIt) {
    Form->Other->SetOnClick(TNotifyEvent::Bind<&TRecorder::RaiseForeign>(&Events));
    // MustEnd is false because this step sets no modal result. The error itself has to end the
    // loop, and the check in WhenShown would otherwise count that as a failure.
    WhenShown([&] { QTest::mouseClick(WidgetOf<QPushButton>(*Form->Other), Qt::LeftButton); }, false);
    EXPECT_THROW(Form->ShowModal(), std::runtime_error);
    // ShowModal must tidy up on the way out of a throw as well: the form is hidden and its window
    // gone.
    EXPECT_FALSE(Form->Visible());
    EXPECT_EQ(WidgetSet->FormWindow(*Form), nullptr);
    // Reported takes a platform Exception, which std::runtime_error is not, so it must have been
    // passed by.
    EXPECT_TRUE(Events.Reports.empty());
}

} // namespace
