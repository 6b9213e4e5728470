// The host's form designer: the design form that dropped components live on, and the IDesigner
// that every editor the host creates is handed.
#pragma once

#include "DesignIntf.h"
#include "Forms.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace Host {

// The class of the design form: a plain form that reads no resource, named as the IDE names the
// form class of a new project. A form file of the designer describes a TForm1.
class TForm1 : public TForm {
    CR_DECLARE_CLASS(TForm1, TForm)
public:
    explicit TForm1(TComponent* AOwner) : TForm(AOwner, 0) {}

    // The lowest number N from 1 up for which Prefix followed by N (in decimal, in any letter case)
    // is neither the form's name nor the name of one of its components. It costs the same on a form
    // of any size: the form remembers where it found the last one and hears of every name that comes
    // free (a component that leaves, a rename).
    Integer FirstFreeNumber(std::u16string_view Prefix);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void ValidateRename(TComponent* AComponent, std::u16string_view CurName,
                        std::u16string_view NewName) override;

private:
    // A name that the form or one of its components no longer has.
    void NameReleased(std::u16string_view Name);

    // For each prefix FirstFreeNumber was asked of (in upper case), the number it tries first: every
    // number below it is taken.
    std::unordered_map<UnicodeString, Integer> FFirstFree;
};

// Where a component sits on the design surface: a control's Left and Top, another component's
// design position.
TPoint DesignPosition(const TComponent& Component);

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
    // The name Drop would give the next component of a class of that name. It costs the same on a
    // form of any size (see TForm1::FirstFreeNumber).
    UnicodeString FreeName(std::string_view ClassName) const;
    // Raises EDesignError when renaming Component (the form or a component on it) to NewName would
    // leave a component the designer cannot reach by its name: an empty name for a component, or a
    // name (in any letter case) of the form or of another component.
    void CheckRename(const TComponent& Component, const UnicodeString& NewName) const;

    // Frees every dropped component, as closing the form in the designer does; the package's
    // classes must not outlive its module.
    void Clear();

    // Frees a component on the design form; the form itself cannot be deleted (EDesignError).
    // OnDeleting is called first, while the component still exists.
    void Delete(TComponent& Component);
    // Moves a component to (X, Y) on the design surface: a control's Left and Top, another
    // component's design position. The surface holds positions from 0 to 32767, the range a design
    // position can keep; outside it EDesignError, and nothing moves.
    void Move(TComponent& Component, Integer X, Integer Y);
    static constexpr Integer MaxPosition = 32767;

    // A new, empty design form (Form1) in place of the current one, which is freed with its
    // components; no file name.
    void New();
    // The design form as a form file (WriteComponentToText).
    std::string FormText() const;
    // Writes the form file to FileName and makes it the form's file. The text goes to a temporary
    // file beside it first, which then replaces FileName, so that a failed write loses no earlier
    // version. Raises EWriteError (a value the writer refuses) or EFCreateError (the file).
    void Save(const std::string& FileName);
    // Reads the form file FileName into a new design form, its classes looked up on the palette (the
    // classes of the loaded packages), and puts that form in place of the current one. A file that
    // cannot be read (EFOpenError) or that the reader refuses (EReadError "FILE, line N: cause")
    // leaves the current form as it was.
    void Open(const std::string& FileName);

    // The file the form was last saved to or opened from; empty for a new form.
    const std::string& FileName() const { return FFileName; }
    // Whether the form changed since it was created, saved or opened.
    bool IsModified() const { return FModified; }
    // Marks a change that came from the host itself (a drop, a rename in the inspector).
    void SetModified();

    // Called by Modified and every change the designer makes, so that a view of the form (the main
    // window's inspector and title) reads its values again.
    std::function<void()> OnModified;
    // Called before Delete frees a component, and before New or Open free the whole form, so that a
    // view drops what refers to them.
    std::function<void(TComponent&)> OnDeleting;
    std::function<void()> OnFormReplacing;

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
    void ReplaceForm(TOwned<TForm1> NewForm, const std::string& FileName);

    TOwned<TForm1> FForm;
    std::string FFileName;
    bool FModified = false;
};

} // namespace Host
