// The host's designer model: the design form and the components on it, the selection, the
// inspector's rows, the undo history and the clipboard's format. Every front end (the script
// session, the main window) drives the form through this one class and only draws what it holds and
// turns input into its operations, so that the rules below hold alike for all of them. The class is
// also the IDesigner that every editor the host creates is handed.
//
// Components are reached by name: a component on the form always has a name that no other component
// and not the form has, in any letter case. The history keeps names as well, not pointers, so that a
// component that an undo brings back is found by the steps around it.
#pragma once

#include "DesignIntf.h"
#include "Forms.h"
#include "Inspector.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// What the designer refuses to do because the result would break one of its rules (a name out of
// reach, typing into a row that takes no text, deleting the form, a position off the surface, an
// undo with nothing to undo). Nothing has changed when it is raised. An editor's own exception is
// never one of these, so that a front end can tell a refusal of the designer from a fault of the
// package's code.
CR_DECLARE_EXCEPTION(EDesignRefusal, EDesignError);

// The bytes of a form file, as Open reads them: EFOpenError "Cannot open file FILE: cause" when it
// cannot be read. Only a regular file is read, without waiting on a named pipe or reading a device
// without end, and only up to MaxFormFileBytes: a form of 40,000 components with their positions takes about
// 4 MB.
constexpr size_t MaxFormFileBytes = size_t{64} << 20;
std::string ReadFormFile(const std::string& FileName);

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

    // --- Components ---------------------------------------------------------------------------
    // Each operation below that changes the form is one step of the undo history, named as given,
    // and marks the form modified. A refusal (EDesignRefusal) changes nothing and records nothing.

    // "Drop": puts a component of Class on the design form as an IDE's palette does: created with
    // the form as owner, named after the class without its leading T and the first number that makes
    // the name free (TCrBlowfish -> CrBlowfish1, CrBlowfish2, ...), marked csDesigning, placed on the
    // form when it is a control, then at At when given (as Move checks it: outside the surface the
    // component is not created) and selected alone. An exception from the constructor propagates and
    // records nothing.
    TComponent* Drop(TClass Class);
    TComponent* Drop(TClass Class, TPoint At);
    // The name Drop would give the next component of a class of that name. It costs the same on a
    // form of any size (see TForm1::FirstFreeNumber).
    UnicodeString FreeName(std::string_view ClassName) const;
    // Raises EDesignRefusal when renaming Component (the form or a component on it) to NewName would
    // leave the form or a component the designer cannot reach by its name: an empty name, or a name
    // (in any letter case) of the form or of another component.
    void CheckRename(const TComponent& Component, const UnicodeString& NewName) const;
    // "Rename": CheckRename, then the new name.
    void Rename(TComponent& Component, const UnicodeString& NewName);

    // "Delete": frees a component on the design form, or every selected one. The form itself cannot
    // be deleted (EDesignRefusal), nor can an empty selection. OnDeleting is called for each first,
    // while it still exists. The component's own form text is kept in the history: an undo reads it
    // back, with its place in the form's component order.
    void Delete(TComponent& Component);
    void DeleteSelection();
    // "Move": puts a component at (X, Y) on the design surface: a control's Left and Top, another
    // component's design position. The surface holds positions from 0 to MaxPosition, the range a
    // design position can keep; outside it EDesignRefusal, and nothing moves. The form is not on
    // its own surface. MoveSelection moves every selected component by (DX, DY) as one step, or,
    // when any of them would leave the surface, none.
    void Move(TComponent& Component, Integer X, Integer Y);
    void MoveSelection(Integer DX, Integer DY);
    static constexpr Integer MaxPosition = 32767;

    // Frees every dropped component and forgets the history, as closing the form in the designer
    // does; the package's classes must not outlive its module.
    void Clear();
    // Frees every component of one of Classes and forgets the history, whose steps could bring such
    // components back: what an IDE does before it removes the package that registered the classes.
    // OnDeleting is called for each; no step is recorded.
    void DeleteComponentsOf(std::span<const TClass> Classes);

    // --- The selection ------------------------------------------------------------------------
    // A set of components on the form, in the order they were selected, or the form alone, or
    // nothing. The first one is the one whose values a single-valued view shows. The form is
    // selected whenever nothing else is, so that the inspector always shows something: the designer
    // starts with it, New and Open select the new form, and when the last selected components go
    // (Delete, Cut, an undo of their drop or paste, a redo of their deletion, DeleteComponentsOf,
    // Clear), or a Shift-click takes out the last one, the form takes their place. Only an explicit
    // Select of nothing leaves the selection empty.

    const std::vector<TComponent*>& Selection() const { return FSelection; }
    // Replaces the selection. Each entry must be the form or a component it owns; the form cannot be
    // selected together with components (EDesignRefusal, the selection unchanged). Duplicates count
    // once. Select(nullptr) or no components clears it: a script's way to an empty selection, which
    // no gesture in a window asks for (an empty rubber band selects the form there).
    void Select(std::span<TComponent* const> Components);
    void Select(TComponent* Component);
    // Adds Component to the selection or takes it out (Shift-click); adding to a selection that is
    // the form replaces the form, and adding the form replaces the components. Taking out the last
    // one selects the form, and the form stays selected when it is taken out.
    void ToggleSelected(TComponent& Component);
    // Selects every component, in the form's order, or the form when it has none (Select All).
    void SelectAll();
    bool IsSelected(const TComponent& Component) const;
    // Called after every change of the selection.
    std::function<void()> OnSelectionChanged;

    // --- The inspector ------------------------------------------------------------------------
    // The rows of the inspector for a set of components (by default the selection): for one
    // component every published property of the page, in the order of its published tables; for
    // several the properties that all of them publish with the same type and editor class and whose
    // editor takes several components (paMultiSelect), without Name, which no two components share.
    // Each row is a chain of property editors (Inspector.h). Rows refer to the components: a
    // front end drops them when the selection changes, a component it shows is deleted
    // (OnDeleting) or the form is replaced (OnFormReplacing), and reads them again after OnModified.
    std::vector<TInspectorRow> InspectorRows(TInspectorPage Page = TInspectorPage::ipProperties);
    std::vector<TInspectorRow> InspectorRows(std::span<TComponent* const> Components,
                                             TInspectorPage Page = TInspectorPage::ipProperties);
    // The row of a dotted path (Font.Color) as the inspector reaches it: the published property's
    // editor, then the sub-property editors that each one's GetProperties offers (case-insensitive
    // names), on either page. EDesignRefusal for a malformed path, a property the components do not
    // all publish, or a sub-property the inspector does not show.
    TInspectorRow InspectorRow(std::string_view Path);
    TInspectorRow InspectorRow(std::span<TComponent* const> Components, std::string_view Path);
    // The rows shown below a row whose editor has sub-properties (paSubProperties); none otherwise.
    std::vector<TInspectorRow> SubRows(const TInspectorRow& Row);
    // Types Value into the row, as Enter does in the inspector: refused (EDesignRefusal) when the row
    // takes no typed text (TInspectorRow::CanType) or, for the Name row, by CheckRename; otherwise the
    // editor's SetValue. The change is one step, "Rename" for the Name row and "Change PATH" for
    // any other, recorded only when a value changed; an exception from the editor propagates after
    // what it changed has been recorded.
    void SetRowValue(const TInspectorRow& Row, const UnicodeString& Value);
    // Presses the row's dialog button: refused when the row has none (paDialog), else the editor's
    // Edit, recorded as SetRowValue records its changes.
    void EditRow(const TInspectorRow& Row);

    // --- The clipboard ------------------------------------------------------------------------
    // The clipboard holds components as form text, the format of the form file: one `object NAME:
    // CLASS ... end` block for each component, in the form's order. A front end puts the text on the
    // system clipboard and takes it back from there; the designer keeps no clipboard of its own.

    // The selected components as form text. EDesignRefusal for an empty selection or the form.
    std::string CopySelection() const;
    // "Cut": CopySelection, then the selected components are deleted.
    std::string CutSelection();
    // "Paste": reads form text, the blocks of CopySelection or a whole form file (whose root's
    // components are pasted), puts its components on the form and selects them. A pasted name that
    // is taken (in any letter case, the form's included) is replaced as Drop names a component. A
    // text the reader refuses raises EReadError "SOURCE, line N: cause" (SOURCE names where the
    // text came from: the clipboard, or the file pasted); one that holds no component, a nameless
    // component or a position off the surface EDesignRefusal; the form is then unchanged. Returns
    // the pasted components, in order.
    std::vector<TComponent*> Paste(std::string_view Text, std::string_view Source = "clipboard");

    // --- The history --------------------------------------------------------------------------
    // Each step records only what it changed (a moved component's two positions, an edited
    // property's values, a deleted component's own text), never the whole form. A new step forgets
    // what could be redone. New and Open start an empty history; Save keeps it.

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    // The name of the step Undo or Redo would take back or do again ("Move"), for a menu's
    // "Undo Move"; empty when there is none.
    std::string UndoName() const;
    std::string RedoName() const;
    // Takes back the last step, or does again the last one taken back, and selects the components
    // it touched that exist afterwards, or the form when none does (an undo of a drop, a redo of a
    // delete). EDesignRefusal when there is nothing to undo or redo. Should the form have changed in
    // a way the history did not see (a package's own change) so that a step cannot be applied, the
    // history is forgotten and the error propagates.
    void Undo();
    void Redo();
    void ClearHistory();

    // --- The form's file ----------------------------------------------------------------------

    // A new, empty design form (Form1) in place of the current one, which is freed with its
    // components; no file name. The new form is selected.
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
    // leaves the current form as it was. The opened form is selected.
    void Open(const std::string& FileName);

    // The file the form was last saved to or opened from; empty for a new form.
    const std::string& FileName() const { return FFileName; }
    // Whether the form changed since it was created, saved or opened.
    bool IsModified() const { return FModified; }
    // Marks a change that came from the host itself.
    void SetModified();

    // Called by Modified and every change the designer makes, so that a view of the form (the main
    // window's inspector and title) reads its values again.
    std::function<void()> OnModified;
    // Called before a component is freed (Delete, Cut, an undo of a drop or paste), and before New or
    // Open free the whole form, so that a view drops what refers to them.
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

    class TChange; // one recorded change of a step (Designer.cpp)

private:
    struct TStep {
        std::string Name;
        std::vector<std::unique_ptr<TChange>> Changes;
    };
    friend class TInsertChange;
    friend class TMoveChange;
    friend class TPropertyChange;

    // Drop's work: the new component at At (when given), then the step, the selection and the mark.
    TComponent* Insert(TClass Class, const TPoint* At);
    void ReplaceForm(TOwned<TForm1> NewForm, const std::string& FileName);
    void Record(std::string Name, std::vector<std::unique_ptr<TChange>> Changes);
    void Apply(bool Undoing);
    void SelectionChanged();
    // The selection's one rule for when what it held went or was taken out without anything chosen
    // in its place: Components, or the form when there are none.
    std::vector<TComponent*> OrForm(std::vector<TComponent*> Components) const;
    void Forget(const TComponent& Component);
    TComponent& Named(const UnicodeString& Name);
    // Components by name: refused when one is the form or not on it.
    void CheckOnForm(const TComponent& Component, const char* What) const;
    // Removes the named components from the form as one step of the history, named Step, and marks
    // the form modified.
    void RemoveAsStep(std::vector<UnicodeString> Names, std::string Step);
    // Frees components of the form, calling OnDeleting for each.
    void FreeComponents(std::span<TComponent* const> Components);
    // Reads form text into the form (Paste, an undo of a delete): the new components, in order.
    std::vector<TComponent*> ReadComponents(std::string_view Text, std::string_view Source, bool KeepNames);
    void WriteRow(const TInspectorRow& Row, const std::function<void()>& Change);
    // The row of a published property for Components, or none when several do not share it.
    std::optional<TInspectorRow> TopRow(std::span<TComponent* const> Components, const TPropInfo& Prop);
    // "NAME.PATH", or "the N selected components' PATH", for a refusal's message.
    std::string RowTitle(std::span<TComponent* const> Components, const std::string& Path) const;

    TOwned<TForm1> FForm;
    std::string FFileName;
    bool FModified = false;
    std::vector<TComponent*> FSelection;
    std::vector<TStep> FUndo;
    std::vector<TStep> FRedo;
};

} // namespace Host
