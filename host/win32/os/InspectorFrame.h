// The inspector as the platform's own windows: the component selector (a drop-down COMBOBOX naming
// the selection) over the rows, a window of our own class that draws the property names in a column
// and holds, on each row, the system's control for the value: an EDIT to type into (read-only and
// greyed when the value takes no typing), a drop-down list (COMBOBOX) for a row that offers its
// values, and a "..." BUTTON for a row whose editor has a dialog. Like MainFrame.h,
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
    // The selector's list is opening: the listener gives its entries (SetSelectorItems), read only
    // then, so that a form of many components is not listed again at every change.
    virtual void SelectorOpening() = 0;
    // An entry of that list was picked.
    virtual void SelectorChosen(int Index) = 0;
};

class TInspectorFrame {
public:
    // Row height and the width of the names' column and of the "..." button, in pixels.
    static constexpr int RowHeight = 18;
    static constexpr int NameWidth = 110;
    static constexpr int ButtonWidth = 18;
    // The selector's place above the rows.
    static constexpr int SelectorHeight = 25;

    TInspectorFrame(TInspectorListener& Listener, THandle Parent);
    ~TInspectorFrame();
    TInspectorFrame(const TInspectorFrame&) = delete;
    TInspectorFrame& operator=(const TInspectorFrame&) = delete;

    THandle Window() const;
    // Shows Rows in place of the rows shown; a row of the same kind keeps its control, so that a
    // value being typed is only replaced when the row's value changed.
    void SetRows(std::vector<TInspectorRowView> Rows);
    // What the selector shows while its list is closed: the selection.
    void SetSelectorText(const std::u16string& Text);
    // The entries of the selector's open list, Current the one selected (-1: none).
    void SetSelectorItems(const std::vector<std::u16string>& Items, int Current);

    // What tests read and do, through the windows as a person would. A row's state is read back
    // from its controls: the name as drawn, the value control's text, style and list.
    int RowCount() const;
    TInspectorRowView ShownRow(int Row) const;
    THandle ValueWindow(int Row) const;
    // The row whose value (or "..." button) has the keyboard focus, -1 for none.
    int FocusedRow() const;
    // How typing into a row ends: Enter, Esc, the focus moving to another window, or not at all.
    enum class TTypingEnd { Enter, Escape, FocusLeaves, StaysOpen };
    // Types Text over the row's value with the focus on it, then ends as End says (FocusLeaves: to
    // Elsewhere).
    void TypeIntoRow(int Row, const std::u16string& Text, TTypingEnd End = TTypingEnd::Enter,
                     THandle Elsewhere = nullptr);
    // Picks the item Text from the row's drop-down list; false when the list has no such item.
    bool PickInRow(int Row, const std::u16string& Text);
    void PressDialogButton(int Row);
    // Turns the mouse wheel over the row's value by Notches (positive: away from the person, up).
    void TurnWheelOverRow(int Row, int Notches);
    // The row shown at the top of the rows' window.
    int FirstShownRow() const;
    std::u16string SelectorText() const;
    // Opens the selector's list (its notification to the pane) and picks the entry Text; false when
    // the list has no such entry.
    bool PickInSelector(const std::u16string& Text);

    struct TState;

private:
    TState* FState;
};

} // namespace Host::Win32Main
