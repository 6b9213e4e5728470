// The Qt widget tree of one form: a top-level window for the form's client area and a child widget
// per control at the control's bounds, kept in step with the controls. Input on the widgets reaches
// the controls through their user actions, run by an input sink that keeps exceptions out of Qt.
#pragma once

#include "Controls.h"
#include "Forms.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <unordered_map>

class QPainter;

namespace Cr::QtBackend {

// Where a view sends a person's actions. Run must call Action and must not let an exception out:
// Qt cannot unwind through its event dispatch.
class TQtInputSink {
public:
    virtual ~TQtInputSink() = default;
    virtual void Run(const std::function<void()>& Action) = 0;
    // A person asks to close the window of Form (its close box or the window menu).
    virtual void CloseRequested(TCustomForm& Form) = 0;
};

class TQtFormView;

// One control and the widget that shows it. The widget reads the control's state whenever it is
// refreshed or painted, so the mirror never caches what the control already holds.
class TQtMirror {
public:
    TQtMirror(TQtFormView& View, TControl& Control);
    virtual ~TQtMirror();
    TQtMirror(const TQtMirror&) = delete;
    TQtMirror& operator=(const TQtMirror&) = delete;

    TControl& Control() const { return FControl; }
    QWidget* Widget() const { return FWidget; }
    TQtFormView& View() const { return FView; }

    // Creates the widget inside Parent (null for the form's window) and brings it in step.
    void Create(QWidget* Parent);
    // Brings every rendered property of the widget in step with the control. Setters compare
    // first, so that a refresh that changes nothing moves no text cursor and repaints nothing.
    virtual void Sync();
    // Paints a widget drawn by the mirror itself (labels, bevels, panels, images, status bars).
    virtual void Paint(QPainter& Painter);
    // The widget's rectangle in its parent widget; the control's bounds unless a kind says why not.
    virtual QRect WidgetGeometry() const;
    // Whether a left-button press and release on the widget is a click on the control; buttons
    // report their own clicks through Qt's signal instead.
    virtual bool ClickByMouse() const { return true; }
    // Whether the widget takes the keyboard focus (a tab stop of the control's).
    virtual bool TakesFocus() const { return false; }
    // Whether the widget is a windowed control's, which stacks above its graphic siblings.
    bool Windowed() const;
    // Runs a person's action on the control through the view's input sink (nothing for a view
    // without one), then brings the widget in step with what the control made of it.
    void RunAction(const std::function<void(TControl&)>& Action);

protected:
    virtual QWidget* MakeWidget(QWidget* Parent);
    // Connects the widget's Qt signals to the control's user actions.
    virtual void Connect() {}
    void SyncCommon();

private:
    TQtFormView& FView;
    TControl& FControl;
    QPointer<QWidget> FWidget;
};

class TQtFormView : public QObject {
public:
    // An interactive view routes input to Sink; a view without one only draws (screenshots).
    TQtFormView(TCustomForm& Form, TQtInputSink* Sink);
    ~TQtFormView() override;

    TCustomForm& Form() const { return FForm; }
    QWidget* Window() const;
    TQtInputSink* Sink() const { return FSink; }
    TQtMirror* Find(const TControl* Control) const;

    // Mirrors a change of Control; a control that entered or left a mirrored parent gains or loses
    // its widget.
    void ControlChanged(TControl& Control, TControlChange Change);
    // Drops the mirrors of Control and of whatever lies inside its widget. The form's own mirror is
    // never dropped here: the view goes with it.
    void ControlDestroying(TControl& Control);
    // Gives the keyboard focus to the form's active control, or else to the first control in tab
    // order that can take it, as the platform does when a form is shown.
    void FocusFirstControl();
    // Paints the form's client area as shown, at one pixel per pixel.
    QImage Render() const;
    // Stops routing input and lets go of every control at once, for a view that goes away later
    // (its widgets may be busy with the signal that closed it); the window is hidden meanwhile.
    void Detach();

    // The mirror behind a widget (or a widget that belongs to a mirrored control's widget).
    TQtMirror* MirrorOf(QObject* Widget) const;
    // Routes Widget's mouse and focus input to Mirror's control.
    void Watch(QWidget* Widget, TQtMirror& Mirror);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class TQtMirror;
    TQtMirror* Add(TControl& Control, QWidget* ParentWidget);
    void AddChildren(TWinControl& Parent, QWidget* ParentWidget);
    void Remove(TControl& Control);
    void PlaceInStack(TQtMirror& Mirror);
    void UpdateTabOrder();
    void MouseMoved(TQtMirror& Mirror, QPoint Pos, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Keys);
    void FocusMoved();

    TCustomForm& FForm;
    TQtInputSink* FSink;
    QPointer<QWidget> FWindow;
    std::unordered_map<const TControl*, std::unique_ptr<TQtMirror>> FMirrors;
    std::unordered_map<const QObject*, TQtMirror*> FByWidget;
    QPointer<QWidget> FPressed;
};

} // namespace Cr::QtBackend
