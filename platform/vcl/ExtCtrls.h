// The extra controls: bevels, panels and images.
#pragma once

#include "Controls.h"
#include "Graphics.h"

#include <memory>

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
template <> struct TypeInfoOf<TBevelShape> { static PTypeInfo Get(); };
enum class TBevelStyle { bsLowered, bsRaised };
template <> struct TypeInfoOf<TBevelStyle> { static PTypeInfo Get(); };

// A decorative line or frame, drawn in the button-shadow and button-highlight colours.
class TBevel : public TGraphicControl {
    CR_DECLARE_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* AOwner);

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape Value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle Value);

private:
    TBevelShape FShape = TBevelShape::bsBox;
    TBevelStyle FStyle = TBevelStyle::bsLowered;
};

enum class TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
template <> struct TypeInfoOf<TPanelBevel> { static PTypeInfo Get(); };

// A container with an outer and an inner bevel and a centred caption. Its children are placed
// relative to its top-left corner; aligned children share the area inside the bevels and border.
class TPanel : public TWinControl {
    CR_DECLARE_CLASS(TPanel, TWinControl)
public:
    explicit TPanel(TComponent* AOwner);

    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel Value);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel Value);
    // Each bevel's width in pixels; at least 1 (EInvalidOperation otherwise).
    Integer BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(Integer Value);
    // The gap between the outer and the inner bevel; not negative (EInvalidOperation otherwise).
    Integer BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(Integer Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

    // Pixels from each edge to the area inside the bevels, the border and the single-line border.
    Integer BorderExtent() const;
    TRect AlignRect() const override;

private:
    TPanelBevel FBevelInner = TPanelBevel::bvNone;
    TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
    Integer FBevelWidth = 1;
    Integer FBorderWidth = 0;
    TBorderStyle FBorderStyle = TBorderStyle::bsNone;
    TAlignment FAlignment = TAlignment::taCenter;
};

// A picture shown at its natural size from the top-left corner, centred (Center) or scaled to the
// control (Stretch, keeping the aspect ratio with Proportional). With AutoSize the control takes
// the picture's size whenever the picture changes.
class TImage : public TGraphicControl {
    CR_DECLARE_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);

    // Where the picture is drawn, in the control's client coordinates, by the rules above.
    TRect DestRect() const;

private:
    void PictureChanged(TObject* Sender);

    TOwned<TPicture> FPicture;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
    bool FProportional = false;
};
