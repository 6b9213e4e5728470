/*
 * Prints a package's report in a fixed order, from its file and flags through its units, palette
 * and editors to its resources. The two editor sections run the editors' own code: an entry gets a
 * sample component on one shared scratch TDesigner, an editor is created for it, and its verbs or
 * attributes are read. A std::exception raised in that step becomes text in the report, so one
 * failing editor does not end the run. Flag words are shown in hexadecimal as well as by name, and
 * bits without a name are still listed.
 */
#include "InfoReport.h"

#include "Designer.h"
#include "PropertyText.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "Windows.h"

#include <memory>

namespace Host {

namespace {

// The index is the bit number, so the order must match the attribute bits: bit 2 is paDialog and
// bit 6 is paReadOnly.
const char* const AttributeNameTable[] = {
    "paValueList", "paSubProperties", "paDialog",          "paMultiSelect",    "paAutoUpdate",
    "paSortList",  "paReadOnly",      "paRevertable",      "paFullWidthName",  "paVolatileSubProperties",
    "paVCL",       "paNotNestable",   "paDisplayReadOnly", "paCustomDropDown", "paValueEditable",
};

std::string UnitFlagsText(Byte Flags) {
    static const std::pair<Byte, const char*> Names[] = {
        {ufMainUnit, "ufMainUnit"},       {ufPackageUnit, "ufPackageUnit"},   {ufWeakUnit, "ufWeakUnit"},
        {ufOrgWeakUnit, "ufOrgWeakUnit"}, {ufImplicitUnit, "ufImplicitUnit"},
    };
    std::string Out = HexText(Flags, 2);
    std::string Words;
    // Known gathers the bits of the whole table, set in Flags or not, so that what is left over
    // can be reported as other bits.
    Byte Known = 0;
    for (auto [Bit, Name] : Names) {
        Known |= Bit;
        if (Flags & Bit)
            Words += (Words.empty() ? "" : ", ") + std::string(Name);
    }
    if (Flags & ~Known)
        Words += (Words.empty() ? "other bits " : ", other bits ") + HexText(Flags & ~Known, 2);
    // Without any bit set there is no bracket: flags of 0 print as "0x00" alone.
    return Words.empty() ? Out : Out + " [" + Words + "]";
}

// A null class is how an editor entry says that it is not bound to one component class.
std::string ClassNameOrAny(TClass Class) {
    return Class ? std::string(Class->ClassName()) : "(any class)";
}

// A component to ask an editor about: of Class itself when it can be created, else of the first
// palette class derived from it (an abstract base such as a cipher class has no instances of its
// own). Null when there is none.
TComponent* CreateSampleComponent(TClass Class, TDesigner& Designer) {
    TClass Sample = nullptr;
    if (Class && Class->CanCreate() && Class->InheritsFrom(TComponent::StaticClass()))
        Sample = Class;
    // The loops run to the end, but the !Sample test keeps the first match in palette order. With
    // a null Class the first creatable palette class is taken.
    for (const TPalettePage& Page : Palette().Pages())
        for (TClass Candidate : Page.Classes)
            if (!Sample && Candidate->CanCreate() && (!Class || Candidate->InheritsFrom(Class)))
                Sample = Candidate;
    // Each call drops another component on the scratch form, even for a class sampled before; they
    // stay there until WriteInfoReport clears the designer.
    return Sample ? Designer.Drop(Sample) : nullptr;
}

// The class library's exceptions are recognised by a cast because they alone carry a class name
// and a UTF-16 message to convert.
std::string ExceptionText(const std::exception& E) {
    if (auto* Ex = dynamic_cast<const Exception*>(&E))
        return "exception " + std::string(Ex->ClassName()) + ": " + UnicodeToUtf8(Ex->Message());
    return std::string("exception: ") + E.what();
}

void WriteVerbs(const TComponentEditorEntry& Entry, TDesigner& Designer, TTranscript& Out) {
    // Creating the component, creating the editor and reading the verbs can each raise. Lines
    // already written stay: if verb 1 raises, verb 0 is followed by the "verbs unknown" line.
    try {
        TComponent* Component = CreateSampleComponent(Entry.ComponentClass, Designer);
        if (!Component) {
            Out.Line("    verbs unknown: no component of this class can be created");
            return;
        }
        TOwned<TComponentEditor> Editor(
            Entry.EditorClass->Create<TComponentEditor>(Component, static_cast<IDesigner*>(&Designer)));
        Integer Count = Editor->GetVerbCount();
        if (Count <= 0)
            Out.Line("    no verbs");
        for (Integer I = 0; I < Count; ++I)
            Out.Line("    verb " + std::to_string(I) + ": " + QuoteText(Editor->GetVerb(I)));
    } catch (const std::exception& E) {
        Out.Line("    verbs unknown: " + ExceptionText(E));
    }
}

std::string PropertyAttributesText(const TPropertyEditorEntry& Entry, TDesigner& Designer) {
    try {
        TComponent* Component = CreateSampleComponent(Entry.ComponentClass, Designer);
        const TPropInfo* Prop = nullptr;
        if (Component) {
            // The type must be the very same type record, not one of equal name. An entry with an
            // empty name accepts the first property of that type; otherwise the name must match
            // too, ignoring case.
            for (const TPropInfo* Candidate : GetPropList(Component->ClassType()))
                if (Candidate->Type() == Entry.PropertyType &&
                    (Entry.PropertyName.empty() ||
                     SameText(Utf8ToUnicode(Candidate->Name), Entry.PropertyName))) {
                    Prop = Candidate;
                    break;
                }
        }
        // Prop can only be set when a component was created, so past this test Component is not
        // null either.
        if (!Prop)
            return "attributes unknown: no component with this property can be created";
        // The editor is created for one property, so entry 0 is the only one to fill. The entry is
        // set before Initialize, and the attributes are read last, because an editor may look at
        // its property's value in either call.
        TOwned<TPropertyEditor> Editor(
            Entry.EditorClass->Create<TPropertyEditor>(static_cast<IDesigner*>(&Designer), Integer(1)));
        Editor->SetPropEntry(0, Component, Prop);
        Editor->Initialize();
        TPropertyAttributes Attributes = Editor->GetAttributes();
        return "attributes " + HexText(Attributes.Bits(), 4) + " [" + AttributeNames(Attributes) + "]";
    } catch (const std::exception& E) {
        return "attributes unknown: " + ExceptionText(E);
    }
}

} // namespace

std::string AttributeNames(TPropertyAttributes Attributes) {
    std::string Out;
    for (size_t Bit = 0; Bit < 64; ++Bit) {
        if (!(Attributes.Bits() & (TPropertyAttributes::TBits(1) << Bit)))
            continue;
        if (!Out.empty())
            Out += ", ";
        // Bits past the end of the table are named by number: the table ends at bit 14, so bit 15
        // prints as "bit 15".
        Out += Bit < std::size(AttributeNameTable) ? std::string(AttributeNameTable[Bit])
                                                   : "bit " + std::to_string(Bit);
    }
    return Out;
}

std::string PackageFlagsText(Cardinal Flags) {
    std::string Words;
    auto Add = [&](const std::string& W) { Words += (Words.empty() ? "" : ", ") + W; };
    // The module type is a field of several bits, so it is masked out and compared as a whole,
    // while the flags after the switch are tested one by one.
    switch (Flags & pfModuleTypeMask) {
    case pfExeModule:
        Add("executable module");
        break;
    case pfPackageModule:
        Add("package module");
        break;
    case pfLibraryModule:
        Add("library module");
        break;
    default:
        Add("unknown module type");
        break;
    }
    if (Flags & pfDesignOnly)
        Add("design-time only");
    if (Flags & pfRunOnly)
        Add("run-time only");
    if (Flags & pfNeverBuild)
        Add("never rebuilt");
    if (Flags & pfIgnoreDupUnits)
        Add("duplicate units ignored");
    // Each flag tested above must also be in this mask, or it would be printed a second time among
    // the other bits.
    Cardinal Other = Flags & ~(pfModuleTypeMask | pfDesignOnly | pfRunOnly | pfNeverBuild | pfIgnoreDupUnits);
    if (Other)
        Add("other bits " + HexText(Other, 8));
    return HexText(Flags, 8) + " (" + Words + ")";
}

void WriteInfoReport(const TDesignPackage& Package, TTranscript& Out) {
    Out.Line("file: " + Package.FileName());

    // The description is an optional resource; a package without one gets "(none)", unquoted,
    // which sets it apart from a description with that text.
    auto Description = FindResourceData(Package.Module(), "DESCRIPTION", RT_RCDATA);
    Out.Line("description: " + (Description ? QuoteText(DecodeUtf16Resource(*Description)) : "(none)"));

    const TPackageInfo& Info = Package.Info();
    Out.Line("flags: " + PackageFlagsText(Info.Flags));
    Out.Line("requires:");
    for (const AnsiString& Name : Info.Requires)
        Out.Line("  " + Name);
    Out.Line("contains:");
    for (const TPackageUnitInfo& Unit : Info.Contains)
        Out.Line("  " + Unit.Name + " " + UnitFlagsText(Unit.Flags) +
                 (Package.HasRegister(Unit.Name) ? " Register" : ""));

    Out.Line("palette:");
    // The pages come from Palette(), not from the Package argument, so whatever is registered
    // there is listed.
    for (const TPalettePage& Page : Palette().Pages()) {
        Out.Line("  page " + QuoteText(Page.Name) + ":");
        for (TClass Class : Page.Classes)
            Out.Line("    " + std::string(Class->ClassName()));
    }

    // Editors are asked on components of a scratch design form, freed before the package goes.
    TDesigner Designer;
    // Both editor loops share this designer, so samples from earlier entries are still on its form
    // when later ones are dropped.
    Out.Line("component editors:");
    for (const TComponentEditorEntry& Entry : Package.ComponentEditors()) {
        Out.Line("  " + ClassNameOrAny(Entry.ComponentClass) + " -> " +
                 std::string(Entry.EditorClass->ClassName()));
        WriteVerbs(Entry, Designer, Out);
    }
    Out.Line("property editors:");
    for (const TPropertyEditorEntry& Entry : Package.PropertyEditors()) {
        std::string Name = Entry.PropertyName.empty() ? "(any name)" : UnicodeToUtf8(Entry.PropertyName);
        Out.Line("  " + std::string(Entry.PropertyType->Name) + " " + ClassNameOrAny(Entry.ComponentClass) +
                 "." + Name + " -> " + std::string(Entry.EditorClass->ClassName()) + ", " +
                 PropertyAttributesText(Entry, Designer));
    }
    // Clearing here, after the last editor has been asked, ends the use of the sample components;
    // the resource list needs only the module.
    Designer.Clear();

    Out.Line("resources:");
    for (const TResourceListing& R : ListResources(Package.Module()))
        Out.Line("  " + R.Type + " " + R.Name + " " + std::to_string(R.Size) + " bytes");
}

} // namespace Host
