// The inspector as the platform's own windows: a pane of our own class that draws the property
// names in a column and holds, on each row, the system's control for the value: an EDIT to type
// into (read-only and greyed when the value takes no typing), a drop-down list (COMBOBOX) for a row
// that offers its values, and a "..." BUTTON for a row whose editor has a dialog. Like MainFrame.h,
// this header is plain C++: the pane shows the rows it is given and reports what a person enters;
// the designer model decides what that does.
#pragma once

#include "MainFrame.h"

#include <string>
#include <vector>

namespace Host::Win32Main {

// One row as the pane shows it.
struct TInspectorRowView {
    std::u16string Name;
    std::u16string Value;
    // The value is shown greyed and cannot be typed into.
    bool ReadOnly = false;
    // Not empty: the value is picked from this list (a drop-down) instead of typed.
    std::vector<std::u16string> Choices;
    // The row has the "..." button.
    bool Dialog = false;
    bool operator==(const TInspectorRowView&) const = default;
};

class TInspectorListener {
public:
    virtual ~TInspectorListener() = default;
    // A value typed and committed (Enter, or the focus leaving a changed value), or picked from the
    // row's list.
    virtual void ValueEntered(int Row, const std::u16string& Text) = 0;
    virtual void DialogPressed(int Row) = 0;
};

class TInspectorFrame {
public:
    // Row height and the width of the names' column and of the "..." button, in pixels.
    static constexpr int RowHeight = 18;
    static constexpr int NameWidth = 110;
    static constexpr int ButtonWidth = 18;

    TInspectorFrame(TInspectorListener& Listener, THandle Parent);
    ~TInspectorFrame();
    TInspectorFrame(const TInspectorFrame&) = delete;
    TInspectorFrame& operator=(const TInspectorFrame&) = delete;

    THandle Window() const;
    // Shows Rows in place of the rows shown; a row of the same kind keeps its control, so that a
    // value being typed is only replaced when the row's value changed.
    void SetRows(std::vector<TInspectorRowView> Rows);

    // What tests read and do, through the windows as a person would. A row's state is read back
    // from its controls: the name as drawn, the value control's text, style and list.
    int RowCount() const;
    TInspectorRowView ShownRow(int Row) const;
    THandle ValueWindow(int Row) const;
    // Types Text over the row's value and presses Enter in it.
    void TypeIntoRow(int Row, const std::u16string& Text);
    // Types over the row's value and moves the focus to Elsewhere, without Enter.
    void TypeIntoRowAndLeave(int Row, const std::u16string& Text, THandle Elsewhere);
    // Picks the item Text from the row's drop-down list; false when the list has no such item.
    bool PickInRow(int Row, const std::u16string& Text);
    void PressDialogButton(int Row);

    struct TState;

private:
    TState* FState;
};

} // namespace Host::Win32Main
