#include "InspectorPane.h"

#include <algorithm>

namespace Host {

namespace {

std::u16string Text(const UnicodeString& Value) {
    return std::u16string(Value.begin(), Value.end());
}

} // namespace

TWin32InspectorPane::TWin32InspectorPane(TDesigner& Designer, Win32Main::THandle Parent, TAct Act)
    : FDesigner(Designer), FAct(std::move(Act)), FFrame(*this, Parent) {}

void TWin32InspectorPane::Refresh() {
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
