#include "InspectorPane.h"

#include <algorithm>

namespace Host {

namespace {

std::u16string Text(const UnicodeString& Value) {
    return std::u16string(Value.begin(), Value.end());
}

// A component as the selector names it, "NAME: CLASS".
std::u16string SelectorEntry(const TComponent& Component) {
    std::string_view Class = Component.ClassName();
    return Text(Component.Name()) + u": " + std::u16string(Class.begin(), Class.end());
}

} // namespace

TWin32InspectorPane::TWin32InspectorPane(TDesigner& Designer, Win32Main::THandle Parent, TAct Act)
    : FDesigner(Designer), FAct(std::move(Act)), FFrame(*this, Parent) {}

void TWin32InspectorPane::Refresh() {
    const auto& Selection = FDesigner.Selection();
    FListed.clear();
    std::u16string Named;
    if (Selection.size() == 1) {
        Named = SelectorEntry(*Selection.front());
    } else if (Selection.size() > 1) {
        std::string Count = std::to_string(Selection.size());
        Named = std::u16string(Count.begin(), Count.end()) + u" components selected";
    }
    FFrame.SetSelectorText(Named);
    FRows.clear();
    std::vector<Win32Main::TInspectorRowView> Views;
    if (!FDesigner.Selection().empty())
        FAct([&] { FRows = FDesigner.InspectorRows(); });
    for (const TInspectorRow& Row : FRows) {
        Win32Main::TInspectorRowView View;
        // An editor of the package that fails on its row shows the row without its value.
        FAct([&] {
            View.Name = Text(Row.Name());
            View.ReadOnly = !Row.CanType();
            View.Dialog = Row.HasDialog();
            if (!View.ReadOnly)
                for (const UnicodeString& Choice : Row.Values())
                    View.Choices.push_back(Text(Choice));
            View.Value = Text(Row.Value());
        });
        Views.push_back(std::move(View));
    }
    FFrame.SetRows(std::move(Views));
}

void TWin32InspectorPane::Forget(const TComponent& Component) {
    const bool Shown = std::any_of(FRows.begin(), FRows.end(), [&](const TInspectorRow& Row) {
        const auto& Edited = Row.Components();
        return std::find(Edited.begin(), Edited.end(), &Component) != Edited.end();
    });
    if (Shown)
        FRows.clear();
    // The selector's list is read again when it opens next.
    FListed.clear();
}

void TWin32InspectorPane::SelectorOpening() {
    TForm& Form = FDesigner.Form();
    FListed = {&Form};
    for (Integer I = 0; I < Form.ComponentCount(); ++I)
        FListed.push_back(Form.Components(I));
    std::vector<std::u16string> Entries;
    for (const TComponent* Component : FListed)
        Entries.push_back(SelectorEntry(*Component));
    const auto& Selection = FDesigner.Selection();
    int Current = -1;
    if (Selection.size() == 1)
        Current =
            static_cast<int>(std::find(FListed.begin(), FListed.end(), Selection.front()) - FListed.begin());
    FFrame.SetSelectorItems(Entries, Current);
}

void TWin32InspectorPane::SelectorChosen(int Index) {
    if (Index < 0 || static_cast<size_t>(Index) >= FListed.size())
        return;
    TComponent* Chosen = FListed[static_cast<size_t>(Index)];
    FAct([&] { FDesigner.Select(Chosen); });
    // The selector names the selection again, also when it was already selected.
    Refresh();
}

void TWin32InspectorPane::ValueEntered(int Row, const std::u16string& Value) {
    if (Row < 0 || static_cast<size_t>(Row) >= FRows.size())
        return;
    // A copy: the change reads the rows again while the row's editors are still at work.
    TInspectorRow Entered = FRows[static_cast<size_t>(Row)];
    FAct([&] { FDesigner.SetRowValue(Entered, UnicodeString(Value.begin(), Value.end())); });
    // Also after a refusal, which changes nothing: the row shows its value again.
    Refresh();
}

void TWin32InspectorPane::DialogPressed(int Row) {
    if (Row < 0 || static_cast<size_t>(Row) >= FRows.size())
        return;
    TInspectorRow Pressed = FRows[static_cast<size_t>(Row)];
    FAct([&] { FDesigner.EditRow(Pressed); });
    Refresh();
}

} // namespace Host
