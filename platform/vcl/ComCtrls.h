// The common controls: the status bar.
#pragma once

#include "Controls.h"

// A status bar, aligned along the bottom of its parent unless told otherwise. The stand-in shows
// one simple-text panel; a panel list is not supported, so SimplePanel False shows an empty bar.
class TStatusBar : public TWinControl {
    CR_DECLARE_CLASS(TStatusBar, TWinControl)
public:
    explicit TStatusBar(TComponent* AOwner);

    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    const UnicodeString& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const UnicodeString& Value);
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool Value);

private:
    bool FSimplePanel = false;
    UnicodeString FSimpleText;
    bool FSizeGrip = true;
};
