// The form writer: a component tree as the classic text form format, through the published tables,
// the counterpart of the form reader.
#include "Classes.h"
#include "Codecs.h"
#include "TypInfo.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A string as the format writes it: runs of printable ASCII in quotes ('' for a quote), every
// other UTF-16 code unit as #N, so that the file stays ASCII.
std::string StringLiteral(std::u16string_view Text) {
    if (Text.empty())
        return "''";
    std::string Out;
    bool InQuotes = false;
    for (char16_t C : Text) {
        if (C >= u' ' && C < 0x7F) {
            if (!InQuotes)
                Out += '\'';
            InQuotes = true;
            Out += static_cast<char>(C);
            if (C == u'\'')
                Out += '\'';
        } else {
            if (InQuotes)
                Out += '\'';
            InQuotes = false;
            Out += '#' + std::to_string(static_cast<unsigned>(C));
        }
    }
    if (InQuotes)
        Out += '\'';
    return Out;
}

class TFormWriter {
public:
    explicit TFormWriter(const TComponent& Root) : FRoot(Root) {}
    // The references go children first, also when a value is refused half-way: a windowed control
    // frees the controls it still holds, which would free a child's reference twice.
    ~TFormWriter() {
        while (!FReferences.empty())
            FReferences.pop_back();
    }
    TFormWriter(const TFormWriter&) = delete;
    TFormWriter& operator=(const TFormWriter&) = delete;

    std::string Write() {
        // Each object's children, found in one pass over the root's components, in creation order;
        // then the children that lie in their container in the order they lie there.
        for (Integer I = 0; I < FRoot.ComponentCount(); ++I) {
            const TComponent* Child = FRoot.Components(I);
            FChildren[Container(*Child)].push_back(Child);
        }
        for (auto& [Holder, Children] : FChildren)
            StackOrder(*Holder, Children);
        WriteObject(FRoot, 0, nullptr);
        return std::move(FOut);
    }

private:
    [[noreturn]] void Fail(const TComponent& Component, std::string_view Path, std::string_view Cause) const {
        std::string Who =
            Component.Name().empty() ? std::string(Component.ClassName()) : UnicodeToUtf8(Component.Name());
        throw EWriteError("Cannot write " + Who + "." + std::string(Path) + ": " + std::string(Cause));
    }

    void Line(int Depth, std::string_view Text) {
        FOut.append(static_cast<size_t>(Depth) * 2, ' ');
        FOut += Text;
        FOut += '\n';
    }

    // The component of the tree under which Component is written: its parent component when that is
    // part of the tree, else the root.
    const TComponent* Container(const TComponent& Component) const {
        const TComponent* Parent = Component.GetParentComponent();
        if (Parent && (Parent == &FRoot || Parent->Owner() == &FRoot))
            return Parent;
        return &FRoot;
    }

    // Puts the children whose parent component is Container into the places they hold among
    // Children in the order GetChildren gives them; the others (components that are no controls)
    // keep their places.
    void StackOrder(const TComponent& Container, std::vector<const TComponent*>& Children) const {
        std::vector<TComponent*> Stacked;
        Container.GetChildren(Stacked);
        std::erase_if(Stacked, [&](const TComponent* C) { return C->Owner() != &FRoot; });
        std::vector<size_t> Places;
        for (size_t I = 0; I < Children.size(); ++I)
            if (Children[I]->GetParentComponent() == &Container)
                Places.push_back(I);
        // A container that does not list every component that names it as parent keeps the
        // creation order.
        if (Places.size() != Stacked.size())
            return;
        for (size_t I = 0; I < Places.size(); ++I)
            Children[Places[I]] = Stacked[I];
    }

    // A property is written when its value differs from the one the reader will have reached when it
    // comes to that line: a new instance of the class, placed in the reference of its container as the
    // reader places it, with every value written before it applied. So a child is compared with what
    // it inherits (a font that follows the parent's), and a property that a setter written before it
    // changes (the outer size that a border style keeps the client size for) is compared with what
    // that setter left.
    TComponent& NewReference(const TComponent& Component, TComponent* ContainerReference) {
        TClass Class = Component.ClassType();
        try {
            FReferences.push_back(Class->Create<TComponent>(static_cast<TComponent*>(nullptr)));
        } catch (const Exception& E) {
            throw EWriteError("Cannot write " + UnicodeToUtf8(Component.Name()) + ": a new " +
                              std::string(Class->ClassName()) + " to compare with raised " +
                              std::string(E.ClassName()) + ": " + UnicodeToUtf8(E.Message()));
        }
        TComponent& Reference = *FReferences.back();
        FInstanceOf[&Reference] = &Component;
        Reference.BeginLoading();
        if (ContainerReference)
            Quietly([&] { Reference.SetParentComponent(ContainerReference); });
        return Reference;
    }

    // A call into a reference that raises leaves the reference as it was: the reader, making the
    // same call, raises too, so the text cannot be read back whatever the writer writes after it.
    template <class F> static void Quietly(F&& Call) {
        try {
            Call();
        } catch (const Exception&) {
        }
    }

    void WriteObject(const TComponent& Component, int Depth, TComponent* ContainerReference) {
        std::string Header = "object ";
        if (!Component.Name().empty())
            Header += UnicodeToUtf8(Component.Name()) + ": ";
        Header += Component.ClassName();
        Line(Depth, Header);
        TClass Class = Component.ClassType();
        TComponent& Reference = NewReference(Component, ContainerReference);
        WriteProperties(Component, Component, Reference, "", Depth + 1);
        // The design position of a component that is no control; a control's own Left and Top are
        // published properties.
        if (!GetPropInfo(Class, "Left") && Component.DesignLeft() != Reference.DesignLeft())
            Line(Depth + 1, "Left = " + std::to_string(Component.DesignLeft()));
        if (!GetPropInfo(Class, "Top") && Component.DesignTop() != Reference.DesignTop())
            Line(Depth + 1, "Top = " + std::to_string(Component.DesignTop()));
        Reference.SetDesignPosition(Component.DesignLeft(), Component.DesignTop());
        auto Children = FChildren.find(&Component);
        if (Children != FChildren.end())
            for (const TComponent* Child : Children->second)
                if (Child != &Component)
                    WriteObject(*Child, Depth + 1, &Reference);
        Line(Depth, "end");
    }

    void WriteProperties(const TComponent& Owner, const TObject& Instance, TObject& Reference,
                         const std::string& Prefix, int Depth) {
        for (const TPropInfo* Prop : GetPropList(Instance.ClassType())) {
            if (!Prop->Stored)
                continue;
            std::string Path = Prefix + Prop->Name;
            PTypeInfo Type = Prop->Type();
            // A sub-object (Font, Items) belongs to its instance: its properties are written, with
            // or without a setter for the object itself.
            if (Type->Kind == TTypeKind::tkClass && !(Type->ClassRef && IsComponentClass(Type->ClassRef))) {
                TValue Object = GetPropValue(&Instance, *Prop);
                TValue ReferenceObject = GetPropValue(&Reference, *Prop);
                auto* Sub = std::get_if<TObject*>(&Object);
                auto* ReferenceSub = std::get_if<TObject*>(&ReferenceObject);
                if (Sub && *Sub && ReferenceSub && *ReferenceSub)
                    WriteProperties(Owner, **Sub, **ReferenceSub, Path + ".", Depth);
                continue;
            }
            // The name is the object's header; a property without a setter cannot be read back.
            if (!Prop->Set || (Prefix.empty() && SameIdent(Prop->Name, "Name")))
                continue;
            TValue Value = GetPropValue(&Instance, *Prop);
            if (SameValue(Type, Value, GetPropValue(&Reference, *Prop)))
                continue;
            WriteValue(Owner, Path, Type, Value, Depth);
            // Handlers and references name objects of the written tree, which the references are
            // not part of; no setter derives anything from them.
            if (Type->Kind != TTypeKind::tkMethod && Type->Kind != TTypeKind::tkClass)
                Quietly([&] { SetPropValue(&Reference, *Prop, Value); });
        }
    }

    static bool IsComponentClass(TClass Class) { return Class->InheritsFrom(TComponent::StaticClass()); }

    // The object of the written tree that a reference stands for, or the object itself.
    const TObject* Counterpart(const TObject* Object) const {
        auto Found = FInstanceOf.find(Object);
        return Found == FInstanceOf.end() ? Object : Found->second;
    }

    // Two values of one property are the same. A handler is the same when it is the same method of
    // the counterpart object: a form class that binds its own FormCreate to itself binds it to the
    // new instance in the reference, and to the root in the tree, and that needs no line; the same
    // method bound to any other object does, so that the writer reports what it cannot name.
    bool SameValue(PTypeInfo Type, const TValue& Value, const TValue& Default) const {
        if (Type->Kind == TTypeKind::tkMethod) {
            auto* M = std::get_if<TMethodValue>(&Value);
            auto* D = std::get_if<TMethodValue>(&Default);
            return M && D && M->Code == D->Code && (!M->Code || M->Data == Counterpart(D->Data));
        }
        if (Type->Kind == TTypeKind::tkClass) {
            auto* O = std::get_if<TObject*>(&Value);
            auto* D = std::get_if<TObject*>(&Default);
            return O && D && *O == Counterpart(*D);
        }
        return Value == Default;
    }

    void WriteValue(const TComponent& Owner, const std::string& Path, PTypeInfo Type, const TValue& Value,
                    int Depth) {
        const std::string Start = Path + " = ";
        switch (Type->Kind) {
        case TTypeKind::tkInteger: {
            auto V = static_cast<Integer>(std::get<Int64>(Value));
            std::string_view Ident = GetEnumName(Type, V);
            Line(Depth, Start + (Ident.empty() ? std::to_string(V) : std::string(Ident)));
            return;
        }
        case TTypeKind::tkEnumeration: {
            Int64 V = std::get<Int64>(Value);
            std::string_view Ident = GetEnumName(Type, V);
            if (Ident.empty())
                Fail(Owner, Path, std::to_string(V) + " is no element of " + Type->Name);
            Line(Depth, Start + std::string(Ident));
            return;
        }
        case TTypeKind::tkSet: {
            auto Bits = static_cast<std::uint64_t>(std::get<Int64>(Value));
            std::string Text = "[";
            for (unsigned I = 0; I < 64; ++I) {
                if (!(Bits & (std::uint64_t(1) << I)))
                    continue;
                std::string_view Ident = GetEnumName(Type, I);
                if (Ident.empty())
                    Fail(Owner, Path, "bit " + std::to_string(I) + " is no element of " + Type->Name);
                Text += (Text.size() > 1 ? ", " : "") + std::string(Ident);
            }
            Line(Depth, Start + Text + "]");
            return;
        }
        case TTypeKind::tkUString:
            Line(Depth, Start + StringLiteral(std::get<UnicodeString>(Value)));
            return;
        case TTypeKind::tkStrings: {
            const auto& Strings = std::get<std::vector<UnicodeString>>(Value);
            if (Strings.empty()) {
                Line(Depth, Start + "()");
                return;
            }
            Line(Depth, Start + "(");
            for (size_t I = 0; I < Strings.size(); ++I)
                Line(Depth + 1, StringLiteral(Strings[I]) + (I + 1 == Strings.size() ? ")" : ""));
            return;
        }
        case TTypeKind::tkBinary: {
            const auto& Bytes = std::get<std::vector<Byte>>(Value);
            Line(Depth, Start + "{");
            // 32 bytes a line, as the platform writes binary data.
            for (size_t I = 0; I < Bytes.size(); I += 32) {
                std::string Row;
                for (size_t J = I; J < Bytes.size() && J < I + 32; ++J)
                    Cr::Codec::AppendHex(Row, Bytes[J], 2);
                Line(Depth + 1, Row + (I + 32 >= Bytes.size() ? "}" : ""));
            }
            if (Bytes.empty())
                Line(Depth + 1, "}");
            return;
        }
        case TTypeKind::tkMethod: {
            const auto& Method = std::get<TMethodValue>(Value);
            if (!Method.Code) {
                Line(Depth, Start + "nil");
                return;
            }
            std::string_view Name = Method.Data == &FRoot ? MethodName(FRoot.ClassType(), Method.Code) : "";
            if (Name.empty())
                Fail(Owner, Path, "its handler is no published method of " + UnicodeToUtf8(FRoot.Name()));
            Line(Depth, Start + std::string(Name));
            return;
        }
        case TTypeKind::tkClass: {
            auto* Object = std::get<TObject*>(Value);
            if (!Object) {
                Line(Depth, Start + "nil");
                return;
            }
            auto* Component = dynamic_cast<const TComponent*>(Object);
            // The reader finds a reference among the root's components, never the root itself.
            if (!Component || Component->Name().empty() || Component->Owner() != &FRoot)
                Fail(Owner, Path,
                     "it refers to a component that " + UnicodeToUtf8(FRoot.Name()) + " does not own");
            Line(Depth, Start + UnicodeToUtf8(Component->Name()));
            return;
        }
        }
        Fail(Owner, Path, std::string("the writer does not know the type ") + Type->Name);
    }

    const TComponent& FRoot;
    std::string FOut;
    std::unordered_map<const TComponent*, std::vector<const TComponent*>> FChildren;
    // The reference of every object written so far, in writing order, and what each stands for.
    std::vector<TOwned<TComponent>> FReferences;
    std::unordered_map<const TObject*, const TComponent*> FInstanceOf;
};

} // namespace

std::string WriteComponentToText(const TComponent& Root) {
    return TFormWriter(Root).Write();
}
