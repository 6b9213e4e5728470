/*
 * Builds the bevel, panel and image controls on top of the control base classes and publishes
 * their properties by name. A typical setter drops an unchanged value, stores a new one and
 * reports it to the widget set through Changed. Panel setters that alter the inner area then call
 * AlignControls, which places aligned children inside AlignRect, itself worked out from
 * BorderExtent. An image owns its picture and listens to its OnChange, so a new picture can resize
 * the control before the repaint is reported. DestRect is computed afresh from the current sizes
 * and flags.
 */
#include "ExtCtrls.h"

#include "SysUtils.h"
#include "TypInfo.h"
#include "UnitScopes.h"

#include <algorithm>

namespace {

// The type info below receives these names without values, so a name's position stands for its
// enumerator: bsTopLine is value 2 and must stay third. Reorder the array and the enumeration
// together.
const char* const BevelShapeNames[] = {"bsBox",      "bsFrame",     "bsTopLine", "bsBottomLine",
                                       "bsLeftLine", "bsRightLine", "bsSpacer"};
const char* const BevelStyleNames[] = {"bsLowered", "bsRaised"};
const char* const PanelBevelNames[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};

const TPropInfo BevelProps[] = {
    Property<&TBevel::Shape, &TBevel::SetShape>("Shape"),
    Property<&TBevel::Style, &TBevel::SetStyle>("Style"),
};
const TPublishedTable BevelPublished{BevelProps};

const TPropInfo PanelProps[] = {
    Property<&TPanel::Alignment, &TPanel::SetAlignment>("Alignment"),
    Property<&TPanel::BevelInner, &TPanel::SetBevelInner>("BevelInner"),
    Property<&TPanel::BevelOuter, &TPanel::SetBevelOuter>("BevelOuter"),
    Property<&TPanel::BevelWidth, &TPanel::SetBevelWidth>("BevelWidth"),
    Property<&TPanel::BorderStyle, &TPanel::SetBorderStyle>("BorderStyle"),
    Property<&TPanel::BorderWidth, &TPanel::SetBorderWidth>("BorderWidth"),
    Property<&TPanel::Caption, &TPanel::SetCaption>("Caption"),
    Property<&TPanel::Color, &TPanel::SetColor>("Color", &TypeInfoColor),
    Property<&TPanel::Ctl3D, &TPanel::SetCtl3D>("Ctl3D"),
    Property<&TPanel::Enabled, &TPanel::SetEnabled>("Enabled"),
    Property<&TPanel::Font, &TPanel::SetFont>("Font"),
    Property<&TPanel::ParentColor, &TPanel::SetParentColor>("ParentColor"),
    Property<&TPanel::ParentCtl3D, &TPanel::SetParentCtl3D>("ParentCtl3D"),
    Property<&TPanel::ParentFont, &TPanel::SetParentFont>("ParentFont"),
    Property<&TPanel::OnClick, &TPanel::SetOnClick>("OnClick"),
    Property<&TPanel::OnMouseMove, &TPanel::SetOnMouseMove>("OnMouseMove"),
};
const TPublishedTable PanelPublished{PanelProps};

const TPropInfo ImageProps[] = {
    Property<&TImage::AutoSize, &TImage::SetAutoSize>("AutoSize"),
    Property<&TImage::Center, &TImage::SetCenter>("Center"),
    Property<&TImage::Enabled, &TImage::SetEnabled>("Enabled"),
    Property<&TImage::Picture, &TImage::SetPicture>("Picture"),
    Property<&TImage::Proportional, &TImage::SetProportional>("Proportional"),
    Property<&TImage::Stretch, &TImage::SetStretch>("Stretch"),
    Property<&TImage::Transparent, &TImage::SetTransparent>("Transparent"),
    Property<&TImage::OnClick, &TImage::SetOnClick>("OnClick"),
    Property<&TImage::OnMouseMove, &TImage::SetOnMouseMove>("OnMouseMove"),
};
const TPublishedTable ImagePublished{ImageProps};

} // namespace

PTypeInfo TypeInfoOf<TBevelShape>::Get() {
    static const TTypeInfo Info{TTypeKind::tkEnumeration, "TBevelShape", BevelShapeNames};
    return &Info;
}
PTypeInfo TypeInfoOf<TBevelStyle>::Get() {
    static const TTypeInfo Info{TTypeKind::tkEnumeration, "TBevelStyle", BevelStyleNames};
    return &Info;
}
PTypeInfo TypeInfoOf<TPanelBevel>::Get() {
    static const TTypeInfo Info{TTypeKind::tkEnumeration, "TPanelBevel", PanelBevelNames};
    return &Info;
}

// TBevel

TClass TBevel::StaticClass() {
    return DefineClass<TBevel>("TBevel", &BevelPublished);
}

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    // The last argument turns ParentColor on, so a bevel follows its parent's colour; a panel
    // passes false and keeps clBtnFace.
    InitControl(50, 50, clBtnFace, true);
}

void TBevel::SetShape(TBevelShape Value) {
    if (Value == FShape)
        return;
    // Stored before Changed, so code that reads Shape during the notification gets the new value.
    FShape = Value;
    Changed(TControlChange::ccStyle);
}

void TBevel::SetStyle(TBevelStyle Value) {
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed(TControlChange::ccStyle);
}

// TPanel

TClass TPanel::StaticClass() {
    return DefineClass<TPanel>("TPanel", &PanelPublished);
}

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
    InitControl(185, 41, clBtnFace, false);
}

void TPanel::SetBevelInner(TPanelBevel Value) {
    if (Value == FBevelInner)
        return;
    FBevelInner = Value;
    Changed(TControlChange::ccStyle);
    // Switching to or from bvNone moves the inner area by FBevelWidth, so aligned children must be
    // placed again.
    AlignControls();
}

void TPanel::SetBevelOuter(TPanelBevel Value) {
    if (Value == FBevelOuter)
        return;
    FBevelOuter = Value;
    Changed(TControlChange::ccStyle);
    AlignControls();
}

void TPanel::SetBevelWidth(Integer Value) {
    // Checked before anything is stored, so a refused value leaves the old width and the layout as
    // they were.
    if (Value < 1)
        throw EInvalidOperation(u"BevelWidth of " + DisplayName() + u" must be at least 1 (" +
                                IntToStr(Value) + u")");
    if (Value == FBevelWidth)
        return;
    FBevelWidth = Value;
    Changed(TControlChange::ccStyle);
    AlignControls();
}

void TPanel::SetBorderWidth(Integer Value) {
    if (Value < 0)
        throw EInvalidOperation(u"BorderWidth of " + DisplayName() + u" cannot be negative (" +
                                IntToStr(Value) + u")");
    if (Value == FBorderWidth)
        return;
    FBorderWidth = Value;
    Changed(TControlChange::ccStyle);
    AlignControls();
}

void TPanel::SetBorderStyle(TBorderStyle Value) {
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    Changed(TControlChange::ccStyle);
    AlignControls();
}

void TPanel::SetAlignment(TAlignment Value) {
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    // Alignment plays no part in BorderExtent, so the children need no new layout.
    Changed(TControlChange::ccStyle);
}

Integer TPanel::BorderExtent() const {
    // With BorderWidth 5, two bevels of width 2 and a single border under Ctl3D this gives 5 + 2 +
    // 2 + 2 = 11. A bvSpace bevel counts like a drawn one; only bvNone takes no room.
    Integer Extent = FBorderWidth;
    if (FBevelOuter != TPanelBevel::bvNone)
        Extent += FBevelWidth;
    if (FBevelInner != TPanelBevel::bvNone)
        Extent += FBevelWidth;
    if (FBorderStyle == TBorderStyle::bsSingle)
        Extent += Ctl3D() ? 2 : 1;
    return Extent;
}

TRect TPanel::AlignRect() const {
    Integer E = BorderExtent();
    // The maximum keeps the right and bottom edges from crossing the left and top ones. At width
    // 10 and E 6, 10 - 6 = 4 is raised to 6, giving an empty area instead of an inverted one.
    return {E, E, std::max(E, Width() - E), std::max(E, Height() - E)};
}

// TImage

TClass TImage::StaticClass() {
    return DefineClass<TImage>("TImage", &ImagePublished);
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(Create<TPicture>()) {
    InitControl(105, 105, clBtnFace, true);
    FPicture->OnChange = TNotifyEvent::Bind<&TImage::PictureChanged>(this);
}

TImage::~TImage() {
    // The body runs before FPicture is destroyed, so the picture can no longer call back into an
    // image that is being taken down.
    FPicture->OnChange = {};
}

void TImage::SetPicture(TPicture* Value) {
    // The owned picture object stays in place and takes over Value through Assign, which keeps the
    // OnChange binding made in the constructor.
    FPicture->Assign(Value);
}

void TImage::PictureChanged(TObject*) {
    // A picture without a size leaves the bounds alone, so clearing it does not collapse the
    // control to nothing. The resize precedes Changed, so the widget set hears of the picture with
    // the new bounds in force.
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    Changed(TControlChange::ccPicture);
}

void TImage::SetAutoSize(bool Value) {
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    // Switching on applies the size of the picture already held; switching off keeps the current
    // bounds.
    if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
        SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
}

void TImage::SetStretch(bool Value) {
    if (Value == FStretch)
        return;
    FStretch = Value;
    Changed(TControlChange::ccPicture);
}

void TImage::SetCenter(bool Value) {
    if (Value == FCenter)
        return;
    FCenter = Value;
    Changed(TControlChange::ccPicture);
}

void TImage::SetProportional(bool Value) {
    if (Value == FProportional)
        return;
    FProportional = Value;
    Changed(TControlChange::ccPicture);
}

TRect TImage::DestRect() const {
    Integer W = FPicture->Width();
    Integer H = FPicture->Height();
    Integer CW = ClientWidth();
    Integer CH = ClientHeight();
    // Without Stretch the natural size stands, and Proportional has no effect.
    if (FStretch) {
        if (FProportional && W > 0 && H > 0) {
            // The largest size of the picture's aspect ratio that fits the control.
            if (Int64(CW) * H <= Int64(CH) * W) {
                // The width is the limit here: a 200x100 picture in a 105x105 control becomes 105
                // wide and 100 * 105 / 200 = 52 high, rounded down. Int64 keeps the products from
                // overflowing.
                H = static_cast<Integer>(Int64(H) * CW / W);
                W = CW;
            } else {
                // The height is the limit here: a 100x200 picture in the same control becomes
                // 52x105.
                W = static_cast<Integer>(Int64(W) * CH / H);
                H = CH;
            }
        } else {
            // Also taken by a proportional picture with a zero side, which keeps the divisions
            // above from dividing by zero.
            W = CW;
            H = CH;
        }
    }
    // A picture larger than the control gets a negative offset and overhangs both sides: 200 wide
    // in 105 starts at -47.
    Integer X = FCenter ? (CW - W) / 2 : 0;
    Integer Y = FCenter ? (CH - H) / 2 : 0;
    return {X, Y, X + W, Y + H};
}

// The form reader creates this unit's controls by class name while the class library is loaded.
namespace {

// Defined after the property tables, so within this file those are initialised before the classes
// that point to them are registered.
const TUnitClasses ExtCtrlsClasses{TBevel::StaticClass(), TPanel::StaticClass(), TImage::StaticClass()};

} // namespace
