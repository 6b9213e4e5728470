// The form reader: applies the parsed tree of a form resource to a component tree through the
// published tables, as the platform's reader does when a form is created from its resource.
#include "Classes.h"
#include "FormParser.h"
#include "TypInfo.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Applies a parsed form in one walk, then runs the steps that need the whole tree. Read handles
// the root, and ReadChild creates each nested component and recurses. ReadProperty follows a
// dotted name to the object it means, where SetValue converts the literal by the property's
// declared type. References to components wait in FFixups until the walk ends, and FFilled records
// the published fields that received a component. After both lists have been worked through,
// Loaded runs on the created components and last on the root. Errors found on the way go through
// Fail, which adds the resource name and line.
std::string DescribeValue(const TFormValue& Value) {
    switch (Value.Kind) {
    case TFormValueKind::fvInteger:
        return "the integer " + Value.Text;
    case TFormValueKind::fvFloat:
        return "the float " + Value.Text;
    case TFormValueKind::fvString:
        return "a string";
    case TFormValueKind::fvSymbol:
        return "the identifier " + Value.Text;
    case TFormValueKind::fvSet:
        return "a set";
    case TFormValueKind::fvList:
        return "a list";
    case TFormValueKind::fvBinary:
        return "binary data";
    case TFormValueKind::fvCollection:
        return "a collection";
    }
    return "a value";
}

// The word nil passes this test too, so callers for which nil has a meaning of its own must ask
// IsNil first.
bool IsPlainIdent(const TFormValue& Value) {
    return Value.Kind == TFormValueKind::fvSymbol && Value.Text.find('.') == std::string::npos;
}

bool IsNil(const TFormValue& Value) {
    return Value.Kind == TFormValueKind::fvSymbol && SameIdent(Value.Text, "nil");
}

bool IsComponentClass(TClass Class) {
    return Class && Class->InheritsFrom(TComponent::StaticClass());
}

class TFormApplier {
public:
    TFormApplier(TComponent* Root, std::string_view ResourceName,
                 const TFindComponentClass& FindComponentClass)
        : FRoot(Root), FResourceName(ResourceName), FFindComponentClass(FindComponentClass) {}

    // The class names must match, so a root of a descendant class is refused as well: it is the
    // name that is compared, not the ancestry.
    void Read(const TFormObject& Form) {
        CheckSupported(Form);
        if (!SameIdent(Form.ClassName, FRoot->ClassName()))
            Fail(Form.Line, "The resource describes a " + Form.ClassName + ", but the root is a " +
                                std::string(FRoot->ClassName()));
        // Loading starts before the name and the first property are set, so setters run while the
        // root is still marked as loading.
        FRoot->BeginLoading();
        // Without a name in the resource, the root keeps the name it already has.
        if (!Form.Name.empty())
            Guarded(Form.Line, "", [&] { FRoot->SetName(Utf8ToUnicode(Form.Name)); });
        ReadProperties(FRoot, Form);
        for (const TFormObject& Child : Form.Children)
            ReadChild(Child, FRoot);
        // This must wait for the last child, since a property may name a component that stands
        // further down in the resource.
        ResolveFixups();
        CheckFields(Form.Line);
        // Every property of the whole tree is in place now, references included.
        for (const TCreated& Created : FCreated)
            Guarded(Created.Line, "", [&] { Created.Component->Loaded(); });
        // The root comes last, so its Loaded can count on Loaded having run for the components
        // created here.
        Guarded(Form.Line, "", [&] { FRoot->Loaded(); });
    }

private:
    struct TCreated {
        TComponent* Component;
        // Kept so that an error raised much later, in Loaded, is still reported at the line of the
        // object itself.
        Integer Line;
    };

    // A reference to another component of the form, set once the whole tree exists.
    struct TFixup {
        // May be a sub-object reached through a dotted name, not only a component.
        TObject* Instance;
        const TPropInfo* Prop;
        // Points into the parsed form, which must therefore stay alive and unchanged until
        // ResolveFixups has run.
        const TFormProperty* Property;
    };

    [[noreturn]] void Fail(Integer Line, std::string_view Cause) const {
        RaiseFormError(FResourceName, Line, Cause);
    }

    // Runs a call into a component (a constructor, a setter, Loaded) and reports what it raises as a
    // read error of the resource at Line, keeping its message.
    template <class F>
    auto Guarded(Integer Line, std::string_view Context, F&& Call) const -> decltype(Call()) {
        // The result of the call is passed through, so this also wraps calls that return a value,
        // such as a constructor or a getter. Only exceptions derived from Exception are converted;
        // others, such as std::bad_alloc, leave unchanged.
        try {
            return Call();
        } catch (const Exception& E) {
            Fail(Line, std::string(Context) + UnicodeToUtf8(E.Message()));
        }
    }

    // Runs before anything is done with an object, so an unsupported one is refused before its
    // component is created.
    void CheckSupported(const TFormObject& Object) const {
        // Inherited and inline objects change an object that an ancestor resource created; this reader
        // reads single resources, so it has no ancestor to apply them to.
        if (Object.Kind == TFormObjectKind::okInherited)
            Fail(Object.Line, "Inherited objects are not supported (" + Object.ClassName + ")");
        if (Object.Kind == TFormObjectKind::okInline)
            Fail(Object.Line, "Inline objects are not supported (" + Object.ClassName + ")");
        // The test is for the presence of a position, so an explicit [0] is refused too.
        if (Object.Index)
            Fail(Object.Line, "Child positions ([" + std::to_string(*Object.Index) + "]) are not supported");
    }

    // Container becomes the parent only; the owner is the root at every depth. That keeps all
    // names in one list, where ResolveFixups can find a deeply nested component as easily as a
    // direct child.
    void ReadChild(const TFormObject& Object, TComponent* Container) {
        CheckSupported(Object);
        // A lookup supplied by the caller replaces GetClass completely: when it finds nothing, the
        // registered classes are not tried.
        TClass Class =
            FFindComponentClass ? FFindComponentClass(Object.ClassName) : GetClass(Object.ClassName);
        if (!Class)
            Fail(Object.Line, "Class " + Object.ClassName + " not found");
        if (!IsComponentClass(Class))
            Fail(Object.Line, "Class " + Object.ClassName + " is not a component");
        // Owned by the root from the start, so that the caller's freeing the root frees it on any error.
        TComponent* Component =
            Guarded(Object.Line, "", [&] { return Class->Create<TComponent>(FRoot).release(); });
        // Recorded before the children are read, so a container precedes its contents. For a
        // Panel1 that holds Button1, Loaded runs on Panel1, then Button1, then the root.
        FCreated.push_back({Component, Object.Line});
        Component->BeginLoading();
        if (!Object.Name.empty()) {
            Guarded(Object.Line, "", [&] { Component->SetName(Utf8ToUnicode(Object.Name)); });
            FillField(Object, Component);
        }
        // The parent is set before the properties, so their setters already run with the component
        // in its container.
        Guarded(Object.Line, "", [&] { Component->SetParentComponent(Container); });
        ReadProperties(Component, Object);
        for (const TFormObject& Child : Object.Children)
            ReadChild(Child, Component);
    }

    // A name without a matching published field is no error; the component is then reachable only
    // through the root's component list.
    void FillField(const TFormObject& Object, TComponent* Component) {
        const TFieldInfo* Field = FindPublishedField(FRoot->ClassType(), Object.Name);
        if (!Field)
            return;
        TClass FieldClass = Field->ClassRef();
        // The check must precede Set, because the field is a typed pointer. A descendant of the
        // field's class is accepted, an unrelated class is not.
        if (!Component->InheritsFrom(FieldClass))
            Fail(Object.Line, "Field " + std::string(Field->Name) + " is a " +
                                  std::string(FieldClass->ClassName()) + ", but the resource creates a " +
                                  Object.ClassName);
        Field->Set(FRoot, Component);
        FFilled.push_back(Field);
    }

    void CheckFields(Integer Line) const {
        TClass RootClass = FRoot->ClassType();
        for (const TFieldInfo* Field : GetFieldList(RootClass)) {
            // A field that a descendant redeclares is filled through the descendant's entry.
            if (FindPublishedField(RootClass, Field->Name) != Field)
                continue;
            // Entries are compared by address. This works because FillField stored what
            // FindPublishedField returned, and the lookup above has just confirmed that this entry
            // is the one it returns.
            if (std::find(FFilled.begin(), FFilled.end(), Field) == FFilled.end())
                Fail(Line, "Field " + std::string(Field->Name) + " has no component in the resource");
        }
    }

    void ReadProperties(TComponent* Instance, const TFormObject& Object) {
        for (const TFormProperty& Property : Object.Properties)
            if (!ReadDesignPosition(Instance, Property))
                ReadProperty(Instance, Property);
    }

    // Left and Top of a component that publishes neither: its design position, which the
    // platform's components store for themselves.
    bool ReadDesignPosition(TComponent* Instance, const TFormProperty& Property) const {
        const bool IsLeft = SameIdent(Property.Name, "Left");
        // False means the property was not handled here and must go the normal way; this includes
        // a Left or Top that the class does publish.
        if ((!IsLeft && !SameIdent(Property.Name, "Top")) ||
            GetPropInfo(Instance->ClassType(), Property.Name))
            return false;
        const TFormValue& Value = Property.Value;
        if (Value.Kind != TFormValueKind::fvInteger || Value.IsHex())
            Fail(Property.Line, "Invalid property value for " + Property.Name +
                                    ": expected a decimal integer, found " + DescribeValue(Value));
        // Must come before the cast to 16 bits, which would turn 40000 into -25536 without any
        // error.
        if (Value.IntValue < std::numeric_limits<SmallInt>::min() ||
            Value.IntValue > std::numeric_limits<SmallInt>::max())
            Fail(Property.Line, "Invalid property value for " + Property.Name + ": " + Value.Text +
                                    " is out of the range of a design position (-32768 to 32767)");
        auto Position = static_cast<SmallInt>(Value.IntValue);
        // The setter takes both coordinates, so the other one is read back and kept. Left = 40
        // followed by Top = 16 gives (40, 16), and so does the reverse order.
        if (IsLeft)
            Instance->SetDesignPosition(Position, Instance->DesignTop());
        else
            Instance->SetDesignPosition(Instance->DesignLeft(), Position);
        return true;
    }

    // "A.B.C = value": A and B are object-valued properties (Font, Items, Picture) whose objects
    // belong to the instance; C is set on the last of them.
    void ReadProperty(TObject* Instance, const TFormProperty& Property) {
        TPropPath Path = Guarded(Property.Line, "", [&] { return FindPropPath(Instance, Property.Name); });
        const std::string Unknown = "Unknown property '" + Property.Name + "'";
        const std::string Segment(Path.Segment);
        switch (Path.Failure) {
        case TPropPath::TFailure::None:
            SetValue(Path.Instance, *Path.Prop, Property);
            return;
        case TPropPath::TFailure::EmptySegment:
        case TPropPath::TFailure::UnknownProperty:
            Fail(Property.Line, Unknown);
        case TPropPath::TFailure::NoSubObject:
            Fail(Property.Line, Unknown + ": " + Segment + " has no properties of its own");
        case TPropPath::TFailure::NilObject:
            Fail(Property.Line, Unknown + ": " + Segment + " is nil");
        }
    }

    [[noreturn]] void WrongKind(const TFormProperty& Property, std::string_view Expected) const {
        Fail(Property.Line, "Invalid property value for " + Property.Name + ": expected " +
                                std::string(Expected) + ", found " + DescribeValue(Property.Value));
    }

    void CheckWritable(const TPropInfo& Info, const TFormProperty& Property) const {
        if (!Info.Set)
            Fail(Property.Line, "Property " + Property.Name + " is read-only");
    }

    // The caller converts the literal before this runs, so a bad literal for a read-only property
    // is reported as a bad value first.
    void Assign(TObject* Target, const TPropInfo& Info, const TFormProperty& Property,
                const TValue& Value) const {
        CheckWritable(Info, Property);
        Guarded(Property.Line, "Error setting property " + Property.Name + ": ",
                [&] { SetPropValue(Target, Info, Value); });
    }

    // $FF0000FF is 4278190335, which as a 32-bit pattern becomes -16776961. The same number in
    // decimal is above 2147483647 and is refused, as is a hex literal of more than 32 significant
    // bits such as $1FFFFFFFF.
    Int64 IntegerValue(const TFormProperty& Property, PTypeInfo Type) const {
        const TFormValue& Value = Property.Value;
        if (Value.Kind == TFormValueKind::fvInteger) {
            // A '$' literal is a 32-bit pattern (colours are written so); a decimal one a signed value.
            if (Value.IsHex() && Value.IntValue <= std::numeric_limits<Cardinal>::max())
                return static_cast<Integer>(static_cast<Cardinal>(Value.IntValue));
            if (!Value.IsHex() && Value.IntValue >= std::numeric_limits<Integer>::min() &&
                Value.IntValue <= std::numeric_limits<Integer>::max())
                return Value.IntValue;
            Fail(Property.Line, "Invalid property value for " + Property.Name + ": " + Value.Text +
                                    " is out of the range of " + Type->Name);
        }
        if (Value.Kind != TFormValueKind::fvSymbol)
            WrongKind(Property, "an integer");
        Int64 Result = 0;
        // A dotted name is never looked up and gets the same message as an unknown constant.
        if (!IsPlainIdent(Value) || !IdentToOrdinal(Type, Value.Text, Result))
            Fail(Property.Line, "Invalid property value for " + Property.Name + ": " + Value.Text +
                                    " is not a constant of " + Type->Name);
        return Result;
    }

    Int64 ElementOrdinal(const TFormProperty& Property, PTypeInfo Type, const std::string& Name) const {
        Int64 Ordinal = 0;
        if (!IdentToOrdinal(Type, Name, Ordinal))
            Fail(Property.Line, "Invalid property value for " + Property.Name + ": " + Name +
                                    " is not an element of " + Type->Name);
        return Ordinal;
    }

    // The declared type picks the case and the literal must fit it. Each case either returns or
    // raises, so the Fail after the switch is reached only for a type kind that has no case.
    void SetValue(TObject* Target, const TPropInfo& Info, const TFormProperty& Property) {
        const TFormValue& Value = Property.Value;
        PTypeInfo Type = Info.Type();
        switch (Type->Kind) {
        case TTypeKind::tkInteger:
            Assign(Target, Info, Property, IntegerValue(Property, Type));
            return;
        case TTypeKind::tkEnumeration:
            if (!IsPlainIdent(Value))
                WrongKind(Property, std::string("an element of ") + Type->Name);
            Assign(Target, Info, Property, ElementOrdinal(Property, Type, Value.Text));
            return;
        case TTypeKind::tkSet: {
            if (Value.Kind != TFormValueKind::fvSet)
                WrongKind(Property, std::string("a set of ") + Type->Name);
            // Elements with the ordinals 0 and 2 give 1 | 4 = 5. An empty set gives 0, and a
            // repeated element changes nothing.
            std::uint64_t Bits = 0;
            for (const std::string& Element : Value.Elements) {
                Int64 Ordinal = ElementOrdinal(Property, Type, Element);
                // Must precede the shift, which is undefined for a negative count or one of 64 and
                // more.
                if (Ordinal < 0 || Ordinal >= 64)
                    Fail(Property.Line, "Invalid property value for " + Property.Name + ": " + Element +
                                            " does not fit in a set");
                Bits |= std::uint64_t(1) << Ordinal;
            }
            Assign(Target, Info, Property, static_cast<Int64>(Bits));
            return;
        }
        case TTypeKind::tkUString:
            if (Value.Kind != TFormValueKind::fvString)
                WrongKind(Property, "a string");
            Assign(Target, Info, Property, Value.StringValue);
            return;
        case TTypeKind::tkStrings: {
            if (Value.Kind != TFormValueKind::fvList)
                WrongKind(Property, "a list of strings");
            std::vector<UnicodeString> Strings;
            for (const TFormValue& Item : Value.Items) {
                // Reports the line of the item, since a list can span many lines.
                if (Item.Kind != TFormValueKind::fvString)
                    Fail(Item.Line, "Invalid property value for " + Property.Name +
                                        ": expected a list of strings, found " + DescribeValue(Item) +
                                        " in it");
                Strings.push_back(Item.StringValue);
            }
            Assign(Target, Info, Property, std::move(Strings));
            return;
        }
        case TTypeKind::tkBinary:
            if (Value.Kind != TFormValueKind::fvBinary)
                WrongKind(Property, "binary data");
            Assign(Target, Info, Property, Value.Bytes);
            return;
        case TTypeKind::tkMethod:
            Assign(Target, Info, Property, MethodValue(Info, Property));
            return;
        case TTypeKind::tkClass:
            // Objects such as Font are filled through dotted names only, so a value given to the
            // property itself is an error.
            if (!Type->ClassRef || !IsComponentClass(Type->ClassRef))
                Fail(Property.Line, "Invalid property value for " + Property.Name +
                                        ": an object property takes no value; set its properties instead");
            // Needs no lookup and is set at once. Tested before IsPlainIdent, which would let nil
            // through to be searched for as a component's name.
            if (IsNil(Value)) {
                Assign(Target, Info, Property, static_cast<TObject*>(nullptr));
                return;
            }
            if (!IsPlainIdent(Value))
                WrongKind(Property, "the name of a component");
            // Assign checks this again later, but checking here reports a read-only reference at
            // once, before the rest of the tree is created.
            CheckWritable(Info, Property);
            FFixups.push_back({Target, &Info, &Property});
            return;
        }
        Fail(Property.Line, "Property " + Property.Name + " has a type that the reader does not know");
    }

    // An event takes a published method of the root with the event's signature, bound to the root.
    TMethodValue MethodValue(const TPropInfo& Info, const TFormProperty& Property) const {
        const TFormValue& Value = Property.Value;
        // An empty method value clears the event.
        if (IsNil(Value))
            return {};
        if (!IsPlainIdent(Value))
            WrongKind(Property, "a method name");
        // The search is in the root's class even when the event belongs to a child or a
        // sub-object.
        const TMethodInfo* Method = FindPublishedMethod(FRoot->ClassType(), Value.Text);
        if (!Method)
            Fail(Property.Line, "Invalid value for property " + Property.Name + ": no method '" + Value.Text +
                                    "' in " + std::string(FRoot->ClassName()));
        // Two descriptions of one event type (say, one per module) are the same type.
        PTypeInfo Wanted = Info.Type();
        PTypeInfo Have = Method->Type();
        if (Have != Wanted &&
            (Have->Kind != TTypeKind::tkMethod || std::strcmp(Have->Name, Wanted->Name) != 0))
            Fail(Property.Line, "Invalid value for property " + Property.Name + ": method '" + Value.Text +
                                    "' is a " + Have->Name + ", not a " + Wanted->Name);
        return TMethodValue{FRoot, Method->Code};
    }

    void ResolveFixups() const {
        for (const TFixup& Fixup : FFixups) {
            const TFormProperty& Property = *Fixup.Property;
            // Not null: SetValue queues a property only when its type refers to a component class.
            TClass Wanted = Fixup.Prop->Type()->ClassRef;
            TComponent* Component = FRoot->FindComponent(Utf8ToUnicode(Property.Value.Text));
            if (!Component)
                Fail(Property.Line, "Invalid property value for " + Property.Name + ": no component named '" +
                                        Property.Value.Text + "'");
            // The setter receives a plain TObject pointer, so the class is checked here, against
            // the declared type of the property.
            if (!Component->InheritsFrom(Wanted))
                Fail(Property.Line, "Invalid property value for " + Property.Name + ": " +
                                        Property.Value.Text + " is a " + std::string(Component->ClassName()) +
                                        ", not a " + std::string(Wanted->ClassName()));
            Assign(Fixup.Instance, *Fixup.Prop, Property, static_cast<TObject*>(Component));
        }
    }

    TComponent* FRoot;
    std::string_view FResourceName;
    // A reference, like the view above it: the caller's lookup and resource name must outlive the
    // applier.
    const TFindComponentClass& FFindComponentClass;
    std::vector<TCreated> FCreated; // in creation order
    // The table entries that FillField has set, which CheckFields compares with the root's
    // published fields.
    std::vector<const TFieldInfo*> FFilled;
    std::vector<TFixup> FFixups;
};

} // namespace

// Root must not be null, and it stays the caller's: when an error is raised, the components
// created so far remain owned by it.
void ReadComponentFromText(std::string_view Text, TComponent* Root, std::string_view ResourceName,
                           const TFindComponentClass& FindComponentClass) {
    // The whole text is parsed before the root is touched, so a syntax error leaves the root
    // unchanged. Form is a local variable here so that it outlives the applier, whose fixups point
    // into it.
    TFormObject Form = ParseFormText(Text, ResourceName);
    TFormApplier(Root, ResourceName, FindComponentClass).Read(Form);
}
