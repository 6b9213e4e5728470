// What a person's keys and double-click on the design surface do, decided once for both main
// windows. A window turns its toolkit's key event into a TDesignKey, and PressDesignKey decides what
// the key means for the form and the selection now and calls the window's operation for it, which
// goes to the designer model, where every rule of what may move, be resized or be deleted is kept. The header
// names the class library's types without including them, so that the Windows frame, which
// includes <windows.h> and so cannot include the class library's headers, can use the keys too.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TComponent;

namespace Host {

class TDesigner;

// The grid of the design surface: a dot every GridStep pixels, which drops, drags, the arrow keys
// and the form's border snap to unless Alt is held.
constexpr int GridStep = 8;
// The nearest multiple of GridStep (halves away from 0).
int SnapToGrid(int Value);
// The offset by which a drag of (DX, DY) moves the selection when the component under the mouse sits
// at (X, Y): with Snap (Alt not held), the one that puts that component on the grid's nearest point,
// else (DX, DY) itself. The window then keeps the group on its surface.
std::pair<int, int> GridDragOffset(int X, int Y, int DX, int DY, bool Snap);

// Which edges of the form's border a press at (X, Y) grabs to resize a client area of Width x
// Height: the right one, the bottom one, or both (the corner), each within FormEdgeZone pixels of it.
enum TFormEdges : int { feNone = 0, feRight = 1, feBottom = 2 };
constexpr int FormEdgeZone = 6;
int FormEdgesAt(int X, int Y, int Width, int Height);
// The client size that a drag of those edges to (X, Y) gives the form: each dragged edge where the
// mouse is, with Snap on the grid's nearest line, at least GridStep from the form's corner.
std::pair<int, int> DraggedFormSize(int Edges, int X, int Y, int Width, int Height, bool Snap);

// What a rubber band from (X1, Y1) to (X2, Y2) (both corners in it) selects: the components whose
// icon box of BoxSize pixels it touches, in the form's order; with Adds, after the components that
// were selected (the form left out) and without those again. The form alone when that leaves
// nothing, as a band over the empty form selects it; none at all when the band is a single point,
// which is a click and changes nothing.
std::optional<std::vector<TComponent*>> BandSelection(const TDesigner& Designer, int X1, int Y1, int X2,
                                                      int Y2, int BoxSize, bool Adds);

// The grab handles drawn inside the border of the selected form, as both windows draw them: eight
// black squares of FormHandleSize pixels at the corners and the middles of the sides of a client
// area of Width x Height, given by their top-left corners.
constexpr int FormHandleSize = 6;
std::array<std::pair<int, int>, 8> FormHandles(int Width, int Height);

// The design surface that both windows show inside a scroller: the form's client area, grown to
// hold the area of SurfaceIconWidth x SurfaceIconHeight pixels of each component's icon at its
// design position. What a person does keeps the icons inside it: the surface grows only with the
// form and with what a form file or the clipboard brings.
constexpr int SurfaceIconWidth = 84;
constexpr int SurfaceIconHeight = 46;
// The surface of Extent grown to hold the icon at (X, Y).
std::pair<int, int> HoldIcon(std::pair<int, int> Extent, int X, int Y);
// The part of an offset (DX, DY) that keeps the icons at Positions on a surface of Width x Height:
// none leaves its top or left, and none goes past its right or bottom (one that is past them already
// does not go further).
std::pair<int, int> KeepOnSurface(const std::vector<std::pair<int, int>>& Positions, int DX, int DY,
                                  int Width, int Height);
// The point nearest (X, Y) at which an icon lies wholly on a surface of Width x Height.
std::pair<int, int> InsideSurface(int X, int Y, int Width, int Height);

// The keys of the design surface (the menus' keys and the context-menu keys are the windows' own).
enum class TDesignKey { dkLeft, dkRight, dkUp, dkDown, dkEscape, dkDelete };

// What a window does for the keys of its design surface, each called as PressDesignKey decides.
struct TDesignKeyOperations {
    // Moves the selected components by (DX, DY), as far as the window's surface lets them go.
    std::function<void(int DX, int DY)> MoveSelection;
    // Gives the form's client area that size (ResizeFormClient).
    std::function<void(int Width, int Height)> ResizeForm;
    // Takes back the palette class waiting for a click on the form.
    std::function<void()> CancelDrop;
    // Selects the parent of the selected components: the form.
    std::function<void()> SelectForm;
    // Deletes the selected components (the form stays).
    std::function<void()> DeleteSelection;
};

// Carries out Key, pressed with Shift and Ctrl held as given: an arrow moves the selected
// components by the grid, with Ctrl by one pixel; with Shift it resizes what of the selection has a
// size, the form (the package's components have no size), by the same steps. Esc takes back a
// pending drop (DropPending), or else selects the selection's parent, the form. Del deletes the
// selected components. A key with nothing to act on calls nothing.
void PressDesignKey(const TDesigner& Designer, TDesignKey Key, bool Shift, bool Ctrl, bool DropPending,
                    const TDesignKeyOperations& Operations);

// Gives the form's client area that size, at least GridStep each way, through the inspector's rows
// ClientWidth and ClientHeight, so that each change is a step of the history as a typed value is.
// What the rows' editors raise propagates.
void ResizeFormClient(TDesigner& Designer, int Width, int Height);

// A double-click on a component's icon while no drop is pending: its component editor's Edit, as
// the IDE calls it. What the editor raises propagates.
void EditComponent(TDesigner& Designer, TComponent& Component);

} // namespace Host
