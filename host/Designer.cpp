#include "Designer.h"

#include "SysUtils.h"
#include "TypInfo.h"

#include <vector>

namespace Host {

TDesigner::TDesigner() : FForm(Create<TForm>(nullptr, 0)) {
    FForm->SetName(u"Form1");
    FForm->SetCaption(u"Form1");
    FForm->SetDesigning(true);
}

TDesigner::~TDesigner() = default;

UnicodeString TDesigner::FreeName(std::string_view ClassName) const {
    std::string_view Base = ClassName;
    if (Base.size() > 1 && (Base[0] == 'T' || Base[0] == 't'))
        Base.remove_prefix(1);
    UnicodeString Prefix = Utf8ToUnicode(Base);
    // One pass over the names: the numbers taken after the prefix, in any letter case. The form and
    // its N components take at most N + 1 of the numbers 1 .. N + 2, so the first free one is among
    // them.
    const Integer Count = FForm->ComponentCount();
    std::vector<bool> Taken(static_cast<size_t>(Count) + 3, false);
    auto Take = [&](std::u16string_view Name) {
        if (Name.size() <= Prefix.size() || !SameText(Name.substr(0, Prefix.size()), Prefix))
            return;
        std::u16string_view Digits = Name.substr(Prefix.size());
        if (Digits[0] == u'0' || Digits.size() > 10)
            return;
        Int64 N = 0;
        for (char16_t C : Digits) {
            if (C < u'0' || C > u'9')
                return;
            N = N * 10 + (C - u'0');
        }
        if (N < static_cast<Int64>(Taken.size()))
            Taken[static_cast<size_t>(N)] = true;
    };
    Take(FForm->Name());
    for (Integer I = 0; I < Count; ++I)
        Take(FForm->Components(I)->Name());
    size_t N = 1;
    while (Taken[N])
        ++N;
    return Prefix + Utf8ToUnicode(std::to_string(N));
}

void TDesigner::CheckRename(const TComponent& Component, const UnicodeString& NewName) const {
    const bool IsForm = &Component == FForm.get();
    if (NewName.empty()) {
        if (!IsForm)
            throw EDesignError(u"A component on " + FForm->Name() +
                               u" needs a name: the designer reaches it by its name");
        return;
    }
    if (!IsForm && SameText(NewName, FForm->Name()))
        throw EDesignError(u"The name " + NewName + u" is the name of the form " + FForm->Name());
    for (Integer I = 0; I < FForm->ComponentCount(); ++I) {
        const TComponent* Other = FForm->Components(I);
        if (Other != &Component && SameText(NewName, Other->Name()))
            throw EDesignError(u"A component named " + Other->Name() + u" already exists on " +
                               FForm->Name());
    }
}

TComponent* TDesigner::Drop(TClass Class) {
    UnicodeString Name = FreeName(Class->ClassName());
    TOwned<TComponent> Component = Class->Create<TComponent>(static_cast<TComponent*>(FForm.get()));
    Component->SetName(Name);
    Component->SetDesigning(true);
    if (auto* Control = dynamic_cast<TControl*>(Component.get()))
        Control->SetParent(FForm.get());
    // The form owns it from here on.
    return Component.release();
}

void TDesigner::Clear() {
    FForm->DestroyComponents();
}

TComponent* TDesigner::GetRoot() {
    return FForm.get();
}

void TDesigner::Modified() {
    if (OnModified)
        OnModified();
}

TComponent* TDesigner::GetComponent(const UnicodeString& Name) {
    if (SameText(Name, FForm->Name()))
        return FForm.get();
    return FForm->FindComponent(Name);
}

bool TDesigner::MethodExists(const UnicodeString& Name) {
    return FindPublishedMethod(FForm->ClassType(), UnicodeToUtf8(Name)) != nullptr;
}

TMethodValue TDesigner::CreateMethod(const UnicodeString& Name, PTypeInfo /*EventType*/) {
    const TMethodInfo* Method = FindPublishedMethod(FForm->ClassType(), UnicodeToUtf8(Name));
    if (!Method)
        throw EDesignError(FForm->Name() + u" has no method " + Name +
                           u", and the host cannot create handlers");
    return TMethodValue{FForm.get(), Method->Code};
}

UnicodeString TDesigner::GetMethodName(const TMethodValue& Method) {
    if (!Method.Code || Method.Data != FForm.get())
        return {};
    return Utf8ToUnicode(MethodName(FForm->ClassType(), Method.Code));
}

void TDesigner::ShowMethod(const UnicodeString& /*Name*/) {}

} // namespace Host
