/*
 * Implements the status bar, a windowed control that holds only its own settings and leaves the
 * drawing to the widget set. Each setter ignores an unchanged value, stores a new one and reports
 * it through Changed, as a style or a text change. Published properties and the class registration
 * at the end let the form reader create the bar and fill it by name.
 */
#include "ComCtrls.h"

#include "TypInfo.h"
#include "UnitScopes.h"

namespace {

const TPropInfo StatusBarProps[] = {
    Property<&TStatusBar::Color, &TStatusBar::SetColor>("Color", &TypeInfoColor),
    Property<&TStatusBar::Enabled, &TStatusBar::SetEnabled>("Enabled"),
    Property<&TStatusBar::Font, &TStatusBar::SetFont>("Font"),
    Property<&TStatusBar::ParentColor, &TStatusBar::SetParentColor>("ParentColor"),
    Property<&TStatusBar::ParentFont, &TStatusBar::SetParentFont>("ParentFont"),
    Property<&TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel>("SimplePanel"),
    Property<&TStatusBar::SimpleText, &TStatusBar::SetSimpleText>("SimpleText"),
    Property<&TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip>("SizeGrip"),
    Property<&TStatusBar::OnClick, &TStatusBar::SetOnClick>("OnClick"),
    Property<&TStatusBar::OnMouseMove, &TStatusBar::SetOnMouseMove>("OnMouseMove"),
};
const TPublishedTable StatusBarPublished{StatusBarProps};

} // namespace

TClass TStatusBar::StaticClass() {
    return DefineClass<TStatusBar>("TStatusBar", &StatusBarPublished);
}

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
    // The fields are written directly, so nothing is reported during construction. False turns
    // ParentColor off, so the bar keeps clBtnFace when it is put on a parent of another colour.
    InitControl(100, 19, clBtnFace, false, TAlign::alBottom);
}

void TStatusBar::SetSimplePanel(bool Value) {
    if (Value == FSimplePanel)
        return;
    FSimplePanel = Value;
    Changed(TControlChange::ccStyle);
}

void TStatusBar::SetSimpleText(const UnicodeString& Value) {
    if (Value == FSimpleText)
        return;
    FSimpleText = Value;
    Changed(TControlChange::ccText);
}

void TStatusBar::SetSizeGrip(bool Value) {
    if (Value == FSizeGrip)
        return;
    FSizeGrip = Value;
    Changed(TControlChange::ccStyle);
}

// The form reader creates this unit's controls by class name while the class library is loaded.
namespace {

const TUnitClasses ComCtrlsClasses{TStatusBar::StaticClass()};

} // namespace
