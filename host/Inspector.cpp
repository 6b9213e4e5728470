/*
 * Answers what a row allows by asking its last editor on each call, with nothing cached.
 */
#include "Inspector.h"

namespace Host {

bool TInspectorRow::CanType() const {
    return !Attributes().Contains(TPropertyAttribute::paReadOnly);
}

bool TInspectorRow::HasDialog() const {
    return Attributes().Contains(TPropertyAttribute::paDialog);
}

bool TInspectorRow::HasSubProperties() const {
    return Attributes().Contains(TPropertyAttribute::paSubProperties);
}

// Both sizes matter: Font.Name has a chain of two, and several selected components cannot share
// one new name.
bool TInspectorRow::IsName() const {
    return FChain.size() == 1 && FComponents.size() == 1 && SameIdent(FChain[0]->GetPropInfo()->Name, "Name");
}

std::vector<UnicodeString> TInspectorRow::Values() const {
    std::vector<UnicodeString> Out;
    if (Attributes().Contains(TPropertyAttribute::paValueList))
        Editor().GetValues([&](const UnicodeString& Value) { Out.push_back(Value); });
    return Out;
}

} // namespace Host
