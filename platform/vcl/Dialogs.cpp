/*
 * Hands the message text straight to the current widget set.
 */
#include "Dialogs.h"

#include "WidgetSet.h"

void ShowMessage(const UnicodeString& Text) {
    WidgetSet().ShowMessage(Text);
}
