#include "DesignSurface.h"

#include "Designer.h"
#include "Graphics.h"
#include "MainWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QToolTip>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace Host {

namespace {

QString ToQString(std::u16string_view Text) {
    return QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size()));
}

bool AddsToSelection(Qt::KeyboardModifiers Modifiers) {
    return Modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
}

// Alt held suspends the grid, as in the platform's designer.
bool Snaps(Qt::KeyboardModifiers Modifiers) {
    return !(Modifiers & Qt::AltModifier);
}

QPoint Snapped(QPoint Point) {
    return {SnapToGrid(Point.x()), SnapToGrid(Point.y())};
}

QPoint PositionOf(const TComponent& Component) {
    TPoint At = DesignPosition(Component);
    return {At.X, At.Y};
}

// The edge zone of the form's border that a press grabs to resize it, in pixels inside the border.
constexpr int EdgeZone = 6;
constexpr int HandleSize = 6;

} // namespace

int SnapToGrid(int Value) {
    return Value < 0 ? -SnapToGrid(-Value) : (Value + GridStep / 2) / GridStep * GridStep;
}

// TComponentIcon

TComponentIcon::TComponentIcon(TMainWindow& Window, TComponent& Component, QWidget* Parent)
    : QWidget(Parent), FWindow(Window), FComponent(&Component) {
    setFixedSize(IconSize);
}

QString TComponentIcon::ToolTipText() const {
    if (!FComponent)
        return {};
    std::string_view Class = FComponent->ClassName();
    return ToQString(FComponent->Name()) + QStringLiteral(": ") +
           QString::fromLatin1(Class.data(), static_cast<qsizetype>(Class.size()));
}

void TComponentIcon::Detach() {
    FComponent = nullptr;
    hide();
    deleteLater();
}

bool TComponentIcon::event(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        // Asked for when shown, so that a rename shows at once; only the icon's box has one.
        auto* Help = static_cast<QHelpEvent*>(Event);
        if (FComponent && IconBox.contains(Help->pos()))
            QToolTip::showText(Help->globalPos(), ToolTipText(), this, IconBox);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(Event);
}

void TComponentIcon::paintEvent(QPaintEvent*) {
    if (!FComponent)
        return;
    QPainter P(this);
    P.fillRect(IconBox, palette().button());
    P.setPen(palette().color(QPalette::Dark));
    P.drawRect(IconBox.adjusted(0, 0, -1, -1));
    QPixmap Icon = FWindow.PaletteBitmap(FComponent->ClassType());
    if (!Icon.isNull())
        P.drawPixmap(IconBox.x() + 2, IconBox.y() + 2, Icon);
    P.setPen(palette().color(QPalette::WindowText));
    QRect Caption(0, IconBox.bottom() + 2, width(), height() - IconBox.bottom() - 2);
    P.drawText(Caption, Qt::AlignLeft | Qt::AlignTop,
               P.fontMetrics().elidedText(ToQString(FComponent->Name()), Qt::ElideRight, width()));
    if (FWindow.IsSelected(*FComponent)) {
        // The grab handles at the box's corners: black for the one selected component, grey for each
        // of a multiple selection, as the platform's designer draws them.
        QColor Handle = FWindow.Selection().size() == 1 ? QColor(Qt::black) : QColor(Qt::gray);
        QRect B = IconBox;
        for (QPoint Corner : {B.topLeft(), QPoint(B.right() - 4, B.top()), QPoint(B.left(), B.bottom() - 4),
                              QPoint(B.right() - 4, B.bottom() - 4)})
            P.fillRect(QRect(Corner, QSize(5, 5)), Handle);
    }
}

void TComponentIcon::mousePressEvent(QMouseEvent* Event) {
    // Only the box is the component; a press beside it goes to the form under it.
    if (!FComponent || !IconBox.contains(Event->position().toPoint())) {
        Event->ignore();
        return;
    }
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
        // The menu's Delete may free the component and detach this icon; nothing below looks at it.
        FWindow.ShowContextMenu(*FComponent, Event->globalPosition().toPoint());
    }
}

void TComponentIcon::mouseMoveEvent(QMouseEvent* Event) {
    if (!FComponent || !FPressed || !(Event->buttons() & Qt::LeftButton))
        return;
    QPoint Delta = Event->globalPosition().toPoint() - FPressedAt;
    if (!FDragging && Delta.manhattanLength() < QApplication::startDragDistance())
        return;
    FDragging = true;
    // The icons follow the mouse, on the grid by the one that was grabbed; the components move when
    // the button is released.
    Delta = FWindow.SelectionDragDelta(*FComponent, Delta, Snaps(Event->modifiers()));
    auto* Surface = static_cast<TDesignSurface*>(parentWidget());
    for (TComponent* C : FWindow.Selection())
        if (TComponentIcon* Icon = Surface->IconOf(*C))
            Icon->move(PositionOf(*C) + Delta);
}

void TComponentIcon::mouseReleaseEvent(QMouseEvent* Event) {
    if (!FComponent || Event->button() != Qt::LeftButton || !FPressed)
        return;
    FPressed = false;
    if (FDragging) {
        FDragging = false;
        QPoint Delta = Event->globalPosition().toPoint() - FPressedAt;
        FWindow.MoveSelection(FWindow.SelectionDragDelta(*FComponent, Delta, Snaps(Event->modifiers())));
    }
}

void TComponentIcon::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (!FComponent || !IconBox.contains(Event->position().toPoint())) {
        Event->ignore();
        return;
    }
    if (Event->button() == Qt::LeftButton)
        FWindow.EditComponent(*FComponent);
}

// TDesignSurface

TDesignSurface::TDesignSurface(TMainWindow& Window) : FWindow(Window) {
    // The surface paints every pixel of what is exposed itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The designer shows the form in the button-face colour that a new form has.
    TColor Face = ColorToRGB(clBtnFace);
    QPalette Colors = palette();
    Colors.setColor(QPalette::Window, QColor(GetRValue(Face), GetGValue(Face), GetBValue(Face)));
    setPalette(Colors);
}

TComponentIcon* TDesignSurface::IconOf(const TComponent& Component) const {
    auto It = FIcons.find(&Component);
    return It == FIcons.end() ? nullptr : It->second;
}

std::vector<TComponentIcon*> TDesignSurface::Icons() const {
    std::vector<TComponentIcon*> Out;
    Out.reserve(FIcons.size());
    for (const auto& [Component, Icon] : FIcons)
        Out.push_back(Icon);
    return Out;
}

void TDesignSurface::Sync(TForm& Form) {
    QSize Extent(Form.ClientWidth(), Form.ClientHeight());
    const QRect NewFormRect(QPoint(0, 0), Extent);
    const Integer Count = Form.ComponentCount();
    for (Integer I = 0; I < Count; ++I) {
        TComponent& Component = *Form.Components(I);
        TComponentIcon*& Icon = FIcons[&Component];
        const QPoint At = PositionOf(Component);
        if (!Icon) {
            Icon = new TComponentIcon(FWindow, Component, this);
            Icon->move(At);
            Icon->show();
        } else if (Icon->pos() != At) {
            Icon->move(At);
        }
        Extent = Extent.expandedTo(QSize(At.x() + IconSize.width(), At.y() + IconSize.height()));
    }
    // An icon whose component went without the designer saying so; its component is never looked at
    // again. The designer reports every deletion it makes, so this pass is rare.
    if (FIcons.size() != static_cast<size_t>(Count)) {
        std::unordered_set<const TComponent*> Present;
        for (Integer I = 0; I < Count; ++I)
            Present.insert(Form.Components(I));
        for (auto It = FIcons.begin(); It != FIcons.end();) {
            if (Present.count(It->first)) {
                ++It;
            } else {
                It->second->Detach();
                It = FIcons.erase(It);
            }
        }
    }
    if (NewFormRect != FFormRect) {
        update(FFormRect.united(NewFormRect).adjusted(-EdgeZone, -EdgeZone, EdgeZone, EdgeZone));
        FFormRect = NewFormRect;
    }
    if (size() != Extent)
        resize(Extent);
}

void TDesignSurface::Remove(const TComponent& Component) {
    auto It = FIcons.find(&Component);
    if (It == FIcons.end())
        return;
    It->second->Detach();
    FIcons.erase(It);
}

void TDesignSurface::RemoveIcons() {
    for (const auto& [Component, Icon] : FIcons)
        Icon->Detach();
    FIcons.clear();
}

void TDesignSurface::RepaintIcons() {
    for (const auto& [Component, Icon] : FIcons)
        Icon->update();
}

QPoint TDesignSurface::ClampDelta(const std::vector<QRect>& Boxes, QPoint Delta) const {
    for (const QRect& Box : Boxes) {
        Delta.setX(std::clamp(Delta.x(), -Box.left(), std::max(-Box.left(), width() - 1 - Box.right())));
        Delta.setY(std::clamp(Delta.y(), -Box.top(), std::max(-Box.top(), height() - 1 - Box.bottom())));
    }
    return Delta;
}

QPoint TDesignSurface::Inside(QPoint Position) const {
    return {std::clamp(Position.x(), 0, std::max(0, width() - IconSize.width())),
            std::clamp(Position.y(), 0, std::max(0, height() - IconSize.height()))};
}

void TDesignSurface::ShowMenuOfSelection() {
    TComponent* Component = nullptr;
    for (TComponent* C : FWindow.Selection())
        if (!FWindow.IsForm(*C)) {
            Component = C;
            break;
        }
    if (!Component)
        return;
    TComponentIcon* Icon = IconOf(*Component);
    QPoint At = Icon ? Icon->mapToGlobal(IconBox.center()) : mapToGlobal(QPoint());
    FWindow.ShowContextMenu(*Component, At);
}

std::vector<QRect> TDesignSurface::FormHandles() const {
    const QRect F = FFormRect;
    const int Right = F.right() - HandleSize + 1, Bottom = F.bottom() - HandleSize + 1;
    const int MidX = F.center().x() - HandleSize / 2, MidY = F.center().y() - HandleSize / 2;
    std::vector<QRect> Out;
    for (QPoint Corner :
         {QPoint(0, 0), QPoint(MidX, 0), QPoint(Right, 0), QPoint(0, MidY), QPoint(Right, MidY),
          QPoint(0, Bottom), QPoint(MidX, Bottom), QPoint(Right, Bottom)})
        Out.emplace_back(Corner, QSize(HandleSize, HandleSize));
    return Out;
}

int TDesignSurface::EdgesAt(QPoint Point) const {
    const QRect F = FFormRect;
    int Edges = NoEdge;
    if (Point.y() <= F.bottom() && std::abs(Point.x() - F.right()) < EdgeZone)
        Edges |= RightEdge;
    if (Point.x() <= F.right() && std::abs(Point.y() - F.bottom()) < EdgeZone)
        Edges |= BottomEdge;
    return Edges;
}

void TDesignSurface::paintEvent(QPaintEvent* Event) {
    // Only what is exposed: a surface grown to hold a component at 32767,32767 has a billion pixels.
    // The grid is a tile of one dot, laid from the surface's corner.
    QPixmap Tile(GridStep, GridStep);
    Tile.fill(palette().color(QPalette::Window));
    {
        QPainter T(&Tile);
        T.setPen(palette().color(QPalette::Dark));
        T.drawPoint(0, 0);
    }
    QPainter P(this);
    const QRect Exposed = Event->rect();
    P.fillRect(Exposed, QBrush(Tile));
    // Where the surface reaches past the form to hold its components, the form's border shows: the
    // column right of it and the row below it, as far as they are exposed.
    if (FFormRect.size() != size()) {
        P.setPen(palette().color(QPalette::Shadow));
        const QRect Column = QRect(FFormRect.right() + 1, 0, 1, FFormRect.height() + 1).intersected(Exposed);
        const QRect Row = QRect(0, FFormRect.bottom() + 1, FFormRect.width() + 1, 1).intersected(Exposed);
        for (const QRect& Line : {Column, Row})
            if (!Line.isEmpty())
                P.fillRect(Line, palette().color(QPalette::Shadow));
    }
    if (FWindow.IsSelected(FWindow.Designer().Form()))
        for (const QRect& Handle : FormHandles())
            if (Handle.intersects(Exposed))
                P.fillRect(Handle, Qt::black);
}

void TDesignSurface::mousePressEvent(QMouseEvent* Event) {
    setFocus(Qt::MouseFocusReason);
    if (Event->button() != Qt::LeftButton)
        return;
    QPoint At = Event->position().toPoint();
    if (TClass Class = FWindow.PendingClass()) {
        FWindow.ClearPendingClass();
        FWindow.DropAt(Class, Snaps(Event->modifiers()) ? Snapped(At) : At);
        return;
    }
    if (int Edges = EdgesAt(At)) {
        FResizing = Edges;
        FWindow.SelectForm();
        return;
    }
    FBandOrigin = At;
    FBandAdds = AddsToSelection(Event->modifiers());
    FBanding = true;
    if (!FBandAdds)
        FWindow.SelectForm();
}

void TDesignSurface::mouseMoveEvent(QMouseEvent* Event) {
    QPoint At = Event->position().toPoint();
    if (!(Event->buttons() & Qt::LeftButton)) {
        // The cursor says where the border can be grabbed.
        int Edges = EdgesAt(At);
        setCursor(Edges == (RightEdge | BottomEdge) ? Qt::SizeFDiagCursor
                  : Edges == RightEdge              ? Qt::SizeHorCursor
                  : Edges == BottomEdge             ? Qt::SizeVerCursor
                                                    : Qt::ArrowCursor);
        return;
    }
    if (FResizing) {
        if (Snaps(Event->modifiers()))
            At = Snapped(At);
        QSize Size = FFormRect.size();
        if (FResizing & RightEdge)
            Size.setWidth(std::max(GridStep, At.x()));
        if (FResizing & BottomEdge)
            Size.setHeight(std::max(GridStep, At.y()));
        if (!FBand)
            FBand = new QRubberBand(QRubberBand::Rectangle, this);
        FBand->setGeometry(QRect(QPoint(0, 0), Size));
        FBand->show();
        return;
    }
    if (!FBanding)
        return;
    if (!FBand)
        FBand = new QRubberBand(QRubberBand::Rectangle, this);
    FBand->setGeometry(QRect(FBandOrigin, At).normalized());
    FBand->show();
}

void TDesignSurface::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton)
        return;
    QPoint At = Event->position().toPoint();
    if (FResizing) {
        const int Edges = std::exchange(FResizing, NoEdge);
        if (FBand)
            FBand->hide();
        if (Snaps(Event->modifiers()))
            At = Snapped(At);
        QSize Size = FFormRect.size();
        if (Edges & RightEdge)
            Size.setWidth(std::max(GridStep, At.x()));
        if (Edges & BottomEdge)
            Size.setHeight(std::max(GridStep, At.y()));
        if (Size != FFormRect.size())
            FWindow.ResizeForm(Size);
        return;
    }
    if (!FBanding)
        return;
    FBanding = false;
    QRect Band = QRect(FBandOrigin, At).normalized();
    if (FBand)
        FBand->hide();
    if (Band.width() < 2 && Band.height() < 2)
        return;
    std::unordered_set<const TComponent*> Hit;
    for (const auto& [Component, Icon] : FIcons)
        if (Icon->HitBox().intersects(Band))
            Hit.insert(Component);
    // In the form's order, whatever order the map keeps; with Shift or Ctrl after what was selected.
    std::vector<TComponent*> Touched;
    if (FBandAdds)
        for (TComponent* C : FWindow.Selection())
            if (!FWindow.IsForm(*C))
                Touched.push_back(C);
    TForm& Form = FWindow.Designer().Form();
    for (Integer I = 0; I < Form.ComponentCount(); ++I)
        if (TComponent* C = Form.Components(I); Hit.count(C) && !FWindow.IsSelected(*C))
            Touched.push_back(C);
    if (Touched.empty())
        FWindow.SelectForm();
    else
        FWindow.SelectOnly(Touched);
}

void TDesignSurface::keyPressEvent(QKeyEvent* Event) {
    const Qt::KeyboardModifiers Mods = Event->modifiers();
    const bool ShiftF10 = Event->key() == Qt::Key_F10 && (Mods & Qt::ShiftModifier);
    QPoint Direction;
    switch (Event->key()) {
    case Qt::Key_Left:
        Direction = {-1, 0};
        break;
    case Qt::Key_Right:
        Direction = {1, 0};
        break;
    case Qt::Key_Up:
        Direction = {0, -1};
        break;
    case Qt::Key_Down:
        Direction = {0, 1};
        break;
    default:
        break;
    }
    if (!Direction.isNull()) {
        // By the grid, or with Ctrl by one pixel; Shift resizes what has a size.
        const int Step = (Mods & Qt::ControlModifier) ? 1 : GridStep;
        if (Mods & Qt::ShiftModifier)
            FWindow.ResizeSelection(QSize(Direction.x() * Step, Direction.y() * Step));
        else
            FWindow.MoveSelection(Direction * Step);
    } else if (Event->key() == Qt::Key_Delete) {
        FWindow.DeleteSelection();
    } else if (Event->key() == Qt::Key_Escape) {
        if (FWindow.PendingClass())
            FWindow.ClearPendingClass();
        else
            FWindow.SelectForm();
    } else if (Event->key() == Qt::Key_Menu || ShiftF10) {
        ShowMenuOfSelection();
    } else {
        QWidget::keyPressEvent(Event);
        return;
    }
    Event->accept();
}

void TDesignSurface::contextMenuEvent(QContextMenuEvent* Event) {
    // The Menu key, where the platform turns it into a context-menu event of its own.
    if (Event->reason() == QContextMenuEvent::Keyboard)
        ShowMenuOfSelection();
}

} // namespace Host
