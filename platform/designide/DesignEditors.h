// The editor base classes a design-time package derives from: component editors (the designer's
// context-menu commands and double-click action on a component) and property editors (how the
// property inspector shows and changes one property).
#pragma once

#include "Classes.h"
#include "DesignIntf.h"
#include "System.h"
#include "TypInfo.h"

#include <functional>
#include <memory>
#include <vector>

class TPropertyEditor;

// The editor of one component in the designer. The IDE creates one by class reference, with the
// constructor's signature below, each time it needs one (a right-click, a double-click) and frees it
// afterwards, so an editor keeps no state between invocations. Virtual operations are declared in the
// platform's slot order.
class TComponentEditor : public TObject {
    CR_DECLARE_CLASS(TComponentEditor, TObject)
public:
    using TFactoryArgs = TTypeList<TComponent*, IDesigner*>;

    // AComponent is the component the editor works on (never null: EDesignError otherwise). ADesigner
    // is the designer of its form; it may be null where the editor is used without one, and then
    // every operation that needs the designer raises EDesignError.
    TComponentEditor(TComponent* AComponent, IDesigner* ADesigner);
    // The designer's double-click action. The default runs verb 0 when there is at least one verb and
    // does nothing otherwise.
    virtual void Edit();
    // Carries out the context-menu command Index (0 .. GetVerbCount() - 1). The default does nothing.
    virtual void ExecuteVerb(Integer Index);
    // The caption of the context-menu command Index. The default returns the empty string.
    virtual UnicodeString GetVerb(Integer Index);
    // How many commands the editor adds to the component's context menu. The default is 0.
    virtual Integer GetVerbCount();
    // Copies the component to the clipboard in the IDE's format. The designer stand-in keeps no
    // clipboard, so the default does nothing.
    virtual void Copy();
    // Called for each of the editor's menu items before the menu is shown, so that the editor can
    // disable, hide or check it. The default leaves the item as the designer made it.
    virtual void PrepareItem(Integer Index, IMenuItem* AItem);
    // Called by TDefaultEditor::Edit once for each published property of the component, in the order
    // of the published tables; setting Continue to false stops the walk. The default does nothing.
    virtual void EditProperty(TPropertyEditor* Prop, bool& Continue);

    TComponent* Component() const { return FComponent; }
    IDesigner* Designer() const { return FDesigner; }

private:
    TComponent* FComponent;
    IDesigner* FDesigner;
};

// The editor the designer uses for a component whose class has none registered, and the usual base
// of editors that only add verbs. Its Edit, as an IDE does on a double-click, picks one of the
// component's published events and shows its handler in the code editor, creating the handler first
// when the event has none: OnCreate if the component has it, else OnChange, else OnClick, else the
// first event in the order of the published tables. A component without events is left alone.
class TDefaultEditor : public TComponentEditor {
    CR_DECLARE_CLASS(TDefaultEditor, TComponentEditor)
public:
    using TComponentEditor::TComponentEditor;

    void Edit() override;
    // Remembers Prop as the event to edit when it ranks above the one remembered so far; stops the
    // walk at OnCreate, which nothing outranks.
    void EditProperty(TPropertyEditor* Prop, bool& Continue) override;

private:
    TPropertyEditor* FBest = nullptr;
    int FBestRank = -1;
};

// The editor of one property in the property inspector. The inspector creates one by class reference
// for a selection of PropCount instances, sets each entry with SetPropEntry, calls Initialize, and
// then asks for the value and attributes. Virtual operations are declared in the platform's slot
// order. Values are read from the first instance and written to all of them, through the published
// tables.
class TPropertyEditor : public TObject {
    CR_DECLARE_CLASS(TPropertyEditor, TObject)
public:
    using TFactoryArgs = TTypeList<IDesigner*, Integer>;
    using TGetStrProc = std::function<void(const UnicodeString&)>;
    using TGetPropProc = std::function<void(TOwned<TPropertyEditor>)>;

    // Called once every entry is set, before any other operation. The default does nothing.
    virtual void Initialize();
    // Sets entry Index (0 .. PropCount() - 1): the instance and its property. Raises EDesignError for
    // an index out of range or a null instance or property.
    virtual void SetPropEntry(Integer Index, TPersistent* AInstance, const TPropInfo* APropInfo);
    // ADesigner may be null (values can still be read and written; Modified then tells nobody).
    // APropCount is the number of selected instances, at least 1 (EDesignError otherwise).
    TPropertyEditor(IDesigner* ADesigner, Integer APropCount);
    // Whether the value is the property's default, which the inspector shows in plain type. The
    // default answers from the value: zero, the empty string, nil or no handler.
    virtual bool GetIsDefault();
    // Called when the inspector selects the property's row. The default does nothing.
    virtual void Activate();
    // Whether every instance has the same value; the inspector shows no value otherwise. The default
    // is true for a single instance and compares the erased values otherwise.
    virtual bool AllEqual();
    // Whether the inspector completes typed text from GetValues. The default is true.
    virtual bool AutoFill();
    // The action of the dialog button (paDialog) or of a double-click on the value. The default does
    // nothing.
    virtual void Edit();
    // How the inspector offers the property. The default is [paReadOnly]: a value the editor can only
    // show.
    virtual TPropertyAttributes GetAttributes();
    // The longest text the inspector lets a person type. The default is 255.
    virtual Integer GetEditLimit();
    // The name the inspector shows: the property's name.
    virtual UnicodeString GetName();
    // Calls Proc with an editor of its own for each sub-property (paSubProperties). The default has
    // none.
    virtual void GetProperties(const TGetPropProc& Proc);
    // The description of the property of the first instance.
    virtual const TPropInfo* GetPropInfo();
    // The value as the inspector shows it. The default, for values the editor cannot show as text, is
    // the type's name in parentheses: "(TStrings)".
    virtual UnicodeString GetValue();
    // The value for the inspector's wide-string display. The default returns GetValue().
    virtual UnicodeString GetValueW();
    // Calls Proc with each value of the value list (paValueList). The default lists none.
    virtual void GetValues(const TGetStrProc& Proc);
    // Sets the value of every instance from the text the inspector took. The default raises
    // EPropertyError: the property cannot be set from text.
    virtual void SetValue(const UnicodeString& Value);
    // The platform's overload of SetValue for wide strings. UnicodeString and WideString are one type
    // here, so it carries a name of its own. The default calls SetValue.
    virtual void SetValueW(const WideString& Value);

    IDesigner* Designer() const { return FDesigner; }
    Integer PropCount() const { return static_cast<Integer>(FEntries.size()); }
    // The instance of entry Index; EDesignError for an index out of range or an entry not yet set.
    TPersistent* GetComponent(Integer Index) const;
    PTypeInfo GetPropType() const;

    // Typed access through the published table: the Get forms read entry Index (0 by default), the
    // Set forms write every entry and then call Modified. A value of another kind raises
    // EConvertError; a read-only property raises EPropertyError.
    UnicodeString GetStrValue(Integer Index = 0) const;
    void SetStrValue(const UnicodeString& Value);
    Int64 GetOrdValue(Integer Index = 0) const;
    void SetOrdValue(Int64 Value);
    TObject* GetObjValue(Integer Index = 0) const;
    void SetObjValue(TObject* Value);
    TMethodValue GetMethodValue(Integer Index = 0) const;
    void SetMethodValue(const TMethodValue& Value);
    TValue GetErasedValue(Integer Index = 0) const;

protected:
    // Tells the designer, if there is one, that the instances changed.
    void Modified();

private:
    struct TEntry {
        TPersistent* Instance = nullptr;
        const TPropInfo* Prop = nullptr;
    };
    const TEntry& Entry(Integer Index) const;
    template <class F> void ForEachEntry(F&& Visit);

    IDesigner* FDesigner;
    std::vector<TEntry> FEntries;
};

// The default editors by kind of property. Each shows the value as text and, where the text can say
// what the value is, takes it back.

// Integers, enumerations and sets.
class TOrdinalProperty : public TPropertyEditor {
    CR_DECLARE_CLASS(TOrdinalProperty, TPropertyEditor)
public:
    using TPropertyEditor::TPropertyEditor;

    bool AllEqual() override;
    TPropertyAttributes GetAttributes() override; // [paMultiSelect, paRevertable]
    Integer GetEditLimit() override;              // 63
};

// Integers in decimal. A type that has identifiers for some values (clBtnFace) shows the identifier
// where one exists, lists the identifiers as its values and takes either form back.
class TIntegerProperty : public TOrdinalProperty {
    CR_DECLARE_CLASS(TIntegerProperty, TOrdinalProperty)
public:
    using TOrdinalProperty::TOrdinalProperty;

    TPropertyAttributes GetAttributes() override; // adds paValueList when the type has identifiers
    UnicodeString GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    // Raises EConvertError for text that is neither an identifier of the type nor an integer.
    void SetValue(const UnicodeString& Value) override;
};

// Enumerations and Boolean by element name.
class TEnumProperty : public TOrdinalProperty {
    CR_DECLARE_CLASS(TEnumProperty, TOrdinalProperty)
public:
    using TOrdinalProperty::TOrdinalProperty;

    TPropertyAttributes GetAttributes() override; // [paMultiSelect, paValueList, paSortList, paRevertable]
    // The element's name; an ordinal the type does not name shows as its number.
    UnicodeString GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    // Raises EPropertyError for a name the type does not have (case-insensitive).
    void SetValue(const UnicodeString& Value) override;
};

// Sets as "[a,b]", the elements in ordinal order.
class TSetProperty : public TOrdinalProperty {
    CR_DECLARE_CLASS(TSetProperty, TOrdinalProperty)
public:
    using TOrdinalProperty::TOrdinalProperty;

    UnicodeString GetValue() override;
    // Takes "[a, b]" (blanks allowed, brackets required, any order); raises EPropertyError for
    // anything else or an element the type does not have.
    void SetValue(const UnicodeString& Value) override;
};

// Strings: the text as it is.
class TStringProperty : public TPropertyEditor {
    CR_DECLARE_CLASS(TStringProperty, TPropertyEditor)
public:
    using TPropertyEditor::TPropertyEditor;

    bool AllEqual() override;
    TPropertyAttributes GetAttributes() override;       // [paMultiSelect, paRevertable] = 0x0088
    Integer GetEditLimit() override;                    // 255
    UnicodeString GetValue() override;                  // the current string value of the first instance
    void SetValue(const UnicodeString& Value) override; // writes every instance, then Modified
};

// Object-valued properties (Font, Items, ...): the object's class in parentheses, "(TFont)", or the
// empty string for nil; the object's own published properties are its sub-properties.
class TClassProperty : public TPropertyEditor {
    CR_DECLARE_CLASS(TClassProperty, TPropertyEditor)
public:
    using TPropertyEditor::TPropertyEditor;

    TPropertyAttributes GetAttributes() override; // [paMultiSelect, paSubProperties, paReadOnly]
    // Only for a single instance whose object is a TPersistent; several instances have none.
    void GetProperties(const TGetPropProc& Proc) override;
    UnicodeString GetValue() override;
};

// References to other components of the form, by name.
class TComponentProperty : public TClassProperty {
    CR_DECLARE_CLASS(TComponentProperty, TClassProperty)
public:
    using TClassProperty::TClassProperty;

    TPropertyAttributes GetAttributes() override; // [paMultiSelect, paRevertable]
    UnicodeString GetValue() override;            // the component's name; empty for nil
    // The empty string clears the reference; another name is looked up through the designer and must
    // be a component of the property's class (EPropertyError otherwise).
    void SetValue(const UnicodeString& Value) override;
};

// Events: the handler's name. Edit shows the handler, creating it first when the event has none.
class TMethodProperty : public TPropertyEditor {
    CR_DECLARE_CLASS(TMethodProperty, TPropertyEditor)
public:
    using TPropertyEditor::TPropertyEditor;

    bool AllEqual() override;
    // Shows the event's handler in the code editor. An unassigned event first gets a new handler
    // named after the component and the event without its "On" (Button1 + OnClick: Button1Click),
    // which is assigned to every instance. Needs a designer.
    void Edit() override;
    TPropertyAttributes GetAttributes() override; // [paMultiSelect, paValueList, paSortList, paRevertable]
    Integer GetEditLimit() override;              // 63
    UnicodeString GetValue() override;            // the handler's name; empty when unassigned
    // The root's published methods whose type is the event's type.
    void GetValues(const TGetStrProc& Proc) override;
    // The empty string unassigns the event; another name must be an identifier (EPropertyError) and
    // is bound through the designer's CreateMethod. Needs a designer.
    void SetValue(const UnicodeString& Value) override;

    // The name Edit gives a new handler of entry 0.
    UnicodeString GetFormMethodName();
};
