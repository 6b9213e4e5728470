// A component tree as text, for tests that compare two trees: each component of the root (the root
// first, then the components it owns) with its class, the component it is nested in and its place
// there, its design position and the value of every published property, the ones the form writer leaves out
// included, sub-objects (Font) as dotted names. Two trees that give the same text are the same as
// far as a form file can tell.
#pragma once

#include "Classes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace FormTreeDetail {

inline std::string ValueText(const TComponent& Root, const TValue& Value) {
    if (auto* I = std::get_if<Int64>(&Value))
        return std::to_string(*I);
    if (auto* S = std::get_if<UnicodeString>(&Value))
        return "'" + UnicodeToUtf8(*S) + "'";
    if (auto* L = std::get_if<std::vector<UnicodeString>>(&Value)) {
        std::string Out = "(";
        for (const UnicodeString& S : *L)
            Out += " '" + UnicodeToUtf8(S) + "'";
        return Out + " )";
    }
    if (auto* B = std::get_if<std::vector<Byte>>(&Value))
        return "{" + std::to_string(B->size()) + " bytes, sum " + std::to_string([&] {
                   unsigned long Sum = 0;
                   for (Byte X : *B)
                       Sum = Sum * 31 + X;
                   return Sum;
               }()) +
               "}";
    if (auto* M = std::get_if<TMethodValue>(&Value)) {
        if (!M->Code)
            return "nil";
        std::string_view Name = MethodName(Root.ClassType(), M->Code);
        return std::string(Name.empty() ? "(unnamed)" : Name) +
               (M->Data == &Root ? "" : " of another object");
    }
    if (auto* O = std::get_if<TObject*>(&Value)) {
        if (!*O)
            return "nil";
        if (auto* C = dynamic_cast<const TComponent*>(*O))
            return C == &Root ? "(root)" : UnicodeToUtf8(C->Name());
        return "(" + std::string((*O)->ClassName()) + ")";
    }
    return "?";
}

inline void Properties(std::string& Out, const TComponent& Root, const TObject& Instance,
                       const std::string& Prefix) {
    for (const TPropInfo* Prop : GetPropList(Instance.ClassType())) {
        TValue Value = GetPropValue(&Instance, *Prop);
        PTypeInfo Type = Prop->Type();
        auto* Object = std::get_if<TObject*>(&Value);
        if (Type->Kind == TTypeKind::tkClass && Object && *Object &&
            !(*Object)->InheritsFrom(TComponent::StaticClass())) {
            Properties(Out, Root, **Object, Prefix + Prop->Name + ".");
            continue;
        }
        Out += "  " + Prefix + Prop->Name + " = " + ValueText(Root, Value) + "\n";
    }
}

inline std::string Component(const TComponent& Root, const TComponent& C) {
    const TComponent* Parent = C.GetParentComponent();
    std::string Out = UnicodeToUtf8(C.Name()) + ": " + std::string(C.ClassName());
    if (Parent) {
        std::vector<TComponent*> Siblings;
        Parent->GetChildren(Siblings);
        auto At = std::find(Siblings.begin(), Siblings.end(), &C);
        Out += " in " + (Parent == &Root ? std::string("(root)") : UnicodeToUtf8(Parent->Name())) + " #" +
               std::to_string(At - Siblings.begin());
    }
    Out += " at " + std::to_string(C.DesignLeft()) + "," + std::to_string(C.DesignTop()) + "\n";
    Properties(Out, Root, C, "");
    return Out;
}

} // namespace FormTreeDetail

// The components come in the order of their names: the order in which a reader creates them is the
// order of the file, while a designer's components come in the order they were dropped. Where they
// lie in their parent is part of the text (#N among the parent's children).
inline std::string FormTree(const TComponent& Root) {
    std::vector<std::string> Owned;
    for (Integer I = 0; I < Root.ComponentCount(); ++I)
        Owned.push_back(FormTreeDetail::Component(Root, *Root.Components(I)));
    std::sort(Owned.begin(), Owned.end());
    std::string Out = FormTreeDetail::Component(Root, Root);
    for (const std::string& Text : Owned)
        Out += Text;
    return Out;
}
