#include "MainWindow.h"

#include "DesignRegistry.h"
#include "Graphics.h"
#include "Windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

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

} // namespace

// A dropped component on the design form: its palette icon with its name under it.
class TComponentIcon : public QWidget {
public:
    TComponentIcon(TMainWindow& Window, TComponent& Component, QWidget* Parent)
        : QWidget(Parent), FWindow(Window), FComponent(Component) {
        setFixedSize(84, 52);
        setToolTip(ClassText(Component.ClassType()));
    }
    TComponent& Component() const { return FComponent; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter P(this);
        bool Selected = FWindow.Selected() == &FComponent;
        QRect Box((width() - 28) / 2, 2, 28, 28);
        P.fillRect(Box, palette().button());
        P.setPen(palette().color(QPalette::Dark));
        P.drawRect(Box.adjusted(0, 0, -1, -1));
        QPixmap Icon = FWindow.PaletteBitmap(FComponent.ClassType());
        if (!Icon.isNull())
            P.drawPixmap(Box.x() + 2, Box.y() + 2, Icon);
        P.setPen(palette().color(QPalette::WindowText));
        P.drawText(QRect(0, 32, width(), 18), Qt::AlignHCenter | Qt::AlignVCenter,
                   ToQString(FComponent.Name()));
        if (Selected) {
            P.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
            P.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    void mousePressEvent(QMouseEvent* Event) override {
        FWindow.Select(&FComponent);
        if (Event->button() == Qt::RightButton)
            FWindow.ShowContextMenu(FComponent, Event->globalPosition().toPoint());
    }
    void mouseDoubleClickEvent(QMouseEvent* Event) override {
        if (Event->button() == Qt::LeftButton)
            FWindow.EditComponent(FComponent);
    }

private:
    TMainWindow& FWindow;
    TComponent& FComponent;
};

// The design form: a dotted grid, as the IDE's form designer draws it, that takes a click to drop
// the pending palette class.
class TDesignSurface : public QWidget {
public:
    explicit TDesignSurface(TMainWindow& Window) : FWindow(Window) {
        setMinimumSize(420, 300);
        setAutoFillBackground(true);
        // The designer shows the form in the button-face colour that a new form has.
        TColor Face = ColorToRGB(clBtnFace);
        QPalette Colors = palette();
        Colors.setColor(QPalette::Window, QColor(GetRValue(Face), GetGValue(Face), GetBValue(Face)));
        setPalette(Colors);
    }
    void AddIcon(TComponent& Component, QPoint Position) {
        auto* Icon = new TComponentIcon(FWindow, Component, this);
        Icon->move(Position);
        Icon->show();
    }
    void RemoveIcons() {
        for (auto* Icon : findChildren<TComponentIcon*>(Qt::FindDirectChildrenOnly))
            delete Icon;
    }
    void RepaintIcons() {
        for (auto* Icon : findChildren<TComponentIcon*>(Qt::FindDirectChildrenOnly))
            Icon->update();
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
        if (Event->button() != Qt::LeftButton)
            return;
        if (TClass Class = FWindow.PendingClass()) {
            FWindow.ClearPendingClass();
            FWindow.DropAt(Class, Event->position().toPoint());
        } else {
            FWindow.Select(nullptr);
        }
    }

private:
    TMainWindow& FWindow;
};

TMainWindow::TMainWindow(TDesignPackage& Package) : FPackage(Package) {
    std::string File = Package.FileName();
    setWindowTitle(QStringLiteral("designhost - ") +
                   QString::fromStdString(File.substr(File.rfind('/') + 1)));
    auto* Central = new QWidget(this);
    auto* Layout = new QVBoxLayout(Central);
    Layout->setContentsMargins(4, 4, 4, 4);
    FPaletteTabs = new QTabWidget(Central);
    FPaletteTabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Layout->addWidget(FPaletteTabs);
    auto* Splitter = new QSplitter(Qt::Horizontal, Central);
    FInspector = new QTableWidget(Splitter);
    FSurface = new TDesignSurface(*this);
    FSurface->setParent(Splitter);
    Splitter->addWidget(FInspector);
    Splitter->addWidget(FSurface);
    Splitter->setStretchFactor(1, 1);
    Layout->addWidget(Splitter, 1);
    setCentralWidget(Central);

    BuildPalette();
    BuildInspector();
    FDesigner.OnModified = [this] { ScheduleRefresh(); };

    auto Description = FindResourceData(Package.Module(), "DESCRIPTION", RT_RCDATA);
    statusBar()->showMessage(Description ? ToQString(DecodeUtf16Resource(*Description))
                                         : QString::fromStdString(Package.FileName()));
    resize(900, 560);
}

TMainWindow::~TMainWindow() {
    // The inspector's editors and the icons refer to the components; both go before them.
    FRowEditors.clear();
    FSurface->RemoveIcons();
    FDesigner.Clear();
}

QPixmap TMainWindow::PaletteBitmap(TClass Class) const {
    std::string Name(Class->ClassName());
    for (char& C : Name)
        C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    auto Dib = FindResourceData(FPackage.Module(), Name, RT_BITMAP);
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

void TMainWindow::BuildPalette() {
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
    // One palette button at most is down: the class the next click on the form drops.
    connect(FPaletteButtons, &QButtonGroup::buttonToggled, this,
            [this](QAbstractButton* Button, bool Checked) {
                if (!Checked)
                    return;
                for (QAbstractButton* Other : FPaletteButtons->buttons())
                    if (Other != Button)
                        Other->setChecked(false);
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

void TMainWindow::DropAt(TClass Class, QPoint Position) {
    AsTheIde([&] {
        TComponent* Component = FDesigner.Drop(Class);
        FSurface->AddIcon(*Component, Position);
        Select(Component);
    });
}

void TMainWindow::Select(TComponent* Component) {
    FSelected = Component;
    FSurface->RepaintIcons();
    RefreshInspector();
}

TOwned<TComponentEditor> TMainWindow::FillContextMenu(TComponent& Component, QMenu& Menu) {
    TOwned<TComponentEditor> Editor;
    bool Complete = false;
    AsTheIde([&] {
        Editor = GetComponentEditor(&Component, &FDesigner);
        Integer Count = Editor->GetVerbCount();
        for (Integer I = 0; I < Count; ++I) {
            QAction* Action = Menu.addAction(ToQString(Editor->GetVerb(I)));
            Action->setData(I);
            TActionMenuItem Item(*Action);
            Editor->PrepareItem(I, &Item);
        }
        Complete = true;
    });
    if (!Complete) {
        // A menu the editor could not finish is not offered.
        Menu.clear();
        Editor.reset();
    }
    return Editor;
}

void TMainWindow::ShowContextMenu(TComponent& Component, QPoint GlobalPosition) {
    // The editor lives while its menu is up, as the IDE keeps it for the one right-click.
    QMenu Menu(this);
    TOwned<TComponentEditor> Editor = FillContextMenu(Component, Menu);
    if (!Editor || Menu.isEmpty())
        return;
    if (QAction* Chosen = Menu.exec(GlobalPosition))
        AsTheIde([&] { Editor->ExecuteVerb(Chosen->data().toInt()); });
    RefreshInspector();
}

void TMainWindow::EditComponent(TComponent& Component) {
    AsTheIde([&] { GetComponentEditor(&Component, &FDesigner)->Edit(); });
    RefreshInspector();
}

void TMainWindow::AsTheIde(const std::function<void()>& Call) {
    try {
        Call();
    } catch (const Exception& E) {
        Application->HandleException(E);
    } catch (const std::exception& E) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(E.what()));
    }
}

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
        if (Row < FRowEditors.size())
            AsTheIde([&] {
                TPropertyEditor& Editor = *FRowEditors[Row];
                UnicodeString Value = FromQString(Item->text());
                if (FSelected && Editor.GetName() == u"Name")
                    FDesigner.CheckRename(*FSelected, Value);
                Editor.SetValue(Value);
            });
        ScheduleRefresh();
    });
}

void TMainWindow::ScheduleRefresh() {
    // The rows are rebuilt once the signal that asked for it has returned, since rebuilding deletes
    // the cell that sent it.
    QMetaObject::invokeMethod(
        this,
        [this] {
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
    FRowEditors.clear();
    if (FSelected) {
        AsTheIde([&] {
            for (const TPropInfo* Prop : GetPropList(FSelected->ClassType()))
                if (Prop->Type()->Kind != TTypeKind::tkMethod)
                    FRowEditors.push_back(GetPropertyEditor(FSelected, Prop, &FDesigner));
        });
        FInspector->setRowCount(static_cast<int>(FRowEditors.size()));
        for (size_t I = 0; I < FRowEditors.size(); ++I) {
            TPropertyEditor& Editor = *FRowEditors[I];
            int Row = static_cast<int>(I);
            QString Name, Value;
            TPropertyAttributes Attributes;
            AsTheIde([&] {
                Name = ToQString(Editor.GetName());
                Value = ToQString(Editor.GetValue());
                Attributes = Editor.GetAttributes();
            });
            bool ReadOnly = Attributes.Contains(TPropertyAttribute::paReadOnly);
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
                    Editor.GetValues([&](const UnicodeString& V) { Values->addItem(ToQString(V)); });
                });
                Values->setCurrentText(Value);
                connect(Values, &QComboBox::textActivated, this, [this, &Editor](const QString& Text) {
                    AsTheIde([&] { Editor.SetValue(FromQString(Text)); });
                    ScheduleRefresh();
                });
                FInspector->setCellWidget(Row, 1, Values);
            }
            if (Attributes.Contains(TPropertyAttribute::paDialog)) {
                auto* Button = new QToolButton(FInspector);
                Button->setText(QStringLiteral("..."));
                connect(Button, &QToolButton::clicked, this, [this, &Editor] {
                    AsTheIde([&] { Editor.Edit(); });
                    ScheduleRefresh();
                });
                FInspector->setCellWidget(Row, 2, Button);
            }
        }
    }
    FRefreshing = false;
}

} // namespace Host
