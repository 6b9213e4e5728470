#include "Designer.h"

#include "DesignRegistry.h"
#include "SysUtils.h"
#include "TypInfo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Host {

TClass TForm1::StaticClass() {
    return DefineClass<TForm1>("TForm1");
}

void TForm1::Notification(TComponent* AComponent, TOperation Operation) {
    TForm::Notification(AComponent, Operation);
    // A component leaving the form still has its name (its TComponent part is not destroyed yet).
    if (Operation == TOperation::opRemove && AComponent && AComponent->Owner() == this)
        NameReleased(AComponent->Name());
}

void TForm1::ValidateRename(TComponent* AComponent, std::u16string_view CurName,
                            std::u16string_view NewName) {
    TForm::ValidateRename(AComponent, CurName, NewName);
    NameReleased(CurName);
}

void TForm1::NameReleased(std::u16string_view Name) {
    // Every way to read the name as a prefix and a number without a leading zero: CrDES12 is number
    // 12 of CrDES and number 2 of CrDES1.
    for (size_t Split = Name.size(); Split > 0 && Name[Split - 1] >= u'0' && Name[Split - 1] <= u'9';
         --Split) {
        std::u16string_view Digits = Name.substr(Split - 1);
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

std::string ErrnoText() {
    return std::strerror(errno);
}

} // namespace

TPoint DesignPosition(const TComponent& Component) {
    if (auto* Control = dynamic_cast<const TControl*>(&Component))
        return {Control->Left(), Control->Top()};
    return {Component.DesignLeft(), Component.DesignTop()};
}

TDesigner::TDesigner() : FForm(NewDesignForm()) {}

TDesigner::~TDesigner() = default;

UnicodeString TDesigner::FreeName(std::string_view ClassName) const {
    std::string_view Base = ClassName;
    if (Base.size() > 1 && (Base[0] == 'T' || Base[0] == 't'))
        Base.remove_prefix(1);
    UnicodeString Prefix = Utf8ToUnicode(Base);
    return Prefix + Utf8ToUnicode(std::to_string(FForm->FirstFreeNumber(Prefix)));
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
    const TComponent* Other = FForm->FindComponent(NewName);
    if (Other && Other != &Component)
        throw EDesignError(u"A component named " + Other->Name() + u" already exists on " + FForm->Name());
}

TComponent* TDesigner::Drop(TClass Class) {
    UnicodeString Name = FreeName(Class->ClassName());
    TOwned<TComponent> Component = Class->Create<TComponent>(static_cast<TComponent*>(FForm.get()));
    Component->SetName(Name);
    Component->SetDesigning(true);
    if (auto* Control = dynamic_cast<TControl*>(Component.get()))
        Control->SetParent(FForm.get());
    // The form owns it from here on.
    TComponent* Dropped = Component.release();
    SetModified();
    return Dropped;
}

void TDesigner::Clear() {
    FForm->DestroyComponents();
}

void TDesigner::SetModified() {
    FModified = true;
    if (OnModified)
        OnModified();
}

void TDesigner::Delete(TComponent& Component) {
    if (&Component == FForm.get())
        throw EDesignError(u"The form " + FForm->Name() + u" cannot be deleted");
    if (OnDeleting)
        OnDeleting(Component);
    TOwned<TComponent> Gone(&Component);
    Gone.reset();
    SetModified();
}

void TDesigner::Move(TComponent& Component, Integer X, Integer Y) {
    if (&Component == FForm.get())
        throw EDesignError(u"The form " + FForm->Name() + u" is not on its own design surface");
    if (X < 0 || Y < 0 || X > MaxPosition || Y > MaxPosition)
        throw EDesignError(u"The position " + Utf8ToUnicode(std::to_string(X) + "," + std::to_string(Y)) +
                           u" is outside the design surface (0 to " +
                           Utf8ToUnicode(std::to_string(MaxPosition)) + u")");
    if (auto* Control = dynamic_cast<TControl*>(&Component)) {
        Control->SetLeft(X);
        Control->SetTop(Y);
    } else {
        Component.SetDesignPosition(static_cast<SmallInt>(X), static_cast<SmallInt>(Y));
    }
    SetModified();
}

void TDesigner::ReplaceForm(TOwned<TForm1> NewForm, const std::string& FileName) {
    if (OnFormReplacing)
        OnFormReplacing();
    FForm = std::move(NewForm);
    FFileName = FileName;
    FModified = false;
    if (OnModified)
        OnModified();
}

void TDesigner::New() {
    ReplaceForm(NewDesignForm(), {});
}

std::string TDesigner::FormText() const {
    return WriteComponentToText(*FForm);
}

void TDesigner::Save(const std::string& FileName) {
    std::string Text = FormText();
    // Written beside the file and renamed over it: a write that fails half-way leaves the old file.
    std::string Temporary = FileName + ".tmp";
    {
        std::ofstream Out(Temporary, std::ios::binary | std::ios::trunc);
        if (!Out)
            throw EFCreateError("Cannot create file " + FileName + ": " + ErrnoText());
        Out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
        Out.close();
        if (Out.fail()) {
            std::string Cause = ErrnoText();
            std::remove(Temporary.c_str());
            throw EFCreateError("Cannot write file " + FileName + ": " + Cause);
        }
    }
    std::error_code Error;
    std::filesystem::rename(Temporary, FileName, Error);
    if (Error) {
        std::remove(Temporary.c_str());
        throw EFCreateError("Cannot create file " + FileName + ": " + Error.message());
    }
    FFileName = FileName;
    FModified = false;
    if (OnModified)
        OnModified();
}

void TDesigner::Open(const std::string& FileName) {
    std::error_code Ignored;
    if (std::filesystem::is_directory(FileName, Ignored))
        throw EFOpenError("Cannot open file " + FileName + ": " + std::strerror(EISDIR));
    std::ifstream In(FileName, std::ios::binary);
    if (!In)
        throw EFOpenError("Cannot open file " + FileName + ": " + ErrnoText());
    std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    if (In.bad())
        throw EFOpenError("Cannot read file " + FileName + ": " + ErrnoText());
    TOwned<TForm1> Form = Create<TForm1>(nullptr);
    // Freed on every error with whatever the reader created on it; the current form stays.
    ReadComponentFromText(Text, Form.get(), FileName,
                          [](std::string_view ClassName) { return Palette().FindComponentClass(ClassName); });
    for (Integer I = 0; I < Form->ComponentCount(); ++I)
        if (Form->Components(I)->Name().empty())
            throw EReadError(FileName + ": a " + std::string(Form->Components(I)->ClassName()) +
                             " has no name, and the designer reaches its components by name");
    if (Form->Name().empty())
        Form->SetName(u"Form1");
    Form->SetDesigning(true);
    ReplaceForm(std::move(Form), FileName);
}

TComponent* TDesigner::GetRoot() {
    return FForm.get();
}

void TDesigner::Modified() {
    SetModified();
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
