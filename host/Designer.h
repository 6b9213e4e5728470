// The host's form designer: the design form that dropped components live on, and the IDesigner
// that every editor the host creates is handed.
#pragma once

#include "DesignIntf.h"
#include "Forms.h"

#include <functional>
#include <memory>

namespace Host {

class TDesigner : public IDesigner {
public:
    // Creates the design form, a plain form of the host named Form1, marked as being designed.
    TDesigner();
    ~TDesigner() override;
    TDesigner(const TDesigner&) = delete;
    TDesigner& operator=(const TDesigner&) = delete;

    TForm& Form() const { return *FForm; }

    // Puts a component of Class on the design form as an IDE's palette does: created with the form
    // as owner, named after the class without its leading T and the first number that makes the
    // name free (TCrBlowfish -> CrBlowfish1, CrBlowfish2, ...), marked csDesigning, and placed on the
    // form when it is a control. An exception from the component's constructor propagates.
    TComponent* Drop(TClass Class);
    // The name Drop would give the next component of a class of that name.
    UnicodeString FreeName(std::string_view ClassName) const;

    // Frees every dropped component, as closing the form in the designer does; the package's
    // classes must not outlive its module.
    void Clear();

    // Called by Modified, so that a view of the form (the main window's inspector) reads its values
    // again.
    std::function<void()> OnModified;

    TComponent* GetRoot() override;
    void Modified() override;
    TComponent* GetComponent(const UnicodeString& Name) override;
    // The design form is a plain TForm of the host: it has no published methods and the host has no
    // code editor to write new ones, so CreateMethod yields a method without code (which leaves an
    // event unassigned) and ShowMethod has nothing to bring into view.
    bool MethodExists(const UnicodeString& Name) override;
    TMethodValue CreateMethod(const UnicodeString& Name, PTypeInfo EventType) override;
    UnicodeString GetMethodName(const TMethodValue& Method) override;
    void ShowMethod(const UnicodeString& Name) override;

private:
    std::unique_ptr<TForm> FForm;
};

} // namespace Host
