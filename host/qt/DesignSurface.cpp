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
#include <optional>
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

} // namespace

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

QRect TDesignSurface::IconRect(const TComponent& Component) const {
    auto It = FIndex.find(&Component);
    if (It == FIndex.end())
        return {};
    QRect Rect = FIcons[It->second].Rect;
    return FDragging && FWindow.IsSelected(Component) ? Rect.translated(FDragDelta) : Rect;
}

TComponent* TDesignSurface::ComponentAt(QPoint Point) const {
    for (auto It = FIcons.rbegin(); It != FIcons.rend(); ++It)
        if (It->Component && IconBox.translated(It->Rect.topLeft()).contains(Point))
            return It->Component;
    return nullptr;
}

TDesignSurface::TIcon TDesignSurface::IconOf(TComponent& Component, const TControl* Control) {
    TIcon Icon{&Component, Control, {}};
    Icon.Rect = QRect(PositionOf(Icon), IconSize);
    return Icon;
}

// What a Sync draws again: each changed icon's old and new place, or, past a few, everything shown.
class TDesignSurface::TDirty {
public:
    void Touch(const QRect& Rect) {
        if (FAll)
            return;
        if (FRects.size() >= 64)
            FAll = true;
        else
            FRects.push_back(Rect);
    }
    void Update(QWidget& Widget) const {
        if (FAll)
            Widget.update();
        else
            for (const QRect& Rect : FRects)
                Widget.update(Rect);
    }

private:
    std::vector<QRect> FRects;
    bool FAll = false;
};

void TDesignSurface::Sync(TForm& Form) {
    const QRect NewFormRect(0, 0, Form.ClientWidth(), Form.ClientHeight());
    TDirty Dirty;
    // The surface holds the form's client area and every icon.
    QSize Extent = NewFormRect.size();
    if (!SyncInOrder(Form, Dirty, Extent))
        Rebuild(Form, Dirty, Extent);
    if (NewFormRect != FFormRect) {
        Dirty.Touch(
            FFormRect.united(NewFormRect).adjusted(-FormEdgeZone, -FormEdgeZone, FormEdgeZone, FormEdgeZone));
        FFormRect = NewFormRect;
    }
    if (size() != Extent)
        resize(Extent);
    Dirty.Update(*this);
}

bool TDesignSurface::SyncInOrder(TForm& Form, TDirty& Dirty, QSize& Extent) {
    // The common case: the icons still shown are the form's components in its order, and the
    // components past them are new (a drop, a paste, a delete: the designer reported each component
    // it freed). Only the order is checked first, which reads no component; then one pass compares
    // positions and closes the gaps the freed ones left.
    const size_t Count = static_cast<size_t>(Form.ComponentCount());
    size_t Next = 0;
    for (const TIcon& Icon : FIcons)
        if (Icon.Component &&
            (Next >= Count || Icon.Component != Form.Components(static_cast<Integer>(Next++))))
            return false;
    for (size_t I = Next; I < Count; ++I)
        if (FIndex.count(Form.Components(static_cast<Integer>(I))))
            return false;
    std::pair<int, int> Held(Extent.width(), Extent.height());
    size_t Kept = 0;
    for (size_t I = 0; I < FIcons.size(); ++I) {
        if (!FIcons[I].Component)
            continue;
        if (Kept != I) {
            FIcons[Kept] = FIcons[I];
            FIndex.find(FIcons[Kept].Component)->second = Kept;
        }
        TIcon& Icon = FIcons[Kept++];
        const QPoint At = PositionOf(Icon);
        if (At != Icon.Rect.topLeft()) {
            Dirty.Touch(Icon.Rect);
            Icon.Rect.moveTopLeft(At);
            Dirty.Touch(Icon.Rect);
        }
        Held = HoldIcon(Held, At.x(), At.y());
    }
    FIcons.resize(Kept);
    // A form opened or pasted may bring thousands at once.
    FIcons.reserve(Count);
    FIndex.reserve(Count);
    for (size_t I = Kept; I < Count; ++I) {
        TComponent& Component = *Form.Components(static_cast<Integer>(I));
        FIcons.push_back(IconOf(Component, dynamic_cast<const TControl*>(&Component)));
        FIndex.emplace(&Component, I);
        const QRect& Rect = FIcons.back().Rect;
        Dirty.Touch(Rect);
        Held = HoldIcon(Held, Rect.x(), Rect.y());
    }
    FLive = static_cast<int>(Count);
    Extent = QSize(Held.first, Held.second);
    return true;
}

void TDesignSurface::Rebuild(TForm& Form, TDirty& Dirty, QSize& Extent) {
    const size_t Count = static_cast<size_t>(Form.ComponentCount());
    std::vector<TIcon> Next;
    Next.reserve(Count);
    std::unordered_map<const TComponent*, size_t> NextIndex;
    NextIndex.reserve(Count);
    for (size_t I = 0; I < Count; ++I) {
        TComponent& Component = *Form.Components(static_cast<Integer>(I));
        auto It = FIndex.find(&Component);
        const TIcon Icon = IconOf(Component, It == FIndex.end() ? dynamic_cast<const TControl*>(&Component)
                                                                : FIcons[It->second].Control);
        const QRect& Rect = Icon.Rect;
        if (It == FIndex.end()) {
            Dirty.Touch(Rect);
        } else if (FIcons[It->second].Rect != Rect) {
            Dirty.Touch(FIcons[It->second].Rect);
            Dirty.Touch(Rect);
        }
        // Seen: what is left with a component afterwards went without the designer saying so.
        if (It != FIndex.end())
            FIcons[It->second].Component = nullptr;
        Next.push_back(Icon);
        NextIndex.emplace(&Component, I);
        const auto [Width, Height] = HoldIcon({Extent.width(), Extent.height()}, Rect.x(), Rect.y());
        Extent = QSize(Width, Height);
    }
    for (const TIcon& Gone : FIcons)
        if (Gone.Component)
            Dirty.Touch(Gone.Rect);
    FIcons = std::move(Next);
    FIndex = std::move(NextIndex);
    FLive = static_cast<int>(Count);
}

void TDesignSurface::Remove(const TComponent& Component) {
    auto It = FIndex.find(&Component);
    if (It == FIndex.end())
        return;
    TIcon& Icon = FIcons[It->second];
    update(Icon.Rect);
    if (FGrabbed == Icon.Component)
        FGrabbed = nullptr;
    Icon.Component = nullptr;
    FIndex.erase(It);
    --FLive;
}

void TDesignSurface::RemoveIcons() {
    FIcons.clear();
    FIndex.clear();
    FLive = 0;
    FGrabbed = nullptr;
    FDragging = false;
    update();
}

void TDesignSurface::RepaintIcons(const std::vector<TComponent*>& Components) {
    for (TComponent* C : Components)
        if (FWindow.IsForm(*C)) {
            for (const QRect& Handle : FormHandles())
                update(Handle);
        } else if (QRect Rect = IconRect(*C); !Rect.isNull()) {
            update(Rect);
        }
}

QRect TDesignSurface::SelectionBounds(QPoint Delta) const {
    QRect Bounds;
    for (TComponent* C : FWindow.Selection())
        if (auto It = FIndex.find(C); It != FIndex.end())
            Bounds = Bounds.united(FIcons[It->second].Rect.translated(Delta));
    return Bounds;
}

void TDesignSurface::SetDragDelta(QPoint Delta) {
    update(SelectionBounds(FDragDelta).united(SelectionBounds(Delta)));
    FDragDelta = Delta;
}

bool TDesignSurface::event(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip) {
        // Asked for when shown, so that a rename shows at once; only an icon's box has one.
        auto* Help = static_cast<QHelpEvent*>(Event);
        if (TComponent* C = ComponentAt(Help->pos())) {
            std::string_view Class = C->ClassName();
            QToolTip::showText(Help->globalPos(),
                               ToQString(C->Name()) + QStringLiteral(": ") +
                                   QString::fromLatin1(Class.data(), static_cast<qsizetype>(Class.size())),
                               this, IconBox.translated(IconRect(*C).topLeft()));
        } else {
            QToolTip::hideText();
            Event->ignore();
        }
        return true;
    }
    return QWidget::event(Event);
}

void TDesignSurface::PaintIcon(QPainter& P, const TComponent& Component, QRect Rect) {
    const QRect Box = IconBox.translated(Rect.topLeft());
    P.fillRect(Box, palette().button());
    P.setPen(palette().color(QPalette::Dark));
    P.drawRect(Box.adjusted(0, 0, -1, -1));
    const QPixmap& Icon = FWindow.PaletteBitmapCached(Component.ClassType());
    if (!Icon.isNull())
        P.drawPixmap(Box.x() + 2, Box.y() + 2, Icon);
    P.setPen(palette().color(QPalette::WindowText));
    QRect Caption(Rect.left(), Box.bottom() + 2, Rect.width(), Rect.bottom() - Box.bottom() - 1);
    P.drawText(Caption, Qt::AlignLeft | Qt::AlignTop,
               P.fontMetrics().elidedText(ToQString(Component.Name()), Qt::ElideRight, Rect.width()));
    if (FWindow.IsSelected(Component)) {
        // The grab handles at the box's corners: black for the one selected component, grey for each
        // of a multiple selection (clGray, 128,128,128), as the platform's designer draws them.
        QColor Handle = FWindow.Selection().size() == 1 ? QColor(Qt::black) : QColor(128, 128, 128);
        for (QPoint Corner :
             {Box.topLeft(), QPoint(Box.right() - 4, Box.top()), QPoint(Box.left(), Box.bottom() - 4),
              QPoint(Box.right() - 4, Box.bottom() - 4)})
            P.fillRect(QRect(Corner, QSize(5, 5)), Handle);
    }
}

QPoint TDesignSurface::ClampDelta(const std::vector<QRect>& Boxes, QPoint Delta) const {
    std::vector<std::pair<int, int>> Positions;
    Positions.reserve(Boxes.size());
    for (const QRect& Box : Boxes)
        Positions.emplace_back(Box.left(), Box.top());
    const auto [DX, DY] = KeepOnSurface(Positions, Delta.x(), Delta.y(), width(), height());
    return {DX, DY};
}

QPoint TDesignSurface::Inside(QPoint Position) const {
    const auto [X, Y] = InsideSurface(Position.x(), Position.y(), width(), height());
    return {X, Y};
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
    FWindow.ShowContextMenu(*Component,
                            mapToGlobal(IconBox.translated(IconRect(*Component).topLeft()).center()), true);
}

std::vector<QRect> TDesignSurface::FormHandles() const {
    std::vector<QRect> Out;
    for (auto [X, Y] : Host::FormHandles(FFormRect.width(), FFormRect.height()))
        Out.emplace_back(X, Y, FormHandleSize, FormHandleSize);
    return Out;
}

int TDesignSurface::EdgesAt(QPoint Point) const {
    return FormEdgesAt(Point.x(), Point.y(), FFormRect.width(), FFormRect.height());
}

QSize TDesignSurface::DraggedSize(int Edges, QPoint At, Qt::KeyboardModifiers Modifiers) const {
    const auto [Width, Height] =
        DraggedFormSize(Edges, At.x(), At.y(), FFormRect.width(), FFormRect.height(), Snaps(Modifiers));
    return {Width, Height};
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
    // The exposed region, not its bounding rectangle: a change of selection exposes the icons of
    // the old and the new selection, which may lie far apart, and an icon's caption costs a text
    // layout.
    const QRegion& Exposed = Event->region();
    const QRect Bounds = Exposed.boundingRect();
    for (const QRect& Part : Exposed)
        P.fillRect(Part, QBrush(Tile));
    // Where the surface reaches past the form to hold its components, the form's border shows: the
    // column right of it and the row below it, as far as they are exposed.
    if (FFormRect.size() != size()) {
        const QRect Column(FFormRect.right() + 1, 0, 1, FFormRect.height() + 1);
        const QRect Row(0, FFormRect.bottom() + 1, FFormRect.width() + 1, 1);
        for (const QRect& Part : Exposed)
            for (const QRect& Line : {Column.intersected(Part), Row.intersected(Part)})
                if (!Line.isEmpty())
                    P.fillRect(Line, palette().color(QPalette::Shadow));
    }
    // Every icon is looked at, so the test against the bounds is kept to a few comparisons.
    auto Meets = [&Bounds](const QRect& Rect) {
        return Rect.left() <= Bounds.right() && Rect.right() >= Bounds.left() &&
               Rect.top() <= Bounds.bottom() && Rect.bottom() >= Bounds.top();
    };
    for (const TIcon& Icon : FIcons)
        if (Icon.Component) {
            QRect Rect = FDragging && FWindow.IsSelected(*Icon.Component) ? Icon.Rect.translated(FDragDelta)
                                                                          : Icon.Rect;
            if (Meets(Rect) && Exposed.intersects(Rect))
                PaintIcon(P, *Icon.Component, Rect);
        }
    if (FWindow.IsSelected(FWindow.Designer().Form()))
        for (const QRect& Handle : FormHandles())
            if (Exposed.intersects(Handle))
                P.fillRect(Handle, Qt::black);
}

void TDesignSurface::mousePressEvent(QMouseEvent* Event) {
    setFocus(Qt::MouseFocusReason);
    // A press starts afresh, whatever an earlier press without its release had begun.
    FGrabbed = nullptr;
    FDragging = false;
    FResizing = feNone;
    FBanding = false;
    QPoint At = Event->position().toPoint();
    TComponent* Hit = FWindow.PendingClass() ? nullptr : ComponentAt(At);
    if (Hit && Event->button() == Qt::RightButton) {
        if (!FWindow.IsSelected(*Hit))
            FWindow.Select(Hit);
        // The menu's Delete may free the component; nothing below looks at it.
        FWindow.ShowContextMenu(*Hit, Event->globalPosition().toPoint());
        return;
    }
    if (Event->button() != Qt::LeftButton)
        return;
    if (Hit) {
        if (AddsToSelection(Event->modifiers()))
            FWindow.ToggleSelected(*Hit);
        else if (!FWindow.IsSelected(*Hit))
            FWindow.Select(Hit);
        FGrabbed = FWindow.IsSelected(*Hit) ? Hit : nullptr;
        FDragging = false;
        FPressedAt = Event->globalPosition().toPoint();
        return;
    }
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
        setCursor(Edges == (feRight | feBottom) ? Qt::SizeFDiagCursor
                  : Edges == feRight            ? Qt::SizeHorCursor
                  : Edges == feBottom           ? Qt::SizeVerCursor
                                                : Qt::ArrowCursor);
        return;
    }
    if (FGrabbed) {
        QPoint Delta = Event->globalPosition().toPoint() - FPressedAt;
        if (!FDragging && Delta.manhattanLength() < QApplication::startDragDistance())
            return;
        // The icons follow the mouse, on the grid by the one that was grabbed; the components move
        // when the button is released.
        FDragging = true;
        SetDragDelta(FWindow.SelectionDragDelta(*FGrabbed, Delta, Snaps(Event->modifiers())));
        return;
    }
    if (FResizing) {
        const QSize Size = DraggedSize(FResizing, At, Event->modifiers());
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
    if (TComponent* Grabbed = std::exchange(FGrabbed, nullptr)) {
        if (FDragging) {
            QPoint Delta = FWindow.SelectionDragDelta(
                *Grabbed, Event->globalPosition().toPoint() - FPressedAt, Snaps(Event->modifiers()));
            SetDragDelta({});
            FDragging = false;
            FWindow.MoveSelection(Delta);
        }
        return;
    }
    if (FResizing) {
        const int Edges = std::exchange(FResizing, feNone);
        if (FBand)
            FBand->hide();
        const QSize Size = DraggedSize(Edges, At, Event->modifiers());
        if (Size != FFormRect.size())
            FWindow.ResizeForm(Size);
        return;
    }
    if (!FBanding)
        return;
    FBanding = false;
    if (FBand)
        FBand->hide();
    const std::optional<std::vector<TComponent*>> Touched = BandSelection(
        FWindow.Designer(), FBandOrigin.x(), FBandOrigin.y(), At.x(), At.y(), IconBox.width(), FBandAdds);
    if (Touched)
        FWindow.SelectOnly(*Touched);
}

void TDesignSurface::mouseDoubleClickEvent(QMouseEvent* Event) {
    TComponent* Hit = ComponentAt(Event->position().toPoint());
    if (Hit && Event->button() == Qt::LeftButton && !FWindow.PendingClass())
        FWindow.EditComponent(*Hit);
    else
        mousePressEvent(Event);
}

void TDesignSurface::keyPressEvent(QKeyEvent* Event) {
    const Qt::KeyboardModifiers Mods = Event->modifiers();
    const bool ShiftF10 = Event->key() == Qt::Key_F10 && (Mods & Qt::ShiftModifier);
    std::optional<TDesignKey> DesignKey;
    switch (Event->key()) {
    case Qt::Key_Left:
        DesignKey = TDesignKey::dkLeft;
        break;
    case Qt::Key_Right:
        DesignKey = TDesignKey::dkRight;
        break;
    case Qt::Key_Up:
        DesignKey = TDesignKey::dkUp;
        break;
    case Qt::Key_Down:
        DesignKey = TDesignKey::dkDown;
        break;
    case Qt::Key_Escape:
        DesignKey = TDesignKey::dkEscape;
        break;
    case Qt::Key_Delete:
        DesignKey = TDesignKey::dkDelete;
        break;
    default:
        break;
    }
    // The Edit menu's keys, for when they reach the surface itself rather than the menu's shortcuts.
    if (Event->matches(QKeySequence::Undo)) {
        FWindow.Undo();
    } else if (Event->matches(QKeySequence::Redo) ||
               Event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
               Event->keyCombination() ==
                   QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
        FWindow.Redo();
    } else if (Event->matches(QKeySequence::Cut)) {
        FWindow.CutSelection();
    } else if (Event->matches(QKeySequence::Copy)) {
        FWindow.CopySelection();
    } else if (Event->matches(QKeySequence::Paste)) {
        FWindow.Paste();
    } else if (DesignKey) {
        FWindow.DesignKeyPressed(*DesignKey, (Mods & Qt::ShiftModifier) != 0,
                                 (Mods & Qt::ControlModifier) != 0);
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
