// The main window, offscreen, on the test package loaded into the test process. Modal dialogs
// run on the headless widget set here, driven by a step user.
#include "../HostProcess.h"
#include "MainWindow.h"
#include "QtWidgetSet.h"

#include "DesignRegistry.h"
#include "HeadlessWidgetSet.h"
#include "RecorderScope.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Host::TDesignPackage;
using Host::TMainWindow;

class MainWindow : public ::testing::Test {
protected:
    // The suite owns its application object, so that it ends before the process does.
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance())
            App = new QApplication(Argc, Argv);
        Package = new TDesignPackage(HostBinDir() + "/CrTestDesign.bpl");
    }
    static void TearDownTestSuite() {
        delete Package;
        Package = nullptr;
        delete App;
        App = nullptr;
    }
    void SetUp() override {
        TRecorders R;
        R.OnShowException = [this](const Exception& E) {
            Shown.push_back(std::string(E.ClassName()) + ": " + UnicodeToUtf8(E.Message()));
        };
        FRecorders.emplace(std::move(R));
    }
    void TearDown() override { FRecorders.reset(); }

    static QList<QToolButton*> PaletteButtons(TMainWindow& Window) {
        return Window.PaletteTabs()->widget(0)->findChildren<QToolButton*>();
    }
    static void ClickAt(QWidget* Widget, QPoint Point) {
        QMouseEvent Press(QEvent::MouseButtonPress, QPointF(Point), Widget->mapToGlobal(QPointF(Point)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Widget, &Press);
    }
    static QStringList RowNames(TMainWindow& Window) {
        QStringList Names;
        for (int Row = 0; Row < Window.Inspector()->rowCount(); ++Row)
            Names << Window.Inspector()->item(Row, 0)->text();
        return Names;
    }
    static int RowOf(TMainWindow& Window, const QString& Name) {
        return static_cast<int>(RowNames(Window).indexOf(Name));
    }

    static inline int Argc = 1;
    static inline char Name[] = "test_host";
    static inline char* Argv[] = {Name, nullptr};
    static inline QApplication* App = nullptr;
    static inline TDesignPackage* Package = nullptr;
    std::vector<std::string> Shown; // exceptions shown as the IDE shows them

private:
    std::optional<TRecorderScope> FRecorders;
};

TEST_F(MainWindow, ThePaletteHasAButtonPerClassWithItsBitmapAndClassName) {
    TMainWindow Window(*Package);
    ASSERT_EQ(Window.PaletteTabs()->count(), 1);
    EXPECT_EQ(Window.PaletteTabs()->tabText(0), "Testing");
    QList<QToolButton*> Buttons = PaletteButtons(Window);
    ASSERT_EQ(Buttons.size(), 3);
    EXPECT_EQ(Buttons[0]->toolTip(), "TTestWidget");
    EXPECT_EQ(Buttons[1]->toolTip(), "TTestGadget");
    EXPECT_EQ(Buttons[2]->toolTip(), "TTestFaulty");
    // TTestWidget has a palette bitmap (a blue frame on white); the others show their names.
    EXPECT_FALSE(Buttons[0]->icon().isNull());
    EXPECT_EQ(Buttons[0]->iconSize(), QSize(24, 24));
    QImage Icon = Window.PaletteBitmap(Palette().FindComponentClass("TTestWidget")).toImage();
    EXPECT_EQ(Icon.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(Icon.pixelColor(2, 2), QColor(0, 0, 255));
    EXPECT_TRUE(Buttons[1]->icon().isNull());
    EXPECT_EQ(Buttons[1]->text(), "TestGadget");
}

TEST_F(MainWindow, APaletteClickThenAFormClickDropsAndSelectsAComponent) {
    TMainWindow Window(*Package);
    QList<QToolButton*> Buttons = PaletteButtons(Window);
    Buttons[0]->click();
    ClickAt(Window.DesignSurface(), QPoint(40, 50));

    TForm& Form = Window.Designer().Form();
    ASSERT_EQ(Form.ComponentCount(), 1);
    TComponent* Dropped = Form.Components(0);
    EXPECT_EQ(Dropped->Name(), u"TestWidget1");
    EXPECT_TRUE(Dropped->ComponentState().Contains(TComponentStateItem::csDesigning));
    EXPECT_EQ(Window.Selected(), Dropped);
    EXPECT_FALSE(Buttons[0]->isChecked());
    QList<QWidget*> Icons = Window.DesignSurface()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(Icons.size(), 1);
    EXPECT_EQ(Icons[0]->pos(), QPoint(40, 50));

    // A second click on the form with no palette button down drops nothing and clears the selection.
    ClickAt(Window.DesignSurface(), QPoint(200, 200));
    EXPECT_EQ(Form.ComponentCount(), 1);
    EXPECT_EQ(Window.Selected(), nullptr);
    EXPECT_EQ(Window.Inspector()->rowCount(), 0);
}

TEST_F(MainWindow, TheInspectorShowsEachPropertyThroughItsEditor) {
    TMainWindow Window(*Package);
    Window.DropAt(Palette().FindComponentClass("TTestWidget"), QPoint(10, 10));
    EXPECT_EQ(RowNames(Window), QStringList({"Name", "Tag", "Version", "Color", "Active"}));
    QTableWidget& Inspector = *Window.Inspector();

    // Version is read-only with a dialog button; Name can be typed; Active offers its values.
    int Version = RowOf(Window, "Version");
    EXPECT_EQ(Inspector.item(Version, 1)->text(), "1.0 \"beta\"");
    EXPECT_FALSE(Inspector.item(Version, 1)->flags() & Qt::ItemIsEditable);
    auto* Button = qobject_cast<QToolButton*>(Inspector.cellWidget(Version, 2));
    ASSERT_NE(Button, nullptr);
    EXPECT_EQ(Button->text(), "...");
    int Name = RowOf(Window, "Name");
    EXPECT_TRUE(Inspector.item(Name, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(Inspector.cellWidget(Name, 2), nullptr);
    auto* Values = qobject_cast<QComboBox*>(Inspector.cellWidget(RowOf(Window, "Active"), 1));
    ASSERT_NE(Values, nullptr);
    EXPECT_EQ(Values->currentText(), "False");
    EXPECT_NE(Values->findText("True"), -1);

    // The dialog button calls the editor's Edit, which opens the nested dialog.
    std::vector<UnicodeString> Opened;
    TStepUser User({[&](TCustomForm& Form) {
        Opened.push_back(Form.Name());
        As<TButton>(Form.FindComponent(u"btnOK"))->UserClick();
    }});
    THeadlessUserScope Scope(User);
    Button = qobject_cast<QToolButton*>(Inspector.cellWidget(RowOf(Window, "Version"), 2));
    Button->click();
    QApplication::processEvents();
    EXPECT_EQ(Opened, std::vector<UnicodeString>{u"frmNested"});
    EXPECT_TRUE(Shown.empty());
}

// The form of that name among the application's dialogs, or null.
TCustomForm* OpenDialog(std::u16string_view Name) {
    for (Integer I = 0; I < Application->ComponentCount(); ++I)
        if (auto* Form = dynamic_cast<TCustomForm*>(Application->Components(I)); Form && Form->Name() == Name)
            return Form;
    return nullptr;
}

TEST_F(MainWindow, TheDialogButtonOpensTheEditorsDialogInAQtWindow) {
    TQtWidgetSet Qt;
    TWidgetSetScope Scope(Qt);
    TMainWindow Window(*Package);
    Window.DropAt(Palette().FindComponentClass("TTestWidget"), QPoint(10, 10));

    // Once the dialog's modal loop runs, a person presses its OK button.
    QString Title;
    QTimer::singleShot(0, [&] {
        TCustomForm* Nested = OpenDialog(u"frmNested");
        ASSERT_NE(Nested, nullptr) << "no dialog opened";
        if (QWidget* FormWindow = Qt.FormWindow(*Nested))
            Title = FormWindow->windowTitle();
        auto* OK =
            qobject_cast<QAbstractButton*>(Qt.ControlWidget(*As<TControl>(Nested->FindComponent(u"btnOK"))));
        if (OK) {
            OK->click();
        } else {
            ADD_FAILURE() << "the OK button has no Qt widget";
            Nested->SetModalResult(mrCancel);
        }
    });
    auto* Button = qobject_cast<QToolButton*>(Window.Inspector()->cellWidget(RowOf(Window, "Version"), 2));
    ASSERT_NE(Button, nullptr);
    Button->click();
    QApplication::processEvents();
    EXPECT_EQ(Title, "Nested Dialog");
    EXPECT_EQ(OpenDialog(u"frmNested"), nullptr);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindow, TypingInTheInspectorSetsThePropertyAndABadValueIsShownAsTheIdeShowsIt) {
    TMainWindow Window(*Package);
    Window.DropAt(Palette().FindComponentClass("TTestWidget"), QPoint(10, 10));
    TComponent* Dropped = Window.Selected();
    ASSERT_NE(Dropped, nullptr);

    Window.Inspector()->item(RowOf(Window, "Name"), 1)->setText("Renamed");
    QApplication::processEvents();
    EXPECT_EQ(Dropped->Name(), u"Renamed");
    EXPECT_EQ(Window.Inspector()->item(RowOf(Window, "Name"), 1)->text(), "Renamed");

    Window.Inspector()->item(RowOf(Window, "Color"), 1)->setText("not a colour");
    QApplication::processEvents();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], "EConvertError: 'not a colour' is not a valid integer value");
    EXPECT_EQ(Window.Inspector()->item(RowOf(Window, "Color"), 1)->text(), "clBtnFace");
}

TEST_F(MainWindow, TheContextMenuListsTheEditorsVerbsThenTheHostsEntries) {
    TMainWindow Window(*Package);
    Window.DropAt(Palette().FindComponentClass("TTestGadget"), QPoint(10, 10));
    QMenu Menu;
    auto Editor = Window.FillContextMenu(*Window.Selected(), Menu);
    ASSERT_NE(Editor, nullptr);
    QStringList Verbs;
    for (QAction* Action : Menu.actions())
        Verbs << (Action->isSeparator() ? QStringLiteral("-") : Action->text());
    EXPECT_EQ(Verbs, QStringList({"Open Test Dialog", "Raise Error", "Say Hello", "-", "Delete"}));
}

TEST_F(MainWindow, AComponentThatCannotBeCreatedIsReportedAndNothingIsDropped) {
    TMainWindow Window(*Package);
    Window.DropAt(Palette().FindComponentClass("TTestFaulty"), QPoint(10, 10));
    EXPECT_EQ(Shown, std::vector<std::string>{"EInvalidOperation: TTestFaulty cannot be created here"});
    EXPECT_EQ(Window.Designer().Form().ComponentCount(), 0);
    EXPECT_TRUE(Window.DesignSurface()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
}

} // namespace
