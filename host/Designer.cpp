/*
 * Implements the form designer: it owns one design form, the selection on it and an undo history,
 * and turns commands into recorded changes. An edit checks its input, changes the form, records a
 * step of TChange objects and then calls the callbacks. Undo and Redo move a step between two
 * stacks and replay its changes, which find components by name because a deleted component comes
 * back as another object. Pasted and returning components pass through the form reader on a
 * separate carrier form. New and Open have a complete form ready before ReplaceForm swaps it in.
 */
#include "Designer.h"

#include "DesignRegistry.h"
#include "HostPaths.h"
#include "PropertyText.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Host {

TClass TForm1::StaticClass() {
    // IsWholeForm compares form text against this name, and ReadComponents writes it into the
    // header it puts round pasted text, so the texts the designer accepts depend on it.
    return DefineClass<TForm1>("TForm1");
}

TClass EDesignRefusal::StaticClass() {
    return DefineClass<EDesignRefusal>("EDesignRefusal");
}

// Keeps the numbers in FFirstFree right when a component goes: FirstFreeNumber starts its search
// at the stored number, so a lower name that becomes free has to bring that number down.
// Components with another owner are passed over, since their names were not in use on this form.
void TForm1::Notification(TComponent* AComponent, TOperation Operation) {
    TForm::Notification(AComponent, Operation);
    // A component leaving the form still has its name (its TComponent part is not destroyed yet).
    if (Operation == TOperation::opRemove && AComponent && AComponent->Owner() == this)
        NameReleased(AComponent->Name());
}

void TForm1::ValidateRename(TComponent* AComponent, std::u16string_view CurName,
                            std::u16string_view NewName) {
    // The inherited check comes first because it may raise; the component then keeps its current
    // name, which must not be released.
    TForm::ValidateRename(AComponent, CurName, NewName);
    NameReleased(CurName);
}

// Lowers the stored first free number of the prefixes the name can be read with. If CRDES is
// stored with 7, releasing CrDES3 brings it to 3, while releasing CrDES9 leaves 7. Prefixes that
// FirstFreeNumber was not asked for have no entry and need none.
void TForm1::NameReleased(std::u16string_view Name) {
    // Every way to read the name as a prefix and a number without a leading zero: CrDES12 is number
    // 12 of CrDES and number 2 of CrDES1.
    for (size_t Split = Name.size(); Split > 0 && Name[Split - 1] >= u'0' && Name[Split - 1] <= u'9';
         --Split) {
        std::u16string_view Digits = Name.substr(Split - 1);
        // FirstFreeNumber makes no name with a leading zero, and more than nine digits could
        // overflow the Integer summed below: 999999999 fits, 9999999999 does not.
        if (Digits[0] == u'0' || Digits.size() > 9)
            continue;
        auto It = FFirstFree.find(UpperCase(Name.substr(0, Split - 1)));
        if (It == FFirstFree.end())
            continue;
        Integer N = 0;
        for (char16_t C : Digits)
            N = N * 10 + (C - u'0');
        It->second = std::min(It->second, N);
    }
}

// Returns the lowest free number for the prefix, relying on the rule that the numbers below the
// stored one are taken. N refers to the map's entry, so the progress of the search is kept and a
// series of drops does not count from 1 again. The number is not reserved: a second call before
// the name is used gives the same one. The form's own name counts as taken too.
Integer TForm1::FirstFreeNumber(std::u16string_view Prefix) {
    Integer& N = FFirstFree.try_emplace(UpperCase(Prefix), 1).first->second;
    for (;; ++N) {
        UnicodeString Name = UnicodeString(Prefix) + Utf8ToUnicode(std::to_string(N));
        if (!SameText(Name, this->Name()) && !FindComponent(Name))
            return N;
    }
}

namespace {

TOwned<TForm1> NewDesignForm() {
    TOwned<TForm1> Form = Create<TForm1>(nullptr);
    Form->SetName(u"Form1");
    Form->SetCaption(u"Form1");
    Form->SetDesigning(true);
    return Form;
}

std::string Number(Integer N) {
    return std::to_string(N);
}

// Both bounds are inclusive. The parameters are Int64 so that MoveSelection can pass a sum that no
// longer fits an Integer and still get a correct answer.
bool OnSurface(Int64 X, Int64 Y) {
    return X >= 0 && Y >= 0 && X <= TDesigner::MaxPosition && Y <= TDesigner::MaxPosition;
}

bool OnSurface(TPoint At) {
    return OnSurface(At.X, At.Y);
}

// Whether the component's position is one a person placed (and so one the surface must hold): an
// aligned control is placed by its parent, and lies off the surface wherever its parent is too
// small for it (a status bar at the bottom of a form shorter than the bar).
bool PlacedOffSurface(const TComponent& Component) {
    // A component that is no control has no alignment, so its position counts as a placed one.
    auto* Control = dynamic_cast<const TControl*>(&Component);
    return (!Control || Control->Align() == TAlign::alNone) && !OnSurface(DesignPosition(Component));
}

// "position X,Y is outside ...", as every refusal of a position says it.
std::string OffSurface(Int64 X, Int64 Y) {
    return "position " + std::to_string(X) + "," + std::to_string(Y) +
           " is outside the design surface (0 to " + Number(TDesigner::MaxPosition) + ")";
}

std::string OffSurface(TPoint At) {
    return OffSurface(At.X, At.Y);
}

// Controls carry their position in Left and Top, other components in the design position, whose
// coordinates are SmallInt. A larger value would not survive the casts, which is why Drop, Move
// and MoveSelection check a new position against the surface before they come here.
void Place(TComponent& Component, TPoint At) {
    if (auto* Control = dynamic_cast<TControl*>(&Component)) {
        Control->SetLeft(At.X);
        Control->SetTop(At.Y);
    } else {
        Component.SetDesignPosition(static_cast<SmallInt>(At.X), static_cast<SmallInt>(At.Y));
    }
}

// Given to the form reader as its class lookup, so that pasted and opened text can create the
// classes found on the palette.
TClass PaletteClass(std::string_view ClassName) {
    return Palette().FindComponentClass(ClassName);
}

// Form text, read line by line, to name the line of what the reader accepted but the designer
// does not: the line that starts the object named Name, and a property line of that object before
// its first nested object. 0 when there is none.
std::string_view Trimmed(std::string_view Line) {
    while (!Line.empty() && (Line.front() == ' ' || Line.front() == '\t'))
        Line.remove_prefix(1);
    while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' ' || Line.back() == '\t'))
        Line.remove_suffix(1);
    return Line;
}

std::string_view LeadingWord(std::string_view Line) {
    size_t End = 0;
    // The cast matters for UTF-8 text: isalnum is undefined for a negative char, which a byte
    // above 127 is where char is signed.
    while (End < Line.size() && (std::isalnum(static_cast<unsigned char>(Line[End])) || Line[End] == '_'))
        ++End;
    return Line.substr(0, End);
}

// The results are views into Text, so Text has to outlive them. Line N of a message is element N -
// 1. A final line break adds no empty line: "a\nb\n" gives two elements.
std::vector<std::string_view> Lines(std::string_view Text) {
    std::vector<std::string_view> Out;
    while (!Text.empty()) {
        size_t End = Text.find('\n');
        Out.push_back(Trimmed(Text.substr(0, End)));
        Text = End == std::string_view::npos ? std::string_view() : Text.substr(End + 1);
    }
    return Out;
}

// The root object is skipped: a component may have the name of a form it is refused on.
size_t ObjectLine(const std::vector<std::string_view>& Text, std::u16string_view Name) {
    // The first header found is the root and is passed over. In "object TForm1 object A: TA" the
    // word at offset 0 is the root, and the one at offset 14 is followed by A and a colon, so it
    // matches the name A. The blank before the word and its length of exactly six keep words such
    // as "objects" from counting.
    bool Root = true;
    for (size_t I = 0; I < Text.size(); ++I) {
        std::string_view Line = Text[I];
        // A line may hold more than one header ("object TForm1 object A: TA" of a pasted text).
        for (size_t At = 0; (At = Line.find("object", At)) != std::string_view::npos; At += 6) {
            if ((At > 0 && Line[At - 1] != ' ' && Line[At - 1] != '\t') ||
                LeadingWord(Line.substr(At)).size() != 6)
                continue;
            if (std::exchange(Root, false))
                continue;
            std::string_view Rest = Trimmed(Line.substr(At + 6));
            std::string_view Word = LeadingWord(Rest);
            if (Trimmed(Rest.substr(Word.size())).starts_with(':') && SameText(Utf8ToUnicode(Word), Name))
                return I + 1;
        }
    }
    return 0;
}

size_t PropertyLine(const std::vector<std::string_view>& Text, size_t Object, std::string_view Property) {
    // Object is a line number counted from 1, so as an index it already points at the line after
    // the header. With 0, meaning that no header was found, the loop does not run. A nested object
    // or the end closes the object's own properties, which keeps a child's Left from being
    // reported for its parent.
    for (size_t I = Object; Object && I < Text.size(); ++I) {
        std::string_view Word = LeadingWord(Text[I]);
        if (SameIdent(Word, "object") || SameIdent(Word, "end"))
            return 0;
        if (SameIdent(Word, Property) && Trimmed(Text[I].substr(Word.size())).starts_with('='))
            return I + 1;
    }
    return 0;
}

std::string At(std::string_view Source, size_t Line) {
    return std::string(Source) + (Line ? ", line " + std::to_string(Line) : std::string()) + ": ";
}

// "SOURCE, line N: the component NAME is off ...", the line being the one of the Left or Top that
// puts it there.
std::string PositionRefusal(std::string_view Source, const std::vector<std::string_view>& Text,
                            const TComponent& Component, TPoint Position) {
    // Left is blamed first: for -5,10 the line of Left is named, and Top only when Left is within
    // range. Where the text has no such property line, the object's header line stands in, and
    // without that either, At leaves the line number out.
    size_t Line = ObjectLine(Text, Component.Name());
    const bool LeftOff = !OnSurface(Position.X, 0);
    size_t PropLine = PropertyLine(Text, Line, LeftOff ? "Left" : "Top");
    return At(Source, PropLine ? PropLine : Line) + "the component " + UnicodeToUtf8(Component.Name()) +
           " is off the design surface: the " + OffSurface(Position);
}

// Whether form text is a whole form file of the designer: its first object is a TForm1.
bool IsWholeForm(std::string_view Text) {
    // The first line that is not blank decides. "object Form1: TForm1" has a colon after its first
    // word, so the class is the word behind it; "object TForm1" has none, so that word itself is
    // the class. "object Button1: TButton" is therefore components to be wrapped, not a whole
    // form.
    for (std::string_view Line : Lines(Text)) {
        if (Line.empty())
            continue;
        if (!SameIdent(LeadingWord(Line), "object"))
            return false;
        std::string_view Rest = Trimmed(Line.substr(6));
        std::string_view Word = LeadingWord(Rest);
        Rest = Trimmed(Rest.substr(Word.size()));
        if (Rest.starts_with(':'))
            Word = LeadingWord(Trimmed(Rest.substr(1)));
        return SameIdent(Word, TForm1::StaticClass()->ClassName());
    }
    return false;
}

// An image of one property's value, deep enough to put it back: a plain value, a reference to a
// component of the form by its name (the component may be another object by the time the image is
// put back), or the published properties of an object the property holds (a Font).
struct TPropertyImage {
    std::string Name;
    TValue Value;
    // With IsReference set, Value holds the component's name; with HasParts set, Value is empty
    // and Parts holds the content. With neither, Value is the property's value as read.
    bool IsReference = false;
    bool HasParts = false;
    std::vector<TPropertyImage> Parts;
    friend bool operator==(const TPropertyImage&, const TPropertyImage&) = default;
};

// Objects within objects are followed this deep; no published object nests further.
constexpr int MaxImageDepth = 8;

// Chooses the kind of image by what the property holds. Nil and plain values stay as read. The
// form or a component it owns becomes a name, while a component of another owner stays a pointer.
// Another TPersistent is taken apart property by property, because its pointer would still be the
// same after an edit inside it and the change would go unnoticed.
TPropertyImage TakeImage(const TComponent& Form, const TObject& Instance, const TPropInfo& Prop,
                         int Depth = 0) {
    TPropertyImage Image;
    Image.Name = Prop.Name;
    Image.Value = Prop.Get(&Instance);
    auto* Object = std::get_if<TObject*>(&Image.Value);
    if (!Object || !*Object)
        return Image;
    if ((*Object)->InheritsFrom(TComponent::StaticClass())) {
        auto* Component = static_cast<TComponent*>(*Object);
        if (Component == &Form || Component->Owner() == &Form) {
            Image.IsReference = true;
            Image.Value = Component->Name();
        }
        return Image;
    }
    if ((*Object)->InheritsFrom(TPersistent::StaticClass()) && Depth < MaxImageDepth) {
        Image.HasParts = true;
        for (const TPropInfo* Part : GetPropList((*Object)->ClassType()))
            Image.Parts.push_back(TakeImage(Form, **Object, *Part, Depth + 1));
        Image.Value = std::monostate();
    }
    return Image;
}

// Puts an image back, setting only what differs, so that a setter with side effects runs only for
// the value that changed.
void PutImage(TDesigner& Designer, TObject& Instance, const TPropInfo& Prop, const TPropertyImage& Image) {
    // The parts are set on the object the property holds now, not on the one the image was taken
    // from, so after a delete and an undo they reach the new component's object. If it holds none,
    // there is nothing to set them on.
    if (Image.HasParts) {
        TValue Held = Prop.Get(&Instance);
        auto* Object = std::get_if<TObject*>(&Held);
        if (!Object || !*Object)
            return;
        for (const TPropertyImage& Part : Image.Parts)
            if (const TPropInfo* PartProp = GetPropInfo((*Object)->ClassType(), Part.Name))
                PutImage(Designer, **Object, *PartProp, Part);
        return;
    }
    if (!Prop.Set)
        return;
    TValue Value = Image.Value;
    if (Image.IsReference) {
        const auto& Name = std::get<UnicodeString>(Image.Value);
        // The name is resolved at the moment of use, through the same lookup that other changes
        // use, so the form itself can be the target as well.
        TComponent* Component = Name.empty() ? nullptr : Designer.GetComponent(Name);
        if (!Component)
            throw EDesignError(u"The component " + Name + u" that " + Utf8ToUnicode(Prop.Name) +
                               u" referred to is gone");
        // Stored as TObject*, the alternative that TakeImage reads from object properties, so that
        // the comparison below compares like with like.
        Value = static_cast<TObject*>(Component);
    }
    if (Prop.Get(&Instance) != Value)
        Prop.Set(&Instance, Value);
}

// An editor registered for the component and property goes before the default one for the
// property's type. TopRow compares the result across components to decide whether they can share a
// row.
TClass PropertyEditorClass(const TComponent& Component, const TPropInfo& Prop) {
    TClass Class = PropertyEditors().FindEditorClass(Component.ClassType(), Prop);
    return Class ? Class : DefaultPropertyEditorClass(Prop.Type());
}

std::string NameText(const TComponent& Component) {
    return UnicodeToUtf8(Component.Name());
}

std::vector<UnicodeString> NamesOf(std::span<TComponent* const> Components) {
    std::vector<UnicodeString> Names;
    for (const TComponent* Component : Components)
        Names.push_back(Component->Name());
    return Names;
}

} // namespace

// One change of a step: applied backwards by Undo and forwards by Redo, each adding the names of the
// components it leaves changed to Touched.
class TDesigner::TChange {
public:
    virtual ~TChange() = default;
    // An exception from here may leave a step half applied; TDesigner::Apply answers it by
    // dropping the whole history.
    virtual void Apply(TDesigner& Designer, bool Undoing, std::vector<UnicodeString>& Touched) = 0;
};

// Components put on the form (Drop, Paste) or taken off it (Delete, Cut). What goes is kept as its own
// form text, written when it goes, with its places in the form's component order, so that it comes
// back through the form reader as it was.
class TInsertChange : public TDesigner::TChange {
public:
    TInsertChange(bool Inserted, std::vector<UnicodeString> Names)
        : FInserted(Inserted), FNames(std::move(Names)) {}

    void Apply(TDesigner& Designer, bool Undoing, std::vector<UnicodeString>& Touched) override {
        // Undoing an insertion and redoing a deletion both take the components off: true with
        // true, or false with false. The two mixed cases, redoing an insertion and undoing a
        // deletion, read them back from FText, which the preceding Remove filled.
        if (Undoing == FInserted) {
            Remove(Designer);
            return;
        }
        // The names are kept because other steps in the history refer to the components by them; a
        // name that is taken raises instead of being changed.
        std::vector<TComponent*> Back = Designer.ReadComponents(FText, "the undo history", true);
        // The indexes ascend, and that order matters. With B and D taken out of A B C D E, reading
        // back gives A C E B D; moving B to 1 gives A B C E D, and moving D to 3 restores the
        // original. By the time a component is placed, the ones before it already stand where they
        // belong.
        for (size_t I = 0; I < Back.size() && I < FIndexes.size(); ++I)
            Back[I]->SetComponentIndex(FIndexes[I]);
        for (TComponent* Component : Back)
            Touched.push_back(Component->Name());
    }

    // Takes the components off the form, in the form's order, keeping their text and places.
    void Remove(TDesigner& Designer) {
        // The set drops repeated names, so that no component is written or freed twice. Named
        // raises for a name that is gone, and it does so before anything has been taken off the
        // form.
        std::unordered_set<TComponent*> Going;
        std::vector<TComponent*> Named;
        for (const UnicodeString& Name : FNames)
            if (TComponent* Component = &Designer.Named(Name); Going.insert(Component).second)
                Named.push_back(Component);
        // Their places: a few components each look theirs up in the form's list, a search of
        // pointers, so that deleting one component from a form of thousands does not cost a pass
        // over the form; many are found in one pass.
        std::vector<std::pair<Integer, TComponent*>> Places;
        TForm& Form = Designer.Form();
        if (Named.size() <= FewToLookUp) {
            for (TComponent* Component : Named)
                Places.emplace_back(Component->ComponentIndex(), Component);
            // The names come in the order of the selection; sorting the pairs by index brings them
            // into the form's order, as the one-pass branch finds them anyway.
            std::sort(Places.begin(), Places.end());
        } else {
            for (Integer I = 0; I < Form.ComponentCount() && Places.size() < Going.size(); ++I)
                if (Going.contains(Form.Components(I)))
                    Places.emplace_back(I, Form.Components(I));
        }
        std::vector<TComponent*> Ordered;
        FIndexes.clear();
        for (const auto& [Index, Component] : Places) {
            FIndexes.push_back(Index);
            Ordered.push_back(Component);
        }
        FText.clear();
        FNames.clear();
        // The text of the whole group is written before the first component is freed, so a
        // reference from one to another is written while both still exist. The names are taken
        // anew in the same order as the indexes.
        for (TComponent* Component : Ordered) {
            FText += WriteComponentToText(*Component);
            FNames.push_back(Component->Name());
        }
        Designer.FreeComponents(Ordered);
    }

private:
    // Up to how many components Remove looks up one by one.
    static constexpr size_t FewToLookUp = 32;
    // True for Drop and Paste, false for Delete and Cut. It describes the original command and
    // does not change as the step is undone and redone.
    bool FInserted;
    std::vector<UnicodeString> FNames;
    // Ascending places in the form's component list, in step with FNames and with the objects in
    // FText.
    std::vector<Integer> FIndexes;
    std::string FText;
};

class TMoveChange : public TDesigner::TChange {
public:
    struct TEntry {
        UnicodeString Name;
        TPoint From, To;
    };
    explicit TMoveChange(std::vector<TEntry> Entries) : FEntries(std::move(Entries)) {}

    // Positions are put back without a check against the surface: From is where the component
    // actually stood, which the check may not have covered.
    void Apply(TDesigner& Designer, bool Undoing, std::vector<UnicodeString>& Touched) override {
        for (const TEntry& E : FEntries) {
            Place(Designer.Named(E.Name), Undoing ? E.From : E.To);
            Touched.push_back(E.Name);
        }
    }

private:
    std::vector<TEntry> FEntries;
};

// A property of one or more components, edited in the inspector: the property's value on each,
// before and after. A rename is one too, which is why each entry knows the component by both names.
class TPropertyChange : public TDesigner::TChange {
public:
    struct TEntry {
        UnicodeString NameBefore, NameAfter;
        TPropertyImage Before, After;
    };
    explicit TPropertyChange(std::vector<TEntry> Entries) : FEntries(std::move(Entries)) {}

    void Apply(TDesigner& Designer, bool Undoing, std::vector<UnicodeString>& Touched) override {
        for (const TEntry& E : FEntries) {
            // Before an undo the component still bears the later name, before a redo the earlier
            // one. Undoing a rename from A to B looks up B and sets its Name to A; the name added
            // to Touched is read after that, so it is A, which the selection can find.
            TComponent& Component = Designer.Named(Undoing ? E.NameAfter : E.NameBefore);
            const TPropInfo* Prop = GetPropInfo(Component.ClassType(), E.Before.Name);
            if (!Prop)
                throw EDesignError(Component.Name() + u" has no property " + Utf8ToUnicode(E.Before.Name));
            PutImage(Designer, Component, *Prop, Undoing ? E.Before : E.After);
            Touched.push_back(Component.Name());
        }
    }

private:
    std::vector<TEntry> FEntries;
};

// The counterpart of Place: what that function sets for either kind of component is read back
// here.
TPoint DesignPosition(const TComponent& Component) {
    if (auto* Control = dynamic_cast<const TControl*>(&Component))
        return {Control->Left(), Control->Top()};
    return {Component.DesignLeft(), Component.DesignTop()};
}

// OrForm reads FForm, so FForm has to be initialized before FSelection. The order of the members
// in the class decides that, not the order written here.
TDesigner::TDesigner() : FForm(NewDesignForm()), FSelection(OrForm({})) {}

TDesigner::~TDesigner() = default;

// The leading T of the class name is dropped, unless it is the whole name: TCrDES on a form
// without such components gives CrDES1, and CrDES2 once that is taken.
UnicodeString TDesigner::FreeName(std::string_view ClassName) const {
    std::string_view Base = ClassName;
    if (Base.size() > 1 && (Base[0] == 'T' || Base[0] == 't'))
        Base.remove_prefix(1);
    UnicodeString Prefix = Utf8ToUnicode(Base);
    return Prefix + Utf8ToUnicode(std::to_string(FForm->FirstFreeNumber(Prefix)));
}

// Refuses a new name before anything is changed: an empty one, the form's name for a component, or
// the name of another component. The last check holds for the form as well. GetComponent answers
// with the form first, so a component sharing its name could not be reached.
void TDesigner::CheckRename(const TComponent& Component, const UnicodeString& NewName) const {
    const bool IsForm = &Component == FForm.get();
    if (NewName.empty()) {
        if (IsForm)
            throw EDesignRefusal(u"The form needs a name: the designer reaches it by its name");
        throw EDesignRefusal(u"A component on " + FForm->Name() +
                             u" needs a name: the designer reaches it by its name");
    }
    if (!IsForm && SameText(NewName, FForm->Name()))
        throw EDesignRefusal(u"The name " + NewName + u" is the name of the form " + FForm->Name());
    // Finding the component itself is no clash, so a rename that changes nothing but the letter
    // case goes through.
    const TComponent* Other = FForm->FindComponent(NewName);
    if (Other && Other != &Component)
        throw EDesignRefusal(u"A component named " + Other->Name() + u" already exists on " + FForm->Name());
}

// Unlike an edit in the inspector, this sets the name directly, but it records the same kind of
// change, a TPropertyChange on Name with the images from before and after. A name equal to the
// present one, letter case included, returns without adding a step.
void TDesigner::Rename(TComponent& Component, const UnicodeString& NewName) {
    CheckOnForm(Component, "rename");
    CheckRename(Component, NewName);
    UnicodeString Before = Component.Name();
    if (Before == NewName)
        return;
    const TPropInfo* Prop = GetPropInfo(Component.ClassType(), "Name");
    TPropertyImage Was = TakeImage(*FForm, Component, *Prop);
    Component.SetName(NewName);
    std::vector<std::unique_ptr<TChange>> Changes;
    Changes.push_back(std::make_unique<TPropertyChange>(std::vector<TPropertyChange::TEntry>{
        {Before, NewName, std::move(Was), TakeImage(*FForm, Component, *Prop)}}));
    Record("Rename", std::move(Changes));
    SetModified();
}

TComponent* TDesigner::Drop(TClass Class) {
    return Insert(Class, nullptr);
}

TComponent* TDesigner::Drop(TClass Class, TPoint At) {
    if (!OnSurface(At))
        throw EDesignRefusal("Cannot drop a " + std::string(Class->ClassName()) + " there: the " +
                             OffSurface(At));
    return Insert(Class, &At);
}

// The free name is chosen before the component is created. Until release the TOwned frees the
// component if a step raises; afterwards the form's ownership is what counts. The step is recorded
// before the callbacks run, so a handler that asks for UndoName gets "Drop". At may be null, and
// the component then keeps the position it was created with.
TComponent* TDesigner::Insert(TClass Class, const TPoint* At) {
    UnicodeString Name = FreeName(Class->ClassName());
    TOwned<TComponent> Component = Class->Create<TComponent>(static_cast<TComponent*>(FForm.get()));
    Component->SetName(Name);
    Component->SetDesigning(true);
    if (auto* Control = dynamic_cast<TControl*>(Component.get()))
        Control->SetParent(FForm.get());
    // Placed before anyone hears of it: a view draws the component where the notifications find it.
    if (At)
        Place(*Component, *At);
    // The form owns it from here on.
    TComponent* Dropped = Component.release();
    std::vector<std::unique_ptr<TChange>> Changes;
    Changes.push_back(std::make_unique<TInsertChange>(true, std::vector<UnicodeString>{Name}));
    Record("Drop", std::move(Changes));
    Select(Dropped);
    SetModified();
    return Dropped;
}

// Empties the form without an undo step, and so drops the history, whose steps name components
// that are about to go. The selection goes back to the form while its components still exist, so
// no handler meets a pointer to a freed one. Looking at the front is enough, because the form is
// not selected together with components.
void TDesigner::Clear() {
    ClearHistory();
    if (!FSelection.empty() && FSelection.front() != FForm.get()) {
        FSelection = OrForm({});
        SelectionChanged();
    }
    FForm->DestroyComponents();
}

// Compares the exact class, so descendants of a listed class stay. The components are gathered
// first, because freeing them inside the loop would shift the indexes it counts by.
void TDesigner::DeleteComponentsOf(std::span<const TClass> Classes) {
    std::vector<TComponent*> Doomed;
    for (Integer I = 0; I < FForm->ComponentCount(); ++I)
        if (std::find(Classes.begin(), Classes.end(), FForm->Components(I)->ClassType()) != Classes.end())
            Doomed.push_back(FForm->Components(I));
    // The history goes even when nothing on the form matches: a deletion step may still hold the
    // text of a component of these classes.
    ClearHistory();
    if (Doomed.empty())
        return;
    FreeComponents(Doomed);
    SetModified();
}

void TDesigner::SetModified() {
    FModified = true;
    if (OnModified)
        OnModified();
}

// The form itself passes, which Select and Rename need. Delete and Move have to refuse it on their
// own before they call this.
void TDesigner::CheckOnForm(const TComponent& Component, const char* What) const {
    if (&Component != FForm.get() && Component.Owner() != FForm.get())
        throw EDesignRefusal("Cannot " + std::string(What) + " " + NameText(Component) + ": it is not on " +
                             NameText(*FForm));
}

// For replaying changes, where a missing component means that the history no longer fits the form;
// GetComponent answers nullptr instead.
TComponent& TDesigner::Named(const UnicodeString& Name) {
    TComponent* Component = GetComponent(Name);
    if (!Component)
        throw EDesignError(u"The component " + Name + u" is no longer on " + FForm->Name());
    return *Component;
}

// OnDeleting is called while the component is still whole, and its pointer leaves the selection
// before it is freed. Gone frees it at the end of each turn of the loop. The selection callback
// waits until the last one is gone, so it runs at most once and sees no pointer to a component
// being deleted; a selection left empty becomes the form.
void TDesigner::FreeComponents(std::span<TComponent* const> Components) {
    bool WasSelected = false;
    for (TComponent* Component : Components) {
        if (OnDeleting)
            OnDeleting(*Component);
        auto It = std::find(FSelection.begin(), FSelection.end(), Component);
        if (It != FSelection.end()) {
            FSelection.erase(It);
            WasSelected = true;
        }
        TOwned<TComponent> Gone(Component);
    }
    if (WasSelected) {
        FSelection = OrForm(std::move(FSelection));
        SelectionChanged();
    }
}

void TDesigner::Delete(TComponent& Component) {
    if (&Component == FForm.get())
        throw EDesignRefusal(u"The form " + FForm->Name() + u" cannot be deleted");
    CheckOnForm(Component, "delete");
    RemoveAsStep({Component.Name()}, "Delete");
}

// Remove runs before the change is recorded, because it fills in the text and places that undo
// needs. If it raises, no step enters the history.
void TDesigner::RemoveAsStep(std::vector<UnicodeString> Names, std::string Step) {
    auto Change = std::make_unique<TInsertChange>(false, std::move(Names));
    Change->Remove(*this);
    std::vector<std::unique_ptr<TChange>> Changes;
    Changes.push_back(std::move(Change));
    Record(std::move(Step), std::move(Changes));
    SetModified();
}

void TDesigner::DeleteSelection() {
    if (FSelection.empty())
        throw EDesignRefusal("Nothing is selected");
    if (FSelection.front() == FForm.get())
        throw EDesignRefusal(u"The form " + FForm->Name() + u" cannot be deleted");
    // Passed as names, since the pointers in FSelection are dropped while the components are
    // freed.
    RemoveAsStep(NamesOf(FSelection), "Delete");
}

void TDesigner::Move(TComponent& Component, Integer X, Integer Y) {
    if (&Component == FForm.get())
        throw EDesignRefusal(u"The form " + FForm->Name() + u" is not on its own design surface");
    CheckOnForm(Component, "move");
    if (!OnSurface({X, Y}))
        throw EDesignRefusal("The " + OffSurface(X, Y));
    TPoint From = DesignPosition(Component);
    Place(Component, {X, Y});
    std::vector<std::unique_ptr<TChange>> Changes;
    // The target is read back from the component rather than taken from X and Y, so that redo aims
    // at the place where it really ended up.
    Changes.push_back(std::make_unique<TMoveChange>(
        std::vector<TMoveChange::TEntry>{{Component.Name(), From, DesignPosition(Component)}}));
    Record("Move", std::move(Changes));
    SetModified();
}

// Checks the new positions of the whole selection before moving the first component, so a refusal
// for the third leaves the first two in place. The sums are Int64: 10 + 2147483647 is 2147483657,
// which is refused as off the surface, where Integer arithmetic would overflow. After the check
// the casts back to Integer lose nothing.
void TDesigner::MoveSelection(Integer DX, Integer DY) {
    if (FSelection.empty())
        throw EDesignRefusal("Nothing is selected");
    if (FSelection.front() == FForm.get())
        throw EDesignRefusal(u"The form " + FForm->Name() + u" is not on its own design surface");
    std::vector<TMoveChange::TEntry> Entries;
    for (TComponent* Component : FSelection) {
        TPoint From = DesignPosition(*Component);
        Int64 X = Int64{From.X} + DX, Y = Int64{From.Y} + DY;
        if (!OnSurface(X, Y))
            throw EDesignRefusal("Cannot move " + NameText(*Component) + ": the " + OffSurface(X, Y));
        Entries.push_back({Component->Name(), From, {static_cast<Integer>(X), static_cast<Integer>(Y)}});
    }
    for (const TMoveChange::TEntry& E : Entries)
        Place(Named(E.Name), E.To);
    std::vector<std::unique_ptr<TChange>> Changes;
    Changes.push_back(std::make_unique<TMoveChange>(std::move(Entries)));
    Record("Move", std::move(Changes));
    SetModified();
}

// The selection

std::vector<TComponent*> TDesigner::OrForm(std::vector<TComponent*> Components) const {
    // Commands that end with no component selected fall back to the form through this. Select
    // called with nothing bypasses it and leaves the selection truly empty, which is why other
    // methods still test for that.
    if (Components.empty())
        Components.push_back(FForm.get());
    return Components;
}

void TDesigner::SelectionChanged() {
    if (OnSelectionChanged)
        OnSelectionChanged();
}

// Builds and checks the new selection apart from the current one, so a refusal changes nothing.
// Repeated components are dropped, keeping the first place of each. The order counts: the same
// components in another order are a new selection and notify, while an identical list returns
// without a callback.
void TDesigner::Select(std::span<TComponent* const> Components) {
    std::vector<TComponent*> Next;
    // A set, not a search of Next: a paste or Select All of thousands selects them all at once.
    std::unordered_set<const TComponent*> Seen;
    for (TComponent* Component : Components) {
        if (!Component)
            throw EDesignRefusal("Cannot select nil");
        CheckOnForm(*Component, "select");
        if (Seen.insert(Component).second)
            Next.push_back(Component);
    }
    if (Next.size() > 1 && std::find(Next.begin(), Next.end(), FForm.get()) != Next.end())
        throw EDesignRefusal(u"The form " + FForm->Name() +
                             u" cannot be selected together with its components");
    if (Next == FSelection)
        return;
    FSelection = std::move(Next);
    SelectionChanged();
}

void TDesigner::Select(TComponent* Component) {
    // A null pointer means an empty selection here, whereas a null inside a span is refused.
    if (Component)
        Select(std::span<TComponent* const>(&Component, 1));
    else
        Select(std::span<TComponent* const>());
}

// Adds the component or takes it out, while keeping the form and components apart. Toggling the
// form replaces the components, and toggling a component replaces a selected form. Taking out the
// last component selects the form; toggling the form when it is selected alone leaves it selected.
void TDesigner::ToggleSelected(TComponent& Component) {
    CheckOnForm(Component, "select");
    std::vector<TComponent*> Next = FSelection;
    auto It = std::find(Next.begin(), Next.end(), &Component);
    if (It != Next.end())
        Next.erase(It);
    else if (&Component == FForm.get() || (!Next.empty() && Next.front() == FForm.get()))
        Next = {&Component};
    else
        Next.push_back(&Component);
    Select(OrForm(std::move(Next)));
}

void TDesigner::SelectAll() {
    std::vector<TComponent*> All;
    for (Integer I = 0; I < FForm->ComponentCount(); ++I)
        All.push_back(FForm->Components(I));
    Select(OrForm(std::move(All)));
}

bool TDesigner::IsSelected(const TComponent& Component) const {
    return std::find(FSelection.begin(), FSelection.end(), &Component) != FSelection.end();
}

// The inspector

namespace {

std::optional<TInspectorRow> NoRow() {
    return std::nullopt;
}

} // namespace

std::vector<TInspectorRow> TDesigner::InspectorRows(TInspectorPage Page) {
    return InspectorRows(FSelection, Page);
}

std::vector<TInspectorRow> TDesigner::InspectorRows(std::span<TComponent* const> Components,
                                                    TInspectorPage Page) {
    std::vector<TInspectorRow> Rows;
    if (Components.empty())
        return Rows;
    // The first component's properties give the rows and their order. What the other components
    // lack is weeded out by TopRow, which returns no row for it.
    for (const TPropInfo* Prop : GetPropList(Components.front()->ClassType())) {
        const bool IsEvent = Prop->Type()->Kind == TTypeKind::tkMethod;
        if (IsEvent != (Page == TInspectorPage::ipEvents))
            continue;
        if (std::optional<TInspectorRow> Row = TopRow(Components, *Prop))
            Rows.push_back(std::move(*Row));
    }
    return Rows;
}

std::optional<TInspectorRow> TDesigner::TopRow(std::span<TComponent* const> Components,
                                               const TPropInfo& Prop) {
    // A single component takes whatever editor is found for the property. Several share one
    // editor, and a row appears only if each has a property of that name with the same type and
    // the same editor class, and the editor reports paMultiSelect. A Caption on two buttons can
    // qualify; a property missing from one of them gives no row.
    TInspectorRow Row;
    Row.FComponents.assign(Components.begin(), Components.end());
    if (Components.size() == 1) {
        Row.FChain.push_back(GetPropertyEditor(Components.front(), &Prop, this));
    } else {
        // Names are each component's own.
        if (SameIdent(Prop.Name, "Name"))
            return NoRow();
        TClass EditorClass = PropertyEditorClass(*Components.front(), Prop);
        std::vector<const TPropInfo*> Props;
        for (TComponent* Component : Components) {
            const TPropInfo* Own = GetPropInfo(Component->ClassType(), Prop.Name);
            if (!Own || Own->Type() != Prop.Type() || PropertyEditorClass(*Component, *Own) != EditorClass)
                return NoRow();
            Props.push_back(Own);
        }
        TOwned<TPropertyEditor> Editor = EditorClass->Create<TPropertyEditor>(
            static_cast<IDesigner*>(this), static_cast<Integer>(Components.size()));
        for (size_t I = 0; I < Components.size(); ++I)
            Editor->SetPropEntry(static_cast<Integer>(I), Components[I], Props[I]);
        // Called once the entries for every component are set, and before the editor is asked for
        // its attributes or name.
        Editor->Initialize();
        if (!Editor->GetAttributes().Contains(TPropertyAttribute::paMultiSelect))
            return NoRow();
        Row.FChain.push_back(std::move(Editor));
    }
    Row.FPath = UnicodeToUtf8(Row.Editor().GetName());
    return Row;
}

// Names the row in messages: "CrDES1.Font" for one component, "the 3 selected components' Font"
// for several. An empty path leaves just the components.
std::string TDesigner::RowTitle(std::span<TComponent* const> Components, const std::string& Path) const {
    if (Components.size() == 1)
        return NameText(*Components.front()) + (Path.empty() ? "" : "." + Path);
    return "the " + std::to_string(Components.size()) + " selected components" +
           (Path.empty() ? "" : "' " + Path);
}

TInspectorRow TDesigner::InspectorRow(std::string_view Path) {
    return InspectorRow(FSelection, Path);
}

// Follows a dotted path one segment at a time. For Font.Size, TopRow makes the row for Font, and
// the sub-editors of that row are then searched for Size. An empty segment is refused, which
// covers an empty path as well as "Font." and "Font..Size". FPath is built from the names the
// editors give, so it may differ in letter case from what was typed.
TInspectorRow TDesigner::InspectorRow(std::span<TComponent* const> Components, std::string_view Path) {
    if (Components.empty())
        throw EDesignRefusal("Nothing is selected");
    std::optional<TInspectorRow> Row;
    std::string_view Rest = Path;
    while (true) {
        size_t Dot = Rest.find('.');
        std::string_view Segment = Rest.substr(0, Dot);
        if (Segment.empty())
            throw EDesignRefusal("malformed property path " + QuoteBytes(Path));
        if (!Row) {
            const TComponent& First = *Components.front();
            const TPropInfo* Prop = GetPropInfo(First.ClassType(), Segment);
            if (Prop)
                Row = TopRow(Components, *Prop);
            if (!Row && Components.size() == 1)
                throw EDesignRefusal(NameText(First) + " (" + std::string(First.ClassName()) +
                                     ") has no published property " + EscapeBytes(Segment));
            if (!Row)
                throw EDesignRefusal(RowTitle(Components, "") + " have no common property " +
                                     EscapeBytes(Segment));
        } else {
            std::shared_ptr<TPropertyEditor> Found;
            // The callback receives the sub-editors one after another, each with its ownership.
            // The first one with a matching name is kept, and the others are freed as the callback
            // returns.
            Row->Editor().GetProperties([&](TOwned<TPropertyEditor> Sub) {
                if (!Found && SameText(Sub->GetName(), Utf8ToUnicode(Segment)))
                    Found = std::move(Sub);
            });
            if (!Found)
                throw EDesignRefusal("the inspector shows no sub-property " + EscapeBytes(Segment) +
                                     " under " + RowTitle(Components, Row->FPath));
            Row->FChain.push_back(std::move(Found));
            Row->FPath += "." + UnicodeToUtf8(Row->Editor().GetName());
        }
        if (Dot == std::string_view::npos)
            return std::move(*Row);
        Rest = Rest.substr(Dot + 1);
    }
}

// Each result copies the row above and adds one editor to the chain. The copies share the upper
// editors, which keeps those alive for as long as a row below them is in use.
std::vector<TInspectorRow> TDesigner::SubRows(const TInspectorRow& Row) {
    std::vector<TInspectorRow> Rows;
    if (!Row.HasSubProperties())
        return Rows;
    Row.Editor().GetProperties([&](TOwned<TPropertyEditor> Sub) {
        TInspectorRow Below = Row;
        Below.FChain.push_back(std::move(Sub));
        Below.FPath += "." + UnicodeToUtf8(Below.Editor().GetName());
        Rows.push_back(std::move(Below));
    });
    return Rows;
}

// Runs an edit and records what it really changed. The images are of the top property, even when
// the row is a sub-property: an edit of Font.Size compares the whole Font. An exception is held
// back until the comparison is done, because the edit may have reached some components before it
// failed, and those must be undoable. Components whose image is unchanged get no entry, and
// without entries there is no step.
void TDesigner::WriteRow(const TInspectorRow& Row, const std::function<void()>& Change) {
    const std::string Property = Row.FChain.front()->GetPropInfo()->Name;
    struct TWas {
        TComponent* Component;
        UnicodeString Name;
        TPropertyImage Image;
    };
    std::vector<TWas> Before;
    for (TComponent* Component : Row.Components())
        if (const TPropInfo* Prop = GetPropInfo(Component->ClassType(), Property))
            Before.push_back({Component, Component->Name(), TakeImage(*FForm, *Component, *Prop)});
    std::exception_ptr Error;
    try {
        Change();
    } catch (...) {
        Error = std::current_exception();
    }
    std::vector<TPropertyChange::TEntry> Entries;
    for (TWas& Was : Before) {
        const TPropInfo* Prop = GetPropInfo(Was.Component->ClassType(), Property);
        TPropertyImage After = TakeImage(*FForm, *Was.Component, *Prop);
        if (!(After == Was.Image))
            Entries.push_back({Was.Name, Was.Component->Name(), std::move(Was.Image), std::move(After)});
    }
    if (!Entries.empty()) {
        std::vector<std::unique_ptr<TChange>> Changes;
        Changes.push_back(std::make_unique<TPropertyChange>(std::move(Entries)));
        Record(Row.IsName() ? "Rename" : "Change " + Row.Path(), std::move(Changes));
        SetModified();
    }
    if (Error)
        std::rethrow_exception(Error);
}

void TDesigner::SetRowValue(const TInspectorRow& Row, const UnicodeString& Value) {
    if (!Row.CanType())
        throw EDesignRefusal(RowTitle(Row.Components(), Row.Path()) +
                             " cannot be typed in the inspector (attributes " +
                             HexText(Row.Attributes().Bits(), 4) + " include paReadOnly)");
    // TopRow gives no Name row for several components, so the first component is the only one.
    // Checking here refuses the name before the editor sees it.
    if (Row.IsName())
        CheckRename(*Row.Components().front(), Value);
    WriteRow(Row, [&] { Row.Editor().SetValue(Value); });
}

void TDesigner::EditRow(const TInspectorRow& Row) {
    if (!Row.HasDialog())
        throw EDesignRefusal(RowTitle(Row.Components(), Row.Path()) + " has no dialog button (attributes " +
                             HexText(Row.Attributes().Bits(), 4) + " lack paDialog)");
    // A dialog that leaves the property as it was, by being cancelled for instance, adds no undo
    // step, since WriteRow compares the images.
    WriteRow(Row, [&] { Row.Editor().Edit(); });
}

// The clipboard

std::string TDesigner::CopySelection() const {
    // An empty selection and the form are refused before any text is written. CutSelection relies
    // on these two checks and makes none of its own.
    if (FSelection.empty())
        throw EDesignRefusal("Nothing is selected");
    if (FSelection.front() == FForm.get())
        throw EDesignRefusal(u"The form " + FForm->Name() +
                             u" itself cannot be copied; select its components");
    // In the form's order, as the file has them.
    std::unordered_set<const TComponent*> Selected(FSelection.begin(), FSelection.end());
    std::string Text;
    for (Integer I = 0; I < FForm->ComponentCount(); ++I)
        if (Selected.contains(FForm->Components(I)))
            Text += WriteComponentToText(*FForm->Components(I));
    return Text;
}

std::string TDesigner::CutSelection() {
    // The text is complete before the removal starts, so a refusal or a writer error leaves the
    // form as it was.
    std::string Text = CopySelection();
    RemoveAsStep(NamesOf(FSelection), "Cut");
    return Text;
}

std::vector<TComponent*> TDesigner::Paste(std::string_view Text, std::string_view Source) {
    std::vector<TComponent*> Pasted = ReadComponents(Text, Source, false);
    std::vector<std::unique_ptr<TChange>> Changes;
    // The names are taken after ReadComponents has settled clashes, so undo removes the components
    // under the names they have on this form, not those in the text.
    Changes.push_back(std::make_unique<TInsertChange>(true, NamesOf(Pasted)));
    Record("Paste", std::move(Changes));
    Select(Pasted);
    SetModified();
    return Pasted;
}

// Serves Paste, which renames on a clash, and the undo history, which must keep the names and
// raises instead. The text is read onto the carrier and checked there: it must hold at least one
// component, each with a name, and none placed off the surface. Only then are the components
// handed over to the design form. The result is in the text's order.
std::vector<TComponent*> TDesigner::ReadComponents(std::string_view Text, std::string_view Source,
                                                   bool KeepNames) {
    // Read onto a form of their own first, so that a text the reader refuses leaves this one alone.
    TOwned<TForm1> Carrier = Create<TForm1>(nullptr);
    Carrier->SetDesigning(true);
    std::string Whole = IsWholeForm(Text)
                            ? std::string(Text)
                            : "object " + std::string(TForm1::StaticClass()->ClassName()) + " " +
                                  std::string(Text) + (Text.ends_with('\n') ? "" : "\n") + "end\n";
    ReadComponentFromText(Whole, Carrier.get(), Source, &PaletteClass);
    if (Carrier->ComponentCount() == 0)
        throw EDesignRefusal(std::string(Source) + " holds no component");
    const std::vector<std::string_view> TextLines = Lines(Whole);
    for (Integer I = 0; I < Carrier->ComponentCount(); ++I) {
        const TComponent& Component = *Carrier->Components(I);
        if (Component.Name().empty())
            throw EDesignRefusal(std::string(Source) + ": a " + std::string(Component.ClassName()) +
                                 " has no name, and the designer reaches its components by name");
        if (PlacedOffSurface(Component))
            throw EDesignRefusal(PositionRefusal(Source, TextLines, Component, DesignPosition(Component)));
        if (KeepNames &&
            (SameText(Component.Name(), FForm->Name()) || FForm->FindComponent(Component.Name())))
            throw EDesignError(u"The name " + Component.Name() + u" is taken on " + FForm->Name());
    }
    // Off the carrier from the end, where each removal costs nothing, then onto the form in the
    // text's order: taking them from the front made a large paste grow with its square.
    std::vector<TComponent*> Read;
    for (Integer I = 0; I < Carrier->ComponentCount(); ++I)
        Read.push_back(Carrier->Components(I));
    std::vector<TControl*> Children;
    for (Integer I = 0; I < Carrier->ControlCount(); ++I)
        Children.push_back(Carrier->Controls(I));
    // Children holds just the controls that sit directly on the carrier; a control inside a panel
    // stays in that panel. They leave their parent before they leave their owner, so the carrier
    // has let go of them when it is freed.
    for (auto It = Children.rbegin(); It != Children.rend(); ++It)
        (*It)->SetParent(nullptr);
    for (auto It = Read.rbegin(); It != Read.rend(); ++It)
        Carrier->RemoveComponent(*It);
    // Clashes are settled one by one, against the form as it stands by then. If it has CrDES1 and
    // the text brings CrDES1 and CrDES2, the first becomes CrDES2, and the second, now finding
    // that name taken, becomes CrDES3. Renaming before the insertion means the form does not hold
    // two components of one name.
    for (TComponent* Component : Read) {
        if (!KeepNames &&
            (SameText(Component->Name(), FForm->Name()) || FForm->FindComponent(Component->Name())))
            Component->SetName(FreeName(Component->ClassName()));
        FForm->InsertComponent(Component);
        Component->SetDesigning(true);
    }
    // Going forward here, after the backward removal, gives the controls the same order on the
    // form that they had on the carrier.
    for (TControl* Child : Children)
        Child->SetParent(FForm.get());
    return Read;
}

// The history

void TDesigner::Record(std::string Name, std::vector<std::unique_ptr<TChange>> Changes) {
    FUndo.push_back(TStep{std::move(Name), std::move(Changes)});
    // The steps to redo started from a form without this new change, so they no longer apply.
    FRedo.clear();
}

std::string TDesigner::UndoName() const {
    return FUndo.empty() ? std::string() : FUndo.back().Name;
}

std::string TDesigner::RedoName() const {
    return FRedo.empty() ? std::string() : FRedo.back().Name;
}

void TDesigner::Undo() {
    Apply(true);
}

void TDesigner::Redo() {
    Apply(false);
}

void TDesigner::ClearHistory() {
    FUndo.clear();
    FRedo.clear();
}

// Undo replays the changes of a step last to first, redo first to last, so each meets the form as
// it was left. The step is held apart while it runs and joins the other stack only when it has
// succeeded. Afterwards the touched components that still exist are selected; undoing a drop
// touches none, so the form is selected.
void TDesigner::Apply(bool Undoing) {
    std::vector<TStep>& From = Undoing ? FUndo : FRedo;
    std::vector<TStep>& To = Undoing ? FRedo : FUndo;
    if (From.empty())
        throw EDesignRefusal(Undoing ? "There is nothing to undo" : "There is nothing to redo");
    TStep Step = std::move(From.back());
    From.pop_back();
    std::vector<UnicodeString> Touched;
    try {
        if (Undoing)
            for (auto It = Step.Changes.rbegin(); It != Step.Changes.rend(); ++It)
                (*It)->Apply(*this, true, Touched);
        else
            for (auto& Change : Step.Changes)
                Change->Apply(*this, false, Touched);
    } catch (...) {
        // A step that failed may have been applied in part, and the remaining steps assume a form
        // that no longer exists. Both stacks are dropped and the form counts as modified before
        // the error goes on.
        ClearHistory();
        SetModified();
        throw;
    }
    To.push_back(std::move(Step));
    std::vector<TComponent*> Selected;
    for (const UnicodeString& Name : Touched)
        if (TComponent* Component = GetComponent(Name))
            if (std::find(Selected.begin(), Selected.end(), Component) == Selected.end())
                Selected.push_back(Component);
    // Select refuses the form together with components, so the form gives way when a step touched
    // both.
    if (Selected.size() > 1)
        std::erase(Selected, static_cast<TComponent*>(FForm.get()));
    Select(OrForm(std::move(Selected)));
    SetModified();
}

// The form's file

void TDesigner::ReplaceForm(TOwned<TForm1> NewForm, const std::string& FileName) {
    // The callback runs while the old form is still whole, the last moment at which a view can let
    // go of it. The assignment to FForm then frees the old form, and the selection callback
    // follows once the new form, its file name and the cleared flag are in place.
    if (OnFormReplacing)
        OnFormReplacing();
    ClearHistory();
    // Nothing may point into the old form while it is freed; the new one is selected once it is in
    // place, also when the old one was.
    FSelection.clear();
    FForm = std::move(NewForm);
    FSelection = OrForm({});
    FFileName = FileName;
    FModified = false;
    SelectionChanged();
    // Called directly rather than through SetModified, which would set the flag again; the handler
    // learns this way that it was cleared.
    if (OnModified)
        OnModified();
}

void TDesigner::New() {
    ReplaceForm(NewDesignForm(), {});
}

std::string TDesigner::FormText() const {
    return WriteComponentToText(*FForm);
}

namespace {

std::string Utf8Of(const std::filesystem::path& Path) {
    // u8string gives UTF-8 on every platform, but in char8_t from C++20 on, so the bytes are
    // copied into a plain string.
    const std::u8string Text = Path.u8string();
    return std::string(Text.begin(), Text.end());
}

// The file that a save of FileName replaces: FileName itself, or the file a symbolic link names, so
// that the link stays. What is no regular file (a device, a named pipe, a folder) is refused: the
// rename would put a plain file in its place.
std::string SaveTarget(const std::string& FileName) {
    // A file that does not exist yet is accepted, so a first save works. A link is followed to its
    // end, and one that leads to no file is refused, because canonical needs the target to exist.
    std::error_code Error;
    std::filesystem::path Target = FilePath(FileName);
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(Target, Error))) {
        Target = std::filesystem::canonical(Target, Error);
        if (Error)
            throw EFCreateError("Cannot create file " + FileName + ": the symbolic link names no file (" +
                                Error.message() + ")");
    }
    const auto Status = std::filesystem::status(Target, Error);
    if (std::filesystem::exists(Status) && !std::filesystem::is_regular_file(Status))
        throw EFCreateError("Cannot create file " + FileName + ": the file is not a regular file");
    const std::filesystem::path Temporary = Target.native() + FilePath(".tmp").native();
    // symlink_status looks at the entry itself: a link named like the temporary file is refused
    // here, where status would follow it and report the file behind it.
    const auto TemporaryStatus = std::filesystem::symlink_status(Temporary, Error);
    if (std::filesystem::exists(TemporaryStatus) && !std::filesystem::is_regular_file(TemporaryStatus))
        throw EFCreateError("Cannot create file " + FileName + ": " + Utf8Of(Temporary) +
                            " is in the way and is not a regular file");
    return Utf8Of(Target);
}

} // namespace

void TDesigner::Save(const std::string& FileName) {
    // The text is made before the disk is touched, so an error from the writer leaves the old file
    // and the modified flag as they were.
    std::string Text = FormText();
    // Written beside the file and renamed over it: a write that fails half-way leaves the old file.
    // The names are UTF-8, which a narrow name on Windows would not be.
    const std::string TargetName = SaveTarget(FileName);
    const std::filesystem::path Target = FilePath(TargetName), Temporary = FilePath(TargetName + ".tmp");
    std::error_code Ignored;
    bool Created = false;
    std::string Cause;
    if (!WriteWholeFile(TargetName + ".tmp", Text, Created, Cause)) {
        if (Created)
            std::filesystem::remove(Temporary, Ignored);
        throw EFCreateError((Created ? "Cannot write file " : "Cannot create file ") + FileName + ": " +
                            Cause);
    }
    // The temporary file lies in the target's own folder, so the rename does not have to cross
    // from one file system to another.
    std::error_code Error;
    std::filesystem::rename(Temporary, Target, Error);
    if (Error) {
        std::filesystem::remove(Temporary, Ignored);
        throw EFCreateError("Cannot create file " + FileName + ": " + Error.message());
    }
    // The name the caller gave is remembered, not the file behind a link, so the next save follows
    // the link anew.
    FFileName = FileName;
    FModified = false;
    if (OnModified)
        OnModified();
}

std::string ReadFormFile(const std::string& FileName) {
    std::string Text, Cause;
    if (!ReadRegularFile(FileName, MaxFormFileBytes, Text, Cause))
        throw EFOpenError("Cannot open file " + FileName + ": " + Cause);
    return Text;
}

// Reads and checks a complete new form before ReplaceForm touches the present one. Unlike Paste,
// it settles no clashes: a component with the form's name, one without a name or one placed off
// the surface is an error, because the file would otherwise be changed by opening it.
void TDesigner::Open(const std::string& FileName) {
    std::string Text = ReadFormFile(FileName);
    TOwned<TForm1> Form = Create<TForm1>(nullptr);
    // Freed on every error with whatever the reader created on it; the current form stays.
    ReadComponentFromText(Text, Form.get(), FileName, &PaletteClass);
    // Named before the loop below, so that a component called Form1 in a file whose form has no
    // name is found to clash.
    if (Form->Name().empty())
        Form->SetName(u"Form1");
    const std::vector<std::string_view> TextLines = Lines(Text);
    for (Integer I = 0; I < Form->ComponentCount(); ++I) {
        const TComponent& Component = *Form->Components(I);
        if (Component.Name().empty())
            throw EReadError(FileName + ": a " + std::string(Component.ClassName()) +
                             " has no name, and the designer reaches its components by name");
        // The line is looked up only for the message: a search of the whole text for each
        // component would make opening a form grow with its square.
        if (SameText(Component.Name(), Form->Name()))
            throw EReadError(At(FileName, ObjectLine(TextLines, Component.Name())) + "the component " +
                             NameText(Component) + " has the name of the form " + NameText(*Form) +
                             ", and the designer reaches its components by name");
        if (PlacedOffSurface(Component))
            throw EReadError(PositionRefusal(FileName, TextLines, Component, DesignPosition(Component)));
    }
    Form->SetDesigning(true);
    ReplaceForm(std::move(Form), FileName);
}

TComponent* TDesigner::GetRoot() {
    return FForm.get();
}

void TDesigner::Modified() {
    SetModified();
}

// The form answers to its own name ahead of its components, and the names are compared without
// regard to case. Returns nullptr for an unknown name.
TComponent* TDesigner::GetComponent(const UnicodeString& Name) {
    if (SameText(Name, FForm->Name()))
        return FForm.get();
    return FForm->FindComponent(Name);
}

bool TDesigner::MethodExists(const UnicodeString& Name) {
    return FindPublishedMethod(FForm->ClassType(), UnicodeToUtf8(Name)) != nullptr;
}

// Binds an existing published method of the form class to this form instance; a name without such
// a method raises.
TMethodValue TDesigner::CreateMethod(const UnicodeString& Name, PTypeInfo /*EventType*/) {
    const TMethodInfo* Method = FindPublishedMethod(FForm->ClassType(), UnicodeToUtf8(Name));
    if (!Method)
        throw EDesignError(FForm->Name() + u" has no method " + Name +
                           u", and the host cannot create handlers");
    return TMethodValue{FForm.get(), Method->Code};
}

// Gives an empty name for a handler that is not set or is bound to another object, since its code
// address would say nothing about this form's methods.
UnicodeString TDesigner::GetMethodName(const TMethodValue& Method) {
    if (!Method.Code || Method.Data != FForm.get())
        return {};
    return Utf8ToUnicode(MethodName(FForm->ClassType(), Method.Code));
}

void TDesigner::ShowMethod(const UnicodeString& /*Name*/) {}

} // namespace Host
