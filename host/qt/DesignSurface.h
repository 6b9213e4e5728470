// The design surface of the main window: the design form's client area with its grid, and an icon
// for each component on it. It draws and turns a person's mouse and keys into the window's
// operations; what the form holds is the designer's.
#pragma once

#include "Forms.h"

#include <QPointer>
#include <QWidget>

#include <unordered_map>
#include <vector>

class QRubberBand;

namespace Host {

class TMainWindow;

// The grid of the design surface: a dot every GridStep pixels, which drops, drags, the arrow keys
// and the form's border snap to unless Alt is held.
constexpr int GridStep = 8;
// The widget of a component's icon: the palette bitmap's box in its top left corner, the name under
// it. Only the box is hit by the mouse.
constexpr QSize IconSize(84, 46);
constexpr QRect IconBox(0, 0, 28, 28);

int SnapToGrid(int Value);

// A dropped component on the design form: its palette icon with its name under it. A press selects
// it (Shift or Ctrl adds it to the selection or takes it out), a drag moves the selection, a
// double-click calls its editor's Edit, a right-click opens its context menu.
class TComponentIcon : public QWidget {
public:
    TComponentIcon(TMainWindow& Window, TComponent& Component, QWidget* Parent);
    TComponent& Component() const { return *FComponent; }
    // The icon's box in the surface's coordinates: what the mouse and a rubber band hit.
    QRect HitBox() const { return IconBox.translated(pos()); }
    // "NAME: CLASS", the tool tip.
    QString ToolTipText() const;
    // Forgets the component, which is about to be freed, and goes when control returns to the event
    // loop: the icon may be the one whose event handler is running (a context menu's Delete).
    void Detach();

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    TMainWindow& FWindow;
    TComponent* FComponent;
    QPoint FPressedAt; // global position of the left press
    bool FPressed = false;
    bool FDragging = false;
};

// The design form: its client area with a dotted grid, as the IDE's form designer draws it, inside a
// scroller. A click drops the pending palette class or selects the form; a drag on the empty form
// draws a rubber band that selects the icons it touches; a drag on the form's right or bottom border
// or on its grab handles resizes it. It has the keyboard focus for the design keys.
class TDesignSurface : public QWidget {
public:
    explicit TDesignSurface(TMainWindow& Window);

    // The icons, one a component, found through a map so that a change costs what it touches.
    TComponentIcon* IconOf(const TComponent& Component) const;
    int IconCount() const { return static_cast<int>(FIcons.size()); }
    std::vector<TComponentIcon*> Icons() const;
    // Makes the icons match the form's components: one each, where the component's design position
    // says, and the surface large enough for the form's client area and every icon. One pass over
    // the components; icons that are already right are not touched.
    void Sync(TForm& Form);
    void Remove(const TComponent& Component);
    void RemoveIcons();
    void RepaintIcons();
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
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    // Which of the form's edges a point grabs: the right, the bottom, or both (the corner).
    enum TEdges { NoEdge = 0, RightEdge = 1, BottomEdge = 2 };
    int EdgesAt(QPoint Point) const;

    TMainWindow& FWindow;
    std::unordered_map<const TComponent*, TComponentIcon*> FIcons;
    QRect FFormRect;
    QRubberBand* FBand = nullptr;
    QPoint FBandOrigin;
    bool FBandAdds = false;
    bool FBanding = false;
    int FResizing = NoEdge;
};

} // namespace Host
