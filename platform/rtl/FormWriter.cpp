// The form writer: a component tree as the classic text form format, through the published tables,
// the counterpart of the form reader.
#include "Classes.h"
#include "Codecs.h"
#include "TypInfo.h"

#include <cstdint>
#include <string>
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

    std::string Write() {
        WriteObject(FRoot, 0);
        return std::move(FOut);
    }

private:
    // A new instance of the class, whose values are the defaults a property is compared with.
    using TReference = TOwned<TComponent>;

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

    void WriteObject(const TComponent& Component, int Depth) {
        std::string Header = "object ";
        if (!Component.Name().empty())
            Header += UnicodeToUtf8(Component.Name()) + ": ";
        Header += Component.ClassName();
        Line(Depth, Header);
        TClass Class = Component.ClassType();
        TReference Reference;
        try {
            Reference = Class->Create<TComponent>(static_cast<TComponent*>(nullptr));
        } catch (const Exception& E) {
            throw EWriteError("Cannot write " + UnicodeToUtf8(Component.Name()) + ": a new " +
                              std::string(Class->ClassName()) + " to compare with raised " +
                              std::string(E.ClassName()) + ": " + UnicodeToUtf8(E.Message()));
        }
        WriteProperties(Component, Component, *Reference, "", Depth + 1);
        // The design position of a component that is no control; a control's own Left and Top are
        // published properties.
        if (!GetPropInfo(Class, "Left") && Component.DesignLeft() != Reference->DesignLeft())
            Line(Depth + 1, "Left = " + std::to_string(Component.DesignLeft()));
        if (!GetPropInfo(Class, "Top") && Component.DesignTop() != Reference->DesignTop())
            Line(Depth + 1, "Top = " + std::to_string(Component.DesignTop()));
        for (Integer I = 0; I < FRoot.ComponentCount(); ++I) {
            const TComponent* Child = FRoot.Components(I);
            if (Child != &Component && Container(*Child) == &Component)
                WriteObject(*Child, Depth + 1);
        }
        Line(Depth, "end");
    }

    void WriteProperties(const TComponent& Owner, const TObject& Instance, const TObject& Reference,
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
                TValue DefaultObject = GetPropValue(&Reference, *Prop);
                auto* Sub = std::get_if<TObject*>(&Object);
                auto* DefaultSub = std::get_if<TObject*>(&DefaultObject);
                if (Sub && *Sub && DefaultSub && *DefaultSub)
                    WriteProperties(Owner, **Sub, **DefaultSub, Path + ".", Depth);
                continue;
            }
            // The name is the object's header; a property without a setter cannot be read back.
            if (!Prop->Set || (Prefix.empty() && SameIdent(Prop->Name, "Name")))
                continue;
            TValue Value = GetPropValue(&Instance, *Prop);
            TValue Default = GetPropValue(&Reference, *Prop);
            if (SameValue(Type, Value, Default))
                continue;
            WriteValue(Owner, Path, Type, Value, Depth);
        }
    }

    static bool IsComponentClass(TClass Class) { return Class->InheritsFrom(TComponent::StaticClass()); }

    // Two values of one property are the same; a method is compared by its code only, since the
    // reference instance's handlers could never be bound to the root.
    static bool SameValue(PTypeInfo Type, const TValue& A, const TValue& B) {
        if (Type->Kind == TTypeKind::tkMethod) {
            auto* MA = std::get_if<TMethodValue>(&A);
            auto* MB = std::get_if<TMethodValue>(&B);
            return MA && MB && MA->Code == MB->Code && (!MA->Code || MA->Data == MB->Data);
        }
        return A == B;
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
};

} // namespace

std::string WriteComponentToText(const TComponent& Root) {
    return TFormWriter(Root).Write();
}
