// Small component hierarchies, editors and a designer shared by the designer-interface tests.
#pragma once

#include "DesignEditors.h"
#include "DesignIntf.h"
#include "DesignRegistry.h"

#include <vector>

// TWidgetA > TWidgetB > TWidgetC, with the string properties Caption and Version, a read-only string
// Serial and the integer Size; TPlain is a component beside them.
class TWidgetA : public TComponent {
    CR_DECLARE_CLASS(TWidgetA, TComponent)
public:
    using TComponent::TComponent;

    UnicodeString Caption() const { return FCaption; }
    void SetCaption(UnicodeString Value) { FCaption = std::move(Value); }
    UnicodeString Version() const { return FVersion; }
    void SetVersion(UnicodeString Value) { FVersion = std::move(Value); }
    UnicodeString Serial() const { return u"S-1"; }
    Integer Size() const { return FSize; }
    void SetSize(Integer Value) { FSize = Value; }

private:
    UnicodeString FCaption;
    UnicodeString FVersion = u"2.08";
    Integer FSize = 0;
};

class TWidgetB : public TWidgetA {
    CR_DECLARE_CLASS(TWidgetB, TWidgetA)
public:
    using TWidgetA::TWidgetA;
};

class TWidgetC : public TWidgetB {
    CR_DECLARE_CLASS(TWidgetC, TWidgetB)
public:
    using TWidgetB::TWidgetB;
};

class TPlain : public TComponent {
    CR_DECLARE_CLASS(TPlain, TComponent)
public:
    using TComponent::TComponent;
};

// The root of a designed form: the designer binds handlers to its published methods.
class TDesignRoot : public TComponent {
    CR_DECLARE_CLASS(TDesignRoot, TComponent)
public:
    using TComponent::TComponent;

    void Probe1Click(TObject*) {}
    void Probe1Create(TObject*) {}
    void SharedHandler(TObject*) {}
};

// A designer over a TDesignRoot that records what editors ask of it. CreateMethod binds an existing
// published method of the root and, for a name the root lacks, records the name and returns a value
// without code, as a designer that cannot write code would.
class TFakeDesigner : public IDesigner {
public:
    explicit TFakeDesigner(TDesignRoot* ARoot) : FRoot(ARoot) {}

    TComponent* GetRoot() override { return FRoot; }
    void Modified() override { ++ModifiedCount; }
    TComponent* GetComponent(const UnicodeString& Name) override;
    bool MethodExists(const UnicodeString& Name) override;
    TMethodValue CreateMethod(const UnicodeString& Name, PTypeInfo EventType) override;
    UnicodeString GetMethodName(const TMethodValue& Method) override;
    void ShowMethod(const UnicodeString& Name) override { Shown.push_back(Name); }

    int ModifiedCount = 0;
    std::vector<UnicodeString> Created; // names CreateMethod had no method for
    std::vector<UnicodeString> Shown;

private:
    TDesignRoot* FRoot;
};
