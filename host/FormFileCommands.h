// File > New, Open, Save and Save As of a main window over the designer model, the question asked
// before unsaved changes are lost, and the window's title. The rules are the same whichever toolkit
// draws the window: the window supplies its dialogs, and a test answers in place of the person.
#pragma once

#include "Designer.h"

#include <functional>
#include <string>

namespace Host {

enum class TSaveAnswer { saSave, saDiscard, saCancel };

class TFormFileCommands {
public:
    struct TDialogs {
        // Whether to save the form's changes first; Question names the file, or the form of a new one
        // ("Save changes to Form1?").
        std::function<TSaveAnswer(const std::string& Question)> AskToSave;
        // The file to open (Saving false) or save to, in UTF-8; empty when the person cancels.
        std::function<std::string(bool Saving)> ChooseFile;
        // Shows an error of a file (the reader's, the writer's) to the person.
        std::function<void(const std::string& Text)> ShowError;
    };

    TFormFileCommands(TDesigner& Designer, TDialogs Dialogs)
        : FDesigner(Designer), FDialogs(std::move(Dialogs)) {}

    // Each returns whether it was carried out: a person can cancel the question about unsaved
    // changes and the file dialog; an error is shown, and the form stays as it was.
    bool New();
    bool Open();
    bool OpenFile(const std::string& FileName);
    bool Save();
    bool SaveAs();
    // Asks, when the form has unsaved changes, whether to save them first; false when the person
    // cancels, or chose to save and the save failed.
    bool MaySpoilChanges();

    // "designhost - FILE" ("Untitled" for a new form) with " *" while the form has unsaved changes.
    std::string Title() const;

private:
    bool SaveTo(const std::string& FileName);
    // Runs a file operation; its error is shown, and false returned.
    bool Reported(const std::function<void()>& Call);

    TDesigner& FDesigner;
    TDialogs FDialogs;
};

} // namespace Host
