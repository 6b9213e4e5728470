#include "Fixtures.h"
#include "SysUtils.h"
#include "TypInfo.h"

namespace {

const TPropInfo WidgetProps[] = {
    Property<&TWidgetA::Caption, &TWidgetA::SetCaption>("Caption"),
    Property<&TWidgetA::Version, &TWidgetA::SetVersion>("Version"),
    Property<&TWidgetA::Serial>("Serial"),
    Property<&TWidgetA::Size, &TWidgetA::SetSize>("Size"),
};
const TPublishedTable WidgetPublished{WidgetProps};

const TMethodInfo RootMethods[] = {
    Method<&TDesignRoot::Probe1Click>("Probe1Click"),
    Method<&TDesignRoot::Probe1Create>("Probe1Create"),
    Method<&TDesignRoot::SharedHandler>("SharedHandler"),
};
const TPublishedTable RootPublished{{}, {}, RootMethods};

} // namespace

TClass TWidgetA::StaticClass() {
    return DefineClass<TWidgetA>("TWidgetA", &WidgetPublished);
}
TClass TWidgetB::StaticClass() {
    return DefineClass<TWidgetB>("TWidgetB");
}
TClass TWidgetC::StaticClass() {
    return DefineClass<TWidgetC>("TWidgetC");
}
TClass TPlain::StaticClass() {
    return DefineClass<TPlain>("TPlain");
}
TClass TDesignRoot::StaticClass() {
    return DefineClass<TDesignRoot>("TDesignRoot", &RootPublished);
}

TComponent* TFakeDesigner::GetComponent(const UnicodeString& Name) {
    // FindComponent searches what the root owns, so the root's own name is compared first.
    if (SameText(Name, FRoot->Name()))
        return FRoot;
    return FRoot->FindComponent(Name);
}

bool TFakeDesigner::MethodExists(const UnicodeString& Name) {
    return FindPublishedMethod(FRoot->ClassType(), UnicodeToUtf8(Name)) != nullptr;
}

TMethodValue TFakeDesigner::CreateMethod(const UnicodeString& Name, PTypeInfo /*EventType*/) {
    if (const TMethodInfo* M = FindPublishedMethod(FRoot->ClassType(), UnicodeToUtf8(Name)))
        return TMethodValue{FRoot, M->Code};
    Created.push_back(Name);
    return TMethodValue{};
}

UnicodeString TFakeDesigner::GetMethodName(const TMethodValue& Method) {
    // A method of another object has no name here, even if its code is one of the root's handlers.
    if (Method.Data != FRoot)
        return {};
    return Utf8ToUnicode(MethodName(FRoot->ClassType(), Method.Code));
}
