// The controls that the widget set paints itself, as the platform draws them on their parent's
// surface or in their own window: labels, bevels, panels, images and status bars.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "QtFormView.h"
#include "StdCtrls.h"

#include <QImage>

namespace Cr::QtBackend {

// A widget that its mirror paints. The mirror lets go of it before it goes away.
class TQtPaintedWidget : public QWidget {
public:
    TQtPaintedWidget(TQtMirror* Mirror, QWidget* Parent) : QWidget(Parent), FMirror(Mirror) {}
    void Release() { FMirror = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;
    TQtMirror* FMirror;
};

class TQtLabelMirror : public TQtMirror {
public:
    TQtLabelMirror(TQtFormView& View, TLabel& Label);
    // An auto-sized label grows to its text. When the text comes out wider than the bounds (a
    // substitute font, a caption set in code) the widget grows in the direction its alignment leaves
    // free instead of cutting the text; the control's bounds stay as they are.
    QRect WidgetGeometry() const override;
    void Paint(QPainter& P) override;

private:
    TLabel& FLabel;
};

class TQtBevelMirror : public TQtMirror {
public:
    TQtBevelMirror(TQtFormView& View, TBevel& Bevel);
    void Paint(QPainter& P) override;

private:
    TBevel& FBevel;
};

class TQtPanelMirror : public TQtMirror {
public:
    TQtPanelMirror(TQtFormView& View, TPanel& Panel);
    void Paint(QPainter& P) override;

private:
    QRect Bevel(QPainter& P, QRect R, TPanelBevel Kind);
    TPanel& FPanel;
};

class TQtImageMirror : public TQtMirror {
public:
    TQtImageMirror(TQtFormView& View, TImage& Image);
    // Converts the picture once for every refresh, not for every paint.
    void Sync() override;
    void Paint(QPainter& P) override;

private:
    TImage& FImage;
    QImage FPicture;
};

class TQtStatusBarMirror : public TQtMirror {
public:
    TQtStatusBarMirror(TQtFormView& View, TStatusBar& Bar);
    void Paint(QPainter& P) override;

private:
    bool ShowsGrip() const;
    TStatusBar& FBar;
};

// The platform's 3-D frame of Width pixels: the top and left edges in TopColor, the bottom and right
// edges in BottomColor, which also owns the top-right and bottom-left corners. Returns the rectangle
// inside the frame.
QRect Frame3D(QPainter& P, QRect R, const QColor& TopColor, const QColor& BottomColor, int Width);

} // namespace Cr::QtBackend
