// The seam between the class library and whatever renders it. Controls hold their own state and
// semantics; a widget set only mirrors that state on screen and feeds a person's input back through
// the controls' user actions (TControl::UserClick, TEdit::UserType, TComboBox::UserSelect, ...).
// The class library calls nothing else of a backend, so no code outside a widget set knows which
// one is running.
#pragma once

#include "System.h"

class TControl;
class TCustomForm;

// A cursor shape: crDefault (0), crHourGlass (-11), ... (see Controls.h).
using TCursor = Integer;

// What about a control changed, so that a backend can refresh only that.
enum class TControlChange {
    ccBounds,      // Left, Top, Width or Height (a form's client size included)
    ccText,        // Caption or Text
    ccColor,       // Color or ParentColor
    ccFont,        // any font property, or ParentFont
    ccEnabled,     // Enabled
    ccVisible,     // Visible (a form being shown or hidden included)
    ccParent,      // the control entered or left a parent
    ccItems,       // a combo box's item list
    ccItemIndex,   // a combo box's selected item
    ccPicture,     // an image's picture
    ccStyle,       // any other rendered setting: border and bevel styles, read-only, default button, ...
    ccModalResult, // a modal form's result, which ends its modal loop when it is not mrNone
};

class TWidgetSet {
public:
    virtual ~TWidgetSet();

    // Runs Form's modal loop: the form is visible and modal when this is called; return once its
    // ModalResult is not mrNone, with that value. An exception that an event handler raises while
    // the loop processes a person's action must not end the loop: pass it to
    // Application->HandleException and go on. Anything else that escapes ends ShowModal with it.
    virtual Integer ShowModal(TCustomForm& Form) = 0;
    // Processes pending input and repaints, then returns; called by Application->ProcessMessages.
    virtual void ProcessMessages() = 0;
    // Shows a message box with an OK button and returns once it is dismissed.
    virtual void ShowMessage(const UnicodeString& Text) = 0;
    // Reports an exception that nobody handled; Application->HandleException calls it when the host
    // installed no OnException handler.
    virtual void ShowException(const Exception& E) = 0;
    // A rendered property of Control changed. It may be called for controls the backend has not
    // mirrored yet (created, never shown); ignore those.
    virtual void ControlChanged(TControl& Control, TControlChange Change) = 0;
    // Control is being destroyed: drop every reference to it. Only its identity may be used here,
    // since its derived parts are already gone.
    virtual void ControlDestroying(TControl& Control) = 0;
    // Screen->Cursor changed; the whole application shows this cursor until it changes again.
    virtual void ScreenCursorChanged(TCursor Cursor) = 0;
};

// The widget set in use; the headless one (HeadlessWidgetSet.h) unless another was installed.
TWidgetSet& WidgetSet();
// Installs a backend and returns the one it replaces. Null puts the headless widget set back. The
// caller keeps ownership and must reinstall the previous one before destroying its own.
TWidgetSet* SetWidgetSet(TWidgetSet* Value);

// Installs a widget set for the lifetime of the guard and restores the previous one afterwards.
class TWidgetSetScope {
public:
    explicit TWidgetSetScope(TWidgetSet& Value) : FPrevious(SetWidgetSet(&Value)) {}
    ~TWidgetSetScope() { SetWidgetSet(FPrevious); }
    TWidgetSetScope(const TWidgetSetScope&) = delete;
    TWidgetSetScope& operator=(const TWidgetSetScope&) = delete;

private:
    TWidgetSet* FPrevious;
};
