// The platform's message dialog in the classic look: a form of the class library's own controls (a
// label with the text, an icon for an error, an OK button), which the widget set shows like any
// other form. ShowMessage and the exception box use it instead of a native Qt message box.
#pragma once

#include "Forms.h"

namespace Cr::QtBackend {

enum class TMessageKind {
    mkMessage, // ShowMessage: no icon; '&' in the text marks an accelerator, as the platform's label shows it
    mkError,   // the exception box: the stop icon; the text is shown as it is
};

// The dialog, laid out as the platform lays out its message dialogs, in dialog units of the form's
// font: the text wrapped at half the screen's width, margins around it, an icon of 32 pixels left
// of it for an error, and the OK button centred below (the default button, which Escape also
// presses). Caption is the window's title. The form is centred on the screen.
TOwned<TForm> CreateMessageDialog(const UnicodeString& Text, const UnicodeString& Caption, TMessageKind Kind);

} // namespace Cr::QtBackend
