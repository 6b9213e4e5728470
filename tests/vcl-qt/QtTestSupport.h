// What the Qt widget set's tests share: pixel probes, a recorder of events, a form with one control
// of every kind the dialogs use, and the fixtures for screenshots (QtTest) and real windows
// (QtWindowTest).
#pragma once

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

inline QRgb Rgb(TColor Color) {
    const TColor C = ColorToRGB(Color);
    return qRgb(GetRValue(C), GetGValue(C), GetBValue(C));
}

inline std::string Hex(QRgb C) {
    char Buf[16];
    std::snprintf(Buf, sizeof Buf, "#%06X", static_cast<unsigned>(C & 0xFFFFFF));
    return Buf;
}

// Text pixels: clearly darker than any face or edge colour of the classic scheme.
inline bool Dark(QRgb C) {
    return qRed(C) + qGreen(C) + qBlue(C) < 300;
}

inline int CountPixels(const QImage& Image, QRect R, const std::function<bool(QRgb)>& Test) {
    int N = 0;
    R = R.intersected(Image.rect());
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
        for (int X = R.left(); X <= R.right(); ++X)
            N += Test(Image.pixel(X, Y)) ? 1 : 0;
    return N;
}

inline QRect Bounds(const TControl& C) {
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

inline std::vector<TRGBQuad> TwoColourPalette() {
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
