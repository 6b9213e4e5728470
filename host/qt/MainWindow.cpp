#include "MainWindow.h"

#include "Codecs.h"
#include "DesignRegistry.h"
#include "Graphics.h"
#include "Windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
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
#include <QPushButton>
#include <QRubberBand>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace Host {

namespace {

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
        FAction.setCheckable(true);
        FAction.setChecked(Value);
    }

private:
    QAction& FAction;
};

// The host's own entries of a context menu carry negative data; the editor's verbs their index.
constexpr int DeleteEntry = -1;

constexpr QSize IconSize(84, 52);

bool AddsToSelection(Qt::KeyboardModifiers Modifiers) {
    return Modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
}

} // namespace

// A dropped component on the design form: its palette icon with its name under it. A press selects
// it (Shift or Ctrl adds it to the selection or takes it out), a drag moves the selection, a
// double-click calls its editor's Edit, a right-click opens its context menu.
class TComponentIcon : public QWidget {
public:
    TComponentIcon(TMainWindow& Window, TComponent& Component, QWidget* Parent)
        : QWidget(Parent), FWindow(Window), FComponent(&Component) {
        setFixedSize(IconSize);
        setToolTip(ClassText(Component.ClassType()));
    }
    TComponent& Component() const { return *FComponent; }
    const TComponent* ComponentAddress() const { return FComponent; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter P(this);
        bool Selected = FWindow.IsSelected(*FComponent);
        QRect Box((width() - 28) / 2, 2, 28, 28);
        P.fillRect(Box, palette().button());
        P.setPen(palette().color(QPalette::Dark));
        P.drawRect(Box.adjusted(0, 0, -1, -1));
        QPixmap Icon = FWindow.PaletteBitmap(FComponent->ClassType());
        if (!Icon.isNull())
            P.drawPixmap(Box.x() + 2, Box.y() + 2, Icon);
        P.setPen(palette().color(QPalette::WindowText));
        P.drawText(QRect(0, 32, width(), 18), Qt::AlignHCenter | Qt::AlignVCenter,
                   ToQString(FComponent->Name()));
        if (Selected) {
            // The designer's grab handles at the corners.
            P.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
            P.drawRect(rect().adjusted(0, 0, -1, -1));
            QColor Handle = palette().color(QPalette::Highlight);
            for (QPoint Corner : {QPoint(0, 0), QPoint(width() - 5, 0), QPoint(0, height() - 5),
                                  QPoint(width() - 5, height() - 5)})
                P.fillRect(QRect(Corner, QSize(5, 5)), Handle);
        }
    }
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override {
        if (Event->button() == Qt::LeftButton)
            FWindow.EditComponent(*FComponent);
    }

private:
    TMainWindow& FWindow;
    TComponent* FComponent;
    QPoint FPressedAt; // global position of the left press
    bool FPressed = false;
    bool FDragging = false;
};

// The design form: its client area with a dotted grid, as the IDE's form designer draws it, inside a
// scroller. A click drops the pending palette class; a drag on the empty form draws a rubber band
// that selects the icons it touches. It has the keyboard focus for Del, Esc, Shift+F10 and the Menu
// key.
class TDesignSurface : public QWidget {
public:
    explicit TDesignSurface(TMainWindow& Window) : FWindow(Window) {
        // Its own role, not the scroller's dark one around it: the form stands out from what is no
        // part of it.
        setBackgroundRole(QPalette::Window);
        setAutoFillBackground(true);
        setFocusPolicy(Qt::StrongFocus);
        // The designer shows the form in the button-face colour that a new form has.
        TColor Face = ColorToRGB(clBtnFace);
        QPalette Colors = palette();
        Colors.setColor(QPalette::Window, QColor(GetRValue(Face), GetGValue(Face), GetBValue(Face)));
        setPalette(Colors);
    }
    std::vector<TComponentIcon*> Icons() const {
        // The icon class has no meta-object of its own, so findChildren cannot tell it from the
        // rubber band; C++ can.
        std::vector<TComponentIcon*> Out;
        for (QObject* Child : children())
            if (auto* Icon = dynamic_cast<TComponentIcon*>(Child))
                Out.push_back(Icon);
        return Out;
    }
    TComponentIcon* IconOf(const TComponent& Component) const {
        for (TComponentIcon* Icon : Icons())
            if (Icon->ComponentAddress() == &Component)
                return Icon;
        return nullptr;
    }
    // Makes the icons match the form's components: one each, where the component's design position
    // says, and the surface large enough for the form's client area and every icon.
    void Sync(TForm& Form) {
        std::vector<const TComponent*> Present;
        QSize Extent(Form.ClientWidth(), Form.ClientHeight());
        for (Integer I = 0; I < Form.ComponentCount(); ++I) {
            TComponent& Component = *Form.Components(I);
            Present.push_back(&Component);
            TComponentIcon* Icon = IconOf(Component);
            if (!Icon) {
                Icon = new TComponentIcon(FWindow, Component, this);
                Icon->show();
            }
            TPoint At = DesignPosition(Component);
            Icon->move(At.X, At.Y);
            Icon->update();
            Extent = Extent.expandedTo(QSize(At.X + IconSize.width(), At.Y + IconSize.height()));
        }
        // An icon whose component is gone; its component is never looked at again.
        for (TComponentIcon* Icon : Icons())
            if (std::find(Present.begin(), Present.end(), Icon->ComponentAddress()) == Present.end())
                delete Icon;
        resize(Extent);
    }
    void Remove(const TComponent& Component) { delete IconOf(Component); }
    void RemoveIcons() {
        for (TComponentIcon* Icon : Icons())
            delete Icon;
    }
    void RepaintIcons() {
        for (TComponentIcon* Icon : Icons())
            Icon->update();
    }
    // Where a group of icons may go: the offset Delta, shortened so that none of them leaves the
    // surface.
    QPoint ClampDelta(const std::vector<QRect>& Boxes, QPoint Delta) const {
        for (const QRect& Box : Boxes) {
            Delta.setX(std::clamp(Delta.x(), -Box.left(), width() - 1 - Box.right()));
            Delta.setY(std::clamp(Delta.y(), -Box.top(), height() - 1 - Box.bottom()));
        }
        return Delta;
    }
    // A point at which an icon lies wholly on the surface, as near to Position as can be.
    QPoint Inside(QPoint Position) const {
        return {std::clamp(Position.x(), 0, std::max(0, width() - IconSize.width())),
                std::clamp(Position.y(), 0, std::max(0, height() - IconSize.height()))};
    }
    void ShowMenuOfSelection() {
        if (FWindow.Selection().empty())
            return;
        TComponent& Component = *FWindow.Selection().front();
        TComponentIcon* Icon = IconOf(Component);
        QPoint At =
            Icon ? Icon->mapToGlobal(QPoint(Icon->width() / 2, Icon->height() / 2)) : mapToGlobal(QPoint());
        FWindow.ShowContextMenu(Component, At);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter P(this);
        P.setPen(palette().color(QPalette::Dark));
        for (int Y = 0; Y < height(); Y += 8)
            for (int X = 0; X < width(); X += 8)
                P.drawPoint(X, Y);
    }
    void mousePressEvent(QMouseEvent* Event) override {
        setFocus(Qt::MouseFocusReason);
        if (Event->button() != Qt::LeftButton)
            return;
        QPoint At = Event->position().toPoint();
        if (TClass Class = FWindow.PendingClass()) {
            FWindow.ClearPendingClass();
            FWindow.DropAt(Class, At);
            return;
        }
        FBandOrigin = At;
        FBandAdds = AddsToSelection(Event->modifiers());
        FBanding = true;
        if (!FBandAdds)
            FWindow.Select(nullptr);
    }
    void mouseMoveEvent(QMouseEvent* Event) override {
        if (!FBanding)
            return;
        if (!FBand)
            FBand = new QRubberBand(QRubberBand::Rectangle, this);
        FBand->setGeometry(QRect(FBandOrigin, Event->position().toPoint()).normalized());
        FBand->show();
    }
    void mouseReleaseEvent(QMouseEvent* Event) override {
        if (!FBanding || Event->button() != Qt::LeftButton)
            return;
        FBanding = false;
        QRect Band = QRect(FBandOrigin, Event->position().toPoint()).normalized();
        if (FBand)
            FBand->hide();
        if (Band.width() < 2 && Band.height() < 2)
            return;
        std::vector<TComponent*> Touched = FBandAdds ? FWindow.Selection() : std::vector<TComponent*>{};
        for (TComponentIcon* Icon : Icons())
            if (Icon->geometry().intersects(Band) && !FWindow.IsSelected(Icon->Component()))
                Touched.push_back(&Icon->Component());
        FWindow.SelectOnly(Touched);
    }
    void keyPressEvent(QKeyEvent* Event) override {
        const bool ShiftF10 = Event->key() == Qt::Key_F10 && (Event->modifiers() & Qt::ShiftModifier);
        if (Event->key() == Qt::Key_Delete) {
            FWindow.DeleteSelection();
        } else if (Event->key() == Qt::Key_Escape) {
            FWindow.ClearPendingClass();
        } else if (Event->key() == Qt::Key_Menu || ShiftF10) {
            ShowMenuOfSelection();
        } else {
            QWidget::keyPressEvent(Event);
            return;
        }
        Event->accept();
    }
    void contextMenuEvent(QContextMenuEvent* Event) override {
        // The Menu key, where the platform turns it into a context-menu event of its own.
        if (Event->reason() == QContextMenuEvent::Keyboard)
            ShowMenuOfSelection();
    }

private:
    TMainWindow& FWindow;
    QRubberBand* FBand = nullptr;
    QPoint FBandOrigin;
    bool FBandAdds = false;
    bool FBanding = false;
};

void TComponentIcon::mousePressEvent(QMouseEvent* Event) {
    parentWidget()->setFocus(Qt::MouseFocusReason);
    if (Event->button() == Qt::LeftButton) {
        if (AddsToSelection(Event->modifiers()))
            FWindow.ToggleSelected(*FComponent);
        else if (!FWindow.IsSelected(*FComponent))
            FWindow.Select(FComponent);
        FPressed = FWindow.IsSelected(*FComponent);
        FDragging = false;
        FPressedAt = Event->globalPosition().toPoint();
    } else if (Event->button() == Qt::RightButton) {
        if (!FWindow.IsSelected(*FComponent))
            FWindow.Select(FComponent);
        FWindow.ShowContextMenu(*FComponent, Event->globalPosition().toPoint());
    }
}

void TComponentIcon::mouseMoveEvent(QMouseEvent* Event) {
    if (!FPressed || !(Event->buttons() & Qt::LeftButton))
        return;
    QPoint Delta = Event->globalPosition().toPoint() - FPressedAt;
    if (!FDragging && Delta.manhattanLength() < QApplication::startDragDistance())
        return;
    FDragging = true;
    // The icons follow the mouse; the components move when the button is released.
    auto* Surface = static_cast<TDesignSurface*>(parentWidget());
    std::vector<QRect> Boxes;
    for (TComponent* C : FWindow.Selection()) {
        TPoint At = DesignPosition(*C);
        Boxes.emplace_back(QPoint(At.X, At.Y), IconSize);
    }
    Delta = Surface->ClampDelta(Boxes, Delta);
    for (TComponent* C : FWindow.Selection())
        if (TComponentIcon* Icon = Surface->IconOf(*C)) {
            TPoint At = DesignPosition(*C);
            Icon->move(At.X + Delta.x(), At.Y + Delta.y());
        }
}

void TComponentIcon::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || !FPressed)
        return;
    FPressed = false;
    if (FDragging) {
        FDragging = false;
        FWindow.MoveSelection(Event->globalPosition().toPoint() - FPressedAt);
    }
}

TMainWindow::TMainWindow(TDesignPackage& Package) : FPackage(Package) {
    auto* Central = new QWidget(this);
    auto* Layout = new QVBoxLayout(Central);
    Layout->setContentsMargins(4, 4, 4, 4);
    FPaletteTabs = new QTabWidget(Central);
    FPaletteTabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Layout->addWidget(FPaletteTabs);
    auto* Splitter = new QSplitter(Qt::Horizontal, Central);
    FInspector = new QTableWidget(Splitter);
    FScroller = new QScrollArea(Splitter);
    FScroller->setBackgroundRole(QPalette::Dark);
    FScroller->setWidgetResizable(false);
    FScroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FSurface = new TDesignSurface(*this);
    FScroller->setWidget(FSurface);
    Splitter->addWidget(FInspector);
    Splitter->addWidget(FScroller);
    Splitter->setStretchFactor(1, 1);
    Layout->addWidget(Splitter, 1);
    setCentralWidget(Central);

    BuildMenus();
    BuildPalette();
    BuildInspector();
    FDesigner.OnModified = [this] { FormChanged(); };
    FDesigner.OnDeleting = [this](TComponent& Component) {
        bool WasShown = Selected() == &Component;
        FSelection.erase(std::remove(FSelection.begin(), FSelection.end(), &Component), FSelection.end());
        if (WasShown || FSelection.empty())
            FRows.clear();
        FSurface->Remove(Component);
    };
    FDesigner.OnFormReplacing = [this] {
        FRows.clear();
        FSelection.clear();
        FSurface->RemoveIcons();
    };
    FormChanged();

    QString Description = ToQString(Package.Description());
    statusBar()->showMessage(Description.isEmpty() ? FileText(Package.FileName()) : Description);
    resize(900, 560);
}

TMainWindow::~TMainWindow() {
    // The inspector's editors and the icons refer to the components; both go before them, and the
    // components before the packages their classes come from.
    FDesigner.OnModified = nullptr;
    FDesigner.OnDeleting = nullptr;
    FDesigner.OnFormReplacing = nullptr;
    FRows.clear();
    FSelection.clear();
    FSurface->RemoveIcons();
    FDesigner.Clear();
}

void TMainWindow::BuildMenus() {
    QMenu* File = menuBar()->addMenu(QStringLiteral("&File"));
    File->addAction(QStringLiteral("&New"), QKeySequence::New, this, [this] { NewForm(); });
    File->addAction(QStringLiteral("&Open..."), QKeySequence::Open, this, [this] { OpenForm(); });
    File->addAction(QStringLiteral("&Save"), QKeySequence::Save, this, [this] { SaveForm(); });
    File->addAction(QStringLiteral("Save &As..."), QKeySequence::SaveAs, this, [this] { SaveFormAs(); });
    File->addSeparator();
    File->addAction(QStringLiteral("E&xit"), QKeySequence::Quit, this, [this] { close(); });
    QMenu* Component = menuBar()->addMenu(QStringLiteral("&Component"));
    Component->addAction(QStringLiteral("&Install Package..."), this, [this] {
        QString Name = ChooseFile
                           ? ChooseFile(false)
                           : QFileDialog::getOpenFileName(this, QStringLiteral("Install Package"), {},
                                                          QStringLiteral("Packages (*.bpl);;All files (*)"));
        if (!Name.isEmpty())
            InstallPackage(FileBytes(Name));
    });
    Component->addAction(QStringLiteral("Installed &Packages..."), this, [this] { ShowInstalledPackages(); });
}

std::vector<TDesignPackage*> TMainWindow::Packages() const {
    std::vector<TDesignPackage*> All{&FPackage};
    for (const auto& P : FInstalled)
        All.push_back(P.get());
    return All;
}

QPixmap TMainWindow::PaletteBitmap(TClass Class) const {
    std::string Name = Cr::Codec::AsciiUpper(Class->ClassName());
    HMODULE Module = FPackage.Module();
    for (TDesignPackage* P : Packages()) {
        const auto& Classes = P->PaletteClasses();
        if (std::find(Classes.begin(), Classes.end(), Class) != Classes.end())
            Module = P->Module();
    }
    auto Dib = FindResourceData(Module, Name, RT_BITMAP);
    if (!Dib)
        return {};
    try {
        TBitmap Bitmap;
        Bitmap.LoadFromDIB(*Dib);
        std::vector<std::uint32_t> Pixels = Bitmap.ToARGB32();
        QImage Image(reinterpret_cast<const uchar*>(Pixels.data()), Bitmap.Width(), Bitmap.Height(),
                     Bitmap.Width() * 4, QImage::Format_ARGB32);
        return QPixmap::fromImage(Image.copy());
    } catch (const Exception&) {
        // A malformed palette bitmap leaves the button with its class name only.
        return {};
    }
}

QWidget* TMainWindow::DesignSurface() const {
    return FSurface;
}

QWidget* TMainWindow::IconOf(const TComponent& Component) const {
    return FSurface->IconOf(Component);
}

int TMainWindow::IconCount() const {
    return static_cast<int>(FSurface->Icons().size());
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
    FPaletteButtons = new QButtonGroup(this);
    FPaletteButtons->setExclusive(false);
    for (const TPalettePage& Page : Palette().Pages()) {
        auto* Tab = new QWidget(FPaletteTabs);
        auto* Row = new QHBoxLayout(Tab);
        Row->setContentsMargins(2, 2, 2, 2);
        Row->setSpacing(2);
        for (TClass Class : Page.Classes) {
            auto* Button = new QToolButton(Tab);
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
    TComponent* Component = nullptr;
    AsTheIde([&] {
        Component = FDesigner.Drop(Class);
        QPoint At = FSurface->Inside(Position);
        FDesigner.Move(*Component, At.x(), At.y());
    });
    if (Component)
        Select(Component);
    return Component;
}

void TMainWindow::DropEachPaletteClass(const std::function<void(const std::string&)>& OnError) {
    const int Columns = std::max(1, (FSurface->width() - 8) / (IconSize.width() + 8));
    int Index = 0;
    for (TClass Class : FPaletteClasses) {
        QPoint At(8 + (Index % Columns) * (IconSize.width() + 8),
                  8 + (Index / Columns) * (IconSize.height() + 8));
        try {
            TComponent* Component = FDesigner.Drop(Class);
            QPoint Inside = FSurface->Inside(At);
            FDesigner.Move(*Component, Inside.x(), Inside.y());
            ++Index;
        } catch (const Exception& E) {
            OnError("exception " + std::string(E.ClassName()) + ": " + UnicodeToUtf8(E.Message()));
        }
    }
    // The grid may reach past the form's client area; the surface grows to hold it.
    FormChanged();
}

void TMainWindow::Select(TComponent* Component) {
    SelectOnly(Component ? std::vector<TComponent*>{Component} : std::vector<TComponent*>{});
}

void TMainWindow::SelectOnly(const std::vector<TComponent*>& Components) {
    FSelection = Components;
    FSurface->RepaintIcons();
    RefreshInspector();
}

void TMainWindow::ToggleSelected(TComponent& Component) {
    std::vector<TComponent*> Next = FSelection;
    auto It = std::find(Next.begin(), Next.end(), &Component);
    if (It == Next.end())
        Next.push_back(&Component);
    else
        Next.erase(It);
    SelectOnly(Next);
}

bool TMainWindow::IsSelected(const TComponent& Component) const {
    return std::find(FSelection.begin(), FSelection.end(), &Component) != FSelection.end();
}

void TMainWindow::DeleteSelection() {
    std::vector<TComponent*> Doomed = FSelection;
    SelectOnly({});
    for (TComponent* Component : Doomed) {
        // A component that an earlier one freed with itself is gone already.
        TForm& Form = FDesigner.Form();
        bool OnForm = false;
        for (Integer I = 0; I < Form.ComponentCount() && !OnForm; ++I)
            OnForm = Form.Components(I) == Component;
        if (OnForm)
            AsTheIde([&] { FDesigner.Delete(*Component); });
    }
}

void TMainWindow::MoveSelection(QPoint Delta) {
    std::vector<QRect> Boxes;
    for (TComponent* C : FSelection) {
        TPoint At = DesignPosition(*C);
        Boxes.emplace_back(QPoint(At.X, At.Y), IconSize);
    }
    Delta = FSurface->ClampDelta(Boxes, Delta);
    for (TComponent* C : FSelection) {
        TPoint At = DesignPosition(*C);
        AsTheIde([&] { FDesigner.Move(*C, At.X + Delta.x(), At.Y + Delta.y()); });
    }
    FormChanged();
}

TOwned<TComponentEditor> TMainWindow::FillContextMenu(TComponent& Component, QMenu& Menu) {
    TOwned<TComponentEditor> Editor;
    bool Complete = AsTheIde([&] {
        Editor = GetComponentEditor(&Component, &FDesigner);
        Integer Count = Editor->GetVerbCount();
        for (Integer I = 0; I < Count; ++I) {
            QAction* Action = Menu.addAction(ToQString(Editor->GetVerb(I)));
            Action->setData(I);
            TActionMenuItem Item(*Action);
            Editor->PrepareItem(I, &Item);
        }
    });
    if (!Complete) {
        // Verbs the editor could not finish are not offered; the host's entries are.
        Menu.clear();
        Editor.reset();
    }
    if (!Menu.isEmpty())
        Menu.addSeparator();
    QAction* Delete = Menu.addAction(QStringLiteral("Delete"));
    Delete->setShortcut(QKeySequence::Delete);
    Delete->setData(DeleteEntry);
    return Editor;
}

void TMainWindow::ShowContextMenu(TComponent& Component, QPoint GlobalPosition) {
    // The editor lives while its menu is up, as the IDE keeps it for the one right-click.
    QMenu Menu(this);
    TOwned<TComponentEditor> Editor = FillContextMenu(Component, Menu);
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
    RefreshInspector();
}

void TMainWindow::EditComponent(TComponent& Component) {
    AsTheIde([&] { GetComponentEditor(&Component, &FDesigner)->Edit(); });
    RefreshInspector();
}

bool TMainWindow::AsTheIde(const std::function<void()>& Call) {
    try {
        Call();
        return true;
    } catch (const Exception& E) {
        Application->HandleException(E);
    } catch (const std::exception& E) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(E.what()));
    }
    return false;
}

// The form and its file

QString TMainWindow::TitleText() const {
    QString File = FDesigner.FileName().empty()
                       ? QStringLiteral("Untitled")
                       : FileText(std::filesystem::path(FDesigner.FileName()).filename().string());
    return QStringLiteral("designhost - ") + File +
           (FDesigner.IsModified() ? QStringLiteral(" *") : QString());
}

void TMainWindow::FormChanged() {
    FSurface->Sync(FDesigner.Form());
    setWindowTitle(TitleText());
    ScheduleRefresh();
}

bool TMainWindow::MaySpoilChanges() {
    if (!FDesigner.IsModified())
        return true;
    TSaveAnswer Answer = TSaveAnswer::saCancel;
    if (AskToSave) {
        Answer = AskToSave();
    } else {
        auto Button = QMessageBox::question(
            this, windowTitle(),
            QStringLiteral("Save changes to %1?").arg(ToQString(FDesigner.Form().Name())),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        Answer = Button == QMessageBox::Save      ? TSaveAnswer::saSave
                 : Button == QMessageBox::Discard ? TSaveAnswer::saDiscard
                                                  : TSaveAnswer::saCancel;
    }
    switch (Answer) {
    case TSaveAnswer::saSave:
        return SaveForm();
    case TSaveAnswer::saDiscard:
        return true;
    case TSaveAnswer::saCancel:
        break;
    }
    return false;
}

bool TMainWindow::NewForm() {
    if (!MaySpoilChanges())
        return false;
    FDesigner.New();
    return true;
}

bool TMainWindow::OpenForm() {
    if (!MaySpoilChanges())
        return false;
    QString Name = ChooseFile
                       ? ChooseFile(false)
                       : QFileDialog::getOpenFileName(this, QStringLiteral("Open Form"), {},
                                                      QStringLiteral("Form files (*.dfm);;All files (*)"));
    if (Name.isEmpty())
        return false;
    return OpenFormFile(FileBytes(Name));
}

void TMainWindow::ReportError(const QString& Text) {
    if (ShowError)
        ShowError(Text);
    else
        QMessageBox::critical(this, windowTitle(), Text);
}

bool TMainWindow::OpenFormFile(const std::string& FileName) {
    try {
        FDesigner.Open(FileName);
        return true;
    } catch (const Exception& E) {
        ReportError(ToQString(E.Message()));
    }
    return false;
}

bool TMainWindow::SaveForm() {
    if (FDesigner.FileName().empty())
        return SaveFormAs();
    try {
        FDesigner.Save(FDesigner.FileName());
        return true;
    } catch (const Exception& E) {
        ReportError(ToQString(E.Message()));
    }
    return false;
}

bool TMainWindow::SaveFormAs() {
    QString Name = ChooseFile
                       ? ChooseFile(true)
                       : QFileDialog::getSaveFileName(this, QStringLiteral("Save Form As"), {},
                                                      QStringLiteral("Form files (*.dfm);;All files (*)"));
    if (Name.isEmpty())
        return false;
    try {
        FDesigner.Save(FileBytes(Name));
        return true;
    } catch (const Exception& E) {
        ReportError(ToQString(E.Message()));
    }
    return false;
}

void TMainWindow::closeEvent(QCloseEvent* Event) {
    if (MaySpoilChanges())
        Event->accept();
    else
        Event->ignore();
}

// Packages

bool TMainWindow::InstallPackage(const std::string& FileName) {
    auto Report = [this](const std::string& Text) { ReportError(QString::fromStdString("error: " + Text)); };
    // As on the command line: a bare name is a file in the current folder, never one looked up on
    // the loader's search path.
    std::string File = FileName.find('/') == std::string::npos ? "./" + FileName : FileName;
    std::error_code Ignored;
    auto Canonical = std::filesystem::weakly_canonical(File, Ignored);
    for (TDesignPackage* P : Packages())
        if (std::filesystem::weakly_canonical(P->FileName(), Ignored) == Canonical) {
            Report(File + " is installed already");
            return false;
        }
    try {
        FInstalled.push_back(std::make_unique<TDesignPackage>(File));
    } catch (const Exception& E) {
        Report(UnicodeToUtf8(E.Message()));
        return false;
    } catch (const std::exception& E) {
        Report(E.what());
        return false;
    }
    BuildPalette();
    return true;
}

bool TMainWindow::RemovePackage(TDesignPackage& Package) {
    auto It = std::find_if(FInstalled.begin(), FInstalled.end(),
                           [&](const auto& P) { return P.get() == &Package; });
    if (It == FInstalled.end()) {
        QString Text = QStringLiteral("error: ") + FileText(Package.FileName()) +
                       QStringLiteral(" is the package designhost was started with; it stays");
        ReportError(Text);
        return false;
    }
    // Its components go first, then the inspector's editors (the package's classes among them),
    // then the package itself.
    const auto& Classes = Package.PaletteClasses();
    std::vector<TComponent*> Doomed;
    TForm& Form = FDesigner.Form();
    for (Integer I = 0; I < Form.ComponentCount(); ++I)
        if (std::find(Classes.begin(), Classes.end(), Form.Components(I)->ClassType()) != Classes.end())
            Doomed.push_back(Form.Components(I));
    ClearPendingClass();
    SelectOnly(Doomed);
    DeleteSelection();
    SelectOnly({});
    FRows.clear();
    FInstalled.erase(It);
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
    connect(List, &QListWidget::currentRowChanged, Remove, [&](int Row) { Remove->setEnabled(Row > 0); });
    Remove->setEnabled(false);
    connect(Remove, &QPushButton::clicked, &Dialog, [&] {
        int Row = List->currentRow();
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
            FSurface->RepaintIcons();
        },
        Qt::QueuedConnection);
}

void TMainWindow::RefreshInspector() {
    if (FRefreshing)
        return;
    FRefreshing = true;
    FInspector->clearContents();
    FInspector->setRowCount(0);
    FRows.clear();
    if (!FSelection.empty()) {
        AsTheIde([&] { FRows = FDesigner.InspectorRows(FSelection); });
        FInspector->setRowCount(static_cast<int>(FRows.size()));
        for (size_t I = 0; I < FRows.size(); ++I) {
            const TInspectorRow& InspectorRow = FRows[I];
            int Row = static_cast<int>(I);
            QString Name, Value;
            TPropertyAttributes Attributes;
            bool ReadOnly = true;
            AsTheIde([&] {
                Name = ToQString(InspectorRow.Name());
                Value = ToQString(InspectorRow.Value());
                Attributes = InspectorRow.Attributes();
                ReadOnly = !InspectorRow.CanType();
            });
            auto* NameItem = new QTableWidgetItem(Name);
            NameItem->setFlags(Qt::ItemIsEnabled);
            FInspector->setItem(Row, 0, NameItem);
            auto* ValueItem = new QTableWidgetItem(Value);
            if (ReadOnly) {
                ValueItem->setFlags(Qt::ItemIsEnabled);
                ValueItem->setForeground(FInspector->palette().brush(QPalette::Disabled, QPalette::Text));
            }
            FInspector->setItem(Row, 1, ValueItem);
            if (Attributes.Contains(TPropertyAttribute::paValueList) && !ReadOnly) {
                auto* Values = new QComboBox(FInspector);
                AsTheIde([&] {
                    for (const UnicodeString& V : InspectorRow.Values())
                        Values->addItem(ToQString(V));
                });
                Values->setCurrentText(Value);
                connect(Values, &QComboBox::textActivated, this, [this, I](const QString& Text) {
                    if (I < FRows.size())
                        AsTheIde([&] { FDesigner.SetRowValue(FRows[I], FromQString(Text)); });
                    ScheduleRefresh();
                });
                FInspector->setCellWidget(Row, 1, Values);
            }
            if (Attributes.Contains(TPropertyAttribute::paDialog)) {
                auto* Button = new QToolButton(FInspector);
                Button->setText(QStringLiteral("..."));
                connect(Button, &QToolButton::clicked, this, [this, I] {
                    if (I < FRows.size())
                        AsTheIde([&] { FDesigner.EditRow(FRows[I]); });
                    ScheduleRefresh();
                });
                FInspector->setCellWidget(Row, 2, Button);
            }
        }
    }
    FRefreshing = false;
}

} // namespace Host
