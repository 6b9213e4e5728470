// The designer's interfaces as a design-time package sees them: the designer of the form being
// edited, a context-menu item, the property attributes, and the two registration calls a package's
// Register makes for its editors.
#pragma once

#include "Classes.h"
#include "System.h"
#include "TypInfo.h"

// What the property inspector offers for a property. The bit of each attribute is the platform's, so
// a set's value can be compared with the platform's own: [paDialog, paReadOnly] is 0x0044.
enum class TPropertyAttribute {
    paValueList = 0,             // the editor lists the values the property takes (GetValues)
    paSubProperties = 1,         // the inspector shows the editor's GetProperties below it
    paDialog = 2,                // the inspector shows a button that calls Edit
    paMultiSelect = 3,           // the property is shown when several components are selected
    paAutoUpdate = 4,            // SetValue is called on every keystroke, not on Enter
    paSortList = 5,              // the inspector sorts GetValues' list
    paReadOnly = 6,              // the value cannot be typed; Edit may still change it
    paRevertable = 7,            // the inspector offers to revert the value to the inherited one
    paFullWidthName = 8,         // the name takes the whole row; no value is shown
    paVolatileSubProperties = 9, // the sub-properties must be read again after every change
    paVCL = 10,                  // the property belongs to the class library's own controls
    paNotNestable = 11,          // the property cannot be shown nested under another
    paDisplayReadOnly = 12,      // the value is shown greyed
    paCustomDropDown = 13,       // the editor draws its own drop-down list
    paValueEditable = 14,        // with paReadOnly: the value text may still be edited
};
using TPropertyAttributes = TFlagSet<TPropertyAttribute>;

// A context-menu item of the form designer, as PrepareItem sees it before the menu is shown.
class IMenuItem {
public:
    virtual ~IMenuItem() = default;

    virtual UnicodeString Caption() const = 0;
    virtual void SetCaption(const UnicodeString& Value) = 0;
    // A disabled item is shown greyed and cannot be chosen.
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool Value) = 0;
    // A hidden item is left out of the menu; ExecuteVerb is never called for it.
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool Value) = 0;
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool Value) = 0;
};

// The designer of one form (the root component and everything it owns), which the IDE hands to every
// editor it creates. Editors never free it; it outlives them.
class IDesigner {
public:
    virtual ~IDesigner() = default;

    // The component being designed: the form or data module that owns the components on it.
    virtual TComponent* GetRoot() = 0;
    // Tells the designer that an editor changed a component, so that the form is marked as changed
    // and the inspector reads its values again.
    virtual void Modified() = 0;
    // The component of the root with that name (case-insensitive), the root itself included; null
    // when there is none.
    virtual TComponent* GetComponent(const UnicodeString& Name) = 0;

    // Event handlers are published methods of the root's class.
    // Whether the root has a handler of that name.
    virtual bool MethodExists(const UnicodeString& Name) = 0;
    // Returns the root's handler named Name for events of type EventType, creating it when it does
    // not exist yet. The result is bound to the root; it may have no code when the designer cannot
    // produce code for a new handler, in which case assigning it leaves the event unassigned.
    virtual TMethodValue CreateMethod(const UnicodeString& Name, PTypeInfo EventType) = 0;
    // The name of the root's handler that Method refers to; empty when Method is unassigned or is no
    // handler of the root.
    virtual UnicodeString GetMethodName(const TMethodValue& Method) = 0;
    // Brings the handler named Name into view in the code editor. Name is one that CreateMethod
    // was given or GetMethodName returned.
    virtual void ShowMethod(const UnicodeString& Name) = 0;
};

CR_DECLARE_EXCEPTION(EDesignError, Exception);

// Registers EditorClass (a TComponentEditor descendant) for components of ComponentClass and its
// descendants, unless a descendant has an editor of its own. A newer registration for the same class
// replaces the older one in lookups. Raises EDesignError for a null class, a component class that is
// no TComponent or an editor class that is no creatable TComponentEditor.
void RegisterComponentEditor(TClass ComponentClass, TClass EditorClass);

// Registers EditorClass (a TPropertyEditor descendant) for properties whose type is PropertyType, of
// components of ComponentClass or its descendants (null: of any class), named PropertyName
// (case-insensitive; empty: any name). When several registrations match a property the newest wins.
// Raises EDesignError for a null type, a null or non-creatable editor class, or a name that is not
// an identifier.
void RegisterPropertyEditor(PTypeInfo PropertyType, TClass ComponentClass, const UnicodeString& PropertyName,
                            TClass EditorClass);
