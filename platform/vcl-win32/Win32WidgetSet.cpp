/*
 * Shows the class library's forms in real system windows and feeds what a person or a script does
 * in them back to the controls. The widget set keeps one TFormWindows per open form, which maps
 * controls to window handles and back; a control without a window of its own is painted and
 * hit-tested on its parent's. Property changes arrive in ControlChanged and are pushed to the
 * windows by Sync. Window events reach TEventSink, which finds the control, runs its user action
 * through Run and syncs again. ShowModal stacks its loops in FLoops, and errors that cannot cross
 * a system callback wait in FPendingError for RaisePending.
 */
#include "Win32WidgetSet.h"

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "HeadlessWidgetSet.h"
#include "StdCtrls.h"
#include "os/NativeWindows.h"

#include <algorithm>
#include <array>

namespace Native = Cr::Native;

namespace Cr::Win32Backend {

namespace {

// A colour of the class library as the system draws it: a system colour is the system's own, of
// the scheme the desktop has, not the fixed classic values that ColorToRGB answers.
std::uint32_t SystemRgb(TColor Color, TColor Fallback = clBtnFace) {
    // The fallback is put in before the system colour test below, because it is usually a system
    // colour itself and has to be looked up like one.
    if (Color == clDefault || Color == clNone)
        Color = Fallback;
    // A system colour has 0xFF in its top byte and the system's index in its lowest: 0xFF00000F
    // asks for index 15.
    const auto Bits = static_cast<Cardinal>(Color);
    if ((Bits & 0xFF000000u) == 0xFF000000u)
        return Native::SystemColor(static_cast<int>(Bits & 0xFFu));
    // An ordinary colour keeps its lower three bytes, so 0x02123456 is drawn as 0x123456.
    return Bits & 0x00FFFFFFu;
}

// A plain copy of the values the drawing and window calls need. It keeps no tie to the font, so it
// has to be built again after a font change, as Sync and the paint functions do.
Native::TFontSpec FontSpec(const TFont& Font) {
    Native::TFontSpec Desc;
    Desc.Name = Font.Name();
    Desc.Height = Font.Height();
    Desc.Bold = Font.Style().Contains(TFontStyle::fsBold);
    Desc.Italic = Font.Style().Contains(TFontStyle::fsItalic);
    Desc.Underline = Font.Style().Contains(TFontStyle::fsUnderline);
    Desc.StrikeOut = Font.Style().Contains(TFontStyle::fsStrikeOut);
    Desc.Charset = Font.Charset();
    return Desc;
}

// Turns a position and a size into edges. Right and bottom lie just outside the box: Box(10, 20,
// 30, 5) is {10, 20, 40, 25}. Every width and hit test here counts on that.
Native::TBox Box(Integer Left, Integer Top, Integer Width, Integer Height) {
    return Native::TBox{Left, Top, Left + Width, Top + Height};
}

// In the coordinates of the parent's client area, which is also where a graphic control is
// painted.
Native::TBox BoundsOf(const TControl& Control) {
    return Box(Control.Left(), Control.Top(), Control.Width(), Control.Height());
}

// The position is the form's, but the size is that of its client area, without frame and caption
// bar. It must not be swapped for BoundsOf, which takes the outer size.
Native::TBox FormBox(const TCustomForm& Form) {
    return Box(Form.Left(), Form.Top(), Form.ClientWidth(), Form.ClientHeight());
}

// Descendants count as their base class. Whatever matches no case becomes a Container, a plain
// window whose surface is painted here; panels are among these.
Native::TKind KindOf(const TControl& Control) {
    if (Control.InheritsFrom(TCustomForm::StaticClass()))
        return Native::TKind::Form;
    if (Control.InheritsFrom(TButton::StaticClass()))
        return Native::TKind::Button;
    if (Control.InheritsFrom(TEdit::StaticClass()))
        return Native::TKind::Edit;
    if (Control.InheritsFrom(TComboBox::StaticClass()))
        return Native::TKind::ComboBox;
    if (Control.InheritsFrom(TStatusBar::StaticClass()))
        return Native::TKind::StatusBar;
    return Native::TKind::Container;
}

// The switch covers the styles by name; the return after it answers for a value outside the
// enumeration.
Native::TBorder BorderOf(TFormBorderStyle Style) {
    switch (Style) {
    case TFormBorderStyle::bsNone:
        return Native::TBorder::None;
    case TFormBorderStyle::bsSingle:
        return Native::TBorder::Single;
    case TFormBorderStyle::bsSizeable:
        return Native::TBorder::Sizeable;
    case TFormBorderStyle::bsDialog:
        return Native::TBorder::Dialog;
    case TFormBorderStyle::bsToolWindow:
        return Native::TBorder::ToolWindow;
    case TFormBorderStyle::bsSizeToolWin:
        return Native::TBorder::SizeToolWin;
    }
    return Native::TBorder::Sizeable;
}

// Null counts as not sizeable, so the result of GetParentForm can be passed in unchecked. The
// answer decides both the status bar's size grip and whether Resized accepts a new size.
bool SizeableForm(const TCustomForm* Form) {
    return Form && (Form->BorderStyle() == TFormBorderStyle::bsSizeable ||
                    Form->BorderStyle() == TFormBorderStyle::bsSizeToolWin);
}

// Everything the system needs to make the control's window.
Native::TWindowSpec SpecOf(TControl& Control, void* Parent) {
    // The common values come first and the branches below replace what differs for a class, so a
    // new branch has to come after them.
    Native::TWindowSpec Desc;
    Desc.Kind = KindOf(Control);
    // For a form this is the window that owns it, not one that contains it.
    Desc.Parent = Parent;
    Desc.Bounds = BoundsOf(Control);
    Desc.Text = Control.Caption();
    Desc.Visible = Control.Visible();
    Desc.Enabled = Control.Enabled();
    if (auto* Win = dynamic_cast<TWinControl*>(&Control))
        Desc.TabStop = Win->TabStop();
    if (auto* Form = dynamic_cast<TCustomForm*>(&Control)) {
        // Replaces the outer bounds set above: a form is measured by its client area.
        Desc.Bounds = FormBox(*Form);
        Desc.Border = BorderOf(Form->BorderStyle());
        const TBorderIcons Icons = Form->BorderIcons();
        Desc.SystemMenu = Icons.Contains(TBorderIcon::biSystemMenu);
        // A modal window is never minimised: the owner it disables would be left without a way
        // back to it.
        Desc.MinimizeBox = Icons.Contains(TBorderIcon::biMinimize) && !Form->Modal();
        Desc.MaximizeBox = Icons.Contains(TBorderIcon::biMaximize);
        Desc.HelpButton = Icons.Contains(TBorderIcon::biHelp);
    } else if (auto* Button = dynamic_cast<TButton*>(&Control)) {
        Desc.DefaultButton = Button->Default();
    } else if (auto* Edit = dynamic_cast<TEdit*>(&Control)) {
        Desc.ReadOnly = Edit->ReadOnly();
        Desc.Framed = Edit->BorderStyle() == TBorderStyle::bsSingle;
        Desc.ClientEdge = Edit->Ctl3D();
        Desc.MaxLength = Edit->MaxLength();
    } else if (auto* Combo = dynamic_cast<TComboBox*>(&Control)) {
        // The cast is by number, so both enumerations must list their styles in the same order.
        Desc.ComboStyle = static_cast<Native::TComboStyle>(Combo->Style());
        Desc.ItemHeight = Combo->ItemHeight();
        Desc.DropDownCount = Combo->DropDownCount();
        // A combo box gets its items, selection and text from Sync, once the window exists.
        Desc.Text.clear();
    } else if (auto* Bar = dynamic_cast<TStatusBar*>(&Control)) {
        Desc.SizeGrip = Bar->SizeGrip() && SizeableForm(GetParentForm(Bar));
        Desc.Text.clear();
    } else {
        // The window itself carries no text here: PaintPanel draws a panel's caption.
        Desc.Text.clear();
    }
    return Desc;
}

// The platform's three-dimensional frame: the top and left lines in one colour, the right and
// bottom ones in the other, Width times inwards. Returns what lies inside.
Native::TBox Frame3D(Native::TPainter& P, Native::TBox R, std::uint32_t Top, std::uint32_t Bottom,
                     int Width) {
    // Each turn draws one ring and steps inwards. For {0, 0, 10, 10} the top line covers x 0 to 8
    // and the right line all of x = 9, so the top right and bottom left corners take the Bottom
    // colour, and the next ring is {1, 1, 9, 9}. A box too small for Width ends the loop early and
    // can come back with a negative size, so callers that go on to draw text must test it.
    for (int I = 0; I < Width && R.Width() > 0 && R.Height() > 0; ++I) {
        P.Fill({R.Left, R.Top, R.Right - 1, R.Top + 1}, Top);
        P.Fill({R.Left, R.Top, R.Left + 1, R.Bottom - 1}, Top);
        P.Fill({R.Right - 1, R.Top, R.Right, R.Bottom}, Bottom);
        P.Fill({R.Left, R.Bottom - 1, R.Right, R.Bottom}, Bottom);
        R = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    }
    return R;
}

unsigned AlignmentFlags(TAlignment Alignment) {
    switch (Alignment) {
    case TAlignment::taLeftJustify:
        return Native::tfLeft;
    case TAlignment::taRightJustify:
        return Native::tfRight;
    case TAlignment::taCenter:
        return Native::tfCenter;
    }
    return Native::tfLeft;
}

// Where a label draws: its bounds, widened to its text when it sizes itself to one line, as the
// platform's label would have grown when its caption was set.
Native::TBox LabelBox(const TLabel& Label) {
    // PaintLabel and GraphicAt both use this box, so a label can be hit wherever its text is seen.
    Native::TBox R = BoundsOf(Label);
    if (!Label.AutoSize() || Label.WordWrap())
        return R;
    const int Extra = Native::TextWidth(Label.DisplayCaption(), FontSpec(*Label.Font())) - R.Width();
    // The box only grows. A label that is wider than its text keeps its bounds.
    if (Extra <= 0)
        return R;
    switch (Label.Alignment()) {
    case TAlignment::taLeftJustify:
        R.Right += Extra;
        break;
    case TAlignment::taRightJustify:
        R.Left -= Extra;
        break;
    case TAlignment::taCenter:
        // An odd pixel goes to the right: with 5 pixels too few, the left edge moves by 2 and the
        // right by 3, which adds up to the full 5.
        R.Left -= Extra / 2;
        R.Right += Extra - Extra / 2;
        break;
    }
    return R;
}

// The label as the platform's class library draws it on its parent: the background unless it is
// transparent, the caption from the top in the label's alignment, with accelerators underlined, and
// embossed when disabled.
void PaintLabel(Native::TPainter& P, const TLabel& Label) {
    // The coordinates are those of the parent's client area, since the label is painted on the
    // parent's window.
    const Native::TBox R = LabelBox(Label);
    P.Clip(R);
    // The background has to come before the text, which it would otherwise cover.
    if (!Label.Transparent())
        P.Fill(R, SystemRgb(Label.Color()));
    unsigned Flags = AlignmentFlags(Label.Alignment()) | Native::tfExpandTabs;
    if (Label.WordWrap())
        Flags |= Native::tfWordBreak;
    if (!Label.ShowAccelChar())
        Flags |= Native::tfNoPrefix;
    const Native::TFontSpec Font = FontSpec(*Label.Font());
    if (Label.EffectivelyEnabled()) {
        P.Text(R, Label.Caption(), Font, SystemRgb(Label.Font()->Color(), clWindowText), Flags);
    } else {
        // The highlight copy, one pixel right and down, goes first, so that the shadow copy lies
        // on top where the two overlap.
        P.Text({R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1}, Label.Caption(), Font,
               SystemRgb(clBtnHighlight), Flags);
        P.Text(R, Label.Caption(), Font, SystemRgb(clBtnShadow), Flags);
    }
    P.Unclip();
}

// The platform's bevel: lines of one pixel, the shadow colour first and the highlight after it for a
// lowered bevel, the other way round for a raised one.
void PaintBevel(Native::TPainter& P, const TBevel& Bevel) {
    std::uint32_t First = SystemRgb(clBtnShadow), Second = SystemRgb(clBtnHighlight);
    if (Bevel.Style() == TBevelStyle::bsRaised)
        std::swap(First, Second);
    // Like a label, a bevel is drawn in its parent's coordinates.
    const int L = Bevel.Left(), T = Bevel.Top(), W = Bevel.Width(), H = Bevel.Height();
    switch (Bevel.Shape()) {
    case TBevelShape::bsBox:
        Frame3D(P, Box(L, T, W, H), First, Second, 1);
        break;
    case TBevelShape::bsFrame:
        // Etched: a rectangle in the first colour, another one pixel further in and down in the
        // second, each one pixel narrower than the bevel.
        Frame3D(P, Box(L, T, W - 1, H - 1), First, First, 1);
        // For a bevel of 10 by 10 at the origin the first rectangle is {0, 0, 9, 9} and this one
        // {1, 1, 10, 10}. They cross at (8, 1) and (1, 8), where this later one wins.
        Frame3D(P, Box(L + 1, T + 1, W - 1, H - 1), Second, Second, 1);
        break;
    case TBevelShape::bsTopLine:
        P.Fill(Box(L, T, W, 1), First);
        P.Fill(Box(L, T + 1, W, 1), Second);
        break;
    case TBevelShape::bsBottomLine:
        // The pair of lines ends flush with the lower edge: with top 0 and height 50 they take
        // rows 48 and 49. The right line below does the same with columns.
        P.Fill(Box(L, T + H - 2, W, 1), First);
        P.Fill(Box(L, T + H - 1, W, 1), Second);
        break;
    case TBevelShape::bsLeftLine:
        P.Fill(Box(L, T, 1, H), First);
        P.Fill(Box(L + 1, T, 1, H), Second);
        break;
    case TBevelShape::bsRightLine:
        P.Fill(Box(L + W - 2, T, 1, H), First);
        P.Fill(Box(L + W - 1, T, 1, H), Second);
        break;
    case TBevelShape::bsSpacer:
        break;
    }
}

// The picture at the image's destination rectangle; a transparent bitmap leaves out the colour of
// its bottom-left pixel, the platform's transparent colour for bitmaps.
void PaintImage(Native::TPainter& P, const TImage& Image) {
    const TBitmap* Bitmap = Image.Picture()->Graphic();
    // An empty bitmap has to be turned away here, because the key below is read from its last row.
    if (!Bitmap || Bitmap->Empty())
        return;
    const TRect Dest = Image.DestRect();
    const std::vector<std::uint32_t> Pixels = Bitmap->ToARGB32();
    // The pixels run row by row from the top, so the first one of the last row is bottom left: for
    // 16 by 16 that is index 15 * 16 = 240. The alpha byte is masked off so that only the colour
    // is compared.
    const std::uint32_t Key = Pixels[static_cast<size_t>(Bitmap->Height() - 1) * Bitmap->Width()] & 0xFFFFFFu;
    // The destination can be larger than the control; the clip keeps the picture from running over
    // its neighbours.
    P.Clip(BoundsOf(Image));
    // DestRect counts from the image's own corner, so the image's position is added to get to the
    // parent's coordinates.
    P.Picture(Box(Image.Left() + Dest.Left, Image.Top() + Dest.Top, Dest.Width(), Dest.Height()),
              Bitmap->Width(), Bitmap->Height(), Pixels, Image.Transparent(), Key);
    P.Unclip();
}

// Draws one bevel and returns the box left for the next layer. bvNone takes no room at all, while
// bvSpace takes Width on each side without drawing anything.
Native::TBox PanelBevel(Native::TPainter& P, Native::TBox R, TPanelBevel Kind, int Width) {
    switch (Kind) {
    case TPanelBevel::bvNone:
        return R;
    case TPanelBevel::bvSpace:
        return {R.Left + Width, R.Top + Width, R.Right - Width, R.Bottom - Width};
    case TPanelBevel::bvLowered:
        return Frame3D(P, R, SystemRgb(clBtnShadow), SystemRgb(clBtnHighlight), Width);
    case TPanelBevel::bvRaised:
        return Frame3D(P, R, SystemRgb(clBtnHighlight), SystemRgb(clBtnShadow), Width);
    }
    return R;
}

// The panel's surface: its colour, then from the edge inwards the single-line border, the outer
// bevel, the border gap, the inner bevel, and the caption centred vertically inside.
void PaintPanel(Native::TPainter& P, const TPanel& Panel) {
    // A panel has a window of its own and so paints from (0, 0), unlike the graphic controls,
    // which add their Left and Top.
    Native::TBox R = Box(0, 0, Panel.Width(), Panel.Height());
    P.Fill(R, SystemRgb(Panel.Color()));
    if (Panel.BorderStyle() == TBorderStyle::bsSingle) {
        if (Panel.Ctl3D()) {
            R = Frame3D(P, R, SystemRgb(clBtnShadow), SystemRgb(clBtnHighlight), 1);
            R = Frame3D(P, R, SystemRgb(cl3DDkShadow), SystemRgb(cl3DLight), 1);
        } else {
            R = Frame3D(P, R, SystemRgb(clWindowFrame), SystemRgb(clWindowFrame), 1);
        }
    }
    R = PanelBevel(P, R, Panel.BevelOuter(), Panel.BevelWidth());
    // Each layer starts from what the one before left over. A panel 100 wide with a single border
    // in 3D (2), both bevels 1 wide and a border width of 2 loses 2 + 1 + 2 + 1 = 6 on each side,
    // so its caption runs from 6 to 94.
    const int Gap = Panel.BorderWidth();
    R = {R.Left + Gap, R.Top + Gap, R.Right - Gap, R.Bottom - Gap};
    R = PanelBevel(P, R, Panel.BevelInner(), Panel.BevelWidth());
    // On a small panel the borders can use up the whole surface, and the box is then empty or
    // negative.
    if (Panel.Caption().empty() || R.Width() <= 0 || R.Height() <= 0)
        return;
    P.Clip(R);
    P.Text(R, Panel.Caption(), FontSpec(*Panel.Font()),
           Panel.EffectivelyEnabled() ? SystemRgb(Panel.Font()->Color(), clWindowText)
                                      : SystemRgb(clGrayText),
           AlignmentFlags(Panel.Alignment()) | Native::tfVCenter | Native::tfSingleLine);
    P.Unclip();
}

// A graphic control of any other class is left undrawn. A new kind needs a branch here as well as
// its paint function.
void PaintGraphic(Native::TPainter& P, const TControl& Control) {
    if (auto* Label = dynamic_cast<const TLabel*>(&Control))
        PaintLabel(P, *Label);
    else if (auto* Bevel = dynamic_cast<const TBevel*>(&Control))
        PaintBevel(P, *Bevel);
    else if (auto* Image = dynamic_cast<const TImage*>(&Control))
        PaintImage(P, *Image);
}

// The rule that splits the controls in two: what is not a TWinControl has no window, is recorded
// with a null handle and lives on its parent's surface.
bool IsGraphic(const TControl& Control) {
    return dynamic_cast<const TWinControl*>(&Control) == nullptr;
}

// The graphic control of Parent under (X, Y) of its client area that a person would hit: the last
// one entered that shows and holds the point. A label takes the point where it draws its text.
TControl* GraphicAt(const TWinControl& Parent, int X, int Y) {
    // Paint draws the children from first to last, so the last lies on top; searching backwards
    // finds the one that is seen. The index is signed, so a parent without children starts at -1
    // and skips the loop.
    for (Integer I = Parent.ControlCount() - 1; I >= 0; --I) {
        TControl* C = Parent.Controls(I);
        if (!IsGraphic(*C) || !C->Visible())
            continue;
        Native::TBox R = BoundsOf(*C);
        if (auto* Label = dynamic_cast<TLabel*>(C))
            R = LabelBox(*Label);
        // Right and bottom are outside: a control from 10 to 20 is hit at 10 but not at 20.
        if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom)
            return C;
    }
    return nullptr;
}

// Returns the character after the first single ampersand as it is written, or 0 without one. A
// doubled ampersand is a literal one and is stepped over: in "A&&B &C" the pair at 1 and 2 is
// skipped and the mark at 5 gives C. Testing I + 1 against the size copes with an empty caption
// and with an ampersand at the very end.
char16_t AccelOf(const UnicodeString& Caption) {
    for (size_t I = 0; I + 1 < Caption.size(); ++I)
        if (Caption[I] == u'&') {
            if (Caption[I + 1] != u'&')
                return Caption[I + 1];
            ++I;
        }
    return 0;
}

// Folds a to z only; other letters must match exactly as they are typed.
char16_t UpperAscii(char16_t C) {
    return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - u'a' + u'A') : C;
}

} // namespace

// The windows of one form: the top-level window and one per windowed control, and which control
// each window belongs to.
class TFormWindows {
public:
    // The owner goes in where a child control would pass its parent's window; Add then makes the
    // windows of the whole form, parents before children.
    TFormWindows(TCustomForm& Form, void* Owner) : FForm(Form) { Add(Form, Owner); }
    ~TFormWindows() {
        // The handle is looked up before the maps are emptied, and the maps are emptied before the
        // window goes, so that messages sent during destruction find no control. The system
        // destroys the child windows along with the top one.
        void* Top = Window(&FForm);
        FByWindow.clear();
        FWindows.clear();
        Native::Destroy(Top);
    }
    TFormWindows(const TFormWindows&) = delete;
    TFormWindows& operator=(const TFormWindows&) = delete;

    TCustomForm& Form() const { return FForm; }
    void* Window(const TControl* Control) const {
        // Null has two meanings: a graphic control, or a control that is not in this view. Holds
        // tells them apart.
        auto It = FWindows.find(Control);
        return It == FWindows.end() ? nullptr : It->second;
    }
    TControl* ControlOf(void* Window) const {
        auto It = FByWindow.find(Window);
        return It == FByWindow.end() ? nullptr : It->second;
    }
    bool Holds(const TControl* Control) const { return FWindows.count(Control) > 0; }

    // The window a control is drawn on: its own, or its parent's for a graphic control.
    void* Surface(const TControl& Control) const {
        if (!IsGraphic(Control))
            return Window(&Control);
        return Control.Parent() ? Window(Control.Parent()) : nullptr;
    }

    // Makes the window of Control and then, through itself, those of everything inside it. The
    // parent has to come first because its handle is needed to create the children. Fails with the
    // system's error text if a window cannot be made.
    void Add(TControl& Control, void* ParentWindow) {
        if (IsGraphic(Control)) {
            // The null entry makes the control a member of the view, so that ViewOf finds it and
            // its changes lead to a repaint of the parent.
            FWindows.emplace(&Control, nullptr);
            return;
        }
        void* Handle = Native::Create(SpecOf(Control, ParentWindow));
        if (!Handle)
            throw EInvalidOperation(u"Cannot create a window for " + Control.DisplayName() + u": " +
                                    Utf8ToUnicode(Native::LastErrorText()));
        // Both maps must be filled before Sync, which looks the handle up again. Events that
        // arrive while the window is still being created find no control and are dropped.
        FWindows.emplace(&Control, Handle);
        FByWindow.emplace(Handle, &Control);
        Sync(Control);
        auto& Win = static_cast<TWinControl&>(Control);
        for (Integer I = 0; I < Win.ControlCount(); ++I)
            Add(*Win.Controls(I), Handle);
        // Runs at each level of the recursion; the outermost call is the one that sees all the
        // buttons.
        UpdateDefaultMarks();
    }

    // Drops Control and everything inside it; destroys its window.
    void Remove(const TControl& Control) {
        // The form itself cannot be taken out here: its window goes with the whole view.
        if (!Holds(&Control) || &Control == &FForm)
            return;
        // Collected first and erased afterwards, since Inside still needs the entries and erasing
        // would upset the walk over the map.
        std::vector<const TControl*> Gone;
        for (auto& [C, W] : FWindows)
            if (C == &Control || Inside(C, &Control))
                Gone.push_back(C);
        // Both handles are read while the entries are still there. A graphic control has no window
        // to destroy, so its parent's surface is kept for a repaint instead.
        void* Handle = Window(&Control);
        void* Surface = !Handle && Control.Parent() ? Window(Control.Parent()) : nullptr;
        for (const TControl* C : Gone) {
            if (void* W = Window(C))
                FByWindow.erase(W);
            FWindows.erase(C);
        }
        // The entries are gone by now, so nothing sent during the destruction reaches a control
        // that is on its way out.
        if (Handle)
            Native::Destroy(Handle);
        if (Surface)
            Native::Invalidate(Surface);
    }

    // The controls of this view inside Ancestor, by the parents the windows were made under.
    bool Inside(const TControl* C, const TControl* Ancestor) const {
        // A graphic control contains nothing, and neither does a control outside this view.
        void* A = Window(Ancestor);
        if (!A)
            return false;
        void* W = Window(C);
        if (!W) {
            // A graphic control: by its parent, while that still exists in the view.
            for (auto& [Parent, Handle] : FWindows)
                if (Handle && Parent != C) {
                    auto* Win = dynamic_cast<const TWinControl*>(Parent);
                    if (Win)
                        for (Integer I = 0; I < Win->ControlCount(); ++I)
                            if (Win->Controls(I) == C)
                                return Handle == A || Inside(Parent, Ancestor);
                }
            return false;
        }
        // Climbs the system's own parent windows. A control whose Parent has already changed in
        // the class library is so still found where its window is.
        for (void* P = Native::Parent(W); P; P = Native::Parent(P))
            if (P == A)
                return true;
        return false;
    }

    // Brings the window of Control in step with everything it renders.
    void Sync(TControl& Control) {
        // Called for a fresh window, after a property change and after each user action, so it has
        // to be harmless when nothing has changed. A graphic control has no window state; painting
        // its parent again is enough.
        void* W = Window(&Control);
        if (!W) {
            if (void* S = Surface(Control))
                Native::Invalidate(S);
            return;
        }
        const Native::TKind Kind = KindOf(Control);
        if (auto* Form = dynamic_cast<TCustomForm*>(&Control)) {
            // The frame is set before the bounds, because the room the frame takes depends on its
            // style while FormBox gives only the client size.
            Native::SetFormFrame(W, SpecOf(Control, nullptr));
            Native::SetBounds(W, Kind, FormBox(*Form));
        } else {
            Native::SetBounds(W, Kind, BoundsOf(Control));
        }
        Native::SetFont(W, FontSpec(*Control.Font()));
        Native::SetEnabled(W, Control.Enabled());
        // A form is shown by ShowForm and taken away with its view. Doing it here would show it
        // while its controls are still being made.
        if (&Control != &FForm)
            Native::SetVisible(W, Control.Visible());
        if (auto* Win = dynamic_cast<TWinControl*>(&Control))
            Native::SetTabStop(W, Win->TabStop());
        switch (Kind) {
        case Native::TKind::Form:
        case Native::TKind::Button:
            if (Native::Text(W) != Control.Caption())
                Native::SetText(W, Control.Caption());
            break;
        // Sync runs after every change a person types. Once the control has accepted the text both
        // sides are equal and the window is left alone, so the caret stays where it is.
        case Native::TKind::Edit: {
            auto& Edit = static_cast<TEdit&>(Control);
            // Text set in code shows from its first character, with the caret before it, as the
            // system's edit shows any text it is given.
            if (Native::Text(W) != Edit.Text())
                Native::SetText(W, Edit.Text());
            Native::SetReadOnly(W, Edit.ReadOnly());
            Native::SetMaxLength(W, Edit.MaxLength());
            break;
        }
        case Native::TKind::ComboBox: {
            auto& Combo = static_cast<TComboBox&>(Control);
            std::vector<std::u16string> Items;
            for (Integer I = 0; I < Combo.Items()->Count(); ++I)
                Items.push_back(Combo.Items()->Get(I));
            // The order matters: the index counts in the new list, and the text comes last because
            // what stands in the edit box need not be one of the items.
            if (Native::ComboItems(W) != Items)
                Native::SetComboItems(W, Items);
            Native::SetComboIndex(W, Combo.ItemIndex());
            if (Combo.HasEditBox() && Native::Text(W) != Combo.Text())
                Native::SetText(W, Combo.Text());
            break;
        }
        case Native::TKind::StatusBar: {
            auto& Bar = static_cast<TStatusBar&>(Control);
            Native::SetStatusText(W, Bar.SimplePanel(), Bar.SimpleText());
            break;
        }
        // Nothing to hand over: colour, bevels and caption are painted from the control's
        // properties, which the Invalidate below brings about.
        case Native::TKind::Container:
            break;
        }
        Native::Invalidate(W);
    }

    // Whether the control's window must be made again to show a change: the system fixes a combo
    // box's style and an edit's frame when it makes the window.
    bool NeedsNewWindow(const TControl& Control) const {
        void* W = Window(&Control);
        if (!W)
            return false;
        // The window itself is asked how it was made, so no record of earlier property values is
        // needed.
        const std::uint32_t Style = Native::Style(W), ExStyle = Native::ExStyle(W);
        if (auto* Combo = dynamic_cast<const TComboBox*>(&Control)) {
            // Indexed by the control's style, so the entries must follow the order of that
            // enumeration. The last three styles share one value, and a change between them does
            // not call for a new window.
            static constexpr std::array<std::uint32_t, 5> Kinds = {2, 1, 3, 3, 3};
            return (Style & 3u) != Kinds[static_cast<size_t>(Combo->Style())];
        }
        if (auto* Edit = dynamic_cast<const TEdit*>(&Control)) {
            // A framed edit has the sunken edge with Ctl3D and the plain border without it; an
            // unframed one has neither. Switching Ctl3D on a framed edit therefore makes both
            // comparisons differ.
            const bool Framed = Edit->BorderStyle() == TBorderStyle::bsSingle;
            const bool Edge = (ExStyle & 0x200u) != 0, Border = (Style & 0x800000u) != 0;
            return Edge != (Framed && Edit->Ctl3D()) || Border != (Framed && !Edit->Ctl3D());
        }
        if (auto* Bar = dynamic_cast<const TStatusBar*>(&Control))
            return ((Style & 0x100u) != 0) != (Bar->SizeGrip() && SizeableForm(GetParentForm(Bar)));
        return false;
    }

    // The parent's handle is read before Remove destroys the old window. Everything inside the
    // control is made again too. The form is left out: Sync changes its frame in place.
    void Recreate(TControl& Control) {
        void* Old = Window(&Control);
        if (!Old || &Control == &FForm)
            return;
        void* Parent = Native::Parent(Old);
        Remove(Control);
        Add(Control, Parent);
    }

    // As on the platform, the button that Return would click carries the default frame: the focused
    // button, or the default button while the focus is on anything else.
    void UpdateDefaultMarks() {
        const TWinControl* Active = FForm.ActiveControl();
        // A focused button that this view does not hold does not count. That happens while the
        // view is being built and the button has yet to be added.
        const bool ButtonFocused = Active && Active->InheritsFrom(TButton::StaticClass()) && Holds(Active);
        for (auto& [C, W] : FWindows)
            if (W && C->InheritsFrom(TButton::StaticClass()))
                Native::SetDefaultButton(W, ButtonFocused ? C == Active
                                                          : static_cast<const TButton*>(C)->Default());
    }

    // The surface is filled first and the graphic children drawn over it in their order. Windowed
    // children are passed over, since each gets a paint call for its own window.
    void Paint(void* Window, Native::TPainter& P) {
        TControl* Control = ControlOf(Window);
        if (!Control)
            return;
        if (auto* Panel = dynamic_cast<TPanel*>(Control))
            PaintPanel(P, *Panel);
        else
            P.Fill(Box(0, 0, Control->ClientWidth(), Control->ClientHeight()), SystemRgb(Control->Color()));
        auto& Win = static_cast<TWinControl&>(*Control);
        for (Integer I = 0; I < Win.ControlCount(); ++I) {
            TControl* Child = Win.Controls(I);
            if (IsGraphic(*Child) && Child->Visible())
                PaintGraphic(P, *Child);
        }
    }

    // Moves the system's focus to where the form says it is. The FocusIn that follows finds the
    // control already active and changes nothing, which keeps the two from calling each other in
    // turn.
    void FocusActive() {
        if (TWinControl* Active = FForm.ActiveControl())
            if (void* W = Window(Active))
                Native::Focus(W);
    }

private:
    // A reference, so the form has to outlive the view; ControlDestroying closes the view in time.
    TCustomForm& FForm;
    std::unordered_map<const TControl*, void*> FWindows; // null for a graphic control
    // The way back from a handle, for events. Graphic controls have no entry, and each change to
    // one map must be made in the other as well.
    std::unordered_map<void*, TControl*> FByWindow;
};

// The windows' events, turned into the controls' user actions.
class TEventSink : public Native::TEvents {
public:
    // The handlers below are noexcept, because the system calls them and an exception that got out
    // would end the program. The controls' user actions therefore run through FOwner.Run.
    explicit TEventSink(TWin32WidgetSet& Owner) : FOwner(Owner) {}

    void Notice(void* Window, Native::TNotice What) noexcept override {
        auto [View, Control] = Find(Window);
        if (!Control)
            return;
        switch (What) {
        case Native::TNotice::Clicked:
            Act(*View, *Control, [](TControl& C) { C.UserClick(); });
            break;
        case Native::TNotice::EditChanged: {
            // Read before the action runs, since the action may change or destroy the window. The
            // cast below is unchecked, so this notice must come from the window of an edit.
            const UnicodeString Typed = Native::Text(Window);
            Act(*View, *Control, [&](TControl& C) { static_cast<TEdit&>(C).UserType(Typed); });
            break;
        }
        case Native::TNotice::ComboSelected: {
            const int Index = Native::ComboIndex(Window);
            const std::vector<std::u16string> Items = Native::ComboItems(Window);
            // Without a selection the index is negative. The control is told the item's text and
            // not its number.
            if (Index < 0 || Index >= static_cast<int>(Items.size()))
                return;
            const UnicodeString Item = Items[static_cast<size_t>(Index)];
            Act(*View, *Control, [&](TControl& C) { static_cast<TComboBox&>(C).UserSelect(Item); });
            break;
        }
        case Native::TNotice::ComboEdited: {
            const UnicodeString Typed = Native::Text(Window);
            Act(*View, *Control, [&](TControl& C) { static_cast<TComboBox&>(C).UserType(Typed); });
            break;
        }
        }
    }

    void Paint(void* Window, Native::TPainter& Painter) noexcept override {
        auto [View, Control] = Find(Window);
        if (!View)
            return;
        try {
            View->Paint(Window, Painter);
        } catch (...) {
            // A drawing that fails leaves the surface as it was; there is nobody to tell.
        }
    }

    void MouseMove(void* Window, int X, int Y, unsigned Keys) noexcept override {
        auto [View, Control] = Find(Window);
        if (!Control)
            return;
        // Each bit is tested on its own, so several can be set: 0x0009 gives ssLeft and ssCtrl.
        TShiftState Shift;
        if (Keys & 0x0001u)
            Shift.Include(TShiftStateItem::ssLeft);
        if (Keys & 0x0002u)
            Shift.Include(TShiftStateItem::ssRight);
        if (Keys & 0x0004u)
            Shift.Include(TShiftStateItem::ssShift);
        if (Keys & 0x0008u)
            Shift.Include(TShiftStateItem::ssCtrl);
        if (Keys & 0x0010u)
            Shift.Include(TShiftStateItem::ssMiddle);
        TControl* Target = Control;
        // A graphic control takes the move only while it is enabled; over a disabled one the
        // parent gets it. The position is then counted from the graphic's corner: 130 in the
        // parent is 30 in a label that starts at 100.
        if (auto* Win = dynamic_cast<TWinControl*>(Control))
            if (TControl* Graphic = GraphicAt(*Win, X, Y); Graphic && Graphic->EffectivelyEnabled()) {
                X -= Graphic->Left();
                Y -= Graphic->Top();
                Target = Graphic;
            }
        // A label widened to its text can be hit outside its real bounds. Right-aligned and grown
        // by 5, it can give X = -3 here, and such a move is dropped.
        if (X < 0 || Y < 0 || X >= Target->ClientWidth() || Y >= Target->ClientHeight() ||
            !Target->EffectivelyEnabled())
            return;
        Act(*View, *Target, [=](TControl& C) { C.UserMouseMove(X, Y, Shift); });
    }

    void MouseClick(void* Window, int X, int Y) noexcept override {
        auto [View, Control] = Find(Window);
        if (!Control)
            return;
        // Unlike in MouseMove, a disabled graphic control keeps the click: it becomes the target
        // and the test below drops it, so the parent beneath is not clicked in its place.
        TControl* Target = Control;
        if (auto* Win = dynamic_cast<TWinControl*>(Control))
            if (TControl* Graphic = GraphicAt(*Win, X, Y))
                Target = Graphic;
        if (Target == &View->Form() || !Target->EffectivelyEnabled())
            return;
        Act(*View, *Target, [](TControl& C) { C.UserClick(); });
    }

    // Only passes the wish on. The form decides, and if it hides, its windows go through
    // ControlChanged or the end of its modal loop. Nothing is synced afterwards, as the view may
    // be gone.
    void CloseRequested(void* Form) noexcept override {
        auto [View, Control] = Find(Form);
        if (!View)
            return;
        FOwner.Run([&] { View->Form().UserClose(); });
    }

    void FocusIn(void* Window) noexcept override {
        auto [View, Control] = Find(Window);
        if (!View)
            return;
        // The form's window has nothing to type into, so it hands the focus on to the active
        // control.
        if (Control == &View->Form()) {
            View->FocusActive();
            return;
        }
        auto* Win = dynamic_cast<TWinControl*>(Control);
        if (Win && View->Form().ActiveControl() != Win && Win->CanFocus()) {
            TCustomForm& Form = View->Form();
            FOwner.Run([&] { Form.SetActiveControl(Win); });
        }
        if (TFormWindows* Again = FOwner.FindView(&View->Form()))
            Again->UpdateDefaultMarks();
    }

    // True means the key is used up; false lets it go on to the focused control.
    bool DialogKey(void* Form, Native::TDialogKey Key) noexcept override {
        auto [View, Control] = Find(Form);
        if (!View)
            return false;
        TCustomForm& F = View->Form();
        switch (Key) {
        case Native::TDialogKey::Return: {
            // Return clicks the focused button, or else the form's default button; Escape the cancel
            // button. Without such a button the key goes on to the focused control.
            if (auto* Focused = dynamic_cast<TButton*>(F.ActiveControl()); Focused && Focused->CanFocus()) {
                FOwner.Run([&] { Focused->UserClick(); });
                return true;
            }
            if (!HasButton(F, false))
                return false;
            FOwner.Run([&] { F.UserPressReturn(); });
            return true;
        }
        case Native::TDialogKey::Escape:
            if (!HasButton(F, true))
                return false;
            FOwner.Run([&] { F.UserPressEscape(); });
            return true;
        case Native::TDialogKey::Tab:
        case Native::TDialogKey::ShiftTab:
            // Tab is used up even when there is nowhere to go.
            return MoveFocus(*View, Key == Native::TDialogKey::Tab);
        }
        return false;
    }

    // Looks through the controls in their order, depth first, and takes the first match. A hidden
    // or disabled control is skipped along with everything inside it.
    bool Accelerator(void* Form, char16_t Char, bool Alt) noexcept override {
        auto [View, Control] = Find(Form);
        if (!View || !Char)
            return false;
        const char16_t Wanted = UpperAscii(Char);
        TCustomForm& F = View->Form();
        TControl* Hit = nullptr;
        // The lambda gets itself as its first argument, because it has no name by which it could
        // call itself.
        auto Search = [&](auto& Self, const TWinControl& Parent) -> void {
            for (Integer I = 0; I < Parent.ControlCount() && !Hit; ++I) {
                TControl* C = Parent.Controls(I);
                if (!C->Showing() || !C->EffectivelyEnabled())
                    continue;
                if (auto* Label = dynamic_cast<TLabel*>(C)) {
                    // AccelChar is compared as it is, without the folding the button's character
                    // gets, so it has to be upper case already. A label that cannot pass on the
                    // focus is no match, and a later control with the same letter can still be
                    // found.
                    if (Label->AccelChar() == Wanted && Label->FocusControl() &&
                        Label->FocusControl()->CanFocus())
                        Hit = Label;
                } else if (auto* Button = dynamic_cast<TButton*>(C)) {
                    if (UpperAscii(AccelOf(Button->Caption())) == Wanted)
                        Hit = Button;
                } else if (auto* Win = dynamic_cast<TWinControl*>(C)) {
                    Self(Self, *Win);
                }
            }
        };
        Search(Search, F);
        if (!Hit)
            return false;
        (void)Alt;
        if (auto* Label = dynamic_cast<TLabel*>(Hit)) {
            TWinControl* Target = Label->FocusControl();
            FOwner.Run([&] { Target->SetFocus(); });
            // The view is looked up again by the form's address, because handlers run by SetFocus
            // may have closed it.
            if (TFormWindows* Again = FOwner.FindView(&F)) {
                Again->FocusActive();
                if (void* W = Again->Window(Target); W && Target->InheritsFrom(TEdit::StaticClass()))
                    Native::SelectAll(W);
            }
        } else {
            Act(*View, *Hit, [](TControl& C) { C.UserClick(); });
        }
        return true;
    }

    // For an unknown window both colours stay as the caller set them. The background falls back to
    // the window colour here and not to the button face used elsewhere.
    void ControlColors(void* Window, std::uint32_t& Back, std::uint32_t& Text) noexcept override {
        auto [View, Control] = Find(Window);
        if (!Control)
            return;
        Back = SystemRgb(Control->Color(), clWindow);
        Text = SystemRgb(Control->Font()->Color(), clWindowText);
    }

    void Resized(void* Form, int ClientWidth, int ClientHeight) noexcept override {
        auto [View, Control] = Find(Form);
        if (!View)
            return;
        TCustomForm& F = View->Form();
        // A size set in code comes back as this event. It matches by then and stops here, so it
        // does not go round again.
        if (F.ClientWidth() == ClientWidth && F.ClientHeight() == ClientHeight)
            return;
        if (!SizeableForm(&F))
            return;
        FOwner.Run([&] {
            F.SetClientWidth(ClientWidth);
            F.SetClientHeight(ClientHeight);
        });
    }

private:
    // Asks each open view in turn. Both pointers are null when no view knows the window.
    std::pair<TFormWindows*, TControl*> Find(void* Window) const {
        for (auto& [Form, View] : FOwner.FViews)
            if (TControl* C = View->ControlOf(Window))
                return {View.get(), C};
        return {nullptr, nullptr};
    }

    // Runs a person's action on a control of View, then brings the control's window in step with
    // what the control made of the input (a refused or corrected edit, say), if both still exist.
    void Act(TFormWindows& View, TControl& Control, const std::function<void(TControl&)>& Action) {
        // The action may close the form or destroy the control. From then on both addresses serve
        // only as keys, and nothing is read through them until FindView and Holds have found them
        // again.
        TCustomForm* Form = &View.Form();
        TControl* C = &Control;
        FOwner.Run([&] { Action(*C); });
        if (TFormWindows* Again = FOwner.FindView(Form); Again && Again->Holds(C))
            Again->Sync(*C);
    }

    // Looks for a usable cancel or default button at any depth. DialogKey asks first, so that the
    // key can still go to the focused control when there is none.
    static bool HasButton(const TCustomForm& Form, bool Cancel) {
        auto Usable = [&](auto& Self, const TWinControl& Parent) -> bool {
            for (Integer I = 0; I < Parent.ControlCount(); ++I) {
                TControl* C = Parent.Controls(I);
                if (auto* B = dynamic_cast<TButton*>(C))
                    if ((Cancel ? B->Cancel() : B->Default()) && B->Showing() && B->EffectivelyEnabled())
                        return true;
                if (auto* W = dynamic_cast<TWinControl*>(C))
                    if (Self(Self, *W))
                        return true;
            }
            return false;
        };
        return Usable(Usable, Form);
    }

    // Tab moves the focus to the next control in tab order that takes it, depth first, wrapping
    // round; an edit reached so has its whole text selected.
    bool MoveFocus(TFormWindows& View, bool Forward) {
        std::vector<TWinControl*> Order;
        auto Collect = [&](auto& Self, const TWinControl& Parent) -> void {
            for (TWinControl* W : Parent.TabList()) {
                if (!W->Showing() || !W->EffectivelyEnabled())
                    continue;
                // A control that is no tab stop is left out itself, but its children are still
                // visited: that is how the fields on a panel get their turn.
                if (W->TabStop() && View.Window(W))
                    Order.push_back(W);
                Self(Self, *W);
            }
        };
        Collect(Collect, View.Form());
        if (Order.empty())
            return true;
        auto It = std::find(Order.begin(), Order.end(), View.Form().ActiveControl());
        // If the active control is not in the list, the first one is taken, in either direction.
        size_t Index = 0;
        if (It != Order.end()) {
            const size_t At = static_cast<size_t>(It - Order.begin());
            // The size is added before the 1 is taken off, so the unsigned value cannot fall below
            // zero: with three controls, going back from 0 gives (0 + 3 - 1) % 3 = 2.
            Index = Forward ? (At + 1) % Order.size() : (At + Order.size() - 1) % Order.size();
        }
        TWinControl* Next = Order[Index];
        void* W = View.Window(Next);
        // ActiveControl is not set here: the system answers the focus change with FocusIn, which
        // tells the form.
        Native::Focus(W);
        if (Next->InheritsFrom(TEdit::StaticClass()))
            Native::SelectAll(W);
        return true;
    }

    TWin32WidgetSet& FOwner;
};

} // namespace Cr::Win32Backend

using namespace Cr::Win32Backend;

namespace {

UnicodeString ApplicationTitle() {
    if (Application && !Application->Title().empty())
        return Application->Title();
    if (Application && !Application->ExeName().empty()) {
        UnicodeString Name = Application->ExeName();
        // The directory goes first, so that a dot in a directory's name is not taken for the
        // extension. "C:\Apps\Demo.v2.exe" becomes "Demo.v2", and a name that starts with its only
        // dot is kept whole.
        const size_t Slash = Name.find_last_of(u"\\/");
        if (Slash != UnicodeString::npos)
            Name.erase(0, Slash + 1);
        const size_t Dot = Name.rfind(u'.');
        if (Dot != UnicodeString::npos && Dot > 0)
            Name.erase(Dot);
        return Name;
    }
    return u"designhost";
}

} // namespace

// TWin32WidgetSet

TWin32WidgetSet::TWin32WidgetSet() : FSink(std::make_unique<TEventSink>(*this)) {
    Native::SetEvents(FSink.get());
    // A watcher set by the caller comes first. Without one, a scripted user would wait for ever on
    // the box, so it is answered with OK; with neither, it stays open for the person at the
    // screen.
    Native::SetMessageBoxWatcher([this](void* Box) {
        if (FBoxWatcher)
            FBoxWatcher(Box);
        else if (HeadlessWidgetSet().CurrentUser())
            Native::PressMessageBoxOk(Box);
    });
}

TWin32WidgetSet::~TWin32WidgetSet() {
    // The windows go while the sink is still registered, and both registrations are withdrawn
    // before the members they point to are destroyed.
    FViews.clear();
    Native::SetMessageBoxWatcher(nullptr);
    Native::SetEvents(nullptr);
}

// The keys are forms, so null for any other control; ControlDestroying tells the two apart this
// way.
TFormWindows* TWin32WidgetSet::FindView(const TControl* Form) const {
    auto It = FViews.find(Form);
    return It == FViews.end() ? nullptr : It->second.get();
}

// Finds the view by membership and not by the control's Parent, so a control that has just been
// moved is still found in its old view.
TFormWindows* TWin32WidgetSet::ViewOf(const TControl& Control) const {
    for (auto& [Form, View] : FViews)
        if (View->Holds(&Control))
            return View.get();
    return nullptr;
}

void* TWin32WidgetSet::OwnerWindow(const TCustomForm& Form) const {
    // The innermost modal form comes first. The form itself is skipped, since it may be on the
    // stack already and cannot own itself.
    for (auto It = FLoops.rbegin(); It != FLoops.rend(); ++It)
        if ((*It)->Form != &Form)
            if (TFormWindows* View = FindView((*It)->Form))
                return View->Window((*It)->Form);
    // Outside any modal loop, the form that is shown without one (a host's main window).
    for (auto& [Shown, View] : FViews)
        if (Shown != &Form && !View->Form().Modal() && View->Form().Visible())
            return View->Window(Shown);
    // The main window belongs to the host and may be gone, hence the check. Null leaves the new
    // form without an owner.
    return Native::Exists(FMainWindow) ? FMainWindow : nullptr;
}

TFormWindows& TWin32WidgetSet::OpenView(TCustomForm& Form) {
    if (TFormWindows* View = FindView(&Form))
        return *View;
    // The view goes into the list only once it is complete. If a window cannot be made, the
    // exception leaves the list as it was.
    auto View = std::make_unique<TFormWindows>(Form, OwnerWindow(Form));
    TFormWindows& Result = *View;
    FViews.emplace(&Form, std::move(View));
    return Result;
}

void TWin32WidgetSet::CloseView(const TControl* Form) {
    auto It = FViews.find(Form);
    if (It == FViews.end())
        return;
    // Taken out of the list first: destroying the windows sends messages that must find no view.
    std::unique_ptr<TFormWindows> View = std::move(It->second);
    FViews.erase(It);
    View.reset();
}

void* TWin32WidgetSet::Window(const TControl& Control) const {
    TFormWindows* View = ViewOf(Control);
    return View ? View->Window(&Control) : nullptr;
}

void* TWin32WidgetSet::SurfaceWindow(const TControl& Control) const {
    TFormWindows* View = ViewOf(Control);
    return View ? View->Surface(Control) : nullptr;
}

// An empty function brings back the default answer described in the constructor.
void TWin32WidgetSet::SetMessageBoxWatcher(std::function<void(void* Box)> Watcher) {
    FBoxWatcher = std::move(Watcher);
}

Integer TWin32WidgetSet::ShowModal(TCustomForm& Form) {
    THeadlessWidgetSet& Hooks = HeadlessWidgetSet();
    TFormWindows& View = OpenView(Form);
    void* Top = View.Window(&Form);
    const std::vector<void*> Disabled = Native::DisableOtherWindows(Top);
    // Found before the loop is entered, and kept for the scope below, which activates it at the
    // end.
    void* Owner = OwnerWindow(Form);
    Native::ShowForm(Top);
    View.FocusActive();
    View.UpdateDefaultMarks();

    // The stack holds the address of this local, through which ControlDestroying reports that the
    // form is gone. The scope below must take it off again before the function returns.
    TModalLoop Entry{&Form};
    FLoops.push_back(&Entry);
    // On every way out the loop leaves the stack, the other windows are enabled again (before the
    // form's window goes, so that the system activates the owner and not some other application)
    // and the form's windows are destroyed; the class library hides the form itself afterwards.
    struct TLoopScope {
        TWin32WidgetSet& Self;
        TModalLoop& Entry;
        const std::vector<void*>& Disabled;
        void* Owner;
        ~TLoopScope() {
            Self.FLoops.erase(std::find(Self.FLoops.begin(), Self.FLoops.end(), &Entry));
            Native::EnableWindows(Disabled);
            if (Owner)
                Native::Activate(Owner);
            // If the form was destroyed, ControlDestroying has closed the view already and the
            // pointer in Entry leads nowhere.
            if (!Entry.FormGone)
                Self.CloseView(Entry.Form);
        }
    } Scope{*this, Entry, Disabled, Owner};

    Hooks.ReportModalBegin(Form);
    // FormGone has to be asked first: once it is set, Form refers to a destroyed object and
    // ModalResult must not be called.
    auto Ended = [&] { return Entry.FormGone || FPendingError || Form.ModalResult() != mrNone; };
    while (!Ended()) {
        // Waiting messages come before the scripted user, who thus acts on a form that has taken
        // in everything so far.
        if (Native::DispatchPending())
            continue;
        if (Ended())
            break;
        THeadlessUser* User = Hooks.CurrentUser();
        // With a person at the screen the loop sleeps until a message comes. The user is asked for
        // again on each turn.
        if (!User) {
            Native::WaitAndDispatch();
            continue;
        }
        bool Acted = false;
        try {
            Acted = User->Act(Form);
        } catch (const EUserAction&) {
            // A mistake in the script is not an error of the program, so it is not shown in a box
            // but leaves ShowModal; the scope cleans up.
            throw;
        } catch (const Exception& E) {
            // Any other Exception is handled as if a control's handler had raised it, and the form
            // stays open.
            Application->HandleException(E);
            continue;
        }
        // Errors that Run kept while a window delivered the action come out here, outside the
        // system's callback.
        RaisePending();
        if (Acted || Ended())
            continue;
        // Nobody has anything more to do: the person closes the window with the system menu.
        Native::CloseByMenu(Top);
        RaisePending();
        if (!Ended())
            throw EInvalidOperation(
                Form.DisplayName() +
                u" stays open: the user has nothing more to do and closing it was refused");
    }
    // A kept error goes before the message about the destroyed form, which may only be its
    // consequence.
    RaisePending();
    if (Entry.FormGone)
        throw EInvalidOperation(u"The form was destroyed while it was shown modally");
    // Read before the scope ends, while the form is known to be alive.
    const TModalResult Result = Form.ModalResult();
    Hooks.ReportModalEnd(Form, Result);
    return Result;
}

void TWin32WidgetSet::RaisePending() {
    // The slot is emptied before the throw, so an error is raised once and the next modal loop
    // does not end on it.
    if (FPendingError)
        std::rethrow_exception(std::exchange(FPendingError, nullptr));
}

void TWin32WidgetSet::ProcessMessages() {
    Native::DispatchPending();
    if (HeadlessWidgetSet().OnProcessMessages)
        HeadlessWidgetSet().OnProcessMessages();
}

// The active form's window owns the box if it has one here, else the main window, else none.
void TWin32WidgetSet::ShowBox(const UnicodeString& Text, bool Error) {
    void* Owner = Native::Exists(FMainWindow) ? FMainWindow : nullptr;
    if (TCustomForm* Active = Screen->ActiveForm())
        if (TFormWindows* View = FindView(Active))
            Owner = View->Window(Active);
    Native::ShowMessageBox(Owner, Text, ApplicationTitle(), Error);
}

void TWin32WidgetSet::ShowMessage(const UnicodeString& Text) {
    // Reported before the box opens, since ShowBox does not return until the box is closed.
    HeadlessWidgetSet().ReportMessage(Text);
    ShowBox(Text, false);
}

void TWin32WidgetSet::ShowException(const Exception& E) {
    HeadlessWidgetSet().ReportException(E);
    // A copy, so the exception keeps its own text. The last character is compared by its code: a
    // letter or digit lies above the full stop, so "Disk full" gets one, while "Disk full!" stays
    // as it is.
    UnicodeString Text = E.Message();
    // The platform's application object ends the message with a full stop when it has none.
    if (!Text.empty() && Text.back() > u'.')
        Text += u'.';
    ShowBox(Text, true);
}

void TWin32WidgetSet::ControlChanged(TControl& Control, TControlChange Change) {
    if (HeadlessWidgetSet().OnControlChanged)
        HeadlessWidgetSet().OnControlChanged(Control, Change);
    // The modal result has nothing to show; the loop in ShowModal reads it on its next turn.
    if (Change == TControlChange::ccModalResult)
        return;
    if (auto* Form = dynamic_cast<TCustomForm*>(&Control); Form && Change == TControlChange::ccVisible) {
        // ShowModal makes the windows of a modal form itself; any other form has windows while it is
        // visible.
        const bool InLoop =
            std::any_of(FLoops.begin(), FLoops.end(), [&](const TModalLoop* L) { return L->Form == Form; });
        // A form hidden while its modal loop still runs keeps its windows. The loop's scope must
        // enable the other windows first and only then close these.
        if (Form->Visible() && !Form->Modal() && !FindView(Form)) {
            TFormWindows& View = OpenView(*Form);
            Native::ShowForm(View.Window(Form));
            View.FocusActive();
        } else if (!Form->Visible() && !InLoop) {
            CloseView(Form);
        }
        return;
    }
    TFormWindows* View = ViewOf(Control);
    if (Change == TControlChange::ccParent) {
        // The control moves: out of the view it was in, into the one of its new parent.
        if (View)
            View->Remove(Control);
        // If the new parent is in no open view, no window is made now; the control gets one when
        // its form is opened.
        if (Control.Parent())
            if (TFormWindows* Into = ViewOf(*Control.Parent()))
                if (void* ParentWindow = Into->Window(Control.Parent()))
                    Into->Add(Control, ParentWindow);
        return;
    }
    // Changes to a form that is not open need no record: OpenView reads the properties as they are
    // then.
    if (!View)
        return;
    if (Change == TControlChange::ccStyle && View->NeedsNewWindow(Control)) {
        // Recreate ends in Add, which syncs the new window, so there is nothing left to do.
        View->Recreate(Control);
        return;
    }
    View->Sync(Control);
    if (Change == TControlChange::ccBounds || Change == TControlChange::ccVisible) {
        // What a control leaves behind, and the graphic controls it uncovers, are its parent's to
        // draw again.
        if (Control.Parent())
            if (void* Parent = View->Window(Control.Parent()))
                Native::Invalidate(Parent);
    }
    if (Change == TControlChange::ccStyle || Change == TControlChange::ccEnabled)
        View->UpdateDefaultMarks();
    if (Change == TControlChange::ccFont || Change == TControlChange::ccColor) {
        // Children that follow the parent's font or colour told the widget set themselves.
        if (void* W = View->Surface(Control))
            Native::Invalidate(W);
    }
}

void TWin32WidgetSet::ControlDestroying(TControl& Control) {
    // Flags the loop before the view goes, so that ShowModal does not touch the form again.
    for (TModalLoop* L : FLoops)
        if (L->Form == &Control)
            L->FormGone = true;
    // For a form all the windows go in one step, and the controls destroyed after it find no view
    // any more.
    if (FindView(&Control)) {
        CloseView(&Control);
        return;
    }
    if (TFormWindows* View = ViewOf(Control))
        View->Remove(Control);
}

void TWin32WidgetSet::ScreenCursorChanged(TCursor Cursor) {
    if (HeadlessWidgetSet().OnScreenCursorChanged)
        HeadlessWidgetSet().OnScreenCursorChanged(Cursor);
    Native::SetAppCursor(Cursor);
}

TFormPicture TWin32WidgetSet::Capture(const TCustomForm& Form) const {
    TFormWindows* View = FindView(&Form);
    if (!View)
        throw EInvalidOperation(u"Cannot draw " + Form.DisplayName() + u": it has no window");
    TFormPicture Picture;
    if (!Native::Capture(View->Window(&Form), Picture.Width, Picture.Height, Picture.Pixels))
        throw EInvalidOperation(u"Cannot draw " + Form.DisplayName() + u": its client area is empty");
    return Picture;
}

// Nothing thrown by Action gets past this point, so it can be called from a system callback. An
// Exception is shown to the user; anything else is kept until RaisePending.
void TWin32WidgetSet::Run(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const Exception& E) {
        Report(E);
    } catch (...) {
        Keep(std::current_exception());
    }
}

// The handler that shows an error can fail too, and that failure is kept as well. Without an
// Application object the box is shown directly.
void TWin32WidgetSet::Report(const Exception& E) {
    try {
        if (Application)
            Application->HandleException(E);
        else
            ShowException(E);
    } catch (...) {
        Keep(std::current_exception());
    }
}

// An error that is not an Exception ends the innermost modal loop and leaves its ShowModal, or, for
// an action that a script or test delivered through a window, the call that delivered it
// (RaisePending). The first one is kept.
void TWin32WidgetSet::Keep(std::exception_ptr Error) {
    if (!FPendingError)
        FPendingError = Error;
}

// TWin32Application

TWin32Application::TWin32Application() : FWidgetSet(std::make_unique<TWin32WidgetSet>()) {
    int Width = 0, Height = 0;
    Native::ScreenSize(Width, Height);
    // A size the system cannot give leaves the screen's earlier values in place.
    if (Width > 0 && Height > 0) {
        Screen->SetWidth(Width);
        Screen->SetHeight(Height);
    }
    FPrevious = SetWidgetSet(FWidgetSet.get());
}

TWin32Application::~TWin32Application() {
    // Runs before the member FWidgetSet is destroyed, so the class library is not left with a
    // pointer to it. Two of these objects have to be destroyed in reverse order for the right
    // widget set to come back.
    SetWidgetSet(FPrevious);
}

// PNG

namespace {

// The CRC-32 that PNG uses, a byte at a time through a table built on the first call. Because the
// value is inverted on the way in and on the way out, an earlier result can be passed as Crc to go
// on with more data.
std::uint32_t Crc32(const unsigned char* Data, size_t Size, std::uint32_t Crc = 0) {
    static const std::array<std::uint32_t, 256> Table = [] {
        std::array<std::uint32_t, 256> T{};
        for (std::uint32_t N = 0; N < 256; ++N) {
            std::uint32_t C = N;
            for (int K = 0; K < 8; ++K)
                C = (C & 1) ? 0xEDB88320u ^ (C >> 1) : C >> 1;
            T[N] = C;
        }
        return T;
    }();
    Crc = ~Crc;
    for (size_t I = 0; I < Size; ++I)
        Crc = Table[(Crc ^ Data[I]) & 0xFF] ^ (Crc >> 8);
    return ~Crc;
}

// PNG and the zlib checksum store numbers with the highest byte first: 0x120 becomes 00 00 01 20.
void PutBig32(std::string& Out, std::uint32_t Value) {
    for (int Shift = 24; Shift >= 0; Shift -= 8)
        Out.push_back(static_cast<char>((Value >> Shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers type and data together. Type must
// have at least four characters, as exactly four are read.
void Chunk(std::string& Out, const char* Type, const std::string& Data) {
    PutBig32(Out, static_cast<std::uint32_t>(Data.size()));
    std::string Body = std::string(Type, 4) + Data;
    Out += Body;
    PutBig32(Out, Crc32(reinterpret_cast<const unsigned char*>(Body.data()), Body.size()));
}

} // namespace

// Turns a picture into an uncompressed PNG file in memory. Pixels must hold Width * Height values,
// row by row from the top.
std::string EncodePng(const TFormPicture& Picture) {
    std::string Header;
    PutBig32(Header, static_cast<std::uint32_t>(Picture.Width));
    PutBig32(Header, static_cast<std::uint32_t>(Picture.Height));
    Header += std::string("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter choice, no interlace
    // The scan lines, each after its filter byte (none), in the zlib format with stored blocks.
    std::string Raw;
    // One filter byte and three colour bytes per pixel: 100 by 50 needs 50 * 301 = 15050 bytes.
    Raw.reserve(static_cast<size_t>(Picture.Height) * (1 + 3 * static_cast<size_t>(Picture.Width)));
    for (Integer Y = 0; Y < Picture.Height; ++Y) {
        Raw.push_back('\0');
        for (Integer X = 0; X < Picture.Width; ++X) {
            // Red is in bits 16 to 23, green below it and blue lowest. The top byte is dropped,
            // since the file has no alpha channel.
            const std::uint32_t P = Picture.Pixels[static_cast<size_t>(Y) * Picture.Width + X];
            Raw.push_back(static_cast<char>((P >> 16) & 0xFF));
            Raw.push_back(static_cast<char>((P >> 8) & 0xFF));
            Raw.push_back(static_cast<char>(P & 0xFF));
        }
    }
    // The two bytes of the zlib header, read as one number, must be divisible by 31: 0x7801 is 31
    // * 991.
    std::string Z = "\x78\x01";
    // A stored block has a 16-bit length, so 65535 is the most it can hold: 70000 bytes make one
    // block of 65535 and one of 4465. The test for At == 0 gives empty data its one final block.
    for (size_t At = 0; At < Raw.size() || At == 0; At += 65535) {
        const size_t Size = std::min<size_t>(65535, Raw.size() - At);
        const bool Last = At + Size >= Raw.size();
        Z.push_back(Last ? '\x01' : '\x00');
        // The length comes lowest byte first, followed by its complement: 4465 is 0x1171 and is
        // written 71 11 8E EE.
        Z.push_back(static_cast<char>(Size & 0xFF));
        Z.push_back(static_cast<char>(Size >> 8));
        Z.push_back(static_cast<char>(~Size & 0xFF));
        Z.push_back(static_cast<char>((~Size >> 8) & 0xFF));
        Z.append(Raw, At, Size);
        if (Raw.empty())
            break;
    }
    // The Adler-32 checksum of the zlib format, taken over the raw bytes and not over the blocks.
    // The remainders keep both sums below 65536, so they fit side by side in 32 bits.
    std::uint32_t A = 1, B = 0;
    for (unsigned char C : Raw) {
        A = (A + C) % 65521;
        B = (B + A) % 65521;
    }
    PutBig32(Z, (B << 16) | A);
    // The length is given so that exactly the eight bytes of the signature are taken. The chunks
    // must follow in this order, IHDR first and IEND last.
    std::string Png("\x89PNG\r\n\x1a\n", 8);
    Chunk(Png, "IHDR", Header);
    Chunk(Png, "IDAT", Z);
    Chunk(Png, "IEND", "");
    return Png;
}

// Script input

namespace ScriptInput {

namespace {

// Raises the error class that ShowModal lets through to the script.
void* WindowOrRaise(TWin32WidgetSet& Set, const TControl& Control) {
    void* W = Set.Window(Control);
    if (!W)
        throw EUserAction(Control.DisplayName() + u" has no window");
    return W;
}

} // namespace

void Click(TWin32WidgetSet& Set, TControl& Control) {
    // Asked before any window gets input, so that a click the control refuses fails in the same
    // way for each kind of control.
    Control.CheckUserAction();
    if (auto* Form = dynamic_cast<TCustomForm*>(&Control)) {
        // A click on the form's own client area, away from every control.
        Form->UserClick();
        return;
    }
    if (Control.InheritsFrom(TButton::StaticClass())) {
        // The press goes through the system's button and comes back as a Clicked notice, the way a
        // person's click does.
        Native::PressButton(WindowOrRaise(Set, Control));
    } else if (IsGraphic(Control)) {
        void* Surface = Set.SurfaceWindow(Control);
        if (!Surface)
            throw EUserAction(Control.DisplayName() + u" has no window to be drawn on");
        // A point near the top left corner, in the parent's coordinates. The halves keep it inside
        // a tiny control: with a width of 1 the offset is 0.
        Native::ClickAt(Surface, Control.Left() + std::min(2, Control.Width() / 2),
                        Control.Top() + std::min(2, Control.Height() / 2));
    } else {
        Native::ClickAt(WindowOrRaise(Set, Control), Control.Width() / 2, Control.Height() / 2);
    }
    // An error that was kept while the window handled the click reaches the script here, as it
    // does at the end of the functions below.
    Set.RaisePending();
}

void Type(TWin32WidgetSet& Set, TControl& Control, const UnicodeString& Text) {
    auto* Edit = dynamic_cast<TEdit*>(&Control);
    auto* Combo = dynamic_cast<TComboBox*>(&Control);
    void* W = Set.Window(Control);
    // A refused action is refused by the control itself, with its own words.
    const bool Refused = !W || !Control.Showing() || !Control.EffectivelyEnabled() ||
                         (Edit && Edit->ReadOnly()) || (Combo && !Combo->HasEditBox());
    if (Refused) {
        if (Edit)
            Edit->UserType(Text);
        else if (Combo)
            Combo->UserType(Text);
        return;
    }
    if (Edit) {
        // Typing into the window raises EditChanged, and the sink passes the new text on to
        // UserType.
        Native::TypeOver(W, Text);
    } else {
        // The edit box inside the combo box takes the typing.
        std::vector<void*> Inner = Native::Children(W);
        void* Field = nullptr;
        for (void* C : Inner)
            if (Native::ClassName(C) == u"Edit")
                Field = C;
        // Without an inner field the text is given to the control directly, past the window.
        if (!Field)
            Combo->UserType(Text);
        else
            Native::TypeOver(Field, Text);
    }
    Set.RaisePending();
}

void Select(TWin32WidgetSet& Set, TComboBox& Combo, const UnicodeString& Item) {
    void* W = Set.Window(Combo);
    const std::vector<std::u16string> Items = W ? Native::ComboItems(W) : std::vector<std::u16string>{};
    const auto It = std::find(Items.begin(), Items.end(), Item);
    // The item is looked for in the window's list, which is what a person would see. If it is
    // missing or the box cannot be used, the control answers for itself.
    if (!W || It == Items.end() || !Combo.Showing() || !Combo.EffectivelyEnabled()) {
        Combo.UserSelect(Item);
        return;
    }
    // The position in the window's list; the notice that follows turns it back into the item's
    // text.
    Native::PickItem(W, static_cast<int>(It - Items.begin()));
    Set.RaisePending();
}

void MouseMove(TWin32WidgetSet& Set, TControl& Control, Integer X, Integer Y) {
    void* Surface = Set.SurfaceWindow(Control);
    // The sink would silently drop a point outside the control, so it is given to the control
    // directly, as is any move without a surface.
    if (X < 0 || Y < 0 || X >= Control.ClientWidth() || Y >= Control.ClientHeight() || !Surface) {
        Control.UserMouseMove(X, Y);
        return;
    }
    Control.CheckUserAction();
    // A graphic control's position is added here and taken off again by the sink: X = 5 on a label
    // at 100 is sent as 105 and arrives as 5.
    if (IsGraphic(Control))
        Native::MoveMouseTo(Surface, Control.Left() + X, Control.Top() + Y);
    else
        Native::MoveMouseTo(Surface, X, Y);
    Set.RaisePending();
}

} // namespace ScriptInput
