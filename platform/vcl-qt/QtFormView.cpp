#include "QtFormView.h"

#include "QtClassicStyle.h"
#include "QtLook.h"
#include "QtNativeMirrors.h"
#include "QtPaintedMirrors.h"

#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace Cr::QtBackend {

namespace {

TShiftState ToShiftState(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Keys) {
    TShiftState Shift;
    if (Keys & Qt::ShiftModifier)
        Shift.Include(TShiftStateItem::ssShift);
    if (Keys & Qt::AltModifier)
        Shift.Include(TShiftStateItem::ssAlt);
    if (Keys & Qt::ControlModifier)
        Shift.Include(TShiftStateItem::ssCtrl);
    if (Buttons & Qt::LeftButton)
        Shift.Include(TShiftStateItem::ssLeft);
    if (Buttons & Qt::RightButton)
        Shift.Include(TShiftStateItem::ssRight);
    if (Buttons & Qt::MiddleButton)
        Shift.Include(TShiftStateItem::ssMiddle);
    return Shift;
}

// The form's window. Its client area is the form's client area; the frame is the window manager's.
class TQtFormWindow : public TQtPaintedWidget {
public:
    TQtFormWindow(TQtMirror* Mirror, TQtFormView& View) : TQtPaintedWidget(Mirror, nullptr), FView(View) {}

protected:
    // The close box acts as the platform's Close: the form decides, through its modal result or
    // OnClose, whether the window goes; Qt never closes it by itself.
    void closeEvent(QCloseEvent* Event) override {
        Event->ignore();
        if (FMirror && FView.Sink())
            FView.Sink()->CloseRequested(FView.Form());
    }
    void keyPressEvent(QKeyEvent* Event) override {
        const int Key = Event->key();
        if (FMirror && FView.Sink() &&
            (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Escape)) {
            Event->accept();
            FView.Sink()->Run([&] { ReturnOrEscape(Key == Qt::Key_Escape); });
            return;
        }
        QWidget::keyPressEvent(Event);
    }
    // A person resizing a sizeable window resizes the form, as the platform's frame does.
    void resizeEvent(QResizeEvent* Event) override {
        QWidget::resizeEvent(Event);
        TCustomForm& Form = FView.Form();
        if (!FMirror || !FView.Sink() || !Event->spontaneous())
            return;
        if (width() != Form.ClientWidth() || height() != Form.ClientHeight()) {
            const int W = width(), H = height();
            FView.Sink()->Run([&] {
                Form.SetClientWidth(W);
                Form.SetClientHeight(H);
            });
        }
    }

private:
    // Return clicks the focused button, or else the form's default button; Escape clicks the cancel
    // button. Without such a button the key does nothing, as on the platform.
    void ReturnOrEscape(bool Escape) {
        TCustomForm& Form = FView.Form();
        if (!Escape) {
            if (TQtMirror* Focused = FView.MirrorOf(focusWidget()))
                if (auto* Button = dynamic_cast<TButton*>(&Focused->Control())) {
                    Button->UserClick();
                    return;
                }
        }
        auto Usable = [&](auto& Self, const TWinControl& Parent) -> bool {
            for (Integer I = 0; I < Parent.ControlCount(); ++I) {
                TControl* C = Parent.Controls(I);
                if (auto* B = dynamic_cast<TButton*>(C))
                    if ((Escape ? B->Cancel() : B->Default()) && B->Showing() && B->EffectivelyEnabled())
                        return true;
                if (auto* W = dynamic_cast<TWinControl*>(C))
                    if (Self(Self, *W))
                        return true;
            }
            return false;
        };
        if (!Usable(Usable, Form))
            return;
        if (Escape)
            Form.UserPressEscape();
        else
            Form.UserPressReturn();
    }

    TQtFormView& FView;
};

class TQtFormMirror : public TQtMirror {
public:
    TQtFormMirror(TQtFormView& View, TCustomForm& Form) : TQtMirror(View, Form), FForm(Form) {}

    // The frame, size and position are applied when the form's own values change, never because
    // the window differs from them: Qt completes window flags by itself, and a window manager may
    // place or size a window otherwise than asked, which a refresh must not fight.
    void Sync() override {
        QWidget* W = Widget();
        const Qt::WindowFlags Flags = WindowFlags();
        if (!FApplied || Flags != FFlags) {
            const bool WasVisible = W->isVisible();
            W->setWindowFlags(Flags);
            if (WasVisible)
                W->show();
            FFlags = Flags;
        }
        QString Title = ToQString(FForm.Caption());
        Title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")); // Qt's modified-mark placeholder
        if (W->windowTitle() != Title)
            W->setWindowTitle(Title);
        const QSize Client(FForm.ClientWidth(), FForm.ClientHeight());
        if (!FApplied || Client != FClient || Sizeable() != FSizeable) {
            if (Sizeable()) {
                W->setMinimumSize(0, 0);
                W->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
                W->resize(Client);
            } else {
                W->setFixedSize(Client);
            }
            FClient = Client;
            FSizeable = Sizeable();
        }
        // Left and Top place the outer frame, which is what moving a window places in Qt.
        const QPoint Pos(FForm.Left(), FForm.Top());
        if (!FApplied || Pos != FPos) {
            W->move(Pos);
            FPos = Pos;
        }
        FApplied = true;
        SyncCommon();
    }
    void Paint(QPainter& P) override { P.fillRect(Widget()->rect(), ToQColor(FForm.Color(), clBtnFace)); }

protected:
    QWidget* MakeWidget(QWidget*) override { return new TQtFormWindow(this, View()); }

private:
    bool Sizeable() const {
        return FForm.BorderStyle() == TFormBorderStyle::bsSizeable ||
               FForm.BorderStyle() == TFormBorderStyle::bsSizeToolWin;
    }
    // The frame by border style and icons, as the platform draws it: a dialog frame has no minimize
    // or maximize box whatever the icons say, a tool window only a close box, and without the
    // system menu there are no caption buttons at all. A modal form has no minimize box either.
    Qt::WindowFlags WindowFlags() const {
        const TFormBorderStyle Style = FForm.BorderStyle();
        if (Style == TFormBorderStyle::bsNone)
            return Qt::Window | Qt::FramelessWindowHint;
        const bool Tool = Style == TFormBorderStyle::bsToolWindow || Style == TFormBorderStyle::bsSizeToolWin;
        Qt::WindowFlags Flags = (Tool                                  ? Qt::Tool
                                 : Style == TFormBorderStyle::bsDialog ? Qt::Dialog
                                                                       : Qt::Window) |
                                Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        const TBorderIcons Icons = FForm.BorderIcons();
        if (Icons.Contains(TBorderIcon::biSystemMenu)) {
            Flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (Style == TFormBorderStyle::bsSingle || Style == TFormBorderStyle::bsSizeable) {
                // A modal window is never minimised: under a window manager that minimises it alone,
                // the owner it blocks would be left without a way back to it.
                if (Icons.Contains(TBorderIcon::biMinimize) && !FForm.Modal())
                    Flags |= Qt::WindowMinimizeButtonHint;
                if (Icons.Contains(TBorderIcon::biMaximize))
                    Flags |= Qt::WindowMaximizeButtonHint;
            }
            if (Style == TFormBorderStyle::bsDialog && Icons.Contains(TBorderIcon::biHelp))
                Flags |= Qt::WindowContextHelpButtonHint;
        }
        return Flags;
    }

    TCustomForm& FForm;
    bool FApplied = false;
    Qt::WindowFlags FFlags;
    QSize FClient;
    bool FSizeable = false;
    QPoint FPos;
};

// The mirror of each kind of control, by the control's class. A control gets the mirror of its
// nearest class that has one, so a class derived from a mirrored one (a label of some other kind)
// is shown as its base is, whatever order the table is in.
template <class M, class C> std::unique_ptr<TQtMirror> MakeMirrorOf(TQtFormView& View, TControl& Control) {
    return std::make_unique<M>(View, static_cast<C&>(Control));
}

struct TMirrorKind {
    TClass Class;
    std::unique_ptr<TQtMirror> (*Make)(TQtFormView& View, TControl& Control);
};

const std::vector<TMirrorKind>& MirrorKinds() {
    static const std::vector<TMirrorKind> Kinds = {
        {TLabel::StaticClass(), &MakeMirrorOf<TQtLabelMirror, TLabel>},
        {TBevel::StaticClass(), &MakeMirrorOf<TQtBevelMirror, TBevel>},
        {TPanel::StaticClass(), &MakeMirrorOf<TQtPanelMirror, TPanel>},
        {TImage::StaticClass(), &MakeMirrorOf<TQtImageMirror, TImage>},
        {TStatusBar::StaticClass(), &MakeMirrorOf<TQtStatusBarMirror, TStatusBar>},
        {TEdit::StaticClass(), &MakeMirrorOf<TQtEditMirror, TEdit>},
        {TComboBox::StaticClass(), &MakeMirrorOf<TQtComboMirror, TComboBox>},
        {TButton::StaticClass(), &MakeMirrorOf<TQtButtonMirror, TButton>},
    };
    return Kinds;
}

std::unique_ptr<TQtMirror> MakeMirror(TQtFormView& View, TControl& Control) {
    for (TClass Class = Control.ClassType(); Class; Class = Class->ClassParent())
        for (const TMirrorKind& Kind : MirrorKinds())
            if (Kind.Class == Class)
                return Kind.Make(View, Control);
    // Any other control still gets a widget at its bounds, so that its children show and it takes
    // the mouse: a windowed one paints its colour, a graphic one nothing.
    return std::make_unique<TQtMirror>(View, Control);
}

} // namespace

// TQtMirror

TQtMirror::TQtMirror(TQtFormView& View, TControl& Control) : FView(View), FControl(Control) {}

TQtMirror::~TQtMirror() {
    if (!FWidget)
        return;
    if (auto* Painted = dynamic_cast<TQtPaintedWidget*>(FWidget.data()))
        Painted->Release();
    // The widget may be the one whose signal is being handled right now, so it goes once control
    // is back in the event loop; hidden at once, it takes no more input meanwhile.
    FWidget->hide();
    FWidget->deleteLater();
}

void TQtMirror::Create(QWidget* Parent) {
    FWidget = MakeWidget(Parent);
    if (QStyle* Style = ClassicStyle())
        FWidget->setStyle(Style);
    FWidget->setMouseTracking(true);
    FView.Watch(FWidget, *this);
    Sync();
    if (FView.Sink())
        Connect();
}

QWidget* TQtMirror::MakeWidget(QWidget* Parent) {
    return new TQtPaintedWidget(this, Parent);
}

bool TQtMirror::Windowed() const {
    return dynamic_cast<const TWinControl*>(&FControl) != nullptr;
}

QRect TQtMirror::WidgetGeometry() const {
    return QRect(FControl.Left(), FControl.Top(), FControl.Width(), FControl.Height());
}

void TQtMirror::Sync() {
    const QRect Geometry = WidgetGeometry();
    if (FWidget->geometry() != Geometry)
        FWidget->setGeometry(Geometry);
    SyncCommon();
}

void TQtMirror::SyncCommon() {
    QWidget* W = FWidget;
    const bool IsForm = W->isWindow();
    const QPalette Palette = MakePalette(FControl.Color(), FControl.Font()->Color());
    if (W->palette() != Palette)
        W->setPalette(Palette);
    const QFont Font = ToQFont(*FControl.Font());
    if (W->font() != Font)
        W->setFont(Font);
    // Qt disables the widgets inside a disabled one by itself, as the platform does; what is set here
    // is the control's own state, which Qt keeps apart as "explicitly disabled".
    if (W->testAttribute(Qt::WA_ForceDisabled) == FControl.Enabled())
        W->setEnabled(FControl.Enabled());
    if (!IsForm && W->isHidden() == FControl.Visible())
        W->setVisible(FControl.Visible());
    if (FControl.Cursor() == crDefault)
        W->unsetCursor();
    else
        W->setCursor(ToQtCursorShape(FControl.Cursor()));
    const QString Tip = FControl.ShowHint() ? ToQString(FControl.Hint()) : QString();
    if (W->toolTip() != Tip)
        W->setToolTip(Tip);
    if (auto* Win = dynamic_cast<TWinControl*>(&FControl); Win && !IsForm)
        W->setFocusPolicy(!TakesFocus() ? Qt::NoFocus : Win->TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
    W->update();
}

void TQtMirror::Paint(QPainter& Painter) {
    if (Windowed())
        Painter.fillRect(FWidget->rect(), ToQColor(FControl.Color(), clBtnFace));
}

void TQtMirror::RunAction(const std::function<void(TControl&)>& Action) {
    TQtInputSink* Sink = FView.Sink();
    if (!Sink)
        return;
    // The action may destroy the control, and with it this mirror or even the whole view: keep only
    // what survives that, and look the mirror up again afterwards to bring the widget in step with
    // whatever the control made of the input (a refused or corrected edit, say).
    TControl* Control = &FControl;
    QPointer<TQtFormView> View(&FView);
    Sink->Run([&] { Action(*Control); });
    if (View)
        if (TQtMirror* Again = View->Find(Control))
            Again->Sync();
}

// TQtFormView

TQtFormView::TQtFormView(TCustomForm& Form, TQtInputSink* Sink) : FForm(Form), FSink(Sink) {
    FWindow = Add(Form, nullptr)->Widget();
}

TQtFormView::~TQtFormView() {
    Detach();
    delete FWindow.data();
}

void TQtFormView::Detach() {
    FSink = nullptr;
    if (FWindow)
        FWindow->hide();
    FByWidget.clear();
    FMirrors.clear();
}

QWidget* TQtFormView::Window() const {
    return FWindow;
}

TQtMirror* TQtFormView::Find(const TControl* Control) const {
    auto It = FMirrors.find(Control);
    return It == FMirrors.end() ? nullptr : It->second.get();
}

TQtMirror* TQtFormView::MirrorOf(QObject* Widget) const {
    auto It = FByWidget.find(Widget);
    return It == FByWidget.end() ? nullptr : It->second;
}

TQtMirror* TQtFormView::Add(TControl& Control, QWidget* ParentWidget) {
    std::unique_ptr<TQtMirror> Owned =
        &Control == &FForm ? std::make_unique<TQtFormMirror>(*this, FForm) : MakeMirror(*this, Control);
    TQtMirror* Mirror = Owned.get();
    FMirrors.emplace(&Control, std::move(Owned));
    Mirror->Create(ParentWidget);
    if (auto* Win = dynamic_cast<TWinControl*>(&Control))
        AddChildren(*Win, Mirror->Widget());
    return Mirror;
}

// On the platform a windowed control always lies above the graphic controls of its parent, which are
// drawn on the parent's own surface, and among each kind the later one lies on top. Qt stacks
// siblings in the order they are made, so the graphic children are made first.
void TQtFormView::AddChildren(TWinControl& Parent, QWidget* ParentWidget) {
    for (bool WantWindowed : {false, true})
        for (Integer I = 0; I < Parent.ControlCount(); ++I) {
            TControl* Child = Parent.Controls(I);
            if ((dynamic_cast<TWinControl*>(Child) != nullptr) == WantWindowed)
                Add(*Child, ParentWidget);
        }
    UpdateTabOrder();
}

void TQtFormView::PlaceInStack(TQtMirror& Mirror) {
    QWidget* W = Mirror.Widget();
    if (Mirror.Windowed()) {
        W->raise();
        return;
    }
    // A graphic control goes below every windowed sibling and above the graphic ones.
    for (QObject* Sibling : W->parentWidget()->children()) {
        TQtMirror* Other = MirrorOf(Sibling);
        if (Other && Other != &Mirror && Other->Windowed()) {
            W->stackUnder(Other->Widget());
            return;
        }
    }
    W->raise();
}

void TQtFormView::UpdateTabOrder() {
    auto Chain = [this](auto& Self, const TWinControl& Parent, QWidget*& Previous) -> void {
        for (TWinControl* W : Parent.TabList()) {
            TQtMirror* M = Find(W);
            if (!M)
                continue;
            if (M->Widget()->focusPolicy() != Qt::NoFocus) {
                if (Previous)
                    QWidget::setTabOrder(Previous, M->Widget());
                Previous = M->Widget();
            }
            Self(Self, *W, Previous);
        }
    };
    QWidget* Previous = nullptr;
    Chain(Chain, FForm, Previous);
}

void TQtFormView::Watch(QWidget* Widget, TQtMirror& Mirror) {
    FByWidget[Widget] = &Mirror;
    Widget->setMouseTracking(true);
    Widget->installEventFilter(this);
}

void TQtFormView::Remove(TControl& Control) {
    TQtMirror* Mirror = Find(&Control);
    if (!Mirror || &Control == &FForm)
        return;
    // The widgets inside this one go with it, so their mirrors go first.
    QWidget* Gone = Mirror->Widget();
    std::vector<const TControl*> Doomed;
    for (auto& [Key, M] : FMirrors)
        if (M->Widget() && (M->Widget() == Gone || Gone->isAncestorOf(M->Widget())))
            Doomed.push_back(Key);
    for (const TControl* Key : Doomed) {
        TQtMirror* M = Find(Key);
        for (auto It = FByWidget.begin(); It != FByWidget.end();)
            It = It->second == M ? FByWidget.erase(It) : std::next(It);
        FMirrors.erase(Key);
    }
}

void TQtFormView::ControlChanged(TControl& Control, TControlChange Change) {
    TQtMirror* Mirror = Find(&Control);
    if (Change == TControlChange::ccModalResult)
        return;
    if (Change != TControlChange::ccParent) {
        if (Mirror)
            Mirror->Sync();
        return;
    }
    TQtMirror* NewParent = Control.Parent() ? Find(Control.Parent()) : nullptr;
    if (Mirror && !NewParent) {
        Remove(Control);
    } else if (Mirror) {
        if (Mirror->Widget()->parentWidget() != NewParent->Widget()) {
            Mirror->Widget()->setParent(NewParent->Widget());
            Mirror->Sync();
        }
        PlaceInStack(*Mirror);
    } else if (NewParent) {
        PlaceInStack(*Add(Control, NewParent->Widget()));
    }
    UpdateTabOrder();
}

void TQtFormView::ControlDestroying(TControl& Control) {
    Remove(Control);
}

void TQtFormView::FocusFirstControl() {
    TWinControl* Active = FForm.ActiveControl();
    TQtMirror* M = Active ? Find(Active) : nullptr;
    if (M && M->Widget()->focusPolicy() != Qt::NoFocus)
        M->Widget()->setFocus(Qt::OtherFocusReason);
}

void TQtFormView::FocusMoved() {
    // The default frame follows the focus from button to button.
    std::vector<TQtMirror*> Buttons;
    for (auto& [Control, Mirror] : FMirrors)
        if (Control->InheritsFrom(TButton::StaticClass()) && Mirror->Widget())
            Buttons.push_back(Mirror.get());
    for (TQtMirror* Button : Buttons)
        Button->Sync();
}

QImage TQtFormView::Render() const {
    QWidget* W = Window();
    QImage Image(W->size(), QImage::Format_RGB32);
    Image.fill(ToQColor(FForm.Color(), clBtnFace));
    W->render(&Image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return Image;
}

void TQtFormView::MouseMoved(TQtMirror& Mirror, QPoint Pos, Qt::MouseButtons Buttons,
                             Qt::KeyboardModifiers Keys) {
    // Into the control's client coordinates: the widget may extend beyond the control (a label
    // grown to its text). A point outside the control, or on one that takes no input, belongs to
    // the parent below it, as on the platform.
    TControl* Control = &Mirror.Control();
    QPoint P = Pos;
    if (Control != &FForm)
        P += Mirror.Widget()->pos() - QPoint(Control->Left(), Control->Top());
    while (Control != &FForm &&
           (P.x() < 0 || P.y() < 0 || P.x() >= Control->ClientWidth() || P.y() >= Control->ClientHeight() ||
            !Control->EffectivelyEnabled() || !Control->Showing())) {
        P += QPoint(Control->Left(), Control->Top());
        Control = Control->Parent();
        if (!Control)
            return;
    }
    if (!Control->EffectivelyEnabled() || P.x() < 0 || P.y() < 0 || P.x() >= Control->ClientWidth() ||
        P.y() >= Control->ClientHeight())
        return;
    TQtMirror* Target = Find(Control);
    if (!Target)
        return;
    const TShiftState Shift = ToShiftState(Buttons, Keys);
    const int X = P.x(), Y = P.y();
    Target->RunAction([=](TControl& C) { C.UserMouseMove(X, Y, Shift); });
}

bool TQtFormView::eventFilter(QObject* Watched, QEvent* Event) {
    if (!FSink)
        return false;
    TQtMirror* Mirror = MirrorOf(Watched);
    if (!Mirror || !Mirror->Widget())
        return false;
    auto* W = static_cast<QWidget*>(Watched);
    switch (Event->type()) {
    case QEvent::MouseMove: {
        auto* E = static_cast<QMouseEvent*>(Event);
        const QPoint Pos = W == Mirror->Widget() ? E->position().toPoint()
                                                 : W->mapTo(Mirror->Widget(), E->position().toPoint());
        const Qt::MouseButtons Buttons = E->buttons();
        MouseMoved(*Mirror, Pos, Buttons, E->modifiers());
        // Moves are the control's; only a line edit selecting text with a button held needs them.
        // A consumed move is accepted as well, or Qt would hand it to the parent widget too.
        if (Buttons != Qt::NoButton && qobject_cast<QLineEdit*>(W))
            return false;
        E->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!Mirror->ClickByMouse())
            return false;
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
            FPressed = W;
        Event->accept();
        return true;
    case QEvent::MouseButtonRelease: {
        if (!Mirror->ClickByMouse())
            return false;
        auto* E = static_cast<QMouseEvent*>(Event);
        E->accept();
        if (E->button() != Qt::LeftButton)
            return true;
        const bool Click = FPressed == W && W->rect().contains(E->position().toPoint());
        FPressed = nullptr;
        if (Click && Mirror->Control().EffectivelyEnabled())
            Mirror->RunAction([](TControl& C) { C.UserClick(); });
        return true;
    }
    case QEvent::FocusIn: {
        // Keeps the form's active control in step with Qt's focus.
        auto* Win = dynamic_cast<TWinControl*>(&Mirror->Control());
        if (Win && Win != &FForm && FForm.ActiveControl() != Win && Win->CanFocus())
            FSink->Run([&] { FForm.SetActiveControl(Win); });
        FocusMoved();
        return false;
    }
    default:
        return false;
    }
}

} // namespace Cr::QtBackend
