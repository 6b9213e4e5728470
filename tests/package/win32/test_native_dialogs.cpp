// The three dialogs as the platform's own windows (the Windows widget set, under Wine's null
// graphics driver): the windows' places, classes and styles, the forms' font, and a person's input
// through the windows: clicks, Close, a handler's exception, the owner disabled while one is modal.
#include "CrDesign.h"
#include "CrKeyEd1.h"
#include "CrKeyEd2.h"

#include "Crcipher.h"
#include "Crclass.h"
#include "Crdsa.h"
#include "Crrsa.h"
#include "PackageTestSupport.h"
#include "Win32WidgetSet.h"
#include "os/NativeWindows.h"
#include "os/SystemStyles.h"

#include <memory>

namespace {

namespace Native = Cr::Native;

// The parameter of the NativeDialog tests. A further value needs a case in NameOf and in Open and
// an entry in the suite's instantiation; CloseResult and CloseButton treat whatever is not About
// as a key dialog.
enum class TDialog { Symmetric, Rsa, About };

const char* NameOf(TDialog D) {
    switch (D) {
    case TDialog::Symmetric:
        return "frmSymmetricKey";
    case TDialog::Rsa:
        return "frmRSAKeys";
    case TDialog::About:
        return "CrAboutForm";
    }
    return "";
}

// What the dialog's close button ends it with: the key dialogs' Close button has the modal result
// OK; the About box's OK button closes it as the system menu does.
TModalResult CloseResult(TDialog D) {
    return D == TDialog::About ? mrCancel : mrOk;
}

// Gives each test a Win32 application and the three components that the dialogs are opened for. A
// test passes Open a list of steps, which act on the form's windows while it is modal, and
// afterwards checks what was recorded, such as the results in Ended.
class NativeDialog : public TPackageTest, public ::testing::WithParamInterface<TDialog> {
protected:
    // The base class is set up first and the application is made on top of it; TearDown undoes the
    // two in the opposite order. The components have no owner, so the fixture's members hold them.
    void SetUp() override {
        TPackageTest::SetUp();
        FApp = std::make_unique<TWin32Application>();
        Screen->SetWidth(1024);
        Screen->SetHeight(768);
        Cipher = Create<TCrBlowfish>(nullptr);
        Cipher->SetName(u"CrBlowfish1");
        Rsa = Create<TCrRSA>(nullptr);
        Dsa = Create<TCrDSA>(nullptr);
    }
    void TearDown() override {
        FApp.reset();
        TPackageTest::TearDown();
    }

    // Valid only between SetUp and TearDown, since FApp is null outside them.
    TWin32WidgetSet& Set() const { return FApp->WidgetSet(); }

    // Opens the dialog as the IDE does (the designer command, the inspector's dialog button) while
    // a user takes Steps through the windows.
    void Open(TDialog Which, std::vector<TStep> Steps) {
        // The editors open their dialog inside this lambda, and control stays there until the
        // dialog ends. So each caller's last step closes the dialog, by its button, the system
        // menu or Return, and the caller reads the outcome after Open returns. The lambda may
        // capture by reference because it is used only during this call.
        WithUser(std::move(Steps), [&] {
            switch (Which) {
            case TDialog::Symmetric: {
                TOwned<TCrSymmetricKeyEditor> Editor = Create<TCrSymmetricKeyEditor>(Cipher.get(), nullptr);
                Editor->ExecuteVerb(0);
                break;
            }
            case TDialog::Rsa: {
                TOwned<TCrRSAKeyEditor> Editor = Create<TCrRSAKeyEditor>(Rsa.get(), nullptr);
                Editor->ExecuteVerb(0);
                break;
            }
            case TDialog::About: {
                // The About box opens from a property editor, not from a component editor's
                // command. The 1 makes room for a single property, and entry 0 is then filled with
                // the component and its Version property. That has to happen before Initialize and
                // Edit, which work on the entries.
                TOwned<TCrVersionProperty> Editor = Create<TCrVersionProperty>(nullptr, 1);
                Editor->SetPropEntry(0, Dsa.get(), GetPropInfo(Dsa->ClassType(), "Version"));
                Editor->Initialize();
                Editor->Edit();
                break;
            }
            }
        });
    }

    // The step that closes the dialog with its close button, through the window.
    TStep CloseButton(TDialog Which) {
        // Which is captured by value because the step runs after CloseButton has returned; the
        // fixture behind this outlives every Open of its test.
        return [this, Which](TCustomForm& F) {
            const char16_t* Name = Which == TDialog::About ? u"Button1" : u"btnClose";
            Cr::Native::PressButton(Window(F, Name));
        };
    }

    // Finds a control of the form by its component name and gives its window. The result is null
    // if there is no such control, which also fails the test, or if the control has no window of
    // its own. The check is an EXPECT because a googletest ASSERT cannot be used in a function
    // that returns a value.
    void* Window(TCustomForm& F, const char16_t* Name) {
        auto* C = dynamic_cast<TControl*>(F.FindComponent(Name));
        EXPECT_NE(C, nullptr) << U8(Name);
        return C ? Set().Window(*C) : nullptr;
    }

    // Visits the controls depth first, a parent before its children. Controls without a window are
    // visited too, but only a TWinControl is descended into, as only it can hold others. A return
    // or a failed ASSERT in Visit leaves that one visit, and the walk goes on.
    template <class F> static void ForEachControl(TWinControl& Parent, F&& Visit) {
        for (Integer I = 0; I < Parent.ControlCount(); ++I) {
            TControl* C = Parent.Controls(I);
            Visit(*C);
            if (auto* W = dynamic_cast<TWinControl*>(C))
                ForEachControl(*W, Visit);
        }
    }

    // Members, not locals of Open, so that a test can open several dialogs on the same components.
    // They are destroyed with the fixture, after TearDown has dropped the application.
    TOwned<TCrBlowfish> Cipher;
    TOwned<TCrRSA> Rsa;
    TOwned<TCrDSA> Dsa;

private:
    std::unique_ptr<TWin32Application> FApp;
};

// Puts a box into one string, so that a single comparison covers all four numbers and a failure
// prints both boxes. A box with the edges 10, 20, 85 and 45 reads "10,20 75x25".
std::string Describe(const Native::TBox& B) {
    return std::to_string(B.Left) + "," + std::to_string(B.Top) + " " + std::to_string(B.Width()) + "x" +
           std::to_string(B.Height());
}

TEST_P(NativeDialog, EveryWindowLiesAtItsControlsBoundsAndTheClientAreaIsTheForms) {
    int Checked = 0;
    Open(GetParam(),
         {
             [&](TCustomForm& F) {
                 void* Top = Set().Window(F);
                 ASSERT_NE(Top, nullptr);
                 EXPECT_EQ(U8(F.Name()), NameOf(GetParam()));
                 const Native::TBox Client = Native::ClientBoxOnScreen(Top);
                 EXPECT_EQ(Client.Width(), F.ClientWidth());
                 EXPECT_EQ(Client.Height(), F.ClientHeight());
                 // Centred on the screen by the form's Position: the outer frame at the
                 // form's Left and Top.
                 const Native::TBox Outer = Native::WindowBox(Top);
                 // For the top window the box is in screen coordinates, while the boxes of the
                 // child windows below are compared with Left and Top, which count from the
                 // parent's client area.
                 EXPECT_EQ(Outer.Left, F.Left());
                 EXPECT_EQ(Outer.Top, F.Top());
                 ForEachControl(F, [&](TControl& C) {
                     void* W = Set().Window(C);
                     // A control that is no TWinControl, such as a label, must have no window at
                     // all; the return then skips the comparison of bounds, which needs one.
                     if (!dynamic_cast<TWinControl*>(&C)) {
                         EXPECT_EQ(W, nullptr) << U8(C.DisplayName()) << " has a window";
                         return;
                     }
                     ASSERT_NE(W, nullptr) << U8(C.DisplayName());
                     // TBox takes edges, not sizes: a control at Left 8 with Width 75 has its
                     // right edge at 83.
                     const Native::TBox Want{C.Left(), C.Top(), C.Left() + C.Width(), C.Top() + C.Height()};
                     EXPECT_EQ(Describe(Native::WindowBox(W)), Describe(Want)) << U8(C.DisplayName());
                     ++Checked;
                 });
             },
             CloseButton(GetParam()),
         });
    // Guards against a walk that finds nothing and so passes without comparing anything. Only
    // controls with a window are counted, and each dialog must have at least three.
    EXPECT_GE(Checked, 3);
}

TEST_P(NativeDialog, WindowsAreThePlatformsControlsOfTheirKindAndStyle) {
    Open(GetParam(),
         {
             [&](TCustomForm& F) {
                 void* Top = Set().Window(F);
                 ASSERT_NE(Top, nullptr);
                 // A dialog frame: caption and system menu, no minimise or maximise box,
                 // not sizeable.
                 const std::uint32_t Style = Native::Style(Top);
                 // WS_CAPTION is two bits, the border and the dialog frame, so the whole mask is
                 // compared; a window with only a border would pass a test for non-zero.
                 EXPECT_EQ(Style & SystemStyles::Caption, SystemStyles::Caption);
                 EXPECT_TRUE(Style & SystemStyles::SystemMenu);
                 EXPECT_FALSE(Style & SystemStyles::MinimizeBox);
                 EXPECT_FALSE(Style & SystemStyles::MaximizeBox);
                 EXPECT_FALSE(Style & SystemStyles::ThickFrame);
                 EXPECT_TRUE(Native::ExStyle(Top) & SystemStyles::DialogModalFrame);
                 EXPECT_EQ(U8(Native::Text(Top)), U8(F.Caption()));
                 ForEachControl(F, [&](TControl& C) {
                     // Null for a label. The branches below use W only for classes that have
                     // windows, and the tab stop is checked only on a TWinControl, so a label
                     // passes through unexamined.
                     void* W = Set().Window(C);
                     const std::string Name = U8(C.DisplayName());
                     if (auto* B = dynamic_cast<TButton*>(&C)) {
                         EXPECT_EQ(U8(Native::ClassName(W)), "Button") << Name;
                         EXPECT_EQ(U8(Native::Text(W)), U8(B->Caption())) << Name;
                         // The button that Return would click carries the default
                         // frame: the focused button, else the default button.
                         auto* Focused = dynamic_cast<TButton*>(F.ActiveControl());
                         const bool Marked = Focused ? B == Focused : B->Default();
                         // The button type is a number in the low bits and not a flag: a plain
                         // push button is 0 and a default one is 1. It therefore has to be masked
                         // out and compared as a whole.
                         EXPECT_EQ(Native::Style(W) & SystemStyles::ButtonTypeMask,
                                   Marked ? SystemStyles::DefPushButton : SystemStyles::PushButton)
                             << Name;
                     } else if (auto* E = dynamic_cast<TEdit*>(&C)) {
                         EXPECT_EQ(U8(Native::ClassName(W)), "Edit") << Name;
                         EXPECT_EQ((Native::Style(W) & SystemStyles::ReadOnly) != 0, E->ReadOnly()) << Name;
                         EXPECT_TRUE(Native::ExStyle(W) & SystemStyles::ClientEdge) << Name;
                         EXPECT_EQ(U8(Native::Text(W)), U8(E->Text())) << Name;
                     } else if (auto* Combo = dynamic_cast<TComboBox*>(&C)) {
                         EXPECT_EQ(U8(Native::ClassName(W)), "ComboBox") << Name;
                         // CBS_DROPDOWNLIST is 3 and CBS_DROPDOWN is 2, so testing for a shared
                         // bit would accept a combo box with an editable text. Masked and
                         // compared, 2 differs from 3 and fails.
                         EXPECT_EQ(Native::Style(W) & SystemStyles::ComboTypeMask, SystemStyles::DropDownList)
                             << Name;
                         EXPECT_EQ(Native::ComboItems(W).size(), static_cast<size_t>(Combo->Items()->Count()))
                             << Name;
                         EXPECT_EQ(Native::ComboIndex(W), Combo->ItemIndex()) << Name;
                     } else if (dynamic_cast<TStatusBar*>(&C)) {
                         EXPECT_EQ(Native::ClassName(W), SystemStyles::StatusBarClass) << Name;
                         // No size grip on a dialog frame, which cannot be resized.
                         EXPECT_FALSE(Native::Style(W) & SystemStyles::SizeGrip) << Name;
                     } else if (dynamic_cast<TPanel*>(&C)) {
                         EXPECT_EQ(U8(Native::ClassName(W)), "CrVclContainer") << Name;
                     }
                     if (auto* Win = dynamic_cast<TWinControl*>(&C)) {
                         EXPECT_EQ((Native::Style(W) & SystemStyles::TabStop) != 0, Win->TabStop()) << Name;
                     }
                 });
             },
             CloseButton(GetParam()),
         });
}

TEST_P(NativeDialog, CloseEndsTheModalLoopAndFreesTheForm) {
    // Kept outside the step because the form is gone once Open returns; the handle is then used
    // only to ask whether the window still exists.
    void* Top = nullptr;
    Open(GetParam(), {
                         [&](TCustomForm& F) { Top = Set().Window(F); },
                         CloseButton(GetParam()),
                     });
    ASSERT_EQ(Ended.size(), 1u);
    EXPECT_EQ(Ended[0].Result, CloseResult(GetParam()));
    EXPECT_FALSE(Native::Exists(Top));
    // The window's end alone would not show that the form object was freed, so the forms that the
    // application still owns are counted as well.
    EXPECT_EQ(OwnedByApplication(TForm::StaticClass()), 0);
}

TEST_P(NativeDialog, TheSystemMenusCloseEndsItWithCancelAndReturnClicksTheFocusedButton) {
    void* Top = nullptr;
    Open(GetParam(), {
                         [&](TCustomForm& F) {
                             Top = Set().Window(F);
                             Native::CloseByMenu(Top);
                         },
                     });
    ASSERT_EQ(Ended.size(), 1u);
    EXPECT_EQ(Ended[0].Result, mrCancel);
    EXPECT_FALSE(Native::Exists(Top));
    // Each dialog opens with the focus on its close button, which Return then clicks.
    Open(GetParam(), {
                         [&](TCustomForm& F) {
                             void* Focus = Native::Focused();
                             ASSERT_NE(Focus, nullptr);
                             EXPECT_EQ(Focus, Set().Window(*F.ActiveControl())) << U8(F.Name());
                             EXPECT_EQ(U8(Native::ClassName(Focus)), "Button") << U8(F.Name());
                             Native::PressKey(Focus, Native::TDialogKey::Return);
                         },
                     });
    // Ended keeps growing over both dialogs of this test, so the second one's result is at index
    // 1. For the key dialogs it is mrOk and differs from the menu's mrCancel; for the About box
    // both ways give mrCancel.
    ASSERT_EQ(Ended.size(), 2u);
    EXPECT_EQ(Ended[1].Result, CloseResult(GetParam()));
}

TEST_P(NativeDialog, TheOwnerIsDisabledWhileTheDialogIsModal) {
    // Main is shown before the dialog opens, so that it has a window which can become the dialog's
    // owner. As a local it is destroyed before TearDown drops the application.
    TOwned<TForm> Main = Create<TForm>(nullptr, 0);
    Main->SetCaption(u"Main");
    Main->SetBounds(10, 10, 300, 200);
    Main->Show();
    void* MainWindow = Set().Window(*Main);
    ASSERT_NE(MainWindow, nullptr);
    EXPECT_TRUE(Native::IsEnabled(MainWindow));
    Open(GetParam(), {
                         [&](TCustomForm& F) {
                             EXPECT_FALSE(Native::IsEnabled(MainWindow));
                             EXPECT_TRUE(Native::IsEnabled(Set().Window(F)));
                             EXPECT_EQ(Native::Owner(Set().Window(F)), MainWindow);
                         },
                         CloseButton(GetParam()),
                     });
    // The owner must take input again once the modal loop has ended; the same handle is asked
    // before, during and after.
    EXPECT_TRUE(Native::IsEnabled(MainWindow));
    Main->Hide();
    EXPECT_EQ(Set().Window(*Main), nullptr);
}

// The form's name becomes the last part of each test's name. Googletest accepts only letters,
// digits and underscores there and wants the names to be unique, which holds for what NameOf
// returns.
INSTANTIATE_TEST_SUITE_P(Dialogs, NativeDialog,
                         ::testing::Values(TDialog::Symmetric, TDialog::Rsa, TDialog::About),
                         [](const auto& Info) { return std::string(NameOf(Info.param)); });

// The labels' bounds as the forms give them (see the Qt widget set's test of the same): every
// caption, measured in the forms' font as the system draws it, fits its box.
struct TCaptionBox {
    TDialog Dialog;
    const char16_t* Label;
    // In pixels, as the upper limit for the measured caption; a caption of exactly this width
    // still fits.
    int Width;
};

const TCaptionBox CaptionBoxes[] = {
    {TDialog::Symmetric, u"Label9", 41}, {TDialog::Symmetric, u"Label1", 45},
    {TDialog::Symmetric, u"Label2", 62}, {TDialog::Symmetric, u"Label3", 21},
    {TDialog::Rsa, u"Label9", 41},       {TDialog::Rsa, u"Label8", 46},
    {TDialog::Rsa, u"Label1", 43},       {TDialog::Rsa, u"Label4", 64},
    {TDialog::Rsa, u"Label5", 101},      {TDialog::Rsa, u"Label6", 105},
    {TDialog::About, u"Label1", 60},     {TDialog::About, u"Label3", 101},
    {TDialog::About, u"Label9", 262},    {TDialog::About, u"Label10", 262},
    {TDialog::About, u"Label2", 262},    {TDialog::About, u"lblNews", 276},
    {TDialog::About, u"Label11", 300},   {TDialog::About, u"Label12", 300},
};

using NativeDialogText = NativeDialog;

// The alias gives these tests a suite of their own, in which each runs once and not once per
// dialog. GetParam has no value here, so each test names its dialogs itself.
TEST_F(NativeDialogText, TheFormsFontIsMsSansSerifWithItsOwnMetrics) {
    // The bitmap face's widths: "Prime test" is 46 pixels at 8 points; a fallback face measures 58.
    Native::TFontSpec Font;
    Font.Name = u"MS Sans Serif";
    // A negative height asks for the height of the characters without internal leading. 8 points
    // at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
    Font.Height = -11;
    EXPECT_EQ(Native::TextWidth(u"Prime test", Font), 46);
}

TEST_F(NativeDialogText, EveryCaptionFitsItsLabel) {
    for (TDialog D : {TDialog::Symmetric, TDialog::Rsa, TDialog::About}) {
        Open(D, {
                    [&](TCustomForm& F) {
                        for (const TCaptionBox& Box : CaptionBoxes) {
                            // The dialogs reuse label names, so a row counts only together with
                            // its dialog: Label9 is 41 pixels wide in the key dialogs and 262 in
                            // the About box.
                            if (Box.Dialog != D)
                                continue;
                            auto* Label = dynamic_cast<TLabel*>(F.FindComponent(Box.Label));
                            ASSERT_NE(Label, nullptr) << U8(Box.Label);
                            // Taken from each label's own font and not from the form's, because
                            // bold text runs wider than the same caption in the regular weight.
                            // The values go in by position, so their order must match the fields
                            // of TFontSpec.
                            const Native::TFontSpec Font{
                                Label->Font()->Name(),
                                Label->Font()->Height(),
                                Label->Font()->Style().Contains(TFontStyle::fsBold),
                                false,
                                Label->Font()->Style().Contains(TFontStyle::fsUnderline),
                                false,
                                Label->Font()->Charset()};
                            EXPECT_LE(Native::TextWidth(Label->DisplayCaption(), Font), Box.Width)
                                << NameOf(D) << "." << U8(Box.Label) << ": " << U8(Label->DisplayCaption());
                        }
                    },
                    CloseButton(D),
                });
    }
}

TEST_F(NativeDialogText, GenerateClickedThroughTheWindowFillsTheBoxes) {
    // The texts are copied out during the steps because the edits no longer exist when Open
    // returns.
    std::u16string Key, Modulus, Exponent, Shown;
    Open(TDialog::Symmetric, {
                                 [&](TCustomForm& F) { Native::PressButton(Window(F, u"btnGenerate")); },
                                 [&](TCustomForm& F) {
                                     // The text is read twice, from the control and from its
                                     // window. Their equality, checked below, shows that the
                                     // generated key reached the window and not only the property.
                                     Key = DialogAs<TfrmSymmetricKey>(F).edtKey->Text();
                                     Shown = Native::Text(Window(F, u"edtKey"));
                                 },
                                 CloseButton(TDialog::Symmetric),
                             });
    EXPECT_EQ(Key.size(), 32u) << U8(Key); // 128 bits in hexadecimal
    EXPECT_EQ(Shown, Key);
    Open(TDialog::Rsa, {
                           [&](TCustomForm& F) { Native::PressButton(Window(F, u"btnGenerate")); },
                           [&](TCustomForm& F) {
                               Modulus = Native::Text(Window(F, u"edtModulus"));
                               Exponent = Native::Text(Window(F, u"edtPublicExponent"));
                               EXPECT_EQ(Modulus, DialogAs<TfrmRSAKeys>(F).edtModulus->Text());
                           },
                           CloseButton(TDialog::Rsa),
                       });
    // 32 hexadecimal digits of four bits each make a modulus of 128 bits. The exponent 10001 is
    // hexadecimal too, 65537 in decimal.
    EXPECT_EQ(Modulus.size(), 32u) << U8(Modulus);
    EXPECT_EQ(Exponent, u"10001");
    // The hourglass while the keys were made, and the arrow again afterwards.
    ASSERT_GE(Cursors.size(), 2u);
    EXPECT_EQ(Cursors.front(), crHourGlass);
    EXPECT_EQ(Cursors.back(), crDefault);
    EXPECT_TRUE(Host.Reported.empty());
}

TEST_F(NativeDialogText, TheDefaultFrameFollowsTheFocusAndReturnElsewhereClicksTheDefaultButton) {
    // Gives only the button's type, so the result can be compared directly with the plain and the
    // default push button.
    auto Mark = [&](TCustomForm& F, const char16_t* Name) {
        return Native::Style(Window(F, Name)) & SystemStyles::ButtonTypeMask;
    };
    Open(TDialog::Symmetric, {
                                 [&](TCustomForm& F) {
                                     // The focus is moved through the window, so the form has to
                                     // learn of it from the system before ActiveControl can agree.
                                     // The frame then leaves btnClose, although that is still the
                                     // default button.
                                     Native::Focus(Window(F, u"btnGenerate"));
                                     EXPECT_EQ(F.ActiveControl(), DialogAs<TfrmSymmetricKey>(F).btnGenerate);
                                     EXPECT_EQ(Mark(F, u"btnGenerate"), SystemStyles::DefPushButton);
                                     EXPECT_EQ(Mark(F, u"btnClose"), SystemStyles::PushButton);
                                     // A combo box is no button, so the frame returns to the
                                     // default button, btnClose. Return is then sent to the combo
                                     // box and must still close the dialog, which the result mrOk
                                     // shows.
                                     Native::Focus(Window(F, u"cbxKeySize"));
                                     EXPECT_EQ(Mark(F, u"btnGenerate"), SystemStyles::PushButton);
                                     EXPECT_EQ(Mark(F, u"btnClose"), SystemStyles::DefPushButton);
                                     Native::PressKey(Native::Focused(), Native::TDialogKey::Return);
                                 },
                             });
    ASSERT_EQ(Ended.size(), 1u);
    EXPECT_EQ(Ended[0].Result, mrOk);
}

// Alt with a label's accelerator focuses the label's FocusControl; Tab walks the tab order, round
// from the last control to the first, and the default frame follows.
TEST_F(NativeDialogText, AcceleratorsAndTabMoveTheFocusThroughTheWindows) {
    Open(TDialog::Symmetric,
         {
             [&](TCustomForm& F) {
                 TfrmSymmetricKey& D = DialogAs<TfrmSymmetricKey>(F);
                 // The test makes this link itself; the accelerator below reaches the edit through
                 // the label.
                 D.Label2->SetFocusControl(D.edtPassphrase);
                 // This must come before the accelerator, because a disabled edit cannot take the
                 // focus; the ASSERT stops the step if the choice did not enable it.
                 Native::PickItem(Window(F, u"cbxKeyType"), 1); // Text: the box takes input
                 ASSERT_TRUE(D.edtPassphrase->Enabled());
                 Native::TypeChar(Native::Focused(), u'p', true);
                 EXPECT_EQ(F.ActiveControl(), D.edtPassphrase);
                 EXPECT_EQ(Native::Focused(), Window(F, u"edtPassphrase"));
                 // The last control in tab order: Tab goes round to the first.
                 Native::PressKey(Native::Focused(), Native::TDialogKey::Tab);
                 EXPECT_EQ(F.ActiveControl(), D.btnClose);
                 EXPECT_EQ(Native::Focused(), Window(F, u"btnClose"));
                 Native::PressKey(Native::Focused(), Native::TDialogKey::Tab);
                 EXPECT_EQ(F.ActiveControl(), D.edtKey);
                 // The focus went from edtPassphrase to btnClose and on to edtKey. With an edit
                 // focused, btnClose carries the frame as the default button and no longer as the
                 // focused one.
                 EXPECT_EQ(Native::Style(Window(F, u"btnClose")) & SystemStyles::ButtonTypeMask,
                           SystemStyles::DefPushButton);
                 // A letter without Alt in an edit is typing, not an accelerator.
                 Native::TypeChar(Native::Focused(), u'p', false);
                 EXPECT_EQ(F.ActiveControl(), D.edtKey);
             },
             CloseButton(TDialog::Symmetric),
         });
}

// Its Click has the signature of a TNotifyEvent, so it can be bound to a button in place of the
// form's own handler.
class THandlerThatRaises : public TObject {
public:
    void Click(TObject*) { throw EConvertError(u"'x' is not a valid integer value"); }
};

TEST_F(NativeDialogText, AHandlersExceptionShowsTheExceptionBoxAndTheDialogStaysUsable) {
    // Without a handler of the host's, the application shows the exception in the system's box.
    Application->SetOnException({});
    // The event keeps the address of Raiser, so Raiser is declared outside the steps and outlives
    // the dialog.
    THandlerThatRaises Raiser;
    std::vector<std::u16string> Boxes;
    std::vector<void*> Owners;
    // The watcher gets the message box's window while the box is open. It notes the text and the
    // owner and then presses OK, since the box is modal and would otherwise wait for a person.
    Set().SetMessageBoxWatcher([&](void* Box) {
        Boxes.push_back(Native::MessageBoxText(Box));
        Owners.push_back(Native::Owner(Box));
        Native::PressMessageBoxOk(Box);
    });
    void* Top = nullptr;
    std::u16string Modulus;
    Open(TDialog::Rsa, {
                           [&](TCustomForm& F) {
                               Top = Set().Window(F);
                               DialogAs<TfrmRSAKeys>(F).btnClear->SetOnClick(
                                   TNotifyEvent::Bind<&THandlerThatRaises::Click>(&Raiser));
                               Native::PressButton(Window(F, u"btnClear"));
                           },
                           [&](TCustomForm& F) { Native::PressButton(Window(F, u"btnGenerate")); },
                           [&](TCustomForm& F) { Modulus = DialogAs<TfrmRSAKeys>(F).edtModulus->Text(); },
                           CloseButton(TDialog::Rsa),
                       });
    ASSERT_EQ(Boxes.size(), 1u);
    // The box shows the exception's message with a full stop added, which the text thrown by Click
    // lacks.
    EXPECT_EQ(U8(Boxes[0]), "'x' is not a valid integer value.");
    // The box belongs to the dialog that raised the exception, so it stays in front of that
    // dialog.
    EXPECT_EQ(Owners[0], Top);
    EXPECT_EQ(Unreported.size(), 1u);
    // The step after the exception clicked Generate in the same dialog, and the full modulus shows
    // that the form still works.
    EXPECT_EQ(Modulus.size(), 32u);
    ASSERT_EQ(Ended.size(), 1u);
    EXPECT_EQ(Ended[0].Result, mrOk);
    // The watcher refers to Boxes and Owners, which end with this test, so it is removed before
    // they go.
    Set().SetMessageBoxWatcher(nullptr);
}

} // namespace
