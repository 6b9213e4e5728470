// The dialogs unit: the message box.
#pragma once

#include "System.h"

// Shows Text in a message box with an OK button, through the widget set, and returns once a person
// dismisses it.
void ShowMessage(const UnicodeString& Text);
