// The main window, offscreen, on the test package loaded into the test process. Modal dialogs
// run on the headless widget set here, driven by a step user.
#include "../HostProcess.h"
#include "MainWindow.h"
#include "QtClassicStyle.h"
#include "QtWidgetSet.h"

#include "DesignRegistry.h"
#include "HeadlessWidgetSet.h"
#include "RecordingTest.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPicture>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace {

using Host::TDesignPackage;
using Host::TMainWindow;

// Fixture for the main window tests. The application object and the loaded package are static and
// shared by the suite, while each test builds its own TMainWindow from *Package, so form,
// selection and undo state start afresh. The input helpers use sendEvent, which runs the handler
// before it returns, so a test can check the effect on the next line unless the window leaves work
// to the event loop, which processEvents then runs.
class MainWindow : public TRecordingTest {
protected:
    // The suite owns its application object, so that it ends before the process does.
    static void SetUpTestSuite() {
        // Qt allows one application object in a process. If one exists already, App stays null and
        // the delete in TearDownTestSuite does nothing to that other object.
        if (!QCoreApplication::instance())
            App = new QApplication(Argc, Argv);
        // Loaded after the application exists, so that code the package runs while loading finds
        // one. TearDownTestSuite goes through the two in the opposite order.
        Package = new TDesignPackage(HostBinDir() + "/CrTestDesign.bpl");
    }
    // The package goes first, while the application it was loaded under still lives. Both pointers
    // return to null, so a repeated run of the suite in the same process passes the instance check
    // in SetUpTestSuite and builds them again.
    static void TearDownTestSuite() {
        delete Package;
        Package = nullptr;
        delete App;
        App = nullptr;
    }
    // Routes exceptions that would be shown to the user into Shown as "ClassName: message", for
    // example "EConvertError: 'not a colour' is not a valid integer value". Tests that expect no
    // trouble end by checking that Shown is empty.
    void SetUp() override {
        TRecorders R;
        R.OnShowException = [this](const Exception& E) {
            Shown.push_back(std::string(E.ClassName()) + ": " + UnicodeToUtf8(E.Message()));
        };
        Record(std::move(R));
    }

    // Looks at page 0, the page of the package the fixture loaded; a package installed later gets
    // a page of its own and is not covered. Callers index the result: 0 is TTestWidget, 1 is
    // TTestGadget and 2 is TTestFaulty, an order the first test pins down.
    static QList<QToolButton*> PaletteButtons(TMainWindow& Window) {
        return Window.PaletteTabs()->widget(0)->findChildren<QToolButton*>();
    }
    // Sends a press with no release. That is enough for the callers, because the surface drops and
    // selects on the press; tests that need the release as well use MouseAt.
    static void ClickAt(QWidget* Widget, QPoint Point) {
        QMouseEvent Press(QEvent::MouseButtonPress, QPointF(Point), Widget->mapToGlobal(QPointF(Point)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Widget, &Press);
    }
    // Sends one mouse event of the given type, so a click or a rubber band is built from several
    // calls. It blocks when the handler opens a context menu, so whatever is to answer the menu
    // must be queued before the call.
    static void MouseAt(QWidget* Widget, QEvent::Type Type, QPoint Point,
                        Qt::MouseButton Button = Qt::LeftButton,
                        Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        // Qt's buttons() gives the state after the event, so a release reports no button held,
        // while a press, a move or a double click reports the button as down.
        Qt::MouseButtons Held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button);
        QMouseEvent Event(Type, QPointF(Point), Widget->mapToGlobal(QPointF(Point)), Button, Held, Modifiers);
        QApplication::sendEvent(Widget, &Event);
    }
    // Sends the key press alone, straight to Widget. The shortcut lookup that real keyboard input
    // goes through first does not take place, so a test that sends Ctrl+Z exercises the key
    // handling of the widget and its parents, not a menu shortcut.
    static void Key(QWidget* Widget, int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QKeyEvent Event(QEvent::KeyPress, KeyCode, Modifiers);
        QApplication::sendEvent(Widget, &Event);
    }
    // A point on Component's icon, Offset from its top left corner, in the design surface.
    static QPoint OnIcon(TMainWindow& Window, const TComponent& Component, QPoint Offset = QPoint(5, 5)) {
        // For an icon at (120, 16) the default offset gives (125, 21). The component must still be
        // on the form, because the point is derived from its current icon.
        return Window.IconRect(Component).topLeft() + Offset;
    }
    // A left-button drag on the design surface that starts at (5, 5) on Component's icon and goes
    // through the offsets Steps (global, as the mouse moves), then Check, then the release at the
    // last offset.
    static void Drag(TMainWindow& Window, const TComponent& Component, std::vector<QPoint> Steps,
                     const std::function<void()>& Check, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QWidget* Widget = Window.DesignSurface();
        // Worked out once, before the press. The icon follows the mouse during the drag, so asking
        // for its position again at each step would add the movement so far to the next offset.
        const QPointF Start = Widget->mapToGlobal(QPointF(OnIcon(Window, Component)));
        auto Send = [&](QEvent::Type Type, QPoint Offset) {
            QPointF Global = Start + QPointF(Offset);
            Qt::MouseButtons Held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            // The local point is mapped back from the global one for each event, so the mouse
            // stays where Steps says on the screen even if the surface itself moves under it, by
            // scrolling for instance.
            QMouseEvent Event(Type, Widget->mapFromGlobal(Global), Global, Qt::LeftButton, Held, Modifiers);
            QApplication::sendEvent(Widget, &Event);
        };
        Send(QEvent::MouseButtonPress, QPoint());
        for (QPoint Step : Steps)
            Send(QEvent::MouseMove, Step);
        // Runs while the button is still down, after the last move, so a caller can tell what a
        // drag merely shows from what the release commits.
        Check();
        // The release repeats the last step, so Steps must hold at least one point.
        Send(QEvent::MouseButtonRelease, Steps.back());
    }
    // Looks the class up by name at each call and gives null when no loaded package registers it.
    // The package test relies on that null after a removal, so the result should not be kept
    // across an install or a removal.
    static TClass ClassOf(const char* Name) { return Palette().FindComponentClass(Name); }
    // Reads the position from the component itself, not from the window. Comparing it with
    // IconRect shows whether the icon and the component agree.
    static QPoint At(const TComponent& C) {
        TPoint P = Host::DesignPosition(C);
        return {P.X, P.Y};
    }
    // Reads column 0, the name column. Column 1 holds the value, or a drop-down laid over it, and
    // column 2 the dialog button where a row has one.
    static QStringList RowNames(TMainWindow& Window) {
        QStringList Names;
        for (int Row = 0; Row < Window.Inspector()->rowCount(); ++Row)
            Names << Window.Inspector()->item(Row, 0)->text();
        return Names;
    }
    // The inspector's value editor that is open for typing, or null.
    static QLineEdit* OpenEditor(QTableWidget& Inspector) {
        // Item editors are children of the table's viewport. A closed one is hidden at once but
        // deleted later by the event loop, hence the visibility test. Widgets of a window that is
        // not shown are not visible either, so tests that use this call show() first.
        for (QLineEdit* Edit : Inspector.viewport()->findChildren<QLineEdit*>())
            if (Edit->isVisible())
                return Edit;
        return nullptr;
    }
    // Gives -1 when the row is not there, and item(-1, 1) is null, so code that goes on to use the
    // item needs the row to exist. Rows shift with the selection, so look the number up again
    // after selecting something else.
    static int RowOf(TMainWindow& Window, const QString& Name) {
        return static_cast<int>(RowNames(Window).indexOf(Name));
    }

    // QApplication keeps references to argc and argv for its whole life, which is why these are
    // static members and not locals of SetUpTestSuite. Name is an array, not a literal, because
    // argv points to writable characters.
    static inline int Argc = 1;
    static inline char Name[] = "test_host";
    static inline char* Argv[] = {Name, nullptr};
    // Null when the suite did not create the application object; it is owned here otherwise.
    static inline QApplication* App = nullptr;
    static inline TDesignPackage* Package = nullptr;
    // A new fixture object is made for each test, so the list starts empty every time.
    std::vector<std::string> Shown; // exceptions shown as the IDE shows them
};

TEST_F(MainWindow, ThePaletteHasAButtonPerClassWithItsBitmapAndClassName) {
    TMainWindow Window(*Package);
    ASSERT_EQ(Window.PaletteTabs()->count(), 1);
    EXPECT_EQ(Window.PaletteTabs()->tabText(0), "Testing");
    QList<QToolButton*> Buttons = PaletteButtons(Window);
    // Fatal on a mismatch, since the lines below index the list. Other tests in the suite also
    // depend on this number and order when they pick a button by its index.
    ASSERT_EQ(Buttons.size(), 3);
    EXPECT_EQ(Buttons[0]->toolTip(), "TTestWidget");
    EXPECT_EQ(Buttons[1]->toolTip(), "TTestGadget");
    EXPECT_EQ(Buttons[2]->toolTip(), "TTestFaulty");
    // TTestWidget has a palette bitmap (a blue frame on white); the others show their names.
    EXPECT_FALSE(Buttons[0]->icon().isNull());
    EXPECT_EQ(Buttons[0]->iconSize(), QSize(24, 24));
    // Checks pixels as well as presence, so a blank or wrongly decoded bitmap fails: (0, 0) is the
    // white ground and (2, 2) lies on the blue frame.
    QImage Icon = Window.PaletteBitmap(Palette().FindComponentClass("TTestWidget")).toImage();
    EXPECT_EQ(Icon.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(Icon.pixelColor(2, 2), QColor(0, 0, 255));
    EXPECT_TRUE(Buttons[1]->icon().isNull());
    // A button without a bitmap shows the class name less its leading T, while its tool tip keeps
    // the full name.
    EXPECT_EQ(Buttons[1]->text(), "TestGadget");
}

TEST_F(MainWindow, APaletteClickThenAFormClickDropsAndSelectsAComponent) {
    TMainWindow Window(*Package);
    QList<QToolButton*> Buttons = PaletteButtons(Window);
    // Clicking the button makes its class pending and nothing is created yet; the press on the
    // surface below does the drop.
    Buttons[0]->click();
    ClickAt(Window.DesignSurface(), QPoint(40, 50));

    TForm& Form = Window.Designer().Form();
    ASSERT_EQ(Form.ComponentCount(), 1);
    TComponent* Dropped = Form.Components(0);
    // A new component is named after its class without the T, plus a number, so the first
    // TTestWidget becomes TestWidget1.
    EXPECT_EQ(Dropped->Name(), u"TestWidget1");
    EXPECT_TRUE(Dropped->ComponentState().Contains(TComponentStateItem::csDesigning));
    EXPECT_EQ(Window.Selected(), Dropped);
    // One click on the palette is good for one drop: the button comes up again, so the next press
    // on the form is an ordinary selection.
    EXPECT_FALSE(Buttons[0]->isChecked());
    ASSERT_EQ(Window.IconCount(), 1);
    // On the grid's nearest point.
    EXPECT_EQ(Window.IconRect(*Dropped).topLeft(), QPoint(40, 48));

    // A second click on the form with no palette button down drops nothing and selects the form,
    // whose properties the inspector then shows.
    ClickAt(Window.DesignSurface(), QPoint(200, 200));
    EXPECT_EQ(Form.ComponentCount(), 1);
    EXPECT_EQ(Window.Selected(), &Form);
    EXPECT_NE(RowOf(Window, "Caption"), -1);
    EXPECT_NE(RowOf(Window, "ClientWidth"), -1);
}

TEST_F(MainWindow, TheInspectorShowsEachPropertyThroughItsEditor) {
    TMainWindow Window(*Package);
    // DropAt does what the palette click and form click do together and leaves the new component
    // selected, so the inspector already shows its rows.
    Window.DropAt(Palette().FindComponentClass("TTestWidget"), QPoint(10, 10));
    EXPECT_EQ(RowNames(Window), QStringList({"Name", "Tag", "Version", "Color", "Active"}));
    QTableWidget& Inspector = *Window.Inspector();

    // Version is read-only with a dialog button; Name can be typed; Active offers its values.
    int Version = RowOf(Window, "Version");
    EXPECT_EQ(Inspector.item(Version, 1)->text(), "1.0 \"beta\"");
    EXPECT_FALSE(Inspector.item(Version, 1)->flags() & Qt::ItemIsEditable);
    // A null from qobject_cast covers both an empty cell and a widget of another kind, so the
    // assertion also proves that the cell holds a tool button.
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
    // The step runs when the dialog is shown and presses its OK button, which lets the modal call
    // inside click() return. The form's name is recorded to prove which dialog came up.
    TStepUser User({[&](TCustomForm& Form) {
        Opened.push_back(Form.Name());
        As<TButton>(Form.FindComponent(u"btnOK"))->UserClick();
    }});
    THeadlessUserScope Scope(User);
    Button = qobject_cast<QToolButton*>(Inspector.cellWidget(RowOf(Window, "Version"), 2));
    Button->click();
    // Lets work that the click left to the event loop run before the results are read.
    QApplication::processEvents();
    EXPECT_EQ(Opened, std::vector<UnicodeString>{u"frmNested"});
    EXPECT_TRUE(Shown.empty());
}

// The table shows the designer's rows for the selection: each row's name and value, typed or
// greyed, with a drop-down of exactly its values where it has a list and can be typed, and a dialog
// button where its editor has a dialog; nothing of the rows shown before.
void ExpectTheRowsOf(TMainWindow& Window) {
    QTableWidget& Table = *Window.Inspector();
    // The designer serves as the reference: the table is compared with the rows it gives for the
    // current selection, so this helper fits one component, several, the form or nothing without a
    // list of expected values.
    const std::vector<Host::TInspectorRow> Rows = Window.Designer().InspectorRows();
    // A fatal assertion in a helper ends the helper and not the test that called it. Here it also
    // protects the loop, which uses one index for both the table and Rows.
    ASSERT_EQ(Table.rowCount(), static_cast<int>(Rows.size()));
    for (int R = 0; R < Table.rowCount(); ++R) {
        const Host::TInspectorRow& Row = Rows[static_cast<size_t>(R)];
        const QString Name = QString::fromStdU16String(Row.Name());
        const QString Value = QString::fromStdU16String(Row.Value());
        // Adds the property's name to any failure below, which would otherwise give no hint of the
        // row it concerns.
        SCOPED_TRACE(Name.toStdString());
        ASSERT_TRUE(Table.item(R, 0) && Table.item(R, 1));
        EXPECT_EQ(Table.item(R, 0)->text(), Name);
        EXPECT_EQ(Table.item(R, 1)->text(), Value);
        const bool Typed = Row.CanType();
        EXPECT_EQ(static_cast<bool>(Table.item(R, 1)->flags() & Qt::ItemIsEditable), Typed);
        // The foreground role is set just on read-only rows. A row that was read-only for the last
        // selection and can be typed now must have lost it.
        EXPECT_EQ(Table.item(R, 1)->data(Qt::ForegroundRole).isValid(), !Typed) << "greyed when read-only";
        auto* List = qobject_cast<QComboBox*>(Table.cellWidget(R, 1));
        // A list of values alone is not enough: a read-only row with paValueList gets no
        // drop-down, since picking an entry would be a way to change it.
        const bool Listed = Row.Attributes().Contains(TPropertyAttribute::paValueList) && Typed;
        ASSERT_EQ(List != nullptr, Listed);
        if (List) {
            QStringList Values;
            for (const UnicodeString& V : Row.Values())
                Values << QString::fromStdU16String(V);
            QStringList Offered;
            for (int I = 0; I < List->count(); ++I)
                Offered << List->itemText(I);
            EXPECT_EQ(Offered, Values);
            // Where the value is not among the entries, the box shows the first one.
            // Values.value(0) gives an empty string for an empty list, where indexing would be out
            // of range.
            EXPECT_EQ(List->currentText(), Values.contains(Value) ? Value : Values.value(0));
        }
        EXPECT_EQ(qobject_cast<QToolButton*>(Table.cellWidget(R, 2)) != nullptr,
                  Row.Attributes().Contains(TPropertyAttribute::paDialog));
    }
}

// Walks one window through a chain of selections and compares the whole table after each. The
// order of the cases matters, because what is tested is that rows, greying, drop-downs and buttons
// of the previous selection do not linger.
TEST_F(MainWindow, EachSelectionShowsItsOwnRowsWhateverWasShownBefore) {
    TMainWindow Window(*Package);
    Window.show();
    TComponent* A = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    TComponent* B = Window.DropAt(ClassOf("TTestGadget"), QPoint(120, 16));
    ASSERT_TRUE(A && B);
    // Two components of the same shape whose values differ, a list's value included.
    auto Set = [&](TComponent* C, const char* Path, const char16_t* Value) {
        // Writes through the designer's row and not through the table, so the values differ before
        // the table is compared. The span covers the local C and is used within this call alone.
        Window.Designer().SetRowValue(
            Window.Designer().InspectorRow(std::span<TComponent* const>(&C, 1), Path), Value);
    };
    Set(A, "Active", u"True");
    Set(A, "Tag", u"7");
    Set(B, "Color", u"clRed");
    QApplication::processEvents();
    struct TCase {
        const char* What;
        std::function<void()> Select;
    };
    // A and B have the same rows, so going from one to the other can reuse the table's shape. With
    // Tag 7 and Active True on A and Color clRed on B, a value left behind would show.
    const TCase Cases[] = {
        {"a component", [&] { Window.Select(A); }},
        {"the form after a component", [&] { Window.SelectForm(); }},
        {"a component after the form", [&] { Window.Select(B); }},
        {"another component of the same shape", [&] { Window.Select(A); }},
        {"two components",
         [&] {
             Window.SelectOnly({A, B});
         }},
        {"one of them again", [&] { Window.Select(B); }},
        {"nothing", [&] { Window.Designer().Select(nullptr); }},
        {"the form after nothing", [&] { Window.SelectForm(); }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Case.Select();
        // Gives a refresh that was left to the event loop the chance to happen before the rows are
        // compared.
        QApplication::processEvents();
        ExpectTheRowsOf(Window);
    }
    EXPECT_TRUE(Shown.empty());
}

// Leaves typed text uncommitted, changes the selection and checks that the text reaches neither
// component. The second half makes sure that dropping the text did not also break an ordinary
// commit.
TEST_F(MainWindow, AValueLeftOpenForTypingIsNotWrittenToTheNextSelection) {
    TMainWindow Window(*Package);
    Window.show();
    TComponent* A = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    TComponent* B = Window.DropAt(ClassOf("TTestWidget"), QPoint(120, 16));
    ASSERT_TRUE(A && B);
    Window.Select(A);
    QTableWidget& Inspector = *Window.Inspector();
    auto Editor = [&] { return OpenEditor(Inspector); };
    // Making a value cell current opens its editor, as reaching it from the keyboard does; no
    // click is needed.
    Inspector.setCurrentCell(RowOf(Window, "Tag"), 1);
    QLineEdit* Typing = Editor();
    ASSERT_NE(Typing, nullptr);
    Typing->setText("77");
    // The selection changes with 77 still in the open editor. A commit when the editor closes
    // would write to A, or to B if it came after the change.
    Window.Select(B);
    QApplication::processEvents();
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Inspector.item(RowOf(Window, "Tag"), 1)->text(), "0");
    for (TComponent* C : {A, B})
        EXPECT_EQ(C->Tag(), 0) << UnicodeToUtf8(C->Name());
    // Typed again and committed, it goes to what is selected now.
    Inspector.setCurrentCell(RowOf(Window, "Name"), 1);
    // The step to Name just before makes this a real change of the current cell. Qt reports no
    // change when the cell is already current, and then no editor would open.
    Inspector.setCurrentCell(RowOf(Window, "Tag"), 1);
    Typing = Editor();
    ASSERT_NE(Typing, nullptr);
    Typing->setText("5");
    // Return in the editor commits the text, which is then written to B, the component selected at
    // this moment.
    Key(Typing, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(B->Tag(), 5);
    EXPECT_EQ(A->Tag(), 0);
    EXPECT_TRUE(Shown.empty());
}

// The form of that name among the application's dialogs, or null.
TCustomForm* OpenDialog(std::u16string_view Name) {
    // Open dialogs are found among the components owned by Application. The cast skips those that
    // are not forms, and a null after the dialog has ended shows that it was destroyed and not
    // just hidden.
    for (Integer I = 0; I < Application->ComponentCount(); ++I)
        if (auto* Form = dynamic_cast<TCustomForm*>(Application->Components(I)); Form && Form->Name() == Name)
            return Form;
    return nullptr;
}

TEST_F(MainWindow, TheDialogButtonOpensTheEditorsDialogInAQtWindow) {
    // Declared before the scope and the window, so it is destroyed after both: the window goes
    // first, then the scope, then the widget set.
    TQtWidgetSet Qt;
    TWidgetSetScope Scope(Qt);
    TMainWindow Window(*Package);
    Window.DropAt(Palette().FindComponentClass("TTestWidget"), QPoint(10, 10));

    // Once the dialog's modal loop runs, a person presses its OK button.
    QString Title;
    // Queued before the click because click() does not return while the dialog is open. The zero
    // timer fires inside the dialog's modal loop.
    QTimer::singleShot(0, [&] {
        TCustomForm* Nested = OpenDialog(u"frmNested");
        // In a lambda this ends the lambda alone; the test itself goes on once the click returns.
        ASSERT_NE(Nested, nullptr) << "no dialog opened";
        if (QWidget* FormWindow = Qt.FormWindow(*Nested))
            Title = FormWindow->windowTitle();
        auto* OK =
            qobject_cast<QAbstractButton*>(Qt.ControlWidget(*As<TControl>(Nested->FindComponent(u"btnOK"))));
        if (OK) {
            OK->click();
        } else {
            ADD_FAILURE() << "the OK button has no Qt widget";
            // Ends the modal loop when there is no button to press, so the test fails with a
            // message and does not hang.
            Nested->SetModalResult(mrCancel);
        }
    });
    auto* Button = qobject_cast<QToolButton*>(Window.Inspector()->cellWidget(RowOf(Window, "Version"), 2));
    ASSERT_NE(Button, nullptr);
    Button->click();
    QApplication::processEvents();
    // Title is filled in while the dialog is open, so this also proves that a Qt window existed
    // for it. The next check proves that the dialog is gone.
    EXPECT_EQ(Title, "Nested Dialog");
    EXPECT_EQ(OpenDialog(u"frmNested"), nullptr);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindow, TypingInTheInspectorSetsThePropertyAndABadValueIsShownAsTheIdeShowsIt) {
    TMainWindow Window(*Package);
    Window.DropAt(Palette().FindComponentClass("TTestWidget"), QPoint(10, 10));
    TComponent* Dropped = Window.Selected();
    ASSERT_NE(Dropped, nullptr);

    // Setting the item's text is the change the table reports when an editor commits, so it takes
    // the path of a typed value without opening an editor.
    Window.Inspector()->item(RowOf(Window, "Name"), 1)->setText("Renamed");
    QApplication::processEvents();
    EXPECT_EQ(Dropped->Name(), u"Renamed");
    EXPECT_EQ(Window.Inspector()->item(RowOf(Window, "Name"), 1)->text(), "Renamed");

    // The text cannot be converted, so the property keeps its value, one exception is shown, and
    // the cell goes back from the rejected text to clBtnFace.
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
    // Fills a menu without opening it, so the entries can be read with no modal loop. The returned
    // editor is held in a local while the menu is in use, because the verbs are its own.
    auto Editor = Window.FillContextMenu(*Window.Selected(), Menu);
    ASSERT_NE(Editor, nullptr);
    QStringList Verbs;
    // Separators have no text to compare, so they are written as "-" to make their place part of
    // the expected list.
    for (QAction* Action : Menu.actions())
        Verbs << (Action->isSeparator() ? QStringLiteral("-") : Action->text());
    EXPECT_EQ(Verbs, QStringList({"Open Test Dialog", "Raise Error", "Say Hello", "-", "Delete"}));
}

TEST_F(MainWindow, AComponentThatCannotBeCreatedIsReportedAndNothingIsDropped) {
    TMainWindow Window(*Package);
    // The constructor of this class raises an exception. DropAt reports it and returns, and the
    // half-made component must leave neither an entry on the form nor an icon.
    Window.DropAt(Palette().FindComponentClass("TTestFaulty"), QPoint(10, 10));
    EXPECT_EQ(Shown, std::vector<std::string>{"EInvalidOperation: TTestFaulty cannot be created here"});
    EXPECT_EQ(Window.Designer().Form().ComponentCount(), 0);
    EXPECT_EQ(Window.IconCount(), 0);
}

// The components on the design form, by name.
std::vector<std::string> Names(TMainWindow& Window) {
    // Keeps the form's own component order, in which a new component comes last, so tests compare
    // whole lists and not sets.
    std::vector<std::string> Out;
    TForm& Form = Window.Designer().Form();
    for (Integer I = 0; I < Form.ComponentCount(); ++I)
        Out.push_back(UnicodeToUtf8(Form.Components(I)->Name()));
    return Out;
}

// Follows one selection through clicks with modifiers, a rubber band and a delete. The three
// components are laid out so that a band over the top row takes in A and B and misses C.
TEST_F(MainWindow, ShiftOrCtrlClickAndTheRubberBandSelectSeveralAndDelDeletesThem) {
    TMainWindow Window(*Package);
    TComponent* A = Window.DropAt(ClassOf("TTestWidget"), QPoint(10, 10));
    TComponent* B = Window.DropAt(ClassOf("TTestGadget"), QPoint(110, 10));
    TComponent* C = Window.DropAt(ClassOf("TTestWidget"), QPoint(10, 120));
    ASSERT_TRUE(A && B && C);
    QWidget* Surface = Window.DesignSurface();

    // A plain click selects one; Ctrl adds, Shift adds, a second Ctrl-click takes one out again.
    MouseAt(Surface, QEvent::MouseButtonPress, OnIcon(Window, *A));
    EXPECT_EQ(Window.Selection(), std::vector<TComponent*>{A});
    MouseAt(Surface, QEvent::MouseButtonPress, OnIcon(Window, *B), Qt::LeftButton, Qt::ControlModifier);
    MouseAt(Surface, QEvent::MouseButtonPress, OnIcon(Window, *C), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Window.Selection(), (std::vector<TComponent*>{A, B, C}));
    // The inspector shows what the three have in common: no Name, nor a row whose editor takes one.
    EXPECT_EQ(Window.Selected(), nullptr);
    EXPECT_EQ(RowNames(Window), QStringList({"Tag", "Color", "Active"}));
    MouseAt(Surface, QEvent::MouseButtonPress, OnIcon(Window, *B), Qt::LeftButton, Qt::ControlModifier);
    // The remaining two keep the order in which they were added, which the comparison of vectors
    // relies on.
    EXPECT_EQ(Window.Selection(), (std::vector<TComponent*>{A, C}));

    // A band over the top row selects what it touches, and nothing else.
    MouseAt(Surface, QEvent::MouseButtonPress, QPoint(2, 2));
    // The press on an empty spot selects the form at once. The band's result replaces that when
    // the button is released.
    EXPECT_EQ(Window.Selection(), std::vector<TComponent*>{&Window.Designer().Form()});
    // The band runs from (2, 2) to (150, 40). It touches the icons at (10, 10) and (110, 10); the
    // one at (10, 120) begins 80 pixels below its lower edge.
    MouseAt(Surface, QEvent::MouseMove, QPoint(150, 40));
    MouseAt(Surface, QEvent::MouseButtonRelease, QPoint(150, 40));
    EXPECT_EQ(Window.Selection(), (std::vector<TComponent*>{A, B}));

    // Del on the surface deletes the selection, icons and all.
    Key(Surface, Qt::Key_Delete);
    // TestWidget2 is C, the second TTestWidget that was dropped. With nothing selected any more,
    // the selection falls back to the form, as checked below.
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget2"});
    EXPECT_FALSE(Window.IconRect(*C).isNull());
    EXPECT_EQ(Window.IconCount(), 1);
    EXPECT_EQ(Window.Selection(), std::vector<TComponent*>{&Window.Designer().Form()});
    EXPECT_TRUE(Window.TitleText().endsWith(" *"));
}

TEST_F(MainWindow, TheIconsAfterADeletedOneAreStillTheirs) {
    TMainWindow Window(*Package);
    TComponent* A = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    TComponent* B = Window.DropAt(ClassOf("TTestGadget"), QPoint(120, 16));
    TComponent* C = Window.DropAt(ClassOf("TTestWidget"), QPoint(224, 16));
    ASSERT_TRUE(A && B && C);
    Window.Select(A);
    // A must not be used after this. The loop below goes through the two that are left, whose
    // places in the component list have both moved up by one.
    Window.DeleteSelection();
    ASSERT_EQ(Window.IconCount(), 2);
    // Drawn where they are, hit there, and moved there.
    for (TComponent* Left : {B, C}) {
        SCOPED_TRACE(UnicodeToUtf8(Left->Name()));
        // Compares the icon with the component's own position, so an icon that took over its
        // neighbour's place after the delete would fail here.
        EXPECT_EQ(Window.IconRect(*Left).topLeft(), At(*Left));
        MouseAt(Window.DesignSurface(), QEvent::MouseButtonPress, OnIcon(Window, *Left));
        EXPECT_EQ(Window.Selection(), std::vector<TComponent*>{Left});
        // A move of one grid step down, so B goes from (120, 16) to (120, 24). If icons were
        // matched to the wrong component, another icon would move.
        Window.MoveSelection(QPoint(0, 8));
        EXPECT_EQ(Window.IconRect(*Left).topLeft(), At(*Left));
    }
}

TEST_F(MainWindow, AControlsIconIsWhereItsLeftAndTopSay) {
    // Package code may put a control on the form; its position is its Left and Top, not a design
    // position.
    TMainWindow Window(*Package);
    TForm& Form = Window.Designer().Form();
    // The form is the owner and frees the button along with its other components, so the smart
    // pointer lets go of it here; keeping both would free it twice.
    auto* Button = Create<TButton>(&Form).release();
    Button->SetName(u"Button1");
    Button->SetLeft(200);
    Button->SetTop(96);
    // The properties were set straight on the control, past the window. Modified tells the
    // designer about it, after which the icon is asked for.
    Window.Designer().Modified();
    EXPECT_EQ(Window.IconRect(*Button).topLeft(), QPoint(200, 96));
    Button->SetLeft(40);
    Window.Designer().Modified();
    EXPECT_EQ(Window.IconRect(*Button).topLeft(), QPoint(40, 96));
}

TEST_F(MainWindow, DraggingMovesTheSelectionAndKeepsItOnTheSurface) {
    TMainWindow Window(*Package);
    // DropAt puts a component exactly where it is told: 30 is no multiple of 8, and the position
    // is still (40, 30) below. Snapping to the grid belongs to the mouse press on the surface.
    TComponent* A = Window.DropAt(ClassOf("TTestWidget"), QPoint(40, 30));
    TComponent* B = Window.DropAt(ClassOf("TTestGadget"), QPoint(140, 30));
    // B is selected because it was dropped last, so a Ctrl-click on A makes it two.
    MouseAt(Window.DesignSurface(), QEvent::MouseButtonPress, OnIcon(Window, *A), Qt::LeftButton,
            Qt::ControlModifier);
    ASSERT_EQ(Window.Selection().size(), 2u);

    // Both follow the mouse by the same offset; the components move when the button comes up.
    Drag(Window, *B, {QPoint(20, 10)}, [&] {
        // During the drag just the icons move, here by (20, 10) from (40, 30) to (60, 40). The
        // component keeps its position until the release, so one drag is one change.
        EXPECT_EQ(At(*A), QPoint(40, 30));
        EXPECT_EQ(Window.IconRect(*A).topLeft(), QPoint(60, 40));
    });
    EXPECT_EQ(At(*A), QPoint(60, 40));
    // B is the one grabbed, and 140 + 20 and 30 + 10 give (160, 40), a point on the grid of 8.
    // Snapping therefore adds nothing and A moves by the same (20, 10).
    EXPECT_EQ(At(*B), QPoint(160, 40));
    EXPECT_EQ(Window.IconRect(*A).topLeft(), QPoint(60, 40));

    // Dragged far up and left, the group stops where its first member reaches the form's corner.
    Drag(Window, *B, {QPoint(-200, -100), QPoint(-500, -500)}, [] {});
    // From (60, 40) the group can go 60 left and 40 up before A reaches the corner. B gets that
    // same limited offset, from (160, 40) to (100, 0), so the distance between the two is kept.
    EXPECT_EQ(At(*A), QPoint(0, 0));
    EXPECT_EQ(At(*B), QPoint(100, 0));
    EXPECT_TRUE(Window.TitleText().endsWith(" *"));
}

TEST_F(MainWindow, EscCancelsAPendingDropAndNothingLandsOutsideTheSurface) {
    TMainWindow Window(*Package);
    QList<QToolButton*> Buttons = PaletteButtons(Window);
    QWidget* Surface = Window.DesignSurface();

    // A palette button hands the keyboard focus to the form, where Esc cancels the drop.
    Window.Inspector()->setFocus();
    Buttons[0]->click();
    // QWidget::focusWidget gives the child that would have the focus in this window, so the check
    // works without the window being shown or active.
    EXPECT_EQ(Window.focusWidget(), Surface);
    Key(Surface, Qt::Key_Escape);
    // With no pending class, the press below is an ordinary selection and creates nothing.
    EXPECT_EQ(Window.PendingClass(), nullptr);
    ClickAt(Surface, QPoint(40, 40));
    EXPECT_TRUE(Names(Window).empty());

    // The scroller around the form takes no drop.
    Buttons[0]->click();
    // Makes the window larger than the form, so that the scroller's viewport has bare space to the
    // right of the surface and below it.
    Window.resize(1400, 900);
    QApplication::processEvents();
    QWidget* Outside = Window.SurfaceScroller()->viewport();
    ClickAt(Outside, QPoint(Surface->width() + 40, Surface->height() + 40));
    EXPECT_TRUE(Names(Window).empty());

    // A click near the form's edge drops the component wholly on it.
    ClickAt(Surface, QPoint(Surface->width() - 2, Surface->height() - 2));
    // The palette button was not pressed again: the press outside left the drop pending, and this
    // one on the surface used it.
    ASSERT_EQ(Names(Window).size(), 1u);
    QRect Icon = Window.IconRect(*Window.Selected());
    // The press was 2 pixels from the corner, too close for an icon to fit there, so the drop
    // point must have been pulled in.
    EXPECT_TRUE(Surface->rect().contains(Icon)) << Icon.x() << "," << Icon.y();

    // A component placed further out by its design position makes the surface grow, to scroll to.
    Window.Designer().Move(*Window.Selected(), 3000, 2000);
    // The far edge counts and not the top left corner: a surface 3000 wide would stop right where
    // the icon begins.
    EXPECT_GE(Surface->width(), 3000 + Icon.width());
    EXPECT_GE(Surface->height(), 2000 + Icon.height());
}

// The key press opens the menu in a modal loop and does not return until it closes, so what is to
// happen in the menu is queued with a zero timer before each key.
TEST_F(MainWindow, ShiftF10AndTheMenuKeyOpenTheSelectedComponentsMenu) {
    TMainWindow Window(*Package);
    Window.DropAt(ClassOf("TTestGadget"), QPoint(10, 10));
    // Both entries are converted to Qt::KeyboardModifiers, because the elements of a braced list
    // in a range-for must have one type.
    for (auto [KeyCode, Modifiers] : {std::pair{int(Qt::Key_F10), Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                      std::pair{int(Qt::Key_Menu), Qt::KeyboardModifiers(Qt::NoModifier)}}) {
        QStringList Entries;
        QString Active;
        QTimer::singleShot(0, [&] {
            QWidget* Popup = QApplication::activePopupWidget();
            if (auto* Menu = qobject_cast<QMenu*>(Popup)) {
                for (QAction* Action : Menu->actions())
                    Entries << (Action->isSeparator() ? QStringLiteral("-") : Action->text());
                // Return takes the first entry at once, as on the platform.
                Active = Menu->activeAction() ? Menu->activeAction()->text() : QString();
                // Closes the menu without choosing, which lets the Key call below return.
                Menu->close();
            }
        });
        Key(Window.DesignSurface(), KeyCode, Modifiers);
        // The lists are filled from inside the menu's loop, so an empty list here means that the
        // key opened no menu.
        EXPECT_EQ(Entries, QStringList({"Open Test Dialog", "Raise Error", "Say Hello", "-", "Delete"}))
            << KeyCode;
        EXPECT_EQ(Active, "Open Test Dialog") << KeyCode;
    }
    // The menu's Delete deletes.
    QTimer::singleShot(0, [&] {
        if (auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Delete is the last entry, as the list above shows. Making it active and sending
            // Return triggers it as the keyboard would.
            QAction* Delete = Menu->actions().back();
            Menu->setActiveAction(Delete);
            QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(Menu, &Enter);
        }
    });
    Key(Window.DesignSurface(), Qt::Key_Menu);
    EXPECT_TRUE(Names(Window).empty());
}

TEST_F(MainWindow, ADoubleClickCallsTheEditorsEdit) {
    TMainWindow Window(*Package);
    TComponent* Widget = Window.DropAt(ClassOf("TTestWidget"), QPoint(10, 10));
    std::vector<UnicodeString> Messages;
    // The component editor's Edit shows a message naming its component. The handler collects the
    // text, so the message proves both that Edit ran and which component it ran for.
    HeadlessWidgetSet().OnShowMessage = [&](const UnicodeString& Text) { Messages.push_back(Text); };
    MouseAt(Window.DesignSurface(), QEvent::MouseButtonDblClick, OnIcon(Window, *Widget));
    EXPECT_EQ(Messages, std::vector<UnicodeString>{u"Edit of TestWidget1"});
}

// A new folder under /tmp for one test, deleted with its contents at the end of the test's scope.
// Tests declare it ahead of the window, so the folder outlives the window that uses its files.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char Name[] = "/tmp/test_main_window_XXXXXX";
        FPath = mkdtemp(Name);
    }
    ~TempFolder() { std::filesystem::remove_all(FPath); }
    // Builds a path and creates nothing. Subfolders work as names too, and an empty name gives the
    // folder itself with a slash at the end.
    std::string File(const std::string& Name) const { return FPath + "/" + Name; }

private:
    std::string FPath;
};

// Replaces the window's question, file dialog and error box with callbacks, so no modal loop runs.
// Answer and Chosen are captured by reference, and changing them between calls plays the person's
// next reply.
TEST_F(MainWindow, NewOpenAndSaveAskBeforeUnsavedChangesAreLost) {
    TempFolder Dir;
    TMainWindow Window(*Package);
    using TAnswer = TMainWindow::TSaveAnswer;
    int Asked = 0;
    TAnswer Answer = TAnswer::saCancel;
    Window.AskToSave = [&] {
        ++Asked;
        return Answer;
    };
    QString Chosen;
    // An empty Chosen stands for a cancelled file dialog. The argument is ignored, so opening and
    // saving get the same name.
    Window.ChooseFile = [&](bool) { return Chosen; };
    std::vector<QString> Errors;
    Window.ShowError = [&](const QString& Text) { Errors.push_back(Text); };

    EXPECT_EQ(Window.windowTitle(), "designhost - Untitled");
    // An unchanged form is replaced without a question.
    EXPECT_TRUE(Window.NewForm());
    EXPECT_EQ(Asked, 0);

    Window.DropAt(ClassOf("TTestWidget"), QPoint(24, 16));
    EXPECT_EQ(Window.windowTitle(), "designhost - Untitled *");
    // Cancel keeps everything; Save with a file dialog cancelled keeps everything too.
    EXPECT_FALSE(Window.NewForm());
    // Chosen is still empty, so the save that the answer asks for is cancelled in turn, and
    // NewForm must then give up and not go on to lose the form.
    Answer = TAnswer::saSave;
    EXPECT_FALSE(Window.NewForm());
    // Two questions for the two calls on a changed form; the first call, on an unchanged one,
    // asked nothing.
    EXPECT_EQ(Asked, 2);
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});

    // Save: the file dialog's name, then the title shows the file without a mark.
    Chosen = QString::fromStdString(Dir.File("one.dfm"));
    EXPECT_TRUE(Window.SaveForm());
    // The title has the file's name alone, while the designer keeps the full path.
    EXPECT_EQ(Window.windowTitle(), "designhost - one.dfm");
    EXPECT_EQ(Window.Designer().FileName(), Dir.File("one.dfm"));

    // Discard loses the change; Open reads the saved form back.
    Window.DropAt(ClassOf("TTestGadget"), QPoint(120, 16));
    EXPECT_EQ(Window.windowTitle(), "designhost - one.dfm *");
    Answer = TAnswer::saDiscard;
    // Discard answers the question about the new gadget. Chosen still names one.dfm, so the same
    // file is read back and the gadget is gone.
    EXPECT_TRUE(Window.OpenForm());
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
    // The position went through the file and back: the component was dropped at (24, 16) before
    // the save.
    EXPECT_EQ(At(*Window.Designer().Form().Components(0)), QPoint(24, 16));
    EXPECT_EQ(Window.IconCount(), 1);
    EXPECT_EQ(Window.windowTitle(), "designhost - one.dfm");

    // Save As to a file that cannot be written says why, and the form stays unsaved.
    Window.DropAt(ClassOf("TTestGadget"), QPoint(120, 16));
    // The parent folder does not exist, so the file cannot be created and the failure does not
    // depend on file permissions.
    Chosen = QString::fromStdString(Dir.File("no/such/folder.dfm"));
    EXPECT_FALSE(Window.SaveFormAs());
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_TRUE(Errors[0].startsWith("Cannot create file ")) << Errors[0].toStdString();
    EXPECT_TRUE(Window.Designer().IsModified());

    // Closing asks as well; a cancelled question keeps the window open.
    Answer = TAnswer::saCancel;
    // close() returns false when the window refuses its close event, which is how the cancelled
    // question shows here.
    EXPECT_FALSE(Window.close());
    Answer = TAnswer::saDiscard;
    EXPECT_TRUE(Window.close());
}

TEST_F(MainWindow, AFormFileThatCannotBeReadIsShownAndTheFormStays) {
    TempFolder Dir;
    TMainWindow Window(*Package);
    std::vector<QString> Errors;
    Window.ShowError = [&](const QString& Text) { Errors.push_back(Text); };
    Window.DropAt(ClassOf("TTestWidget"), QPoint(24, 16));
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before OpenFormFile reads it. The unknown class stands on the second line, which the message
    // must name.
    std::ofstream(Dir.File("bad.dfm")) << "object Form1: TForm1\n  object X: TNoSuchClass\n  end\nend\n";
    EXPECT_FALSE(Window.OpenFormFile(Dir.File("bad.dfm")));
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].toStdString(), Dir.File("bad.dfm") + ", line 2: Class TNoSuchClass not found");
    // The file is refused without touching the form that was open: its component and its icon are
    // both still there.
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
    EXPECT_EQ(Window.IconCount(), 1);
}

// Takes one window through a failed install, a good one, a refused second one, a refused removal
// and a confirmed one. Each part starts from the state the last one left, so the order of the
// steps matters.
TEST_F(MainWindow, PackagesInstallWithTheirLoadErrorsAndRemoveWithTheirComponents) {
    TMainWindow Window(*Package);
    std::vector<QString> Errors;
    Window.ShowError = [&](const QString& Text) { Errors.push_back(Text); };

    // A package whose registration fails is reported as designhost info reports it.
    const std::string Failing = HostBinDir() + "/CrTestRegisterFails.bpl";
    // Runs the command-line host on the same file and keeps its error output as the expected text,
    // so the wording is held in one place.
    THostRun Info = RunDesignhost({"info", Failing});
    ASSERT_EQ(Info.Status, 1);
    EXPECT_FALSE(Window.InstallPackage(Failing));
    ASSERT_EQ(Errors.size(), 1u);
    // The command ends its message with a newline and the window's text has none, so one is added
    // for the comparison.
    EXPECT_EQ(Errors[0].toStdString() + "\n", Info.Err);
    // The failed package must leave nothing behind, neither an entry in the list nor a palette
    // page.
    EXPECT_EQ(Window.Packages().size(), 1u);
    EXPECT_EQ(Window.PaletteTabs()->count(), 1);

    // The package itself comes onto its own palette page, and its classes can be dropped.
    ASSERT_TRUE(Window.InstallPackage(HostBinDir() + "/Cr208vd120.bpl")) << Errors.back().toStdString();
    ASSERT_EQ(Window.Packages().size(), 2u);
    EXPECT_EQ(Window.Packages()[1]->Description(), u"Halvenor Cryvane 2.08 Design-time package - VCL120");
    ASSERT_EQ(Window.PaletteTabs()->count(), 2);
    EXPECT_EQ(Window.PaletteTabs()->tabText(1), "Cryvane");
    Window.DropAt(ClassOf("TTestWidget"), QPoint(10, 10));
    Window.DropAt(ClassOf("TCrBlowfish"), QPoint(100, 10));
    Window.DropAt(ClassOf("TCrRSA"), QPoint(200, 10));
    EXPECT_FALSE(Window.PaletteBitmap(ClassOf("TCrBlowfish")).isNull());

    // Installing it twice is refused; the package the host started with stays.
    EXPECT_FALSE(Window.InstallPackage(HostBinDir() + "/../bin/Cr208vd120.bpl"));
    // The refused call spelled the path differently, through "/../bin/", so the window has to
    // recognise the file and not just compare the text.
    EXPECT_TRUE(Errors.back().endsWith("is installed already"));
    EXPECT_FALSE(Window.RemovePackage(*Window.Packages()[0]));
    EXPECT_EQ(Window.Packages().size(), 2u);

    // Removing it asks first, naming the components it would delete; no keeps everything.
    std::vector<QString> Questions;
    bool Answer = false;
    // Keeps the question and gives the current Answer, so one callback serves both the refusal and
    // the consent.
    Window.Confirm = [&](const QString& Question) {
        Questions.push_back(Question);
        return Answer;
    };
    // Selects CrBlowfish1, a component of the package about to go, so the removal has to cope with
    // deleting what is selected and shown in the inspector.
    Window.Select(Window.Designer().Form().Components(1));
    EXPECT_FALSE(Window.RemovePackage(*Window.Packages()[1]));
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_EQ(Questions[0], "Remove Cr208vd120.bpl? Its 2 component(s) on the form will be deleted: "
                            "CrBlowfish1, CrRSA1.");
    // After a no, the components and the package list are as they were; the question comes before
    // the first change.
    EXPECT_EQ(Names(Window), (std::vector<std::string>{"TestWidget1", "CrBlowfish1", "CrRSA1"}));
    EXPECT_EQ(Window.Packages().size(), 2u);

    // Yes deletes its components, then its page and registrations go.
    Answer = true;
    EXPECT_TRUE(Window.RemovePackage(*Window.Packages()[1]));
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
    EXPECT_EQ(Window.Packages().size(), 1u);
    EXPECT_EQ(Window.PaletteTabs()->count(), 1);
    // The class is looked up by name again and is no longer registered.
    EXPECT_EQ(ClassOf("TCrBlowfish"), nullptr);
    // The removal takes away the package's own registrations and leaves those of others: the
    // editor for TTestWidget is still found.
    EXPECT_EQ(ComponentEditors().FindEditorClass(ClassOf("TTestWidget")) != nullptr, true);
}

TEST_F(MainWindow, TheScreenshotsFormHoldsOneComponentOfEachPaletteClassWithoutOverlap) {
    TMainWindow Window(*Package);
    std::vector<std::string> Errors;
    // Creates a component for each palette class and reports failures through the callback.
    // TTestFaulty raises its exception, and the call goes on to return with the other two on the
    // form.
    Window.DropEachPaletteClass([&](const std::string& Text) { Errors.push_back(Text); });
    EXPECT_EQ(Names(Window), (std::vector<std::string>{"TestWidget1", "TestGadget1"}));
    EXPECT_EQ(Errors,
              std::vector<std::string>{"exception EInvalidOperation: TTestFaulty cannot be created here"});
    QRect First = Window.IconRect(*Window.Designer().Form().Components(0));
    QRect Second = Window.IconRect(*Window.Designer().Form().Components(1));
    EXPECT_FALSE(First.intersects(Second));
    // Not overlapping is not enough: both icons must also lie wholly inside the surface, or a
    // picture of it would cut them off.
    EXPECT_TRUE(Window.DesignSurface()->rect().contains(First));
    EXPECT_TRUE(Window.DesignSurface()->rect().contains(Second));
}

TEST_F(MainWindow, TheInstalledPackagesListShowsDescriptionsAndRemoves) {
    TMainWindow Window(*Package);
    ASSERT_TRUE(Window.InstallPackage(HostBinDir() + "/Cr208vd120.bpl"));
    Window.DropAt(ClassOf("TCrMD5"), QPoint(10, 10));
    Window.Confirm = [](const QString&) { return true; };
    QStringList Before, After;
    bool StartPackageRemovable = true;
    // Queued first, because ShowInstalledPackages does not return until its dialog closes. The
    // lambda plays the person and leaves its findings in the locals above.
    QTimer::singleShot(0, [&] {
        QWidget* Dialog = QApplication::activeModalWidget();
        auto* List = Dialog ? Dialog->findChild<QListWidget*>() : nullptr;
        QPushButton* Remove = nullptr;
        if (Dialog)
            for (auto* Button : Dialog->findChildren<QPushButton*>())
                if (Button->text() == "&Remove")
                    Remove = Button;
        if (!List || !Remove) {
            ADD_FAILURE() << "no list or no Remove button";
            // The dialog has to be closed on this path as well, or ShowInstalledPackages would
            // wait for ever.
            if (Dialog)
                Dialog->close();
            return;
        }
        for (int I = 0; I < List->count(); ++I)
            Before << List->item(I)->text();
        List->setCurrentRow(0);
        // Row 0 is the package the host started with. Its Remove button must be disabled, in line
        // with RemovePackage refusing that package.
        StartPackageRemovable = Remove->isEnabled();
        List->setCurrentRow(1);
        Remove->click();
        // Read straight after the click with the dialog still open, so the list itself must have
        // been updated and not just the window behind it.
        for (int I = 0; I < List->count(); ++I)
            After << List->item(I)->text();
        Dialog->close();
    });
    Window.ShowInstalledPackages();
    // Fatal, because the lines below index the list; an empty one means that the lambda gave up.
    ASSERT_EQ(Before.size(), 2);
    EXPECT_TRUE(Before[0].startsWith(QString::fromStdString(HostBinDir() + "/CrTestDesign.bpl\n")));
    EXPECT_EQ(Before[1], QString::fromStdString(HostBinDir() + "/Cr208vd120.bpl\n    Halvenor Cryvane 2.08 "
                                                               "Design-time package - VCL120"));
    EXPECT_FALSE(StartPackageRemovable);
    EXPECT_EQ(After, Before.mid(0, 1));
    // The removal went through the dialog, yet the TCrMD5 component left the form as it does with
    // a direct call.
    EXPECT_TRUE(Names(Window).empty());
    EXPECT_EQ(Window.Packages().size(), 1u);
}

// Runs Step once the next modal loop (a menu, a dialog) has started.
void WhenModal(std::function<void()> Step) {
    // Must be called before the code that opens the menu or dialog, since that code blocks. A
    // processEvents in between would fire the timer too early, with nothing open yet.
    QTimer::singleShot(0, std::move(Step));
}

// Chooses the entry of that text in the open context menu, as a person does with the mouse.
void ChooseInMenu(const QString& Text) {
    // Text is captured by value, because the lambda runs after ChooseInMenu has returned and its
    // parameter may be gone.
    WhenModal([Text] {
        auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!Menu) {
            ADD_FAILURE() << "no menu open";
            return;
        }
        for (QAction* Action : Menu->actions())
            if (Action->text() == Text) {
                // A menu triggers its active entry on Return, so the entry is made active first
                // and then the key is sent to the menu itself.
                Menu->setActiveAction(Action);
                QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(Menu, &Enter);
                return;
            }
        ADD_FAILURE() << "no entry " << Text.toStdString();
        // Closes the menu when the entry is missing, so the press that opened it returns and the
        // test can report the failure.
        Menu->close();
    });
}

TEST_F(MainWindow, ARightClickThenTheMenusDeleteDeletesTheComponentUnderTheMouse) {
    TMainWindow Window(*Package);
    Window.show();
    TComponent* Gadget = Window.DropAt(ClassOf("TTestGadget"), QPoint(16, 16));
    TComponent* Widget = Window.DropAt(ClassOf("TTestWidget"), QPoint(120, 16));
    ASSERT_TRUE(Gadget && Widget);
    // The component whose press opened the menu is the one its Delete takes away, while the press
    // is still being handled (the sanitizers saw a crash there when icons were widgets of their own).
    QWidget* Surface = Window.DesignSurface();
    // Queued before the right press, which opens the menu and comes back after Delete has run.
    ChooseInMenu("Delete");
    MouseAt(Surface, QEvent::MouseButtonPress, OnIcon(Window, *Gadget), Qt::RightButton);
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
    EXPECT_EQ(Window.IconCount(), 1);
    QApplication::processEvents();
    // And again on what is left, released over the menu as a person's click would be.
    ChooseInMenu("Delete");
    MouseAt(Surface, QEvent::MouseButtonPress, OnIcon(Window, *Widget), Qt::RightButton);
    // The point is written out as (125, 21), the same spot on the icon as before at (120, 16) plus
    // (5, 5). OnIcon cannot be asked, since Widget has been deleted.
    MouseAt(Window.DesignSurface(), QEvent::MouseButtonRelease, QPoint(125, 21), Qt::RightButton);
    EXPECT_TRUE(Names(Window).empty());
    QApplication::processEvents();
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindow, SaveAsAddsTheFiltersExtensionAndTheWindowTakesTheFocusBack) {
    TempFolder Dir;
    TMainWindow Window(*Package);
    Window.show();
    // The window is made active before the dialog opens; otherwise the check that it is active
    // again afterwards would have nothing to restore.
    Window.activateWindow();
    QApplication::processEvents();
    Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    // The host's own file dialog, as a person fills it in: a name without an extension.
    WhenModal([&] {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!Dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        EXPECT_EQ(Dialog->selectedNameFilter(), "Form files (*.dfm)");
        Dialog->setDirectory(QString::fromStdString(Dir.File("")));
        Dialog->selectFile(QStringLiteral("form1"));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(Dialog, "accept");
    });
    ASSERT_TRUE(Window.SaveFormAs());
    QApplication::processEvents();
    EXPECT_EQ(Window.Designer().FileName(), Dir.File("form1.dfm"));
    EXPECT_TRUE(std::filesystem::exists(Dir.File("form1.dfm")));
    // The name without the extension must not exist: adding ".dfm" after writing would leave both
    // files.
    EXPECT_FALSE(std::filesystem::exists(Dir.File("form1")));
    // Without a window manager nothing else would make the window active again, and an inactive
    // window has no shortcuts (Ctrl+O) and no tool tips.
    EXPECT_EQ(QApplication::activeWindow(), &Window);
    // Being active is half of it; the focus also has to be on the surface for the design keys to
    // work at once.
    EXPECT_EQ(Window.focusWidget(), Window.DesignSurface());

    // The next file dialog opens in the current form's folder, or where the last one left off.
    auto FolderOfTheNextDialog = [&] {
        // Opens the file dialog, notes its folder and cancels it, so OpenForm returns false and
        // the form stays. The forms are unchanged at both uses, so no question about saving comes
        // up first.
        QString Folder;
        WhenModal([&] {
            if (auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                Folder = Dialog->directory().absolutePath();
                QMetaObject::invokeMethod(Dialog, "reject");
            }
        });
        EXPECT_FALSE(Window.OpenForm());
        return Folder.toStdString();
    };
    // parent_path drops the trailing slash, which matches the form absolutePath gives.
    const std::string Saved = std::filesystem::path(Dir.File("form1.dfm")).parent_path().string();
    ASSERT_TRUE(Window.NewForm());
    // The new form has no file yet, so the dialog falls back to the folder of the last one.
    EXPECT_EQ(FolderOfTheNextDialog(), Saved);
    std::filesystem::create_directory(Dir.File("other"));
    std::filesystem::copy_file(Dir.File("form1.dfm"), Dir.File("other/form2.dfm"));
    // OpenFormFile takes a path and shows no dialog. The next dialog must therefore follow the
    // form's own folder and not the last dialog's.
    ASSERT_TRUE(Window.OpenFormFile(Dir.File("other/form2.dfm")));
    EXPECT_EQ(FolderOfTheNextDialog(), Dir.File("other"));
}

TEST_F(MainWindow, TheHostsMessageBoxesHaveTheClassicLookAndNameTheFile) {
    TempFolder Dir;
    TMainWindow Window(*Package);
    Window.ChooseFile = [&](bool) { return QString::fromStdString(Dir.File("form1.dfm")); };
    Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    // Saving first gives the form a file name for the question to mention. The second drop then
    // makes it changed again, so NewForm has something to ask.
    ASSERT_TRUE(Window.SaveForm());
    Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 100));
    QString Text;
    bool Classic = false;
    WhenModal([&] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!Box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        Text = Box->text();
        // Checks the box and one of its buttons, since a style set on a window does not by itself
        // reach its children in Qt. A null ClassicStyle counts as a failure.
        Classic = Cr::QtBackend::ClassicStyle() && Box->style() == Cr::QtBackend::ClassicStyle() &&
                  Box->button(QMessageBox::Discard)->style() == Cr::QtBackend::ClassicStyle();
        // Discard lets NewForm go on, so its true result shows that the box's answer was used.
        Box->button(QMessageBox::Discard)->click();
    });
    EXPECT_TRUE(Window.NewForm());
    EXPECT_EQ(Text, "Save changes to form1.dfm?");
    EXPECT_TRUE(Classic);
}

TEST_F(MainWindow, TheGridIsPaintedWhereTheSurfaceIsExposedOnly) {
    TMainWindow Window(*Package);
    TComponent* Far = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    // Moving the component far out makes the surface grow to at least 3000 pixels, so painting the
    // whole grid would differ clearly from painting the exposed part.
    Window.Designer().Move(*Far, 3000, 2000);
    QWidget* Surface = Window.DesignSurface();
    ASSERT_GE(Surface->width(), 3000);
    // A QPicture records drawing commands, and its bounding rectangle covers what was drawn. Grid
    // points painted outside the exposed region would enlarge it, where an image would just clip
    // them.
    QPicture Picture;
    const QRect Exposed(100, 100, 64, 48);
    Surface->render(&Picture, QPoint(), QRegion(Exposed), QWidget::DrawWindowBackground);
    EXPECT_TRUE(Exposed.contains(Picture.boundingRect()))
        << Picture.boundingRect().width() << "x" << Picture.boundingRect().height();
}

TEST_F(MainWindow, ThePackagesDescriptionStaysInTheStatusBar) {
    TMainWindow Window(*Package);
    // Gathers both places a status bar can show text: its temporary message and its labels.
    // isVisibleTo asks whether a label would be visible once the window is, so the window need not
    // be shown.
    auto StatusTexts = [&] {
        QStringList Out{Window.statusBar()->currentMessage()};
        for (QLabel* Label : Window.statusBar()->findChildren<QLabel*>())
            if (Label->isVisibleTo(&Window))
                Out << Label->text();
        return Out;
    };
    const QString Description = QString::fromStdU16String(Package->Description());
    // Guards the checks below, which an empty description could meet by accident, for example
    // through an empty current message.
    ASSERT_FALSE(Description.isEmpty());
    EXPECT_TRUE(StatusTexts().contains(Description));
    // What a menu item sends when the pointer passes over it and leaves.
    QStatusTipEvent Over(QStringLiteral("Open a form file"));
    QApplication::sendEvent(&Window, &Over);
    // An empty tip is what Qt sends when the pointer leaves an item, and it clears the temporary
    // message. A description kept as such a message would be gone by now.
    QStatusTipEvent Left{QString()};
    QApplication::sendEvent(&Window, &Left);
    EXPECT_TRUE(StatusTexts().contains(Description)) << StatusTexts().join('|').toStdString();
}

TEST_F(MainWindow, AClickOnTheGreyAroundTheFormLeavesTheDesignKeysWorking) {
    TMainWindow Window(*Package);
    Window.resize(1400, 900);
    Window.show();
    Window.activateWindow();
    QApplication::processEvents();
    TComponent* Widget = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    ASSERT_NE(Widget, nullptr);
    // Puts the focus elsewhere first, so the check after the click shows that the click moved it
    // to the surface.
    Window.Inspector()->setFocus();
    QWidget* Grey = Window.SurfaceScroller()->viewport();
    QWidget* Surface = Window.DesignSurface();
    ClickAt(Grey, QPoint(Surface->width() + 40, Surface->height() + 40));
    EXPECT_EQ(Window.focusWidget(), Surface);
    Window.Select(Widget);
    // Sent to whatever has the focus, as a real key would be, and not to the surface by name.
    Key(Window.focusWidget(), Qt::Key_Delete);
    EXPECT_TRUE(Names(Window).empty());
}

TEST_F(MainWindow, AMinimisedModalDialogTakesNothingWithItForGood) {
    TMainWindow Window(*Package);
    Window.show();
    QApplication::processEvents();
    bool DialogBack = false, WindowBack = false;
    // A child of the window, as the host's dialogs are. The two minimise together, and with both
    // gone nobody could answer the dialog that blocks the window.
    QDialog Dialog(&Window);
    WhenModal([&] {
        // What a window manager does when a person minimises the dialog: both go.
        Dialog.setWindowState(Qt::WindowMinimized);
        Window.setWindowState(Qt::WindowMinimized);
        // The window states are restored by way of the event loop, so they are read after this.
        // Reading them must happen before reject(), while the dialog is still modal.
        QApplication::processEvents();
        DialogBack = !Dialog.isMinimized();
        WindowBack = !Window.isMinimized();
        Dialog.reject();
    });
    Dialog.exec();
    EXPECT_TRUE(DialogBack);
    EXPECT_TRUE(WindowBack);
    // Without a modal dialog, minimising is the person's choice.
    Window.setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(Window.isMinimized());
}

TEST_F(MainWindow, ASelectionShowsItsHandlesTheIconIsTheHitAreaAndTheToolTipNamesTheComponent) {
    TMainWindow Window(*Package);
    Window.show();
    TComponent* A = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    TComponent* B = Window.DropAt(ClassOf("TTestGadget"), QPoint(120, 16));
    auto HandleColour = [&](TComponent& C) {
        // Grabs just the icon's rectangle, so (1, 1) is a point inside the handle at its top left
        // corner whatever the icon's position.
        return Window.DesignSurface()->grab(Window.IconRect(C)).toImage().pixelColor(1, 1);
    };
    // Black handles for the one selected component, grey ones for each of several, none otherwise.
    Window.Select(A);
    EXPECT_EQ(HandleColour(*A), QColor(Qt::black));
    // Two checks, because an icon without handles must show neither the black of a single
    // selection nor the grey of several.
    EXPECT_NE(HandleColour(*B), QColor(Qt::black));
    EXPECT_NE(HandleColour(*B), QColor(128, 128, 128));
    Window.SelectOnly({A, B});
    EXPECT_EQ(HandleColour(*A), QColor(128, 128, 128));
    EXPECT_EQ(HandleColour(*B), QColor(128, 128, 128));

    // A press beside the icon, under its name's width, is a press on the form.
    QWidget* Surface = Window.DesignSurface();
    // An offset of 60 to the right lies beyond the icon but still beside it, while (20, 20)
    // further down is within it. Together they bound the area that answers to the mouse.
    MouseAt(Surface, QEvent::MouseButtonPress, OnIcon(Window, *A, QPoint(60, 10)));
    MouseAt(Surface, QEvent::MouseButtonRelease, OnIcon(Window, *A, QPoint(60, 10)));
    EXPECT_EQ(Window.Selected(), &Window.Designer().Form());
    MouseAt(Surface, QEvent::MouseButtonPress, OnIcon(Window, *A, QPoint(20, 20)));
    EXPECT_EQ(Window.Selected(), A);

    // The tool tip names the component and its class, after a rename too.
    A->SetName(u"Renamed");
    QPoint Over = OnIcon(Window, *A, QPoint(10, 10));
    // Sent by hand, since a real tool tip waits for the pointer to rest. The rename above went
    // straight to the component with no call to Modified, so the tip must read the name when it is
    // asked for.
    QHelpEvent Help(QEvent::ToolTip, Over, Surface->mapToGlobal(Over));
    QApplication::sendEvent(Surface, &Help);
    EXPECT_EQ(QToolTip::text(), "Renamed: TTestWidget");
    // The tool tip's text belongs to the application and would otherwise still be there for a
    // later test.
    QToolTip::hideText();
}

TEST_F(MainWindow, APendingDropsPaletteButtonIsFramedInTheHighlightColour) {
    TMainWindow Window(*Package);
    QToolButton* Button = PaletteButtons(Window)[1];
    // The window is not shown, so no layout has sized the button yet. A fixed size makes (1, 1) a
    // point on the frame.
    Button->resize(32, 32);
    const QColor Highlight = Button->palette().color(QPalette::Highlight);
    // Checked before the click too, so the match afterwards comes from the pending drop and not
    // from the button's usual look.
    EXPECT_NE(Button->grab().toImage().pixelColor(1, 1), Highlight);
    Button->click();
    EXPECT_EQ(Button->grab().toImage().pixelColor(1, 1), Highlight);
}

TEST_F(MainWindow, DropsDragsAndArrowKeysKeepToTheGridUnlessAltOrCtrlSaysOtherwise) {
    TMainWindow Window(*Package);
    QList<QToolButton*> Buttons = PaletteButtons(Window);
    QWidget* Surface = Window.DesignSurface();
    // A whole drop by mouse: palette button, press and release. The surface selects what it drops,
    // so Selected() is the new component.
    auto DropWithClick = [&](QPoint Point, Qt::KeyboardModifiers Modifiers) {
        Buttons[0]->click();
        MouseAt(Surface, QEvent::MouseButtonPress, Point, Qt::LeftButton, Modifiers);
        MouseAt(Surface, QEvent::MouseButtonRelease, Point, Qt::LeftButton, Modifiers);
        return Window.Selected();
    };
    // The nearest multiples of 8 are taken: 21 becomes 24 and 14 becomes 16. With Alt below, (138,
    // 114) is used as it stands.
    TComponent* Snapped = DropWithClick(QPoint(21, 14), Qt::NoModifier);
    TComponent* Free = DropWithClick(QPoint(138, 114), Qt::AltModifier);
    ASSERT_TRUE(Snapped && Free && Snapped != Free);
    EXPECT_EQ(At(*Snapped), QPoint(24, 16));
    EXPECT_EQ(At(*Free), QPoint(138, 114));

    // A drag puts the grabbed component on the grid; with Alt it goes where the mouse says.
    Window.Select(Free);
    // (138, 114) plus (13, 5) is (151, 119), and the result is snapped to (152, 120). It is the
    // final position that is rounded, not the offset; rounding the offset would leave the
    // component off the grid.
    Drag(Window, *Free, {QPoint(13, 5)}, [] {});
    EXPECT_EQ(At(*Free), QPoint(152, 120));
    // From (152, 120) by (3, 7) to (155, 127), with no rounding because Alt is held.
    Drag(
        Window, *Free, {QPoint(3, 7)}, [] {}, Qt::AltModifier);
    EXPECT_EQ(At(*Free), QPoint(155, 127));

    // Arrows move the selection by the grid, Ctrl+arrows by one pixel.
    Window.SelectOnly({Snapped, Free});
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        QPoint Moved;
    };
    for (TCase Case :
         {TCase{Qt::Key_Right, Qt::NoModifier, {8, 0}}, TCase{Qt::Key_Down, Qt::NoModifier, {0, 8}},
          TCase{Qt::Key_Left, Qt::ControlModifier, {-1, 0}},
          TCase{Qt::Key_Up, Qt::ControlModifier, {0, -1}}}) {
        // Noted before each key, since the cases build on each other and expect a distance, not a
        // place. Free is off the grid here and still moves by exactly 8, so arrows shift by the
        // step and do not snap.
        QPoint Before = At(*Snapped), FreeBefore = At(*Free);
        Key(Surface, Case.Key, Case.Modifiers);
        EXPECT_EQ(At(*Snapped) - Before, Case.Moved) << Case.Key;
        EXPECT_EQ(At(*Free) - FreeBefore, Case.Moved) << Case.Key;
        EXPECT_EQ(Window.IconRect(*Free).topLeft(), At(*Free));
    }
    // Shift resizes what has a size: the form, by the grid or with Ctrl by a pixel; the components
    // have none and stay.
    QPoint Before = At(*Snapped);
    Key(Surface, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(At(*Snapped), Before);
    TForm& Form = Window.Designer().Form();
    Key(Surface, Qt::Key_Escape);
    ASSERT_EQ(Window.Selected(), &Form);
    // Taken before the two keys: Shift+Right adds one grid step of 8 to the width and
    // Shift+Ctrl+Down one pixel to the height.
    const QSize Client(Form.ClientWidth(), Form.ClientHeight());
    Key(Surface, Qt::Key_Right, Qt::ShiftModifier);
    Key(Surface, Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(QSize(Form.ClientWidth(), Form.ClientHeight()), Client + QSize(8, 1));
    EXPECT_EQ(Surface->size(), QSize(Form.ClientWidth(), Form.ClientHeight()));
    EXPECT_TRUE(Window.TitleText().endsWith(" *"));
}

TEST_F(MainWindow, TheFormIsSelectedByEscOrAClickAndResizedByItsBorderAndHandles) {
    TMainWindow Window(*Package);
    QWidget* Surface = Window.DesignSurface();
    TForm& Form = Window.Designer().Form();
    TComponent* Widget = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    ASSERT_EQ(Window.Selected(), Widget);
    // Esc from a component selects its parent, the form, whose handles show.
    Key(Surface, Qt::Key_Escape);
    EXPECT_EQ(Window.Selected(), &Form);
    // The form's first handle is painted at the surface's own top left corner, so the whole
    // surface is grabbed here and not an icon.
    EXPECT_EQ(Surface->grab().toImage().pixelColor(1, 1), QColor(Qt::black));
    // Esc on the form keeps it selected; Shift-click on a component takes the form's place.
    Key(Surface, Qt::Key_Escape);
    EXPECT_EQ(Window.Selected(), &Form);
    MouseAt(Surface, QEvent::MouseButtonPress, OnIcon(Window, *Widget), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Window.Selection(), std::vector<TComponent*>{Widget});
    EXPECT_NE(Surface->grab().toImage().pixelColor(1, 1), QColor(Qt::black));

    // The right border, the bottom border and the corner handle, each dragged to a point on the
    // grid's nearest step.
    struct TCase {
        QPoint Grab;
        QPoint Release;
        QSize Client;
    };
    const int W = Form.ClientWidth(), H = Form.ClientHeight();
    // Each case starts from the size the last one left. The release at x 203 gives 200 and leaves
    // the height; y 149 gives 152 and leaves the width. The corner of that 200 by 152 form,
    // grabbed at (198, 150) and released at (301, 243), gives 304 by 240.
    for (TCase Case : {TCase{{W - 2, H / 2}, {203, 40}, {200, H}}, TCase{{100, H - 1}, {20, 149}, {200, 152}},
                       TCase{{198, 150}, {301, 243}, {304, 240}}}) {
        MouseAt(Surface, QEvent::MouseButtonPress, Case.Grab);
        // A press on the border must count as a grab of the form and not start a rubber band.
        EXPECT_EQ(Window.Selected(), &Form);
        MouseAt(Surface, QEvent::MouseMove, Case.Release);
        MouseAt(Surface, QEvent::MouseButtonRelease, Case.Release);
        EXPECT_EQ(QSize(Form.ClientWidth(), Form.ClientHeight()), Case.Client)
            << Case.Release.x() << "," << Case.Release.y();
    }
    // The drags went over the form's area, but its one component was neither deleted nor joined by
    // another.
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
}

// Works one history through drop, move and delete, by key and by menu entry alike. The action
// texts are compared at each stage, so a step recorded under a wrong name or twice would show.
TEST_F(MainWindow, UndoAndRedoTakeBackEachStepAndTheEditMenuNamesIt) {
    TMainWindow Window(*Package);
    QWidget* Surface = Window.DesignSurface();
    TComponent* Widget = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    ASSERT_NE(Widget, nullptr);
    EXPECT_EQ(Window.UndoAction()->text(), "&Undo Drop");
    EXPECT_FALSE(Window.RedoAction()->isEnabled());
    Key(Surface, Qt::Key_Right);
    EXPECT_EQ(At(*Widget), QPoint(24, 16));
    EXPECT_EQ(Window.UndoAction()->text(), "&Undo Move");

    // Ctrl+Z takes the move back; each of the two redo keys does a step again.
    Key(Surface, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(At(*Widget), QPoint(16, 16));
    // The icon is checked beside the component, because undo changes the component without a mouse
    // or a drag to redraw it.
    EXPECT_EQ(Window.IconRect(*Widget).topLeft(), QPoint(16, 16));
    EXPECT_EQ(Window.RedoAction()->text(), "&Redo Move");
    Key(Surface, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(At(*Widget), QPoint(24, 16));
    Key(Surface, Qt::Key_Delete);
    EXPECT_TRUE(Names(Window).empty());
    EXPECT_EQ(Window.IconCount(), 0);
    Window.UndoAction()->trigger();
    ASSERT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
    // Fetched from the form again: undoing a delete puts a component back by name, and the old
    // Widget pointer is not to be relied on after the delete.
    TComponent* Back = Window.Designer().Form().Components(0);
    EXPECT_EQ(At(*Back), QPoint(24, 16));
    EXPECT_EQ(Window.IconRect(*Back).topLeft(), QPoint(24, 16));
    EXPECT_EQ(Window.RedoAction()->text(), "&Redo Delete");
    // The second of the two redo keys. It repeats the delete that the menu entry has just undone.
    Key(Surface, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Names(Window).empty());

    // A resize of the form is a step too.
    TForm& Form = Window.Designer().Form();
    const int Width = Form.ClientWidth();
    Window.SelectForm();
    Key(Surface, Qt::Key_Right, Qt::ShiftModifier);
    // One grid step wider than before, as Shift with an arrow resizes a selected form.
    EXPECT_EQ(Form.ClientWidth(), Width + 8);
    Key(Surface, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form.ClientWidth(), Width);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindow, CutCopyAndPasteCarryFormTextOnTheSystemClipboard) {
    TMainWindow Window(*Package);
    QWidget* Surface = Window.DesignSurface();
    TComponent* Widget = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    ASSERT_NE(Widget, nullptr);
    QClipboard& Clipboard = *QGuiApplication::clipboard();
    // Emptied first, so the text found after Ctrl+C comes from this copy and not from an earlier
    // test.
    Clipboard.clear();
    Key(Surface, Qt::Key_C, Qt::ControlModifier);
    const QString Copied = Clipboard.text();
    EXPECT_TRUE(Copied.startsWith("object TestWidget1: TTestWidget")) << Copied.toStdString();

    // Pasted under a free name, and selected.
    Key(Surface, Qt::Key_V, Qt::ControlModifier);
    // TestWidget1 is taken, so the pasted copy gets the next free number while the original keeps
    // its name.
    EXPECT_EQ(Names(Window), (std::vector<std::string>{"TestWidget1", "TestWidget2"}));
    ASSERT_NE(Window.Selected(), nullptr);
    EXPECT_EQ(Window.Selected()->Name(), u"TestWidget2");
    EXPECT_EQ(Window.IconCount(), 2);

    // Cut takes it away and leaves its text; Ctrl+Z brings it back.
    Key(Surface, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
    // The clipboard holds the component that was cut, TestWidget2, in place of the earlier copy.
    EXPECT_TRUE(Clipboard.text().startsWith("object TestWidget2: TTestWidget"));
    Key(Surface, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Names(Window), (std::vector<std::string>{"TestWidget1", "TestWidget2"}));

    // Text out of a form file works as well; text that is no form text is the reader's error.
    Clipboard.setText(
        "object Form1: TForm1\n  object Gadget: TTestGadget\n    Left = 200\n    Top = 40\n  end\nend\n");
    // The clipboard text is a whole form. Just the gadget inside it is added, with its own name
    // because that is free, and its Left and Top become the position.
    Window.Paste();
    EXPECT_EQ(Names(Window), (std::vector<std::string>{"TestWidget1", "TestWidget2", "Gadget"}));
    EXPECT_EQ(At(*Window.Selected()), QPoint(200, 40));
    Clipboard.setText("hello");
    Window.Paste();
    ASSERT_EQ(Shown.size(), 1u);
    // Compares the beginning alone: the text names the clipboard as the source where a file would
    // give its path, and the rest is left to the reader.
    EXPECT_TRUE(Shown[0].starts_with("EReadError: clipboard, line ")) << Shown[0];
    EXPECT_EQ(Names(Window).size(), 3u);
}

TEST_F(MainWindow, TheSelectorListsTheFormAndItsComponentsAndSelects) {
    TMainWindow Window(*Package);
    TComponent* A = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    TComponent* B = Window.DropAt(ClassOf("TTestGadget"), QPoint(120, 16));
    ASSERT_TRUE(A && B);
    QComboBox& Selector = *Window.ComponentSelector();
    EXPECT_EQ(Selector.currentText(), "TestGadget1: TTestGadget");
    Window.SelectOnly({A, B});
    EXPECT_EQ(Selector.currentText(), "2 components selected");

    // The entries are read with the list open, as a person would see them. While it is closed the
    // box may show a text that is no entry, such as the count of selected components.
    Selector.showPopup();
    QStringList Entries;
    for (int I = 0; I < Selector.count(); ++I)
        Entries << Selector.itemText(I);
    EXPECT_EQ(Entries,
              QStringList({"Form1: TForm1", "TestWidget1: TTestWidget", "TestGadget1: TTestGadget"}));
    // This is the signal a combo box sends when a person picks an entry. Entry 0 is the form and
    // the components follow in their order, so entry 1 is A.
    emit Selector.activated(1);
    Selector.hidePopup();
    EXPECT_EQ(Window.Selected(), A);
    EXPECT_EQ(Selector.currentText(), "TestWidget1: TTestWidget");
    Selector.showPopup();
    emit Selector.activated(0);
    Selector.hidePopup();
    EXPECT_EQ(Window.Selected(), &Window.Designer().Form());
}

// The form is selected whenever nothing else is: from the start, after New and Open, and after
// the selected components went. The selector names it, the inspector shows its rows, and Cut, Copy
// and Delete are off, as they are on while a component is selected.
TEST_F(MainWindow, TheInspectorShowsTheFormWheneverNothingElseIsSelected) {
    TempFolder Dir;
    TMainWindow Window(*Package);
    Window.AskToSave = [] { return TMainWindow::TSaveAnswer::saDiscard; };
    QWidget* Surface = Window.DesignSurface();
    TForm* Form = &Window.Designer().Form();
    // The expected number of rows, asked for the form by name before the first check. It stays
    // valid after New and Open, whose forms have the same properties.
    const size_t FormRows = Window.Designer().InspectorRows(std::vector<TComponent*>{Form}).size();
    ASSERT_GT(FormRows, 1u);
    // Collects the state of the three entries in the order of the list. A missing or doubled
    // action changes the length, so comparing with a vector of three catches that too.
    auto EditEntriesOn = [&] {
        std::vector<bool> On;
        for (const char* Text : {"Cu&t", "&Copy", "&Delete"})
            for (QAction* Action : Window.findChildren<QAction*>())
                if (Action->text() == Text)
                    On.push_back(Action->isEnabled());
        return On;
    };
    // The checks common to each way back to the form. It asks the window for its form afresh,
    // since New and Open replace the object that Form points to.
    auto ShowsTheForm = [&](const char* After) {
        SCOPED_TRACE(After);
        QApplication::processEvents();
        EXPECT_EQ(Window.Selected(), &Window.Designer().Form());
        EXPECT_EQ(Window.ComponentSelector()->currentText(), "Form1: TForm1");
        EXPECT_EQ(static_cast<size_t>(Window.Inspector()->rowCount()), FormRows);
        EXPECT_TRUE(RowNames(Window).contains("Caption"));
        EXPECT_EQ(EditEntriesOn(), std::vector<bool>(3, false));
    };
    // Drops a component so that the next step has something to take away, and checks on the way
    // that the three entries came on.
    auto Dropped = [&] {
        TComponent* Widget = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
        EXPECT_NE(Widget, nullptr);
        EXPECT_EQ(EditEntriesOn(), std::vector<bool>(3, true));
        return Widget;
    };
    ShowsTheForm("the start");
    Dropped();
    Key(Surface, Qt::Key_Delete);
    ShowsTheForm("Del");
    Dropped();
    Key(Surface, Qt::Key_X, Qt::ControlModifier);
    ShowsTheForm("Ctrl+X");
    Dropped();
    Key(Surface, Qt::Key_Z, Qt::ControlModifier);
    ShowsTheForm("an undo of the drop");
    // The toggled component was the whole selection, so taking it out would leave nothing, and the
    // form takes its place.
    Window.ToggleSelected(*Dropped());
    ShowsTheForm("a Shift-click on the one selected component");
    // Saved with the component just dropped still on the form, which is why Open finds TestWidget1
    // further down.
    Window.Designer().Save(Dir.File("one.dfm"));
    ASSERT_TRUE(Window.NewForm());
    // New makes another form object, so pointers to the old one end here.
    EXPECT_NE(&Window.Designer().Form(), Form);
    ShowsTheForm("New");
    Window.SelectAll();
    ShowsTheForm("Select All on a form without components");
    Dropped();
    ASSERT_TRUE(Window.OpenFormFile(Dir.File("one.dfm")));
    EXPECT_EQ(Names(Window), std::vector<std::string>{"TestWidget1"});
    ShowsTheForm("Open");
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindow, AValueIsEditedWithOneClickOrByTyping) {
    TMainWindow Window(*Package);
    Window.show();
    Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    QTableWidget& Inspector = *Window.Inspector();
    auto Editor = [&] { return OpenEditor(Inspector); };
    EXPECT_EQ(Editor(), nullptr);
    // One click on the Tag value opens its editor.
    const int Tag = RowOf(Window, "Tag");
    // The cell's rectangle is in viewport coordinates, which is why the mouse events go to the
    // viewport and not to the table.
    QRect Cell = Inspector.visualItemRect(Inspector.item(Tag, 1));
    MouseAt(Inspector.viewport(), QEvent::MouseButtonPress, Cell.center());
    MouseAt(Inspector.viewport(), QEvent::MouseButtonRelease, Cell.center());
    ASSERT_NE(Editor(), nullptr);
    // Closes the first editor, so that the one found next must have been opened by the keyboard
    // move.
    Inspector.closePersistentEditor(Inspector.item(Tag, 1));
    QApplication::processEvents();

    // Reaching the Name value from the keyboard opens its editor too; what is typed there and
    // committed with Enter renames the component.
    Inspector.setCurrentCell(RowOf(Window, "Name"), 1);
    QLineEdit* Typing = Editor();
    ASSERT_NE(Typing, nullptr);
    Typing->setText("Typed");
    QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Typing, &Enter);
    QApplication::processEvents();
    EXPECT_EQ(Window.Designer().Form().Components(0)->Name(), u"Typed");
}

// Tab takes the keyboard focus from a row's value to the next row's, Shift+Tab to the previous
// one's, round the rows, as in the Windows window; what was typed is committed as the focus leaves
// it, and the value reached opens for typing.
TEST_F(MainWindow, TabAndShiftTabGoFromValueToValueRoundTheRows) {
    TMainWindow Window(*Package);
    Window.show();
    Window.activateWindow();
    TComponent* Widget = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    QTableWidget& Inspector = *Window.Inspector();
    // Name, Tag, Version (read-only), Color and Active (drop-downs).
    ASSERT_EQ(Inspector.rowCount(), 5);
    // The row whose value has the focus: its editor open for typing, its drop-down, or the row
    // itself when its value is read-only.
    auto FocusedRow = [&]() -> int {
        // The application's focus widget exists just while a window is active, hence the call to
        // activateWindow above.
        QWidget* Focus = QApplication::focusWidget();
        if (QLineEdit* Typing = OpenEditor(Inspector); Typing && Typing == Focus)
            return Inspector.indexAt(Typing->geometry().center()).row();
        for (int R = 0; R < Inspector.rowCount(); ++R)
            if (Inspector.cellWidget(R, 1) && Inspector.cellWidget(R, 1) == Focus)
                return R;
        // A read-only value has no editor, so the table itself keeps the focus and the current
        // cell tells the row. An editable current cell with no editor open does not count and
        // gives -1.
        const QTableWidgetItem* Current = Inspector.currentItem();
        return Focus == &Inspector && Current && Current->column() == 1 &&
                       !(Current->flags() & Qt::ItemIsEditable)
                   ? Current->row()
                   : -1;
    };
    QApplication::processEvents();
    Inspector.setFocus();
    Inspector.setCurrentCell(0, 1);
    ASSERT_NE(OpenEditor(Inspector), nullptr);
    // Typed and not committed, so the first Tab has to do that as it leaves the field.
    OpenEditor(Inspector)->setText("Tabbed");
    const struct {
        bool Shift;
        int Focused;
    } Steps[] = {{false, 1}, {false, 2}, {false, 3}, {false, 4}, {false, 0}, {true, 4}, {true, 3}};
    // Goes from row 0 through 1, 2, 3 and 4, wraps round to 0, then goes back over the edge to 4
    // and on to 3. Rows 1 and 0 are typed, 2 is read-only, 3 and 4 are drop-downs.
    for (const auto& Step : Steps) {
        // Sent to whatever has the focus, since that changes at each step. Qt reports Shift+Tab as
        // Key_Backtab with the Shift modifier.
        Key(QApplication::focusWidget(), Step.Shift ? Qt::Key_Backtab : Qt::Key_Tab,
            Step.Shift ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_EQ(FocusedRow(), Step.Focused) << (Step.Shift ? "Shift+Tab to " : "Tab to ") << Step.Focused;
    }
    EXPECT_EQ(Widget->Name(), u"Tabbed");
    // The rename is still the newest undo step, so passing over the other values wrote nothing.
    EXPECT_EQ(Window.Designer().UndoName(), "Rename");
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindow, AWheelOverAClosedDropDownScrollsTheInspectorAndChangesNothing) {
    TMainWindow Window(*Package);
    // A low window, so that the form's rows do not fit and the inspector has somewhere to scroll.
    Window.resize(700, 300);
    Window.show();
    Window.SelectForm();
    QTableWidget& Inspector = *Window.Inspector();
    const int Align = RowOf(Window, "Align");
    ASSERT_NE(Align, -1);
    auto* Values = qobject_cast<QComboBox*>(Inspector.cellWidget(Align, 1));
    ASSERT_NE(Values, nullptr);
    const QString Before = Values->currentText();
    const TAlign Aligned = Window.Designer().Form().Align();
    // The undo entry is noted too: setting the property to the value it already has would leave
    // the value alone but could still add a step.
    const QString Undo = Window.UndoAction()->text();
    const bool CanUndo = Window.UndoAction()->isEnabled();
    const int Scrolled = Inspector.verticalScrollBar()->value();

    // Notches down, as a person scrolling past the row to the rows below does.
    for (int Delta : {-120, -120, -120}) {
        const QPointF Centre = QPointF(Values->rect().center());
        // One notch down is an angle delta of -120. It is sent to the closed drop-down, which in
        // Qt would by default go to its next entry.
        QWheelEvent Wheel(Centre, Values->mapToGlobal(Centre), QPoint(), QPoint(0, Delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Values, &Wheel);
        QApplication::processEvents();
        // Looked up again after each notch, because a change of rows could replace the cell's
        // widget.
        Values = qobject_cast<QComboBox*>(Inspector.cellWidget(Align, 1));
        ASSERT_NE(Values, nullptr);
    }
    EXPECT_EQ(Values->currentText(), Before);
    EXPECT_EQ(Inspector.item(Align, 1)->text(), Before);
    EXPECT_EQ(Window.Designer().Form().Align(), Aligned);
    EXPECT_EQ(Window.UndoAction()->text(), Undo);
    EXPECT_EQ(Window.UndoAction()->isEnabled(), CanUndo);
    // The wheel must not just be swallowed by the drop-down: it has to reach the table, whose
    // scroll bar has moved down.
    EXPECT_GT(Inspector.verticalScrollBar()->value(), Scrolled);
    EXPECT_TRUE(Shown.empty());
}

TEST_F(MainWindow, ADialogFromTheInspectorGivesTheFocusBackAndLeavesNoEditorOpen) {
    // The variable does not get in the way of Qt::Key_X below: before a double colon the compiler
    // looks for namespaces and types, and skips objects.
    TQtWidgetSet Qt;
    TWidgetSetScope Scope(Qt);
    TMainWindow Window(*Package);
    Window.show();
    Window.activateWindow();
    QApplication::processEvents();
    Window.DropAt(ClassOf("TTestWidget"), QPoint(10, 10));
    QTableWidget& Inspector = *Window.Inspector();
    // Counts the visible editors instead of looking for the first, so the check for none covers
    // the whole table.
    auto OpenEditors = [&] {
        int Open = 0;
        for (QLineEdit* Edit : Inspector.viewport()->findChildren<QLineEdit*>())
            Open += Edit->isVisible();
        return Open;
    };
    // Sets a known place for the focus, the one it has to come back to after the dialog.
    Window.DesignSurface()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), Window.DesignSurface());

    QTimer::singleShot(0, [&] {
        TCustomForm* Nested = OpenDialog(u"frmNested");
        ASSERT_NE(Nested, nullptr) << "no dialog opened";
        if (QWidget* FormWindow = Qt.FormWindow(*Nested))
            FormWindow->activateWindow();
        auto* OK =
            qobject_cast<QAbstractButton*>(Qt.ControlWidget(*As<TControl>(Nested->FindComponent(u"btnOK"))));
        if (OK) {
            // The dialog's button really takes the focus before it is clicked. Without that, the
            // focus might never leave the surface and the check below would prove nothing.
            OK->setFocus();
            OK->click();
        } else {
            ADD_FAILURE() << "the OK button has no Qt widget";
            Nested->SetModalResult(mrCancel);
        }
    });
    auto* Button = qobject_cast<QToolButton*>(Inspector.cellWidget(RowOf(Window, "Version"), 2));
    ASSERT_NE(Button, nullptr);
    Button->click();
    // Two passes, so that work posted while the first one runs is done as well before the focus is
    // read.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(OpenDialog(u"frmNested"), nullptr);
    EXPECT_EQ(OpenEditors(), 0);
    EXPECT_EQ(QApplication::focusWidget(), Window.DesignSurface());
    // What is typed now goes to the design surface, and renames nothing.
    QKeyEvent Typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    // sendEvent needs a receiver, so the window stands in when nothing has the focus. An editor
    // left open would take the x, and the component's name would then change.
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &Window, &Typed);
    QApplication::processEvents();
    EXPECT_EQ(Window.Designer().Form().Components(0)->Name(), u"TestWidget1");
    EXPECT_TRUE(Shown.empty());
}

// For several ways to change the rows, checks the name cell of the current row twice: no widget
// lies over it, and text is really painted in it.
TEST_F(MainWindow, TheCurrentRowShowsItsNameWithNoEditorOverIt) {
    TMainWindow Window(*Package);
    Window.show();
    Window.activateWindow();
    TComponent* A = Window.DropAt(ClassOf("TTestWidget"), QPoint(16, 16));
    TComponent* B = Window.DropAt(ClassOf("TTestWidget"), QPoint(120, 16));
    ASSERT_TRUE(A && B);
    QTableWidget& Inspector = *Window.Inspector();
    struct TCase {
        const char* What;
        std::function<void()> Select;
        QString FirstRow;
    };
    // FirstRow is the name expected in row 0. With two components selected the Name row is left
    // out, as names are unique, so Tag comes first.
    const TCase Cases[] = {
        {"a component", [&] { Window.SelectOnly({A}); }, "Name"},
        {"the form", [&] { Window.SelectForm(); }, "Name"},
        {"two components",
         [&] {
             Window.SelectOnly({A, B});
         },
         "Tag"},
        {"a value typed and committed",
         [&] {
             Window.SelectOnly({A});
             Inspector.setCurrentCell(RowOf(Window, "Tag"), 1);
             for (QLineEdit* Edit : Inspector.viewport()->findChildren<QLineEdit*>())
                 if (Edit->isVisible()) {
                     Edit->setText("7");
                     // Return commits 7 and closes the editor. The loop runs over a list returned
                     // by value, so this does not disturb it.
                     Key(Edit, Qt::Key_Return);
                 }
         },
         "Name"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        Inspector.setFocus();
        QApplication::processEvents();
        {
            // Clicks the first value before each case, so the selection changes from a state where
            // a cell has just been used and an editor may be open.
            const QRect Cell = Inspector.visualItemRect(Inspector.item(0, 1));
            MouseAt(Inspector.viewport(), QEvent::MouseButtonPress, Cell.center());
            MouseAt(Inspector.viewport(), QEvent::MouseButtonRelease, Cell.center());
        }
        QApplication::processEvents();
        Case.Select();
        QApplication::processEvents();
        ASSERT_GT(Inspector.rowCount(), 0);
        // No current row is reported as -1, and the first row is then checked in its place.
        const int Current = Inspector.currentRow() < 0 ? 0 : Inspector.currentRow();
        EXPECT_EQ(Inspector.item(0, 0)->text(), Case.FirstRow);
        EXPECT_EQ(Inspector.item(Current, 0)->text(), RowNames(Window)[Current]);
        EXPECT_FALSE(Inspector.item(Current, 0)->text().isEmpty());
        // Nothing lies over the name cell: no editor there, and its own text is what is painted.
        const QRect NameCell = Inspector.visualItemRect(Inspector.item(Current, 0));
        // childAt gives the visible child at a point, so null means that the viewport itself shows
        // there.
        EXPECT_EQ(Inspector.viewport()->childAt(NameCell.center()), nullptr);
        const QImage Painted = Inspector.viewport()->grab(NameCell).toImage();
        bool Inked = false;
        // The background colour is taken 2 pixels from the right edge, beyond where a short name
        // ends. The loop then looks along the middle line for a pixel that differs, which a letter
        // crossing it gives; a blank cell has none.
        const QColor Ground = Painted.pixelColor(Painted.width() - 2, Painted.height() / 2);
        for (int X = 0; X < Painted.width() && !Inked; ++X)
            Inked = Painted.pixelColor(X, Painted.height() / 2) != Ground;
        EXPECT_TRUE(Inked) << "the name cell is painted blank";
    }
    EXPECT_TRUE(Shown.empty());
}

} // namespace
