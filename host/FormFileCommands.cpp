/*
 * Runs the file commands as calls on the designer, with the dialogs supplying the answers. New and
 * Open pass MaySpoilChanges before the form is replaced, and that may itself run Save. Reads and
 * writes go through Reported, so false covers both a cancel and a failure.
 */
#include "FormFileCommands.h"

#include "HostPaths.h"

namespace Host {

std::string TFormFileCommands::Title() const {
    const std::string& File = FDesigner.FileName();
    return "designhost - " + (File.empty() ? std::string("Untitled") : BareFileName(File)) +
           (FDesigner.IsModified() ? " *" : "");
}

bool TFormFileCommands::MaySpoilChanges() {
    if (!FDesigner.IsModified())
        return true;
    const std::string Name = FDesigner.FileName().empty() ? UnicodeToUtf8(FDesigner.Form().Name())
                                                          : BareFileName(FDesigner.FileName());
    switch (FDialogs.AskToSave("Save changes to " + Name + "?")) {
    case TSaveAnswer::saSave:
        // For a form without a file this goes through SaveAs, so cancelling its file dialog also
        // stops the caller.
        return Save();
    case TSaveAnswer::saDiscard:
        return true;
    case TSaveAnswer::saCancel:
        break;
    }
    return false;
}

bool TFormFileCommands::New() {
    if (!MaySpoilChanges())
        return false;
    FDesigner.New();
    return true;
}

bool TFormFileCommands::Open() {
    if (!MaySpoilChanges())
        return false;
    // A discard has changed nothing yet: cancelling here keeps the form and its modified mark.
    const std::string Name = FDialogs.ChooseFile(false);
    return !Name.empty() && OpenFile(Name);
}

// Doesn't ask about unsaved changes; a direct caller must run MaySpoilChanges first.
bool TFormFileCommands::OpenFile(const std::string& FileName) {
    return Reported([&] { FDesigner.Open(FileName); });
}

// Catches only Exception and its descendants; anything else reaches the caller.
bool TFormFileCommands::Reported(const std::function<void()>& Call) {
    try {
        Call();
        return true;
    } catch (const Exception& E) {
        FDialogs.ShowError(UnicodeToUtf8(E.Message()));
    }
    return false;
}

bool TFormFileCommands::Save() {
    return FDesigner.FileName().empty() ? SaveAs() : SaveTo(FDesigner.FileName());
}

bool TFormFileCommands::SaveAs() {
    const std::string Name = FDialogs.ChooseFile(true);
    return !Name.empty() && SaveTo(Name);
}

bool TFormFileCommands::SaveTo(const std::string& FileName) {
    return Reported([&] { FDesigner.Save(FileName); });
}

} // namespace Host
