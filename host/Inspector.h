// The property inspector's rows, as the designer model hands them to a front end: each row is the
// chain of property editors through which the inspector reaches the value it shows, from a
// published property of the inspected components down to a sub-property (Font.Color). What a row
// allows (typing, a dialog button, sub-rows) is decided here, once, for every front end.
#pragma once

#include "DesignEditors.h"

#include <memory>
#include <string>
#include <vector>

namespace Host {

// The inspector's two pages: values, and events (properties of method type).
enum class TInspectorPage { ipProperties, ipEvents };

// A row shares its editors with the copies made of it and with the rows below it, which reach their
// values through them.
class TInspectorRow {
public:
    // The row's path as the inspector names it, each segment in the editor's own spelling
    // ("Font.Color"), and how deep it is nested (0 for a published property of the components).
    const std::string& Path() const { return FPath; }
    size_t Depth() const { return FChain.size() - 1; }
    // The editor of the row: the last of the chain. Its value is read from the first component and
    // written to all of them.
    TPropertyEditor& Editor() const { return *FChain.back(); }
    // The components the row edits, the first being the one whose value it shows.
    const std::vector<TComponent*>& Components() const { return FComponents; }

    // The editor's name, value and attributes.
    UnicodeString Name() const { return Editor().GetName(); }
    UnicodeString Value() const { return Editor().GetValue(); }
    TPropertyAttributes Attributes() const { return Editor().GetAttributes(); }
    // Whether a person may type a value into the row: not when the editor says its value cannot be
    // typed (paReadOnly), which greys the value in a window and refuses `set` in a script.
    bool CanType() const;
    // Whether the row has the dialog button (paDialog) and rows below it (paSubProperties).
    bool HasDialog() const;
    bool HasSubProperties() const;
    // The Name row of a single component: typing into it renames the component.
    bool IsName() const;
    // The values of the row's drop-down list (paValueList), in the editor's order; empty without one.
    std::vector<UnicodeString> Values() const;

private:
    friend class TDesigner;
    std::vector<std::shared_ptr<TPropertyEditor>> FChain;
    std::string FPath;
    std::vector<TComponent*> FComponents;
};

} // namespace Host
