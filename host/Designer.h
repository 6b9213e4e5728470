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
    // Raises EDesignError when renaming Component (the form or a component on it) to NewName would
    // leave a component the designer cannot reach by its name: an empty name for a component, or a
    // name (in any letter case) of the form or of another component.
    void CheckRename(const TComponent& Component, const UnicodeString& NewName) const;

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
    // code editor to write new ones, so CreateMethod binds an existing published method of the form
    // and raises EDesignError for any other name; ShowMethod has nothing to bring into view.
    bool MethodExists(const UnicodeString& Name) override;
    TMethodValue CreateMethod(const UnicodeString& Name, PTypeInfo EventType) override;
    UnicodeString GetMethodName(const TMethodValue& Method) override;
    void ShowMethod(const UnicodeString& Name) override;

private:
    TOwned<TForm> FForm;
};

} // namespace Host
