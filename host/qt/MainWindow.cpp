#include "MainWindow.h"

#include "DesignSurface.h"
#include "IdeCall.h"
#include "InspectorKeys.h"
#include "QtClassicStyle.h"
#include "QtFonts.h"
#include "QtLook.h"

#include "DesignRegistry.h"
#include "Graphics.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRubberBand>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <filesystem>

namespace Host {

namespace {

// The length is passed along because a view need not end in a NUL.
QString ToQString(std::u16string_view Text) {
    return QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size()));
}

UnicodeString FromQString(const QString& Text) {
    return Text.toStdU16String();
}

QString ClassText(TClass Class) {
    std::string_view Name = Class->ClassName();
    return QString::fromLatin1(Name.data(), static_cast<qsizetype>(Name.size()));
}

// A file name from a dialog, as the bytes the file system knows it by.
std::string FileBytes(const QString& Name) {
    return QFile::encodeName(Name).toStdString();
}

// The inverse of FileBytes, for names that are shown in the title, the status bar and the package
// list.
QString FileText(const std::string& Name) {
    return QFile::decodeName(QByteArray::fromStdString(Name));
}

// A context-menu item as the editor's PrepareItem sees it: the QAction of the menu.
class TActionMenuItem : public IMenuItem {
public:
    explicit TActionMenuItem(QAction& Action) : FAction(Action) {}
    UnicodeString Caption() const override { return FromQString(FAction.text()); }
    void SetCaption(const UnicodeString& Value) override { FAction.setText(ToQString(Value)); }
    bool Enabled() const override { return FAction.isEnabled(); }
    void SetEnabled(bool Value) override { FAction.setEnabled(Value); }
    bool Visible() const override { return FAction.isVisible(); }
    void SetVisible(bool Value) override { FAction.setVisible(Value); }
    bool Checked() const override { return FAction.isChecked(); }
    void SetChecked(bool Value) override {
        // Only a checkable action can show a check mark, so the item becomes checkable even when
        // Value is false.
        FAction.setCheckable(true);
        FAction.setChecked(Value);
    }

private:
    QAction& FAction;
};

// A drop-down for a value row of the inspector. A wheel turned over it while its list is closed
// scrolls the inspector, as it does over the other rows: a person scrolling past the row must not
// step through its values, each one a change of the form.
class TValueList : public QComboBox {
public:
    explicit TValueList(QWidget* Parent) : QComboBox(Parent) { setFocusPolicy(Qt::StrongFocus); }

    // Offers Values, with Value current when it is one of them (else the first). A list that offers
    // them already keeps its entries.
    void ShowValues(const QStringList& Values, const QString& Value) {
        bool Same = count() == Values.size();
        for (int I = 0; Same && I < count(); ++I)
            Same = itemText(I) == Values[I];
        if (!Same) {
            clear();
            addItems(Values);
        }
        const int At = findText(Value);
        setCurrentIndex(At >= 0 ? At : std::min(0, count() - 1));
    }

protected:
    void wheelEvent(QWheelEvent* Event) override {
        QWidget* Rows = parentWidget();
        if (view()->isVisible() || !Rows) {
            QComboBox::wheelEvent(Event);
            return;
        }
        // Handed on by hand: Qt passes an ignored wheel event to the parent only when it came from
        // the window system.
        QWheelEvent Scroll(mapToParent(Event->position()), Event->globalPosition(), Event->pixelDelta(),
                           Event->angleDelta(), Event->buttons(), Event->modifiers(), Event->phase(),
                           Event->inverted(), Event->source());
        QApplication::sendEvent(Rows, &Scroll);
        Event->accept();
    }
};

// A palette button; while it is down (a drop is pending) it has a frame in the highlight colour, so
// that a person sees what the next click on the form drops.
// The inspector's component selector. It lists the form and its components when it opens, so that a
// form of many components is not listed again at every change.
class TComponentSelector : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnOpening;

    void showPopup() override {
        if (OnOpening)
            OnOpening();
        QComboBox::showPopup();
    }
};

class TPaletteButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* Event) override {
        QToolButton::paintEvent(Event);
        if (!isChecked())
            return;
        QPainter P(this);
        P.setPen(QPen(palette().color(QPalette::Highlight), 2));
        P.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

constexpr const char* FormFilters = "Form files (*.dfm);;All files (*)";

// The host's own entries of a context menu carry negative data; the editor's verbs their index.
constexpr int DeleteEntry = -1;

} // namespace

// The inspector's rows.
class TInspectorTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    // Whether a value editor is open for typing.
    bool IsTyping() const { return state() == EditingState; }
    // Closes the value editor that is open for typing, without writing what it holds.
    void DiscardEditor() {
        if (state() != EditingState)
            return;
        if (QWidget* Editor = indexWidget(currentIndex()))
            closeEditor(Editor, QAbstractItemDelegate::NoHint);
    }

protected:
    // Tab and Shift+Tab, from a value being typed (which they commit), from a row's drop-down or
    // from the current row, go to the value of the row TabbedRow names, never to a name or to the
    // dialog buttons' column.
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override {
        if (Action != MoveNext && Action != MovePrevious)
            return QTableWidget::moveCursor(Action, Modifiers);
        // A drop-down holds the keyboard focus without making its row current.
        int Row = currentRow();
        QWidget* Focus = QApplication::focusWidget();
        for (int R = 0; Focus && R < rowCount(); ++R)
            if (QWidget* Cell = cellWidget(R, 1); Cell && (Cell == Focus || Cell->isAncestorOf(Focus))) {
                Row = R;
                break;
            }
        const int Next = TabbedRow(Row, rowCount(), Action == MovePrevious);
        return Next < 0 ? QModelIndex() : model()->index(Next, 1);
    }
};

TMainWindow::TMainWindow(TDesignPackage& Package)
    : FPackage(Package), FPackages(Package),
      FFiles(FDesigner, {[this](const std::string& Question) {
                             if (AskToSave)
                                 return AskToSave();
                             auto Button =
                                 MessageBox(TBoxKind::bkQuestion, QString::fromStdString(Question),
                                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                            QMessageBox::Save);
                             return Button == QMessageBox::Save      ? TSaveAnswer::saSave
                                    : Button == QMessageBox::Discard ? TSaveAnswer::saDiscard
                                                                     : TSaveAnswer::saCancel;
                         },
                         [this](bool Saving) {
                             QString Name = ChooseFile ? ChooseFile(Saving)
                                                       : AskForFile(Saving,
                                                                    Saving ? QStringLiteral("Save Form As")
                                                                           : QStringLiteral("Open Form"),
                                                                    QString::fromLatin1(FormFilters));
                             return Name.isEmpty() ? std::string() : FileBytes(Name);
                         },
                         [this](const std::string& Text) { ReportError(QString::fromStdString(Text)); }}) {
    auto* Central = new QWidget(this);
    auto* Layout = new QVBoxLayout(Central);
    Layout->setContentsMargins(4, 4, 4, 4);
    FPaletteTabs = new QTabWidget(Central);
    FPaletteTabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Layout->addWidget(FPaletteTabs);
    auto* Splitter = new QSplitter(Qt::Horizontal, Central);
    // The inspector: the component selector over the rows.
    auto* InspectorPane = new QWidget(Splitter);
    auto* InspectorLayout = new QVBoxLayout(InspectorPane);
    InspectorLayout->setContentsMargins(0, 0, 0, 0);
    InspectorLayout->setSpacing(2);
    auto* Selector = new TComponentSelector(InspectorPane);
    Selector->OnOpening = [this] { FillSelector(); };
    FSelector = Selector;
    InspectorLayout->addWidget(FSelector);
    FInspector = new TInspectorTable(InspectorPane);
    InspectorLayout->addWidget(FInspector, 1);
    connect(FSelector, &QComboBox::activated, this, [this](int Index) {
        // The form is entry -1's; a component's entry holds its place in the form's list.
        int Place = FSelector->itemData(Index).toInt();
        TForm& Form = FDesigner.Form();
        if (Place < 0)
            SelectForm();
        else if (Place < Form.ComponentCount())
            Select(Form.Components(Place));
    });
    FScroller = new QScrollArea(Splitter);
    FScroller->setBackgroundRole(QPalette::Dark);
    FScroller->setWidgetResizable(false);
    FScroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A click on the grey around the form leaves the keyboard focus with the form, where the design
    // keys are.
    FScroller->setFocusPolicy(Qt::NoFocus);
    FScroller->viewport()->installEventFilter(this);
    FSurface = new TDesignSurface(*this);
    FScroller->setWidget(FSurface);
    Splitter->addWidget(InspectorPane);
    Splitter->addWidget(FScroller);
    Splitter->setStretchFactor(1, 1);
    Layout->addWidget(Splitter, 1);
    setCentralWidget(Central);

    BuildMenus();
    BuildPalette();
    BuildInspector();
    FDesigner.OnModified = [this] { FormChanged(); };
    FDesigner.OnDeleting = [this](TComponent& Component) {
        // The inspector's rows edit every selected component: none may outlive one of them.
        if (FSelected.erase(&Component)) {
            FShown.erase(std::remove(FShown.begin(), FShown.end(), &Component), FShown.end());
            FRows.clear();
        }
        FSurface->Remove(Component);
    };
    FDesigner.OnFormReplacing = [this] {
        FRows.clear();
        FShown.clear();
        FSelected.clear();
        FSurface->RemoveIcons();
    };
    FDesigner.OnSelectionChanged = [this] { SelectionChanged(); };
    // The designer starts with its form selected: the inspector shows the form's rows from the
    // start.
    SelectionChanged();
    FormChanged();

    // A permanent part of the status bar: the menus' status tips replace only its message.
    FStatus = new QLabel(StatusText(), this);
    statusBar()->addWidget(FStatus, 1);
    // A modal dialog that a window manager lets be minimised takes nothing with it for good.
    qApp->installEventFilter(this);
    resize(900, 560);
}

TMainWindow::~TMainWindow() {
    // The inspector's editors and the icons refer to the components; both go before them, and the
    // components before the packages their classes come from.
    FDesigner.OnModified = nullptr;
    FDesigner.OnDeleting = nullptr;
    FDesigner.OnFormReplacing = nullptr;
    FDesigner.OnSelectionChanged = nullptr;
    qApp->removeEventFilter(this);
    FRows.clear();
    FShown.clear();
    FSelected.clear();
    FSurface->RemoveIcons();
    FDesigner.Clear();
}

QString TMainWindow::StatusText() const {
    QString Description = ToQString(FPackage.Description());
    return Description.isEmpty() ? FileText(FPackage.FileName()) : Description;
}

TMainWindow::TUserAction::~TUserAction() {
    if (--FWindow.FActionDepth > 0)
        return;
    // The rows of what the action selected, read once, after its last change.
    if (std::exchange(FWindow.FSelectionPending, false))
        FWindow.RefreshInspector();
    if (std::exchange(FWindow.FChangePending, false))
        FWindow.ShowChanges();
    FWindow.UpdateEditActions();
}

bool TMainWindow::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FScroller->viewport() && Event->type() == QEvent::MouseButtonPress) {
        FSurface->setFocus(Qt::MouseFocusReason);
        return false;
    }
    if (Event->type() == QEvent::WindowStateChange) {
        // A window manager that minimises a modal dialog also minimises the windows it is transient
        // for; both come back, since the dialog blocks everything until it closes.
        auto* Widget = qobject_cast<QWidget*>(Watched);
        if (Widget && Widget->isWindow() && Widget->isMinimized() && QApplication::activeModalWidget())
            QMetaObject::invokeMethod(
                Widget,
                [Widget] {
                    if (Widget->isMinimized() && QApplication::activeModalWidget())
                        Widget->setWindowState((Widget->windowState() & ~Qt::WindowMinimized) |
                                               Qt::WindowActive);
                },
                Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(Watched, Event);
}

void TMainWindow::BuildMenus() {
    QMenu* File = menuBar()->addMenu(QStringLiteral("&File"));
    File->addAction(QStringLiteral("&New"), QKeySequence::New, this, [this] { NewForm(); });
    File->addAction(QStringLiteral("&Open..."), QKeySequence::Open, this, [this] { OpenForm(); });
    File->addAction(QStringLiteral("&Save"), QKeySequence::Save, this, [this] { SaveForm(); });
    File->addAction(QStringLiteral("Save &As..."), QKeySequence::SaveAs, this, [this] { SaveFormAs(); });
    File->addSeparator();
    File->addAction(QStringLiteral("E&xit"), QKeySequence::Quit, this, [this] { close(); });
    BuildEditMenu();
    QMenu* Component = menuBar()->addMenu(QStringLiteral("&Component"));
    Component->addAction(QStringLiteral("&Install Package..."), this, [this] {
        QString Name = ChooseFile ? ChooseFile(false)
                                  : AskForFile(false, QStringLiteral("Install Package"),
                                               QStringLiteral("Packages (*.bpl);;All files (*)"));
        if (!Name.isEmpty())
            InstallPackage(FileBytes(Name));
    });
    Component->addAction(QStringLiteral("Installed &Packages..."), this, [this] { ShowInstalledPackages(); });
    UpdateEditActions();
}

void TMainWindow::BuildEditMenu() {
    QMenu* Edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    FUndoAction = Edit->addAction(QStringLiteral("&Undo"), this, [this] { Undo(); });
    FUndoAction->setShortcut(QKeySequence::Undo);
    FRedoAction = Edit->addAction(QStringLiteral("&Redo"), this, [this] { Redo(); });
    FRedoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    Edit->addSeparator();
    FCutAction = Edit->addAction(QStringLiteral("Cu&t"), QKeySequence::Cut, this, [this] { CutSelection(); });
    FCopyAction =
        Edit->addAction(QStringLiteral("&Copy"), QKeySequence::Copy, this, [this] { CopySelection(); });
    FPasteAction = Edit->addAction(QStringLiteral("&Paste"), QKeySequence::Paste, this, [this] { Paste(); });
    FDeleteAction = Edit->addAction(QStringLiteral("&Delete"), this, [this] { DeleteSelection(); });
    Edit->addSeparator();
    Edit->addAction(QStringLiteral("Select &All"), this, [this] { SelectAll(); });
    connect(Edit, &QMenu::aboutToShow, this, [this] { UpdateEditActions(); });
}

void TMainWindow::UpdateEditActions() {
    if (!FUndoAction)
        return;
    // The entries name the step they take back or do again, as the platform's designer does.
    const std::string UndoName = FDesigner.UndoName(), RedoName = FDesigner.RedoName();
    FUndoAction->setText(UndoName.empty() ? QStringLiteral("&Undo")
                                          : QStringLiteral("&Undo ") + QString::fromStdString(UndoName));
    FUndoAction->setEnabled(FDesigner.CanUndo());
    FRedoAction->setText(RedoName.empty() ? QStringLiteral("&Redo")
                                          : QStringLiteral("&Redo ") + QString::fromStdString(RedoName));
    FRedoAction->setEnabled(FDesigner.CanRedo());
    const bool Components = HasComponentsSelected();
    FCutAction->setEnabled(Components);
    FCopyAction->setEnabled(Components);
    FDeleteAction->setEnabled(Components);
}

void TMainWindow::Undo() {
    if (!FDesigner.CanUndo())
        return;
    TUserAction Action(*this);
    AsTheIde([&] { FDesigner.Undo(); });
}

void TMainWindow::Redo() {
    if (!FDesigner.CanRedo())
        return;
    TUserAction Action(*this);
    AsTheIde([&] { FDesigner.Redo(); });
}

void TMainWindow::CopySelection() {
    if (!HasComponentsSelected())
        return;
    std::string Text;
    if (AsTheIde([&] { Text = FDesigner.CopySelection(); }))
        QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
}

void TMainWindow::CutSelection() {
    if (!HasComponentsSelected())
        return;
    TUserAction Action(*this);
    std::string Text;
    if (AsTheIde([&] { Text = FDesigner.CutSelection(); }))
        QGuiApplication::clipboard()->setText(QString::fromStdString(Text));
}

void TMainWindow::Paste() {
    // Form text, from this window or another, or copied out of a form file.
    const QString Text = QGuiApplication::clipboard()->text();
    if (Text.isEmpty())
        return;
    TUserAction Action(*this);
    AsTheIde([&] { FDesigner.Paste(Text.toStdString()); });
}

void TMainWindow::SelectAll() {
    AsTheIde([&] { FDesigner.SelectAll(); });
}

std::vector<TDesignPackage*> TMainWindow::Packages() const {
    return FPackages.Packages();
}

QPixmap TMainWindow::PaletteBitmap(TClass Class) const {
    std::optional<TPaletteBitmap> Bitmap = FPackages.PaletteBitmap(Class);
    if (!Bitmap)
        return {};
    QImage Image(reinterpret_cast<const uchar*>(Bitmap->Pixels.data()), Bitmap->Width, Bitmap->Height,
                 Bitmap->Width * 4, QImage::Format_ARGB32);
    return QPixmap::fromImage(Image.copy());
}

QTableWidget* TMainWindow::Inspector() const {
    return FInspector;
}

QWidget* TMainWindow::DesignSurface() const {
    return FSurface;
}

QRect TMainWindow::IconRect(const TComponent& Component) const {
    return FSurface->IconRect(Component);
}

const QPixmap& TMainWindow::PaletteBitmapCached(TClass Class) const {
    auto It = FBitmaps.find(Class);
    if (It == FBitmaps.end())
        It = FBitmaps.emplace(Class, PaletteBitmap(Class)).first;
    return It->second;
}

int TMainWindow::IconCount() const {
    return FSurface->IconCount();
}

void TMainWindow::BuildPalette() {
    // Rebuilt whenever a package comes or goes.
    while (FPaletteTabs->count() > 0) {
        QWidget* Tab = FPaletteTabs->widget(0);
        FPaletteTabs->removeTab(0);
        delete Tab;
    }
    delete FPaletteButtons;
    FPaletteClasses.clear();
    FBitmaps.clear();
    FPaletteButtons = new QButtonGroup(this);
    FPaletteButtons->setExclusive(false);
    for (const TPalettePage& Page : Palette().Pages()) {
        auto* Tab = new QWidget(FPaletteTabs);
        auto* Row = new QHBoxLayout(Tab);
        Row->setContentsMargins(2, 2, 2, 2);
        Row->setSpacing(2);
        for (TClass Class : Page.Classes) {
            auto* Button = new TPaletteButton(Tab);
            Button->setCheckable(true);
            Button->setToolTip(ClassText(Class));
            QPixmap Icon = PaletteBitmap(Class);
            if (Icon.isNull()) {
                Button->setText(ClassText(Class).mid(1));
            } else {
                Button->setIcon(QIcon(Icon));
                Button->setIconSize(Icon.size());
            }
            Button->setMinimumSize(32, 32);
            FPaletteButtons->addButton(Button, static_cast<int>(FPaletteClasses.size()));
            FPaletteClasses.push_back(Class);
            Row->addWidget(Button);
        }
        Row->addStretch(1);
        FPaletteTabs->addTab(Tab, ToQString(Page.Name));
    }
    // One palette button at most is down: the class the next click on the form drops. The form takes
    // the keyboard focus, so that Esc reaches it to cancel the drop.
    connect(FPaletteButtons, &QButtonGroup::buttonToggled, this,
            [this](QAbstractButton* Button, bool Checked) {
                if (!Checked)
                    return;
                for (QAbstractButton* Other : FPaletteButtons->buttons())
                    if (Other != Button)
                        Other->setChecked(false);
                FSurface->setFocus(Qt::OtherFocusReason);
            });
}

// The buttons themselves are the only record of the pending class, so there is no second state to
// keep in step; null means that none is down.
TClass TMainWindow::PendingClass() const {
    for (QAbstractButton* Button : FPaletteButtons->buttons())
        if (Button->isChecked())
            return FPaletteClasses[static_cast<size_t>(FPaletteButtons->id(Button))];
    return nullptr;
}

void TMainWindow::ClearPendingClass() {
    for (QAbstractButton* Button : FPaletteButtons->buttons())
        Button->setChecked(false);
}

TComponent* TMainWindow::DropAt(TClass Class, QPoint Position) {
    TUserAction Action(*this);
    TComponent* Component = nullptr;
    QPoint At = FSurface->Inside(Position);
    AsTheIde([&] { Component = FDesigner.Drop(Class, TPoint{At.x(), At.y()}); });
    return Component;
}

void TMainWindow::DropEachPaletteClass(const std::function<void(const std::string&)>& OnError) {
    TUserAction Action(*this);
    const int Columns = std::max(1, (FSurface->width() - GridStep) / (IconSize.width() + GridStep));
    int Index = 0;
    for (TClass Class : FPaletteClasses) {
        QPoint At(GridStep + (Index % Columns) * (IconSize.width() + GridStep),
                  GridStep + (Index / Columns) * (IconSize.height() + GridStep + 2));
        try {
            QPoint Inside = FSurface->Inside(At);
            FDesigner.Drop(Class, TPoint{Inside.x(), Inside.y()});
            ++Index;
        } catch (const Exception& E) {
            OnError("exception " + std::string(E.ClassName()) + ": " + UnicodeToUtf8(E.Message()));
        }
    }
    // The grid may reach past the form's client area; the surface grows to hold it.
    FormChanged();
}

void TMainWindow::Select(TComponent* Component) {
    if (!Component || IsForm(*Component))
        SelectForm();
    else
        SelectOnly({Component});
}

void TMainWindow::SelectForm() {
    SelectOnly({&FDesigner.Form()});
}

void TMainWindow::RepaintSelection(const std::vector<TComponent*>& Components) {
    FSurface->RepaintIcons(Components);
}

void TMainWindow::SelectOnly(const std::vector<TComponent*>& Components) {
    // The form is selected alone: with components, it gives way to them. The window asks for no
    // empty selection: nothing chosen is the form.
    std::vector<TComponent*> Next;
    for (TComponent* C : Components)
        if (!IsForm(*C) || Components.size() == 1)
            Next.push_back(C);
    if (Next.empty())
        Next.push_back(&FDesigner.Form());
    AsTheIde([&] { FDesigner.Select(Next); });
}

void TMainWindow::SelectionChanged() {
    // Only what was or is selected is drawn again: a form of many components stays cheap to click.
    RepaintSelection(FShown);
    FShown = FDesigner.Selection();
    FSelected.clear();
    FSelected.insert(FShown.begin(), FShown.end());
    RepaintSelection(FShown);
    if (FActionDepth > 0) {
        FSelectionPending = true;
        return;
    }
    RefreshInspector();
    UpdateEditActions();
}

void TMainWindow::ToggleSelected(TComponent& Component) {
    TUserAction Action(*this);
    AsTheIde([&] { FDesigner.ToggleSelected(Component); });
}

bool TMainWindow::HasComponentsSelected() const {
    return !FShown.empty() && !IsForm(*FShown.front());
}

void TMainWindow::DeleteSelection() {
    if (!HasComponentsSelected())
        return;
    TUserAction Action(*this);
    AsTheIde([&] { FDesigner.DeleteSelection(); });
}

QPoint TMainWindow::SelectionDragDelta(const TComponent& Grabbed, QPoint Delta, bool Snap) const {
    const TPoint At = DesignPosition(Grabbed);
    const auto [DX, DY] = GridDragOffset(At.X, At.Y, Delta.x(), Delta.y(), Snap);
    Delta = QPoint(DX, DY);
    std::vector<QRect> Boxes;
    for (TComponent* C : FShown)
        if (!IsForm(*C)) {
            TPoint At = DesignPosition(*C);
            Boxes.emplace_back(QPoint(At.X, At.Y), IconSize);
        }
    return FSurface->ClampDelta(Boxes, Delta);
}

void TMainWindow::MoveSelection(QPoint Delta) {
    if (!HasComponentsSelected())
        return;
    TUserAction Action(*this);
    std::vector<QRect> Boxes;
    for (TComponent* C : FShown) {
        TPoint At = DesignPosition(*C);
        Boxes.emplace_back(QPoint(At.X, At.Y), IconSize);
    }
    // The icons are put where their components are afterwards, also when a drag took them where
    // the group cannot go.
    FChangePending = true;
    Delta = FSurface->ClampDelta(Boxes, Delta);
    if (!Delta.isNull())
        AsTheIde([&] { FDesigner.MoveSelection(Delta.x(), Delta.y()); });
}

void TMainWindow::ResizeForm(QSize ClientSize) {
    TUserAction Action(*this);
    AsTheIde([&] { ResizeFormClient(FDesigner, ClientSize.width(), ClientSize.height()); });
}

void TMainWindow::DesignKeyPressed(TDesignKey Key, bool Shift, bool Ctrl) {
    PressDesignKey(FDesigner, Key, Shift, Ctrl, PendingClass() != nullptr,
                   {[this](int DX, int DY) { MoveSelection(QPoint(DX, DY)); },
                    [this](int Width, int Height) { ResizeForm(QSize(Width, Height)); },
                    [this] { ClearPendingClass(); }, [this] { SelectForm(); },
                    [this] { DeleteSelection(); }});
}

// Fills Menu with the editor's verbs and the host's Delete. The caller has to keep the returned
// editor until the chosen verb has run; it is null when the verbs could not be completed.
TOwned<TComponentEditor> TMainWindow::FillContextMenu(TComponent& Component, QMenu& Menu) {
    TOwned<TComponentEditor> Editor;
    bool Complete = AsTheIde([&] {
        Editor = GetComponentEditor(&Component, &FDesigner);
        Integer Count = Editor->GetVerbCount();
        for (Integer I = 0; I < Count; ++I) {
            QAction* Action = Menu.addAction(ToQString(Editor->GetVerb(I)));
            // The verb's index travels in the action, and ShowContextMenu hands it to ExecuteVerb.
            // Indexes start at 0 and so never meet DeleteEntry.
            Action->setData(I);
            TActionMenuItem Item(*Action);
            // Called once the caption is set, so that the editor can still change, disable or hide
            // the item. Item lives for this pass of the loop only.
            Editor->PrepareItem(I, &Item);
        }
    });
    if (!Complete) {
        // Verbs the editor could not finish are not offered; the host's entries are.
        Menu.clear();
        Editor.reset();
    }
    // The separator is left out when there are no verbs for it to set apart.
    if (!Menu.isEmpty())
        Menu.addSeparator();
    QAction* Delete = Menu.addAction(QStringLiteral("Delete"));
    Delete->setShortcut(QKeySequence::Delete);
    Delete->setData(DeleteEntry);
    return Editor;
}

void TMainWindow::ShowContextMenu(TComponent& Component, QPoint GlobalPosition, bool FromKeyboard) {
    // The editor lives while its menu is up, as the IDE keeps it for the one right-click.
    QMenu Menu(this);
    TOwned<TComponentEditor> Editor = FillContextMenu(Component, Menu);
    if (FromKeyboard)
        for (QAction* Action : Menu.actions())
            if (!Action->isSeparator() && Action->isEnabled()) {
                Menu.setActiveAction(Action);
                break;
            }
    QAction* Chosen = Menu.exec(GlobalPosition);
    if (!Chosen)
        return;
    int Entry = Chosen->data().toInt();
    if (Entry == DeleteEntry) {
        if (!IsSelected(Component))
            Select(&Component);
        DeleteSelection();
        return;
    }
    if (Editor)
        AsTheIde([&] { Editor->ExecuteVerb(Entry); });
    // A verb may rename any component.
    FSurface->RepaintIcons();
    RefreshInspector();
}

void TMainWindow::EditComponent(TComponent& Component) {
    AsTheIde([&] { Host::EditComponent(FDesigner, Component); });
    RefreshInspector();
}

bool TMainWindow::AsTheIde(const std::function<void()>& Call) {
    return CallAsTheIde(Call, [this](const std::string& Text) {
        MessageBox(TBoxKind::bkError, QString::fromStdString(Text), QMessageBox::Ok, QMessageBox::Ok);
    });
}

// The form and its file

QString TMainWindow::TitleText() const {
    return QString::fromStdString(FFiles.Title());
}

void TMainWindow::FormChanged() {
    ++FChanges;
    if (FActionDepth > 0)
        FChangePending = true;
    else
        ShowChanges();
}

void TMainWindow::ShowChanges() {
    FSurface->Sync(FDesigner.Form());
    setWindowTitle(TitleText());
    // Rows read since the last change (a drop selects what it dropped) are read again only once.
    if (FRowsRead != FChanges)
        ScheduleRefresh();
}

bool TMainWindow::MaySpoilChanges() {
    return FFiles.MaySpoilChanges();
}

bool TMainWindow::NewForm() {
    return FFiles.New();
}

bool TMainWindow::OpenForm() {
    return FFiles.Open();
}

void TMainWindow::ReportError(const QString& Text) {
    if (ShowError)
        ShowError(Text);
    else
        MessageBox(TBoxKind::bkError, Text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton TMainWindow::MessageBox(TBoxKind Kind, const QString& Text,
                                                    QMessageBox::StandardButtons Buttons,
                                                    QMessageBox::StandardButton Default) {
    QMessageBox Box(Kind == TBoxKind::bkError ? QMessageBox::Critical : QMessageBox::Question,
                    QStringLiteral("designhost"), Text, Buttons, this);
    Box.setDefaultButton(Default);
    // The package's dialogs' look: the classic style on every part, their font and colours.
    TOwned<TFont> Font = Create<TFont>();
    Box.setFont(Cr::QtBackend::ToQFont(*Font));
    Box.setPalette(Cr::QtBackend::MakePalette(clBtnFace, clWindowText));
    if (QStyle* Classic = Cr::QtBackend::ClassicStyle()) {
        Box.setStyle(Classic);
        for (QWidget* Part : Box.findChildren<QWidget*>())
            Part->setStyle(Classic);
    }
    auto Answer = static_cast<QMessageBox::StandardButton>(Box.exec());
    TakeFocusBack();
    return Answer;
}

QString TMainWindow::AskForFile(bool Saving, const QString& Caption, const QString& Filters) {
    // A person goes on where they left off: in the current form's folder; without one, Qt opens the
    // folder last chosen in any file dialog.
    QString Folder = FDesigner.FileName().empty()
                         ? QString()
                         : FileText(std::filesystem::path(FDesigner.FileName()).parent_path().string());
    QFileDialog Dialog(this, Caption, Folder, Filters);
    Dialog.setAcceptMode(Saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Dialog.setFileMode(Saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A name typed without an extension gets the chosen filter's: "form1" is saved as form1.dfm,
    // which the Open dialog then shows.
    auto UseSuffixOf = [&Dialog](const QString& Filter) {
        int Star = Filter.indexOf(QStringLiteral("(*."));
        int End = Filter.indexOf(QLatin1Char(')'), Star);
        QString Suffix = Star < 0 || End < 0 ? QString() : Filter.mid(Star + 3, End - Star - 3);
        Dialog.setDefaultSuffix(
            Suffix.contains(QLatin1Char('*')) || Suffix.contains(QLatin1Char(' ')) ? QString() : Suffix);
    };
    UseSuffixOf(Dialog.selectedNameFilter());
    connect(&Dialog, &QFileDialog::filterSelected, &Dialog, UseSuffixOf);
    QString Chosen = Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty()
                         ? Dialog.selectedFiles().front()
                         : QString();
    TakeFocusBack();
    return Chosen;
}

void TMainWindow::TakeFocusBack() {
    // Without a window manager nobody activates the window again once a dialog closes, and a window
    // that is not active gets neither its shortcuts (Ctrl+O) nor tool tips.
    activateWindow();
    raise();
    FSurface->setFocus(Qt::OtherFocusReason);
}

bool TMainWindow::OpenFormFile(const std::string& FileName) {
    return FFiles.OpenFile(FileName);
}

bool TMainWindow::SaveForm() {
    return FFiles.Save();
}

bool TMainWindow::SaveFormAs() {
    return FFiles.SaveAs();
}

void TMainWindow::closeEvent(QCloseEvent* Event) {
    // Ignoring the event keeps the window open when the user cancels or the save fails.
    if (MaySpoilChanges())
        Event->accept();
    else
        Event->ignore();
}

// Packages

bool TMainWindow::InstallPackage(const std::string& FileName) {
    std::string Error;
    if (!FPackages.Install(FileName, Error)) {
        ReportError(QString::fromStdString(Error));
        return false;
    }
    BuildPalette();
    return true;
}

bool TMainWindow::RemovePackage(TDesignPackage& Package) {
    auto Ask = [this](const std::string& Text) {
        QString Question = QString::fromStdString(Text);
        return Confirm ? Confirm(Question)
                       : MessageBox(TBoxKind::bkQuestion, Question, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    };
    auto Error = [this](const std::string& Text) { ReportError(QString::fromStdString(Text)); };
    // The inspector's editors may be of the package's classes: they go before it.
    if (!FPackages.Remove(Package, FDesigner, Ask, Error, [this] {
            ClearPendingClass();
            FRows.clear();
        }))
        return false;
    BuildPalette();
    return true;
}

void TMainWindow::ShowInstalledPackages() {
    QDialog Dialog(this);
    Dialog.setWindowTitle(QStringLiteral("Installed Packages"));
    auto* Layout = new QVBoxLayout(&Dialog);
    auto* List = new QListWidget(&Dialog);
    Layout->addWidget(List);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Close, &Dialog);
    QPushButton* Remove = Buttons->addButton(QStringLiteral("&Remove"), QDialogButtonBox::ActionRole);
    Layout->addWidget(Buttons);
    // One row for each package, in the order of Packages(), so that a row number is also an index
    // into that list.
    auto Fill = [&] {
        List->clear();
        for (TDesignPackage* P : Packages()) {
            QString Description = ToQString(P->Description());
            List->addItem(FileText(P->FileName()) + QStringLiteral("\n    ") +
                          (Description.isEmpty() ? QStringLiteral("(no description)") : Description));
        }
        List->setCurrentRow(0);
    };
    Fill();
    // Row 0 is the starting package, for which Remove stays disabled. This is connected after the
    // first Fill, whose change of row it therefore misses; that is why the button is disabled by
    // hand below.
    connect(List, &QListWidget::currentRowChanged, Remove, [&](int Row) { Remove->setEnabled(Row > 0); });
    Remove->setEnabled(false);
    connect(Remove, &QPushButton::clicked, &Dialog, [&] {
        int Row = List->currentRow();
        // Read again at each click, since an earlier removal has shortened the list. Row is -1
        // when nothing is current, which the test below turns away too.
        std::vector<TDesignPackage*> All = Packages();
        if (Row > 0 && static_cast<size_t>(Row) < All.size() && RemovePackage(*All[static_cast<size_t>(Row)]))
            Fill();
    });
    connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
    Dialog.resize(520, 240);
    Dialog.exec();
}

// The inspector

void TMainWindow::BuildInspector() {
    FInspector->setColumnCount(3);
    FInspector->setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value"), QString()});
    FInspector->verticalHeader()->hide();
    FInspector->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    FInspector->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    FInspector->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    FInspector->setColumnWidth(2, 28);
    FInspector->setMinimumWidth(300);
    // A value is edited with one click on it, or by typing on its row.
    FInspector->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                                QAbstractItemView::DoubleClicked);
    // A typed value goes to the row's editor once the cell is committed.
    connect(FInspector, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
        if (FRefreshing || Item->column() != 1)
            return;
        size_t Row = static_cast<size_t>(Item->row());
        if (Row < FRows.size())
            AsTheIde([&] { FDesigner.SetRowValue(FRows[Row], FromQString(Item->text())); });
        ScheduleRefresh();
    });
}

void TMainWindow::ScheduleRefresh() {
    // The rows are rebuilt once the signal that asked for it has returned, since rebuilding deletes
    // the cell that sent it.
    if (FRefreshScheduled)
        return;
    FRefreshScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FRefreshScheduled = false;
            RefreshInspector();
            RepaintSelection(FShown);
        },
        Qt::QueuedConnection);
}

QString TMainWindow::SelectorText(const TComponent& Component) const {
    std::string_view Class = Component.ClassName();
    return ToQString(Component.Name()) + QStringLiteral(": ") +
           QString::fromLatin1(Class.data(), static_cast<qsizetype>(Class.size()));
}

void TMainWindow::RefreshSelector() {
    // Only what is selected; the whole list is made when the selector opens.
    const QSignalBlocker Quiet(FSelector);
    FSelector->clear();
    if (FShown.size() == 1)
        FSelector->addItem(SelectorText(*FShown.front()),
                           IsForm(*FShown.front()) ? -1 : FShown.front()->ComponentIndex());
    else if (FShown.size() > 1)
        FSelector->addItem(QStringLiteral("%1 components selected").arg(FShown.size()), -2);
}

void TMainWindow::FillSelector() {
    const QSignalBlocker Quiet(FSelector);
    FSelector->clear();
    TForm& Form = FDesigner.Form();
    FSelector->addItem(SelectorText(Form), -1);
    for (Integer I = 0; I < Form.ComponentCount(); ++I)
        FSelector->addItem(SelectorText(*Form.Components(I)), I);
    if (FShown.size() == 1)
        FSelector->setCurrentIndex(IsForm(*FShown.front()) ? 0 : FShown.front()->ComponentIndex() + 1);
    else
        FSelector->setCurrentIndex(-1);
}

void TMainWindow::RefreshInspector() {
    if (FRefreshing)
        return;
    RefreshSelector();
    FRefreshing = true;
    FRowsRead = FChanges;
    // What a person has open for typing belongs to the rows shown until now: it goes without
    // writing what it holds, as it would with its row. A value opened on the rows of the same
    // components (Tab from a value just committed opens the next one) opens again over the new rows.
    const int Editing = FInspector->IsTyping() && FRowsOf == FShown ? FInspector->currentRow() : -1;
    FInspector->DiscardEditor();
    FRows.clear();
    FRowsOf = FShown;
    if (!FShown.empty())
        AsTheIde([&] { FRows = FDesigner.InspectorRows(FShown); });
    // The rows are the same table rows with new contents: a selection of the same class shows
    // rows of the same kinds, and making the row widgets anew is what a change of selection would
    // otherwise cost most. Rows past the new ones go; the current cell leaves them first, so that
    // no value opens for typing on the row it would fall to.
    const int Count = static_cast<int>(FRows.size());
    if (FInspector->currentRow() >= Count)
        FInspector->setCurrentIndex(QModelIndex());
    FInspector->setRowCount(Count);
    for (size_t I = 0; I < FRows.size(); ++I)
        ShowRow(I);
    FRefreshing = false;
    if (Editing >= 0 && Editing < Count)
        FInspector->edit(FInspector->model()->index(Editing, 1));
}

void TMainWindow::ShowRow(size_t I) {
    const TInspectorRow& InspectorRow = FRows[I];
    const int Row = static_cast<int>(I);
    QString Name, Value;
    QStringList Values;
    TPropertyAttributes Attributes;
    bool ReadOnly = true;
    AsTheIde([&] {
        Name = ToQString(InspectorRow.Name());
        Value = ToQString(InspectorRow.Value());
        Attributes = InspectorRow.Attributes();
        ReadOnly = !InspectorRow.CanType();
        if (Attributes.Contains(TPropertyAttribute::paValueList) && !ReadOnly)
            for (const UnicodeString& V : InspectorRow.Values())
                Values << ToQString(V);
    });
    // A row's items keep their place; setting a text they already hold changes nothing on the screen.
    QTableWidgetItem* NameItem = FInspector->item(Row, 0);
    if (!NameItem) {
        NameItem = new QTableWidgetItem();
        NameItem->setFlags(Qt::ItemIsEnabled);
        FInspector->setItem(Row, 0, NameItem);
    }
    NameItem->setText(Name);
    QTableWidgetItem* ValueItem = FInspector->item(Row, 1);
    if (!ValueItem) {
        ValueItem = new QTableWidgetItem();
        FInspector->setItem(Row, 1, ValueItem);
    }
    ValueItem->setText(Value);
    // Read-only values are greyed and cannot be typed into.
    static const Qt::ItemFlags Typed = QTableWidgetItem().flags();
    if (const Qt::ItemFlags Flags = ReadOnly ? Qt::ItemIsEnabled : Typed; ValueItem->flags() != Flags)
        ValueItem->setFlags(Flags);
    ValueItem->setData(Qt::ForegroundRole,
                       ReadOnly ? QVariant(FInspector->palette().brush(QPalette::Disabled, QPalette::Text))
                                : QVariant());

    auto* List = dynamic_cast<TValueList*>(FInspector->cellWidget(Row, 1));
    if (Attributes.Contains(TPropertyAttribute::paValueList) && !ReadOnly) {
        if (!List) {
            List = new TValueList(FInspector);
            connect(List, &QComboBox::textActivated, this, [this, I](const QString& Text) {
                if (I < FRows.size())
                    AsTheIde([&] { FDesigner.SetRowValue(FRows[I], FromQString(Text)); });
                ScheduleRefresh();
            });
            FInspector->setCellWidget(Row, 1, List);
        }
        List->ShowValues(Values, Value);
    } else if (List) {
        FInspector->removeCellWidget(Row, 1);
    }

    auto* Button = qobject_cast<QToolButton*>(FInspector->cellWidget(Row, 2));
    if (Attributes.Contains(TPropertyAttribute::paDialog)) {
        if (!Button) {
            Button = new QToolButton(FInspector);
            Button->setText(QStringLiteral("..."));
            connect(Button, &QToolButton::clicked, this, [this, I] {
                // The focus goes back where it was once the dialog is gone; never to an editor of
                // the inspector, which the refresh closes, nor to the rows themselves, where it
                // would open the first value for typing.
                QPointer<QWidget> Before = focusWidget();
                if (Before && (Before == FInspector || FInspector->isAncestorOf(Before)))
                    Before = nullptr;
                if (I < FRows.size())
                    AsTheIde([&] { FDesigner.EditRow(FRows[I]); });
                ScheduleRefresh();
                // Queued after the refresh, so that it finds the rows refreshed.
                QMetaObject::invokeMethod(
                    this,
                    [this, Before] {
                        if (QTableWidgetItem* Current = FInspector->currentItem())
                            FInspector->closePersistentEditor(Current);
                        activateWindow();
                        (Before ? Before.data() : FSurface)->setFocus(Qt::OtherFocusReason);
                    },
                    Qt::QueuedConnection);
            });
            FInspector->setCellWidget(Row, 2, Button);
        }
    } else if (Button) {
        FInspector->removeCellWidget(Row, 2);
    }
}

} // namespace Host
