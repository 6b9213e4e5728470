// The design surface of the main window: the design form's client area with its grid, and an icon
// for each component on it. It draws and turns a person's mouse and keys into the window's
// operations; what the form holds is the designer's.
#pragma once

#include "Forms.h"
#include "SurfaceInput.h"

#include <QWidget>

#include <unordered_map>
#include <vector>

class QRubberBand;

namespace Host {

class TMainWindow;

// What a component's icon takes on the surface: the palette bitmap's box in its top left corner,
// the name under it. Only the box is hit by the mouse.
constexpr QSize IconSize(SurfaceIconWidth, SurfaceIconHeight);
constexpr QRect IconBox(0, 0, 28, 28);

// The design form: its client area with a dotted grid, as the IDE's form designer draws it, inside a
// scroller, and the components' icons, each its palette icon with its name under it, at its design
// position. The icons are drawn by the surface itself, not made of widgets: a form may hold tens of
// thousands of components, and Qt's cost of a child widget grows with the number of its siblings.
//
// On an icon's box a press selects the component (Shift or Ctrl adds it to the selection or takes it
// out), a drag moves the selection, a double-click calls its editor's Edit, a right-click opens its
// context menu. Elsewhere a click drops the pending palette class or selects the form; a drag draws
// a rubber band that selects the icons it touches; a drag on the form's right or bottom border or on
// its grab handles resizes it. It has the keyboard focus for the design keys.
class TDesignSurface : public QWidget {
public:
    explicit TDesignSurface(TMainWindow& Window);

    // Where Component's icon is drawn (where a drag shows it while the mouse moves), or a null
    // rectangle when it has none; how many icons there are.
    QRect IconRect(const TComponent& Component) const;
    int IconCount() const { return FLive; }
    // The topmost icon whose box holds Point, or null.
    TComponent* ComponentAt(QPoint Point) const;
    // Makes the icons match the form's components: one each, where the component's design position
    // says, and the surface large enough for the form's client area and every icon. One pass over
    // the components; only what changed is drawn again.
    void Sync(TForm& Form);
    // Forgets the icon of a component that is about to be freed.
    void Remove(const TComponent& Component);
    void RemoveIcons();
    // Draws the icons of those components again (a selection or a name changed).
    void RepaintIcons(const std::vector<TComponent*>& Components);
    void RepaintIcons() { update(); }
    // Where a group of icons may go: the offset Delta, shortened so that none of them leaves the
    // surface.
    QPoint ClampDelta(const std::vector<QRect>& Boxes, QPoint Delta) const;
    // A point at which an icon lies wholly on the surface, as near to Position as can be.
    QPoint Inside(QPoint Position) const;
    void ShowMenuOfSelection();
    // The form's client area on the surface, and the handles drawn around it while it is selected.
    QRect FormRect() const { return FFormRect; }
    std::vector<QRect> FormHandles() const;

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    // Which of the form's edges a point grabs (FormEdgesAt).
    int EdgesAt(QPoint Point) const;
    // The client size a drag of the form's Edges to At gives it (DraggedFormSize).
    QSize DraggedSize(int Edges, QPoint At, Qt::KeyboardModifiers Modifiers) const;
    void PaintIcon(QPainter& P, const TComponent& Component, QRect Rect);
    // The drag of the selection: the offset the icons are drawn at, and the region to draw again.
    void SetDragDelta(QPoint Delta);
    QRect SelectionBounds(QPoint Delta) const;

    struct TIcon {
        TComponent* Component; // null once removed, until the next Sync
        // The component as a control, or null: asked once, since Sync reads the position of every
        // component and a failed dynamic_cast walks the whole class hierarchy each time.
        const TControl* Control;
        QRect Rect;
    };
    static TIcon IconOf(TComponent& Component, const TControl* Control);
    // Where DesignPosition says the icon's component sits.
    static QPoint PositionOf(const TIcon& Icon) {
        return Icon.Control ? QPoint(Icon.Control->Left(), Icon.Control->Top())
                            : QPoint(Icon.Component->DesignLeft(), Icon.Component->DesignTop());
    }
    class TDirty;
    // Sync's two ways: in place when the form's order is the icons' (false, and nothing changed,
    // when it is not), else a new list. Both grow Extent to hold every icon.
    bool SyncInOrder(TForm& Form, TDirty& Dirty, QSize& Extent);
    void Rebuild(TForm& Form, TDirty& Dirty, QSize& Extent);

    TMainWindow& FWindow;
    // The icons in the form's order, which is the order they are drawn in (the last on top), and
    // where each component's is.
    std::vector<TIcon> FIcons;
    std::unordered_map<const TComponent*, size_t> FIndex;
    int FLive = 0;
    QRect FFormRect;
    QRubberBand* FBand = nullptr;
    QPoint FBandOrigin;
    bool FBandAdds = false;
    bool FBanding = false;
    int FResizing = feNone;
    // The component whose box a left press hit, for a drag of the selection.
    TComponent* FGrabbed = nullptr;
    QPoint FPressedAt; // global position of that press
    bool FDragging = false;
    QPoint FDragDelta;
};

} // namespace Host
