#include "DesignRegistry.h"
#include "ModuleList.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include <algorithm>

namespace {

UnicodeString NameOf(TClass Class) {
    return Utf8ToUnicode(Class->ClassName());
}

// Call is the public function's name and starts each message. The null test has to come first
// because the later tests go through EditorClass.
void CheckEditorClass(const char* Call, TClass EditorClass, TClass Base) {
    if (!EditorClass)
        throw EDesignError(std::string(Call) + ": the editor class is nil");
    if (!EditorClass->InheritsFrom(Base))
        throw EDesignError(std::string(Call) + ": " + std::string(EditorClass->ClassName()) + " is not a " +
                           std::string(Base->ClassName()));
    // Refusing the class here makes the error appear at registration, not later when GetEditor
    // tries to create the editor.
    if (!EditorClass->CanCreate())
        throw EDesignError(std::string(Call) + ": " + std::string(EditorClass->ClassName()) +
                           " cannot be created with its base's constructor");
}

// Shared by the registries: one count of successful registration calls in the process.
TRegistrationSequence NextRegistration() {
    // The first registration gets 1. Both Register methods call this after their checks, so a
    // refused registration uses up no number.
    static TRegistrationSequence Last = 0;
    return ++Last;
}

HMODULE& CurrentRegisteringModule() {
    static HMODULE Module = nullptr;
    return Module;
}

} // namespace

// TComponentEditorRegistry

void TComponentEditorRegistry::Register(TClass ComponentClass, TClass EditorClass) {
    if (!ComponentClass)
        throw EDesignError("RegisterComponentEditor: the component class is nil");
    if (!ComponentClass->InheritsFrom(TComponent::StaticClass()))
        throw EDesignError("RegisterComponentEditor: " + std::string(ComponentClass->ClassName()) +
                           " is not a component class");
    CheckEditorClass("RegisterComponentEditor", EditorClass, TComponentEditor::StaticClass());
    FEntries.push_back({ComponentClass, EditorClass, NextRegistration(), RegisteringModule()});
}

// The nearest class wins before the newest entry does: the outer loop climbs from the class to its
// ancestors, and the inner one takes the latest entry for exactly that class. If an editor is
// registered for a class and later another for its parent, the class keeps its own editor.
TClass TComponentEditorRegistry::FindEditorClass(TClass ComponentClass) const {
    for (TClass C = ComponentClass; C; C = C->ClassParent())
        for (auto It = FEntries.rbegin(); It != FEntries.rend(); ++It)
            if (It->ComponentClass == C)
                return It->EditorClass;
    return nullptr;
}

TOwned<TComponentEditor> TComponentEditorRegistry::GetEditor(TComponent* AComponent,
                                                             IDesigner* ADesigner) const {
    if (!AComponent)
        throw EDesignError("GetComponentEditor: the component is nil");
    // The lookup uses the component's run-time class, so AComponent must be known to be non-null
    // by now.
    TClass EditorClass = FindEditorClass(AComponent->ClassType());
    if (!EditorClass)
        EditorClass = TDefaultEditor::StaticClass();
    return EditorClass->Create<TComponentEditor>(AComponent, ADesigner);
}

// An entry goes when either of its classes does. Neither needs a null test, because Register
// accepts no null class.
void TComponentEditorRegistry::RemoveIf(const std::function<bool(TClass)>& Goes) {
    std::erase_if(FEntries, [&](const TComponentEditorEntry& E) {
        return Goes(E.ComponentClass) || Goes(E.EditorClass);
    });
}

// TPropertyEditorRegistry

void TPropertyEditorRegistry::Register(PTypeInfo PropertyType, TClass ComponentClass,
                                       const UnicodeString& PropertyName, TClass EditorClass) {
    if (!PropertyType)
        throw EDesignError("RegisterPropertyEditor: the property type is nil");
    if (ComponentClass && !ComponentClass->InheritsFrom(TPersistent::StaticClass()))
        throw EDesignError("RegisterPropertyEditor: " + std::string(ComponentClass->ClassName()) +
                           " has no published properties");
    if (!PropertyName.empty() && !IsValidIdent(PropertyName))
        throw EDesignError(u"RegisterPropertyEditor: '" + PropertyName + u"' is not a property name");
    CheckEditorClass("RegisterPropertyEditor", EditorClass, TPropertyEditor::StaticClass());
    FEntries.push_back(
        {PropertyType, ComponentClass, PropertyName, EditorClass, NextRegistration(), RegisteringModule()});
}

// Unlike the component lookup, this one does not prefer the more specific entry. If entry 1 names
// a class and a property and entry 2 has the same type with a null class and an empty name, entry
// 2 wins for that property. The type must be equal: an entry for an ancestor's class type does not
// match a property of a descendant's type.
TClass TPropertyEditorRegistry::FindEditorClass(TClass InstanceClass, const TPropInfo& Prop) const {
    if (!InstanceClass)
        throw EDesignError("GetPropertyEditor: the instance's class is nil");
    PTypeInfo Type = Prop.Type();
    UnicodeString Name = Utf8ToUnicode(Prop.Name);
    for (auto It = FEntries.rbegin(); It != FEntries.rend(); ++It)
        if (It->PropertyType == Type &&
            (!It->ComponentClass || InstanceClass->InheritsFrom(It->ComponentClass)) &&
            (It->PropertyName.empty() || SameText(It->PropertyName, Name)))
            return It->EditorClass;
    return nullptr;
}

TOwned<TPropertyEditor> TPropertyEditorRegistry::GetEditor(TPersistent* AInstance, const TPropInfo* Prop,
                                                           IDesigner* ADesigner) const {
    if (!AInstance || !Prop)
        throw EDesignError("GetPropertyEditor: the instance or the property is nil");
    TClass EditorClass = FindEditorClass(AInstance->ClassType(), *Prop);
    if (!EditorClass)
        EditorClass = DefaultPropertyEditorClass(Prop->Type());
    // The editor is made for a selection of one instance, so index 0 is its only entry. That entry
    // must be set before Initialize, which may already read the property.
    TOwned<TPropertyEditor> Editor(EditorClass->Create<TPropertyEditor>(ADesigner, Integer(1)));
    Editor->SetPropEntry(0, AInstance, Prop);
    Editor->Initialize();
    return Editor;
}

void TComponentEditorRegistry::RemoveModule(HMODULE Module) {
    std::erase_if(FEntries, [&](const TComponentEditorEntry& E) { return E.Module == Module; });
}

void TPropertyEditorRegistry::RemoveModule(HMODULE Module) {
    std::erase_if(FEntries, [&](const TPropertyEditorEntry& E) { return E.Module == Module; });
}

void TPropertyEditorRegistry::RemoveIf(const std::function<bool(TClass)>& ClassGoes,
                                       const std::function<bool(PTypeInfo)>& TypeGoes) {
    std::erase_if(FEntries, [&](const TPropertyEditorEntry& E) {
        // A null ComponentClass stands for any class and belongs to no module, so it is never
        // passed to ClassGoes. Such an entry goes only through its editor class or its property
        // type.
        return (E.ComponentClass && ClassGoes(E.ComponentClass)) || ClassGoes(E.EditorClass) ||
               TypeGoes(E.PropertyType);
    });
}

TClass DefaultPropertyEditorClass(PTypeInfo Type) {
    if (!Type)
        throw EDesignError("DefaultPropertyEditorClass: the property type is nil");
    switch (Type->Kind) {
    case TTypeKind::tkInteger:
        return TIntegerProperty::StaticClass();
    case TTypeKind::tkEnumeration:
        return TEnumProperty::StaticClass();
    case TTypeKind::tkSet:
        return TSetProperty::StaticClass();
    case TTypeKind::tkUString:
        return TStringProperty::StaticClass();
    case TTypeKind::tkClass:
        // References to components are edited by name, other objects through their sub-properties.
        // A class type without a ClassRef is treated as an ordinary object.
        if (Type->ClassRef && Type->ClassRef->InheritsFrom(TComponent::StaticClass()))
            return TComponentProperty::StaticClass();
        return TClassProperty::StaticClass();
    case TTypeKind::tkMethod:
        return TMethodProperty::StaticClass();
    // These kinds have no text editor of their own and get the base class, which shows the type's
    // name in parentheses and is read-only.
    case TTypeKind::tkStrings:
    case TTypeKind::tkBinary:
        break;
    }
    return TPropertyEditor::StaticClass();
}

// TPalette

void TPalette::RegisterComponents(const UnicodeString& Page, std::span<const TClass> Classes) {
    if (Page.empty())
        throw EComponentError("RegisterComponents: the palette page has no name");
    for (TClass C : Classes) {
        if (!C)
            throw EComponentError(u"RegisterComponents: a class for page " + Page + u" is nil");
        if (!C->InheritsFrom(TComponent::StaticClass()))
            throw EComponentError(u"RegisterComponents: " + NameOf(C) + u" is not a component class");
        for (const TPalettePage& P : FPages)
            if (P.Name != Page && std::find(P.Classes.begin(), P.Classes.end(), C) != P.Classes.end())
                throw EComponentError(u"RegisterComponents: " + NameOf(C) + u" is already on palette page " +
                                      P.Name);
    }
    auto It =
        std::find_if(FPages.begin(), FPages.end(), [&](const TPalettePage& P) { return P.Name == Page; });
    if (It == FPages.end())
        It = FPages.insert(FPages.end(), TPalettePage{Page, {}});
    for (TClass C : Classes)
        if (std::find(It->Classes.begin(), It->Classes.end(), C) == It->Classes.end()) {
            It->Classes.push_back(C);
            if (HMODULE Module = RegisteringModule())
                FModules.emplace_back(C, Module);
        }
}

HMODULE TPalette::RegisteredBy(TClass Class) const {
    for (const auto& [C, Module] : FModules)
        if (C == Class)
            return Module;
    return nullptr;
}

std::vector<TClass> TPalette::ClassesOf(HMODULE Module) const {
    std::vector<TClass> Classes;
    for (const TPalettePage& P : FPages)
        for (TClass C : P.Classes)
            if (Module && RegisteredBy(C) == Module)
                Classes.push_back(C);
    return Classes;
}

// Page names must match exactly, including case. The result points into FPages, so it should not
// be kept across a change to the palette.
const TPalettePage* TPalette::FindPage(std::u16string_view Name) const {
    for (const TPalettePage& P : FPages)
        if (P.Name == Name)
            return &P;
    return nullptr;
}

TClass TPalette::FindComponentClass(std::string_view ClassName) const {
    for (const TPalettePage& P : FPages)
        for (TClass C : P.Classes) {
            std::string_view Name = C->ClassName();
            if (SameIdent(Name, ClassName))
                return C;
        }
    return nullptr;
}

void TPalette::RemoveIf(const std::function<bool(TClass)>& Goes) {
    for (TPalettePage& P : FPages)
        std::erase_if(P.Classes, Goes);
    std::erase_if(FModules, [&](const auto& Entry) { return Goes(Entry.first); });
    std::erase_if(FPages, [](const TPalettePage& P) { return P.Classes.empty(); });
}

// The process's registries

TComponentEditorRegistry& ComponentEditors() {
    // Created on the first call, so registrations made during static initialization already find
    // it ready.
    static TComponentEditorRegistry Registry;
    return Registry;
}

TPropertyEditorRegistry& PropertyEditors() {
    static TPropertyEditorRegistry Registry;
    return Registry;
}

TPalette& Palette() {
    static TPalette Registry;
    return Registry;
}

void RegisterComponentEditor(TClass ComponentClass, TClass EditorClass) {
    ComponentEditors().Register(ComponentClass, EditorClass);
}

void RegisterPropertyEditor(PTypeInfo PropertyType, TClass ComponentClass, const UnicodeString& PropertyName,
                            TClass EditorClass) {
    PropertyEditors().Register(PropertyType, ComponentClass, PropertyName, EditorClass);
}

TOwned<TComponentEditor> GetComponentEditor(TComponent* AComponent, IDesigner* ADesigner) {
    return ComponentEditors().GetEditor(AComponent, ADesigner);
}

TOwned<TPropertyEditor> GetPropertyEditor(TPersistent* AInstance, const TPropInfo* Prop,
                                          IDesigner* ADesigner) {
    return PropertyEditors().GetEditor(AInstance, Prop, ADesigner);
}

namespace {

void RegisterOnPalette(const UnicodeString& Page, std::span<const TClass> Classes) {
    Palette().RegisterComponents(Page, Classes);
}

} // namespace

void InstallPaletteHook() {
    SetRegisterComponentsProc(&RegisterOnPalette);
}

void RemovePaletteHook() {
    // Clears the hook only while it is still this one, leaving a procedure that someone else has
    // set since in place.
    if (RegisterComponentsProc() == &RegisterOnPalette)
        SetRegisterComponentsProc(nullptr);
}

TRegisteringModuleScope::TRegisteringModuleScope(HMODULE Module) : FOuter(CurrentRegisteringModule()) {
    CurrentRegisteringModule() = Module;
}

TRegisteringModuleScope::~TRegisteringModuleScope() {
    CurrentRegisteringModule() = FOuter;
}

HMODULE RegisteringModule() {
    return CurrentRegisteringModule();
}

void UnregisterDesignModule(HMODULE Module) {
    if (!Module)
        throw EDesignError("UnregisterDesignModule: the module is nil");
    auto ClassGoes = [Module](TClass C) { return FindClassHInstance(C) == Module; };
    auto TypeGoes = [Module](PTypeInfo T) { return FindHInstance(T) == Module; };
    // What the module registered goes whatever it refers to (a palette class lives in a runtime
    // package); what refers to the module's code goes whoever registered it.
    const std::vector<TClass> Registered = Palette().ClassesOf(Module);
    ComponentEditors().RemoveModule(Module);
    PropertyEditors().RemoveModule(Module);
    ComponentEditors().RemoveIf(ClassGoes);
    PropertyEditors().RemoveIf(ClassGoes, TypeGoes);
    Palette().RemoveIf([&](TClass C) {
        return ClassGoes(C) || std::find(Registered.begin(), Registered.end(), C) != Registered.end();
    });
}

// The registration count keeps running, so entries made afterwards still number higher than the
// cleared ones.
void ClearDesignRegistrations() {
    ComponentEditors().Clear();
    PropertyEditors().Clear();
    Palette().Clear();
}
