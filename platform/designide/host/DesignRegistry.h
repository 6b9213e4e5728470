// The IDE's side of design-time registration: the registries of component editors, property editors
// and palette components that packages fill from their Register procedures, and the lookups the
// designer and the property inspector make in them.
//
// Each registry is a plain object so that it can be built on its own; the process has one of each
// (ComponentEditors(), PropertyEditors(), Palette()), living in this module, which the registration
// calls of DesignIntf and RegisterComponents fill. Everything runs on the IDE's one UI thread; the
// registries take no locks.
#pragma once

#include "Classes.h"
#include "DesignEditors.h"
#include "DesignIntf.h"
#include "ModuleList.h"
#include "System.h"
#include "TypInfo.h"

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// Every registration of either kind carries its place in the process's order of registration calls,
// so that the order of a package's calls across the registries can be told afterwards.
using TRegistrationSequence = unsigned long long;

// Every registration also records the module whose registration procedures made it (null for one
// made outside them), so that an IDE with several packages loaded tells each package's own
// registrations apart and removes only those when it unloads one.
struct TComponentEditorEntry {
    TClass ComponentClass;
    TClass EditorClass;
    TRegistrationSequence Sequence = 0;
    HMODULE Module = nullptr;
};

class TComponentEditorRegistry {
public:
    // As RegisterComponentEditor.
    void Register(TClass ComponentClass, TClass EditorClass);
    // The editor class registered for the most derived of ComponentClass and its ancestors that has
    // one, the newest registration for that class winning; null when none of them has one.
    TClass FindEditorClass(TClass ComponentClass) const;
    // A new editor for AComponent: of the class FindEditorClass names, else a TDefaultEditor.
    // EDesignError for a null component.
    TOwned<TComponentEditor> GetEditor(TComponent* AComponent, IDesigner* ADesigner) const;
    // Every registration, oldest first.
    const std::vector<TComponentEditorEntry>& Entries() const { return FEntries; }
    // Removes each registration for which Goes is true of its component class or of its editor class.
    void RemoveIf(const std::function<bool(TClass)>& Goes);
    // Removes each registration that Module made.
    void RemoveModule(HMODULE Module);
    void Clear() { FEntries.clear(); }

private:
    std::vector<TComponentEditorEntry> FEntries;
};

struct TPropertyEditorEntry {
    PTypeInfo PropertyType;
    TClass ComponentClass;      // null: any class
    UnicodeString PropertyName; // empty: any name
    TClass EditorClass;
    TRegistrationSequence Sequence = 0;
    HMODULE Module = nullptr;
};

class TPropertyEditorRegistry {
public:
    // As RegisterPropertyEditor.
    void Register(PTypeInfo PropertyType, TClass ComponentClass, const UnicodeString& PropertyName,
                  TClass EditorClass);
    // The editor class of the newest registration that matches the property Prop of an instance of
    // InstanceClass: the same type description, a component class that is null or InstanceClass or
    // one of its ancestors, a name that is empty or Prop's name (case-insensitive). Null when none
    // matches.
    TClass FindEditorClass(TClass InstanceClass, const TPropInfo& Prop) const;
    // A new editor for the property Prop of AInstance, its entry set and Initialize called: of the
    // class FindEditorClass names, else of DefaultPropertyEditorClass. EDesignError for a null
    // instance or property.
    TOwned<TPropertyEditor> GetEditor(TPersistent* AInstance, const TPropInfo* Prop,
                                      IDesigner* ADesigner) const;
    // Every registration, oldest first.
    const std::vector<TPropertyEditorEntry>& Entries() const { return FEntries; }
    // Removes each registration for which ClassGoes is true of its component class or editor class,
    // or TypeGoes of its property type.
    void RemoveIf(const std::function<bool(TClass)>& ClassGoes,
                  const std::function<bool(PTypeInfo)>& TypeGoes);
    // Removes each registration that Module made.
    void RemoveModule(HMODULE Module);
    void Clear() { FEntries.clear(); }

private:
    std::vector<TPropertyEditorEntry> FEntries;
};

// The editor the inspector uses for a property of this type when none is registered: TIntegerProperty,
// TEnumProperty, TSetProperty, TStringProperty, TComponentProperty for references to components,
// TClassProperty for other objects, TMethodProperty for events, and TPropertyEditor itself (which
// shows the type's name) for string lists and binary data.
TClass DefaultPropertyEditorClass(PTypeInfo Type);

struct TPalettePage {
    UnicodeString Name;
    std::vector<TClass> Classes; // in the order of registration
};

// The component palette: pages in the order in which each was first named, each with its classes in
// the order in which they were registered.
class TPalette {
public:
    // Adds Classes, in order, to the page named Page (case-sensitive; created at the end when new).
    // A class already on that page keeps its place. Raises EComponentError, and registers none of
    // Classes, for an empty page name, a null class, a class that is no TComponent, or a class
    // already on another page.
    void RegisterComponents(const UnicodeString& Page, std::span<const TClass> Classes);
    void RegisterComponents(const UnicodeString& Page, std::initializer_list<TClass> Classes) {
        RegisterComponents(Page, std::span<const TClass>(Classes.begin(), Classes.size()));
    }
    const std::vector<TPalettePage>& Pages() const { return FPages; }
    // The page with that name, or null.
    const TPalettePage* FindPage(std::u16string_view Name) const;
    // The palette class with that class name (case-insensitive), or null.
    TClass FindComponentClass(std::string_view ClassName) const;
    // Removes each class for which Goes is true; a page left empty goes with its last class.
    void RemoveIf(const std::function<bool(TClass)>& Goes);
    void Clear() {
        FPages.clear();
        FModules.clear();
    }
    // The module whose registration procedures put Class on the palette first (null: none, or not on
    // the palette), and the classes a module put there, in the order of the pages.
    HMODULE RegisteredBy(TClass Class) const;
    std::vector<TClass> ClassesOf(HMODULE Module) const;

private:
    std::vector<TPalettePage> FPages;
    std::vector<std::pair<TClass, HMODULE>> FModules; // the classes with a registering module
};

// The process's registries.
TComponentEditorRegistry& ComponentEditors();
TPropertyEditorRegistry& PropertyEditors();
TPalette& Palette();

// Lookups in the process's registries, as the designer and the inspector make them.
TOwned<TComponentEditor> GetComponentEditor(TComponent* AComponent, IDesigner* ADesigner);
TOwned<TPropertyEditor> GetPropertyEditor(TPersistent* AInstance, const TPropInfo* Prop,
                                          IDesigner* ADesigner);

// Makes RegisterComponents of the classes unit fill Palette(). The IDE calls it once at start, before
// it loads any package; calling it again changes nothing.
void InstallPaletteHook();
// Takes the hook out again if it is the one InstallPaletteHook installed; RegisterComponents then
// raises until an IDE installs another.
void RemovePaletteHook();

// The module whose registration procedures are running: while a scope lives, every registration is
// recorded as Module's. The IDE opens one around the registration procedures of each package it
// loads. Scopes nest; the innermost counts.
class TRegisteringModuleScope {
public:
    explicit TRegisteringModuleScope(HMODULE Module);
    ~TRegisteringModuleScope();
    TRegisteringModuleScope(const TRegisteringModuleScope&) = delete;
    TRegisteringModuleScope& operator=(const TRegisteringModuleScope&) = delete;

private:
    HMODULE FOuter;
};
// The module of the innermost scope, or null.
HMODULE RegisteringModule();

// Removes from the process's registries every registration that Module made or that refers to a
// class or type of Module: the IDE calls it when it unloads a package, before the module's code goes
// away.
void UnregisterDesignModule(HMODULE Module);
// Empties the process's registries.
void ClearDesignRegistrations();
