/*
 * Turns pointer positions, drags and keys on the design surface into sizes, offsets and
 * selections. The geometry functions are plain pixel arithmetic that keeps no state between calls.
 * PressDesignKey reads the selection and the form but leaves the effect to the operations it is
 * given, while ResizeFormClient and EditComponent act on the designer themselves.
 */
#include "SurfaceInput.h"

#include "DesignRegistry.h"
#include "Designer.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace Host {

int SnapToGrid(int Value) {
    // Integer division truncates towards 0, so a negative value is mirrored through the positive
    // case: -4 becomes -8 as 4 becomes 8, where adding half a step directly would give 0.
    return Value < 0 ? -SnapToGrid(-Value) : (Value + GridStep / 2) / GridStep * GridStep;
}

int FormEdgesAt(int X, int Y, int Width, int Height) {
    const int Right = Width - 1, Bottom = Height - 1;
    int Edges = feNone;
    // The zone reaches both ways from the edge's last pixel: for Width 100, X from 94 to 104 grabs
    // the right edge. The test on Y keeps a press below the form from grabbing it.
    if (Y <= Bottom && std::abs(X - Right) < FormEdgeZone)
        Edges |= feRight;
    if (X <= Right && std::abs(Y - Bottom) < FormEdgeZone)
        Edges |= feBottom;
    return Edges;
}

std::pair<int, int> DraggedFormSize(int Edges, int X, int Y, int Width, int Height, bool Snap) {
    if (Snap) {
        X = SnapToGrid(X);
        Y = SnapToGrid(Y);
    }
    // The minimum applies after snapping, so a drag to X = 3, snapped to 0, still gives a width of
    // 8.
    return {Edges & feRight ? std::max(GridStep, X) : Width,
            Edges & feBottom ? std::max(GridStep, Y) : Height};
}

std::pair<int, int> HoldIcon(std::pair<int, int> Extent, int X, int Y) {
    return {std::max(Extent.first, X + SurfaceIconWidth), std::max(Extent.second, Y + SurfaceIconHeight)};
}

std::pair<int, int> KeepOnSurface(const std::vector<std::pair<int, int>>& Positions, int DX, int DY,
                                  int Width, int Height) {
    for (auto [X, Y] : Positions) {
        // Each icon cuts down the offset that the icons before it left: on a width of 200, one at
        // X = 100 limits DX to -100..16. The max keeps the upper bound from falling below the
        // lower one, which std::clamp requires, on a surface narrower than an icon.
        DX = std::clamp(DX, -X, std::max(-X, Width - SurfaceIconWidth - X));
        DY = std::clamp(DY, -Y, std::max(-Y, Height - SurfaceIconHeight - Y));
    }
    return {DX, DY};
}

std::pair<int, int> InsideSurface(int X, int Y, int Width, int Height) {
    return {std::clamp(X, 0, std::max(0, Width - SurfaceIconWidth)),
            std::clamp(Y, 0, std::max(0, Height - SurfaceIconHeight))};
}

std::optional<std::vector<TComponent*>> BandSelection(const TDesigner& Designer, int X1, int Y1, int X2,
                                                      int Y2, int BoxSize, bool Adds) {
    const int Left = std::min(X1, X2), Right = std::max(X1, X2);
    const int Top = std::min(Y1, Y2), Bottom = std::max(Y1, Y2);
    if (Right - Left < 1 && Bottom - Top < 1)
        return std::nullopt;
    TForm& Form = Designer.Form();
    std::vector<TComponent*> Selected;
    // What was selected, looked up once for each component the band touches.
    std::unordered_set<const TComponent*> Before;
    for (TComponent* C : Designer.Selection())
        if (C != &Form) {
            Before.insert(C);
            if (Adds)
                Selected.push_back(C);
        }
    for (Integer I = 0; I < Form.ComponentCount(); ++I) {
        TComponent* C = Form.Components(I);
        const TPoint At = DesignPosition(*C);
        // Both ranges include their last pixel: a 28-pixel box at 10 covers 10 to 37, so a band
        // starting at 37 touches it and one starting at 38 does not.
        if (At.X <= Right && At.X + BoxSize - 1 >= Left && At.Y <= Bottom && At.Y + BoxSize - 1 >= Top &&
            !(Adds && Before.count(C)))
            Selected.push_back(C);
    }
    if (Selected.empty())
        Selected.push_back(&Form);
    return Selected;
}

std::array<std::pair<int, int>, 8> FormHandles(int Width, int Height) {
    const int Right = Width - FormHandleSize, Bottom = Height - FormHandleSize;
    const int MidX = (Width - 1) / 2 - FormHandleSize / 2, MidY = (Height - 1) / 2 - FormHandleSize / 2;
    return {{{0, 0},
             {MidX, 0},
             {Right, 0},
             {0, MidY},
             {Right, MidY},
             {0, Bottom},
             {MidX, Bottom},
             {Right, Bottom}}};
}

std::pair<int, int> GridDragOffset(int X, int Y, int DX, int DY, bool Snap) {
    if (!Snap)
        return {DX, DY};
    // The target is snapped, not the distance: from X = 10 a drag of 5 aims at 15, snaps to 16 and
    // returns 6, while a drag of 1 returns -2.
    return {SnapToGrid(X + DX) - X, SnapToGrid(Y + DY) - Y};
}

void PressDesignKey(const TDesigner& Designer, TDesignKey Key, bool Shift, bool Ctrl, bool DropPending,
                    const TDesignKeyOperations& Operations) {
    const auto& Selection = Designer.Selection();
    const TForm& Form = Designer.Form();
    const bool FormSelected = Selection.size() == 1 && Selection.front() == &Form;
    // A form selected together with components counts as components here; an empty selection
    // counts as neither.
    const bool Components = !Selection.empty() && !FormSelected;
    int DX = 0, DY = 0;
    switch (Key) {
    case TDesignKey::dkLeft:
        DX = -1;
        break;
    case TDesignKey::dkRight:
        DX = 1;
        break;
    case TDesignKey::dkUp:
        DY = -1;
        break;
    case TDesignKey::dkDown:
        DY = 1;
        break;
    case TDesignKey::dkEscape:
        if (DropPending)
            Operations.CancelDrop();
        else if (!FormSelected)
            Operations.SelectForm();
        return;
    case TDesignKey::dkDelete:
        if (Components)
            Operations.DeleteSelection();
        return;
    }
    const int Step = Ctrl ? 1 : GridStep;
    if (Shift && FormSelected)
        Operations.ResizeForm(Form.ClientWidth() + DX * Step, Form.ClientHeight() + DY * Step);
    else if (!Shift && Components)
        Operations.MoveSelection(DX * Step, DY * Step);
}

void ResizeFormClient(TDesigner& Designer, int Width, int Height) {
    TComponent* Form = &Designer.Form();
    const std::span<TComponent* const> Only(&Form, 1);
    auto Set = [&](const char* Path, int Now, int Wanted) {
        Wanted = std::max(GridStep, Wanted);
        // An unchanged size adds no step to the history. Width goes first, so when its row raises,
        // the height is not tried.
        if (Wanted != Now)
            Designer.SetRowValue(Designer.InspectorRow(Only, Path), Utf8ToUnicode(std::to_string(Wanted)));
    };
    Set("ClientWidth", Designer.Form().ClientWidth(), Width);
    Set("ClientHeight", Designer.Form().ClientHeight(), Height);
}

void EditComponent(TDesigner& Designer, TComponent& Component) {
    GetComponentEditor(&Component, &Designer)->Edit();
}

} // namespace Host
