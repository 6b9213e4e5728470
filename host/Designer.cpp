#include "Designer.h"

#include "SysUtils.h"
#include "TypInfo.h"

namespace Host {

TDesigner::TDesigner() : FForm(std::make_unique<TForm>(nullptr, 0)) {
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
    for (Integer N = 1;; ++N) {
        UnicodeString Candidate = Prefix + Utf8ToUnicode(std::to_string(N));
        if (!FForm->FindComponent(Candidate) && !SameText(Candidate, FForm->Name()))
            return Candidate;
    }
}

TComponent* TDesigner::Drop(TClass Class) {
    UnicodeString Name = FreeName(Class->ClassName());
    std::unique_ptr<TComponent> Component(Class->Create<TComponent>(static_cast<TComponent*>(FForm.get())));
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
    return TMethodValue{FForm.get(), Method ? Method->Code : nullptr};
}

UnicodeString TDesigner::GetMethodName(const TMethodValue& Method) {
    if (!Method.Code || Method.Data != FForm.get())
        return {};
    return Utf8ToUnicode(MethodName(FForm->ClassType(), Method.Code));
}

void TDesigner::ShowMethod(const UnicodeString& /*Name*/) {}

} // namespace Host
