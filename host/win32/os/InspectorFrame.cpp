// The inspector pane: the selector over the rows' window, which draws the names and holds the
// values' controls, one set per row, moved as the rows scroll.
#include "InspectorFrame.h"

#include "InspectorKeys.h"

#include <windows.h>

#include <commctrl.h>

#include "WindowsText.h"

#include <algorithm>

namespace Host::Win32Main {

namespace {

// Together with ValueEditProc this number identifies the subclass, so setting and removing it must
// use the same one.
constexpr UINT_PTR ValueSubclass = 1;
// How far a drop-down list reaches below its row.
constexpr int ListHeight = 160;

// Decides which control a row has: an edit, a read-only edit, or a combo box that can also be
// typed into. A row that changes kind needs a new control.
enum class TKind { Text, Fixed, List };

// The text of a combo box's item.
std::u16string ComboItem(HWND Combo, LRESULT Index) {
    // The length leaves out the closing null, hence the extra character in the buffer. An index
    // that is not in the list gives a negative length and so an empty text.
    LRESULT Length = SendMessageW(Combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(Index), 0);
    if (Length < 0)
        return {};
    std::wstring Buffer(static_cast<size_t>(Length) + 1, L'\0');
    Length = SendMessageW(Combo, CB_GETLBTEXT, static_cast<WPARAM>(Index),
                          reinterpret_cast<LPARAM>(Buffer.data()));
    return FromW(Buffer.c_str(), static_cast<int>(std::max<LRESULT>(Length, 0)));
}

// ReadOnly wins over Choices: a read-only row that has choices still becomes a plain read-only
// edit, with no list to pick from.
TKind KindOf(const TInspectorRowView& View) {
    if (View.ReadOnly)
        return TKind::Fixed;
    return View.Choices.empty() ? TKind::Text : TKind::List;
}

LRESULT CALLBACK PaneProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
LRESULT CALLBACK RowsProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
LRESULT CALLBACK ValueEditProc(HWND Edit, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                               DWORD_PTR Data);

void RegisterPaneClass() {
    static bool Done = false;
    if (Done)
        return;
    RegisterWindowClass(L"CrInspector", PaneProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // No background brush: Paint fills the whole client area itself, and erasing it first would
    // only flicker.
    RegisterWindowClass(L"CrInspectorRows", RowsProc, nullptr);
    Done = true;
}

} // namespace

// The state that both window procedures and the subclass of each value's edit work on. They hold
// plain pointers to it, so it must outlive the windows.
struct TInspectorFrame::TState {
    struct TRow {
        TInspectorRowView View;
        TKind Kind = TKind::Text;
        HWND Value = nullptr;
        HWND Button = nullptr;
    };

    TInspectorListener* Listener = nullptr;
    // The pane, and in it the selector and the rows' window.
    HWND Pane = nullptr;
    HWND Selector = nullptr;
    HWND Window = nullptr;
    HFONT Font = nullptr;
    std::vector<TRow> Rows;
    // The index of the row drawn at the top. Callers may set it out of range as long as Layout,
    // which clamps it, runs next.
    int TopRow = 0;
    // Set while the pane itself changes its controls, whose notifications are then no person's.
    bool Updating = false;
    // How deep the pane is in a call to the listener, which may show other rows: a control whose
    // notification is being handled is then hidden and destroyed later rather than pulled from
    // under its own window procedure.
    int Calling = 0;
    // Controls that left their rows during a listener call. The next SetRows outside such a call
    // destroys them; any still left go with their parent window.
    std::vector<HWND> Retired;

    // Accepts a value control, a dialog button or the edit field inside a drop-down, whose parent
    // is the row's combo box. A retired control belongs to no row and gives -1, which is how its
    // late notifications come to be ignored.
    int RowOf(HWND Control) const {
        for (size_t I = 0; I < Rows.size(); ++I)
            if (Rows[I].Value == Control || Rows[I].Button == Control ||
                (Rows[I].Kind == TKind::List && GetParent(Control) == Rows[I].Value))
                return static_cast<int>(I);
        return -1;
    }

    // The edit a person types into on the row: the row's own, or the drop-down's edit field.
    HWND TypingWindow(int Row) const {
        const TRow& R = Rows.at(static_cast<size_t>(Row));
        return R.Kind == TKind::List ? GetWindow(R.Value, GW_CHILD) : R.Value;
    }

    // A count and not a flag, because calls can nest: when an inner one returns, the count falls
    // from 2 to 1 and controls are still retired rather than destroyed.
    template <class F> void Call(F&& Notify) {
        ++Calling;
        Notify(*Listener);
        --Calling;
    }

    // Puts the row's value back on a control of the row where it shows something else: after a
    // value was entered, the new one or, when the model refused it, the old one; after Esc, the
    // value as it was before the typing.
    void ShowValue(HWND Control) {
        // The row is looked up afresh, since the listener may have replaced the rows in the
        // meantime. A text that already matches is left alone, which keeps the caret where it is.
        int Row = RowOf(Control);
        if (Row < 0 || WindowText(Control) == Rows[static_cast<size_t>(Row)].View.Value)
            return;
        Updating = true;
        SetWindowTextW(Control, W(Rows[static_cast<size_t>(Row)].View.Value));
        Updating = false;
    }

    // A typed value goes to the model when it differs from the value shown.
    void Commit(HWND Edit) {
        // Enter, Tab and the loss of focus all come here. After a commit the control shows the
        // view's value again, so the focus loss that follows an Enter finds no difference and the
        // value is sent once, even if the model refused it.
        int Row = RowOf(Edit);
        if (Row < 0 || Updating || Rows[static_cast<size_t>(Row)].Kind == TKind::Fixed)
            return;
        std::u16string Text = WindowText(Edit);
        if (Text == Rows[static_cast<size_t>(Row)].View.Value)
            return;
        // The listener may call SetRows from here. Edit is then at worst hidden and retired, so
        // its handle stays valid for ShowValue, which finds no row for it and does nothing.
        Call([&](TInspectorListener& L) { L.ValueEntered(Row, Text); });
        ShowValue(Edit);
    }

    void Picked(HWND Combo) {
        int Row = RowOf(Combo);
        if (Row < 0 || Updating)
            return;
        LRESULT Index = SendMessageW(Combo, CB_GETCURSEL, 0, 0);
        if (Index < 0)
            return;
        // The text comes from the list item, because the combo box's field still shows the old
        // value while CBN_SELCHANGE is being handled.
        std::u16string Text = ComboItem(Combo, Index);
        if (Text == Rows[static_cast<size_t>(Row)].View.Value)
            return;
        Call([&](TInspectorListener& L) { L.ValueEntered(Row, Text); });
        ShowValue(Combo);
    }

    // Scrolls the rows so that Row shows.
    void ScrollTo(int Row) {
        RECT Client;
        GetClientRect(Window, &Client);
        // A window lower than one row still counts as a page of one. With a page of 5 and TopRow
        // 2, rows 2 to 6 show; asking for row 9 sets TopRow to 9 - 5 + 1 = 5, so that rows 5 to 9
        // show.
        const int Page = std::max(1, static_cast<int>(Client.bottom) / RowHeight);
        if (Row < TopRow)
            TopRow = Row;
        else if (Row >= TopRow + Page)
            TopRow = Row - Page + 1;
        else
            return;
        Layout();
    }

    // Tab in a row's value: what was typed goes to the model, then the focus to the value of the
    // next row (Backwards: of the previous one), its text selected to be typed over.
    void Tab(HWND Edit, bool Backwards) {
        // Taken before Commit, which may lead to new rows in which this edit no longer has a
        // place. The row count, in contrast, is read after it, so that the next row is chosen
        // among the rows as they are now.
        const int Row = RowOf(Edit);
        Commit(Edit);
        const int Next = TabbedRow(Row, static_cast<int>(Rows.size()), Backwards);
        if (Next < 0)
            return;
        ScrollTo(Next);
        HWND Target = TypingWindow(Next);
        // The old edit loses the focus here and commits once more, which does nothing because its
        // value has just been sent.
        SetFocus(Target);
        SendMessageW(Target, EM_SETSEL, 0, -1);
    }

    // The caller must also drop the handle from its row, or RowOf would still find the control. A
    // null handle is accepted, as rows without a button have one.
    void Retire(HWND Control) {
        if (!Control)
            return;
        if (Calling > 0) {
            ShowWindow(Control, SW_HIDE);
            Retired.push_back(Control);
        } else {
            DestroyWindow(Control);
        }
    }

    // Makes only the value control; Show adds or removes the button. The control starts with no
    // size and stays unseen until Layout places it. An earlier Value must have been retired first,
    // as it is overwritten here.
    void MakeControls(TRow& Row) {
        HINSTANCE Instance = GetModuleHandleW(nullptr);
        if (Row.Kind == TKind::List) {
            Row.Value = CreateWindowExW(0, WC_COMBOBOXW, L"",
                                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN |
                                            CBS_AUTOHSCROLL,
                                        0, 0, 0, 0, Window, nullptr, Instance, nullptr);
            SendMessageW(Row.Value, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
            // The field as high as a row; the list below it as the list's items need.
            SendMessageW(Row.Value, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), RowHeight - 7);
            // The keys typed in a drop-down go to its inner edit field and not to the combo box,
            // so the field is what gets the subclass.
            if (HWND Field = GetWindow(Row.Value, GW_CHILD))
                SetWindowSubclass(Field, ValueEditProc, ValueSubclass, reinterpret_cast<DWORD_PTR>(this));
        } else {
            DWORD Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
            if (Row.Kind == TKind::Fixed)
                Style |= ES_READONLY;
            Row.Value =
                CreateWindowExW(0, WC_EDITW, L"", Style, 0, 0, 0, 0, Window, nullptr, Instance, nullptr);
            SendMessageW(Row.Value, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
            SetWindowSubclass(Row.Value, ValueEditProc, ValueSubclass, reinterpret_cast<DWORD_PTR>(this));
        }
    }

    // Puts the view's value, list and button on the row's controls.
    void Show(TRow& Row, const TInspectorRowView& View, bool Fresh) {
        // Row.View still holds the previous view here, and only what differs from it is written to
        // the controls. Showing the same value again thus leaves a half-typed text in place.
        if (Row.Kind == TKind::List && (Fresh || View.Choices != Row.View.Choices)) {
            SendMessageW(Row.Value, CB_RESETCONTENT, 0, 0);
            for (const std::u16string& Choice : View.Choices)
                SendMessageW(Row.Value, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(Choice)));
        }
        // Changed choices also require the value to be set again, because CB_RESETCONTENT empties
        // the field along with the list.
        if (Fresh || View.Value != Row.View.Value || View.Choices != Row.View.Choices) {
            if (Row.Kind == TKind::List) {
                // The search ignores case, so "true" finds an item "True"; setting the window text
                // afterwards restores the exact spelling. When nothing is found, the index of -1
                // clears the selection.
                LRESULT Index = SendMessageW(Row.Value, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(W(View.Value)));
                SendMessageW(Row.Value, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
            }
            // A value outside the list is shown as it is, in the drop-down's field.
            SetWindowTextW(Row.Value, W(View.Value));
        }
        if (View.Dialog && !Row.Button) {
            Row.Button = CreateWindowExW(0, WC_BUTTONW, L"...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0,
                                         0, 0, Window, nullptr, GetModuleHandleW(nullptr), nullptr);
            SendMessageW(Row.Button, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
        } else if (!View.Dialog && Row.Button) {
            Retire(Row.Button);
            Row.Button = nullptr;
        }
        // Must come last, since the comparisons above need the old view.
        Row.View = View;
    }

    // Brings the scroll bar and the controls in line with Rows and TopRow; it has to run after
    // either of them or the window's size changes.
    void Layout() {
        RECT Client;
        GetClientRect(Window, &Client);
        const int Count = static_cast<int>(Rows.size());
        const int Page = std::max(1, static_cast<int>(Client.bottom) / RowHeight);
        // With 20 rows and a page of 6 the top row is at most 14, so the last page is full. With 3
        // rows the inner maximum gives 0 and nothing scrolls.
        TopRow = std::clamp(TopRow, 0, std::max(0, Count - Page));
        SCROLLINFO Scroll{};
        Scroll.cbSize = sizeof(Scroll);
        Scroll.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        Scroll.nMin = 0;
        // The range includes its last value, hence Count - 1. Windows itself limits the position
        // to nMax - nPage + 1, which is 19 - 6 + 1 = 14 for 20 rows and a page of 6, the same as
        // the clamp above. A page that covers the whole range hides the bar.
        Scroll.nMax = std::max(0, Count - 1);
        Scroll.nPage = static_cast<UINT>(Page);
        Scroll.nPos = TopRow;
        SetScrollInfo(Window, SB_VERT, &Scroll, TRUE);
        // The scroll bar may have come or gone, and the width with it.
        GetClientRect(Window, &Client);
        const int Right = Client.right;
        for (int I = 0; I < Count; ++I) {
            TRow& Row = Rows[static_cast<size_t>(I)];
            // Rows above the top get a negative place and are clipped: with TopRow 5, row 2 lies
            // three row heights above the window.
            const int Y = (I - TopRow) * RowHeight;
            const int ValueWidth = std::max(0, Right - NameWidth - 1 - (Row.Button ? ButtonWidth : 0));
            // A drop-down's height is that of its field and its opened list together, so
            // ListHeight is added without the closed control covering the rows below.
            if (Row.Kind == TKind::List)
                MoveWindow(Row.Value, NameWidth + 1, Y, ValueWidth, RowHeight - 1 + ListHeight, TRUE);
            else
                MoveWindow(Row.Value, NameWidth + 3, Y + 2, std::max(0, ValueWidth - 2), RowHeight - 3, TRUE);
            if (Row.Button)
                MoveWindow(Row.Button, Right - ButtonWidth, Y, ButtonWidth, RowHeight - 1, TRUE);
        }
        InvalidateRect(Window, nullptr, FALSE);
    }

    // A negative number scrolls up. The parameter hides the member Rows; bounds need no check here
    // because Layout clamps the result.
    void Scroll(int Rows) {
        TopRow += Rows;
        Layout();
    }

    void Paint(HDC Dc) {
        RECT Client;
        GetClientRect(Window, &Client);
        FillRect(Dc, &Client, GetSysColorBrush(COLOR_BTNFACE));
        // The font that was selected before is put back at the end, since the destructor deletes
        // Font and a font must not be deleted while a device context has it selected.
        HGDIOBJ OldFont = SelectObject(Dc, Font);
        SetBkMode(Dc, TRANSPARENT);
        SetTextColor(Dc, GetSysColor(COLOR_BTNTEXT));
        HBRUSH Line = GetSysColorBrush(COLOR_BTNSHADOW);
        for (size_t I = static_cast<size_t>(TopRow); I < Rows.size(); ++I) {
            const int Y = (static_cast<int>(I) - TopRow) * RowHeight;
            if (Y >= Client.bottom)
                break;
            // The value's cell in the window colour, under its control.
            RECT Value{NameWidth + 1, Y, Client.right, Y + RowHeight - 1};
            FillRect(Dc, &Value, GetSysColorBrush(COLOR_WINDOW));
            RECT Name{4, Y, NameWidth - 2, Y + RowHeight - 1};
            // DT_NOPREFIX draws an '&' in a name as it is instead of underlining the next letter.
            DrawTextW(Dc, W(Rows[I].View.Name), -1, &Name,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            RECT Under{0, Y + RowHeight - 1, Client.right, Y + RowHeight};
            FillRect(Dc, &Under, Line);
        }
        // The column line ends with the last row, or at the window's edge when the rows reach
        // further. With no rows it has no height.
        const int Bottom =
            std::min(static_cast<int>(Client.bottom), (static_cast<int>(Rows.size()) - TopRow) * RowHeight);
        RECT Column{NameWidth, 0, NameWidth + 1, std::max(0, Bottom)};
        FillRect(Dc, &Column, Line);
        SelectObject(Dc, OldFont);
    }
};

namespace {

// Sits in front of each row's edit and each drop-down's field; Data is the pane's state. Returning
// 0 keeps a message from the control, while leaving the switch passes it on.
LRESULT CALLBACK ValueEditProc(HWND Edit, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                               DWORD_PTR Data) {
    auto* State = reinterpret_cast<TInspectorFrame::TState*>(Data);
    switch (Message) {
    case WM_KEYDOWN:
        if (WParam == VK_RETURN) {
            State->Commit(Edit);
            return 0;
        }
        // The text goes back to the view's value before the focus can leave, so the later commit
        // finds nothing to send.
        if (WParam == VK_ESCAPE) {
            State->ShowValue(Edit);
            SendMessageW(Edit, EM_SETSEL, 0, -1);
            return 0;
        }
        if (WParam == VK_TAB) {
            State->Tab(Edit, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
            return 0;
        }
        break;
    case WM_CHAR:
        // Enter, Esc and Tab were handled as keys; as characters the edit would only beep.
        if (WParam == L'\r' || WParam == 27 || WParam == L'\t')
            return 0;
        break;
    // For a drop-down's field the parent is the combo box. For a plain edit it is the rows'
    // window, which does not know the question and answers 0, so the wheel scrolls there too.
    case WM_MOUSEWHEEL:
        // The wheel scrolls the rows, also over a drop-down whose list is closed, which would
        // otherwise step through its values, each one a change of the form.
        if (!SendMessageW(GetParent(Edit), CB_GETDROPPEDSTATE, 0, 0)) {
            SendMessageW(State->Window, Message, WParam, LParam);
            return 0;
        }
        break;
    // The edit finishes losing the focus first; only then does the commit call the listener, which
    // may replace this very control.
    case WM_KILLFOCUS: {
        LRESULT Result = DefSubclassProc(Edit, Message, WParam, LParam);
        State->Commit(Edit);
        return Result;
    }
    // The last message the window gets, and the latest point at which the subclass can be taken
    // off.
    case WM_NCDESTROY:
        RemoveWindowSubclass(Edit, ValueEditProc, ValueSubclass);
        break;
    default:
        break;
    }
    return DefSubclassProc(Edit, Message, WParam, LParam);
}

// Until the state is attached, and again once the destructor has cleared it, messages get the
// default handling.
LRESULT CALLBACK PaneProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    auto* State = WindowState<TInspectorFrame::TState>(Window, Message, LParam);
    if (!State)
        return DefWindowProcW(Window, Message, WParam, LParam);
    switch (Message) {
    case WM_SIZE: {
        const int Width = LOWORD(LParam), Height = HIWORD(LParam);
        // A combo box's height includes its opened list; the closed selector keeps its own height,
        // and the rows' window starts at SelectorHeight.
        MoveWindow(State->Selector, 0, 0, Width, 200, TRUE);
        MoveWindow(State->Window, 0, TInspectorFrame::SelectorHeight, Width,
                   std::max(0, Height - TInspectorFrame::SelectorHeight), TRUE);
        return 0;
    }
    case WM_DESTROY:
        State->Updating = true;
        break;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(LParam) != State->Selector || State->Updating)
            break;
        // Comes before the list opens, so items the listener sets through SetSelectorItems during
        // this call are the ones a person sees.
        if (HIWORD(WParam) == CBN_DROPDOWN) {
            State->Call([](TInspectorListener& L) { L.SelectorOpening(); });
            return 0;
        }
        if (HIWORD(WParam) == CBN_SELCHANGE) {
            // The selector is created without sorting, so this index is also the position in the
            // items last given to SetSelectorItems.
            LRESULT Index = SendMessageW(State->Selector, CB_GETCURSEL, 0, 0);
            if (Index >= 0)
                State->Call([&](TInspectorListener& L) { L.SelectorChosen(static_cast<int>(Index)); });
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
}

LRESULT CALLBACK RowsProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    auto* State = WindowState<TInspectorFrame::TState>(Window, Message, LParam);
    if (!State)
        return DefWindowProcW(Window, Message, WParam, LParam);
    LRESULT Painted = 0;
    if (PaintMessage(Window, Message, WParam, Painted, [State](HDC Dc) { State->Paint(Dc); }))
        return Painted;
    switch (Message) {
    case WM_SIZE:
        State->Layout();
        return 0;
    case WM_DESTROY:
        // The controls go with the pane; their last notifications reach no listener.
        State->Updating = true;
        break;
    // The controls notify their parent, this window. A control that was retired gives no row, and
    // its message gets the default handling.
    case WM_COMMAND: {
        HWND Control = reinterpret_cast<HWND>(LParam);
        int Row = State->RowOf(Control);
        if (Row < 0)
            break;
        // BN_CLICKED is 0, so the code alone says little; the sender must also be the row's
        // button.
        if (HIWORD(WParam) == BN_CLICKED && Control == State->Rows[static_cast<size_t>(Row)].Button) {
            State->Call([&](TInspectorListener& L) { L.DialogPressed(Row); });
            return 0;
        }
        if (HIWORD(WParam) == CBN_SELCHANGE) {
            State->Picked(Control);
            return 0;
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
        // A read-only value: greyed on the window colour, as a value that cannot be typed.
        SetTextColor(reinterpret_cast<HDC>(WParam), GetSysColor(COLOR_GRAYTEXT));
        // Only read-only edits ask with this message; editable ones ask with WM_CTLCOLOREDIT and
        // keep their usual colours. The brush returned belongs to the system and must not be
        // deleted.
        SetBkColor(reinterpret_cast<HDC>(WParam), GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_VSCROLL: {
        SCROLLINFO Scroll{};
        Scroll.cbSize = sizeof(Scroll);
        Scroll.fMask = SIF_ALL;
        GetScrollInfo(Window, SB_VERT, &Scroll);
        const int Page = static_cast<int>(Scroll.nPage);
        switch (LOWORD(WParam)) {
        case SB_LINEUP:
            State->Scroll(-1);
            break;
        case SB_LINEDOWN:
            State->Scroll(1);
            break;
        case SB_PAGEUP:
            State->Scroll(-Page);
            break;
        case SB_PAGEDOWN:
            State->Scroll(Page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The track position is absolute while Scroll takes a distance: a thumb at 9 with
            // TopRow 4 scrolls by 5. It is read from SCROLLINFO because the message itself carries
            // only 16 bits of it.
            State->Scroll(Scroll.nTrackPos - State->TopRow);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // A wheel turned away from the person has a positive delta: one notch of 120 gives -3,
        // three rows up, and -240 gives 6 rows down.
        State->Scroll(-3 * GET_WHEEL_DELTA_WPARAM(WParam) / WHEEL_DELTA);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
}

} // namespace

// The state is handed to both windows as their creation parameter, from which their procedures
// pick it up. The pane starts with no size; its first WM_SIZE from the parent's layout places the
// selector and the rows.
TInspectorFrame::TInspectorFrame(TInspectorListener& Listener, THandle Parent) : FState(new TState) {
    RegisterPaneClass();
    FState->Listener = &Listener;
    FState->Font = MakeWindowFont();
    HINSTANCE Instance = GetModuleHandleW(nullptr);
    FState->Pane = CreateWindowExW(0, L"CrInspector", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0,
                                   0, static_cast<HWND>(Parent), nullptr, Instance, FState);
    FState->Selector = CreateWindowExW(0, WC_COMBOBOXW, L"",
                                       WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0,
                                       0, 0, 0, FState->Pane, nullptr, Instance, nullptr);
    SendMessageW(FState->Selector, WM_SETFONT, reinterpret_cast<WPARAM>(FState->Font), FALSE);
    FState->Window = CreateWindowExW(WS_EX_CLIENTEDGE, L"CrInspectorRows", L"",
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_CLIPCHILDREN | WS_TABSTOP, 0, 0,
                                     0, 0, FState->Pane, nullptr, Instance, FState);
}

TInspectorFrame::~TInspectorFrame() {
    // A value typed and not committed is not sent to a model that may be going too.
    FState->Updating = true;
    // The parent may already have destroyed the pane. Otherwise the state is detached from both
    // windows before they go, so their procedures no longer use it. The edits' subclass still
    // holds it, which is why Updating is set first and the state is deleted last.
    if (FState->Pane && IsWindow(FState->Pane)) {
        SetWindowLongPtrW(FState->Pane, GWLP_USERDATA, 0);
        SetWindowLongPtrW(FState->Window, GWLP_USERDATA, 0);
        DestroyWindow(FState->Pane);
    }
    DeleteObject(FState->Font);
    delete FState;
}

THandle TInspectorFrame::Window() const {
    return FState->Pane;
}

// Shows one text as the selector's only item; an empty text leaves the list empty with nothing
// selected.
void TInspectorFrame::SetSelectorText(const std::u16string& Text) {
    SetSelectorItems(Text.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{Text}, 0);
}

// Current is an index into Items and is ignored when they are empty. The earlier items are
// replaced as a whole.
void TInspectorFrame::SetSelectorItems(const std::vector<std::u16string>& Items, int Current) {
    FState->Updating = true;
    SendMessageW(FState->Selector, CB_RESETCONTENT, 0, 0);
    for (const std::u16string& Item : Items)
        SendMessageW(FState->Selector, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(Item)));
    SendMessageW(FState->Selector, CB_SETCURSEL, static_cast<WPARAM>(Items.empty() ? -1 : Current), 0);
    FState->Updating = false;
}

// Sends the message to the window a person types into, so it takes the same way through
// ValueEditProc as a real wheel. Positive notches scroll up.
void TInspectorFrame::TurnWheelOverRow(int Row, int Notches) {
    HWND Over = FState->TypingWindow(Row);
    RECT Box;
    GetWindowRect(Over, &Box);
    SendMessageW(Over, WM_MOUSEWHEEL, MAKEWPARAM(0, Notches * WHEEL_DELTA),
                 MAKELPARAM(Box.left + 2, Box.top + 2));
}

int TInspectorFrame::FirstShownRow() const {
    return FState->TopRow;
}

std::u16string TInspectorFrame::SelectorText() const {
    return WindowText(FState->Selector);
}

// The opening is announced first, so that the listener can fill the list before it is searched.
// CB_SETCURSEL sends no notification of its own, so the change is announced by hand. When the text
// is not found, the selection stays as it was.
bool TInspectorFrame::PickInSelector(const std::u16string& Text) {
    HWND Combo = FState->Selector;
    const int Id = GetDlgCtrlID(Combo);
    SendMessageW(FState->Pane, WM_COMMAND, MAKEWPARAM(Id, CBN_DROPDOWN), reinterpret_cast<LPARAM>(Combo));
    LRESULT Index =
        SendMessageW(Combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(W(Text)));
    if (Index < 0)
        return false;
    SendMessageW(Combo, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
    SendMessageW(FState->Pane, WM_COMMAND, MAKEWPARAM(Id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Combo));
    return true;
}

// Reuses the controls of rows whose kind stays the same. The listener may call it while one of its
// own notifications is being handled; Updating keeps a focused control that is destroyed here from
// committing its text.
void TInspectorFrame::SetRows(std::vector<TInspectorRowView> Rows) {
    TState& S = *FState;
    S.Updating = true;
    // Within a listener call a retired control may still be running its window procedure, so the
    // clearing waits for a later SetRows.
    if (S.Calling == 0) {
        for (HWND Old : S.Retired)
            DestroyWindow(Old);
        S.Retired.clear();
    }
    // Rows past the new ones go; a row whose kind changed gets new controls.
    while (S.Rows.size() > Rows.size()) {
        S.Retire(S.Rows.back().Value);
        S.Retire(S.Rows.back().Button);
        S.Rows.pop_back();
    }
    for (size_t I = 0; I < Rows.size(); ++I) {
        const TKind Kind = KindOf(Rows[I]);
        bool Fresh = I >= S.Rows.size();
        if (Fresh) {
            S.Rows.emplace_back();
        } else if (S.Rows[I].Kind != Kind) {
            // Only the value control is replaced; the button fits each kind of row, and Show
            // decides whether it stays.
            S.Retire(S.Rows[I].Value);
            S.Rows[I].Value = nullptr;
            Fresh = true;
        }
        TState::TRow& Row = S.Rows[I];
        Row.Kind = Kind;
        if (Fresh)
            S.MakeControls(Row);
        S.Show(Row, Rows[I], Fresh);
    }
    S.Updating = false;
    S.Layout();
}

int TInspectorFrame::RowCount() const {
    return static_cast<int>(FState->Rows.size());
}

// Reads the controls and not the stored view, so a text still being typed shows up here. The name
// comes from the view because it is only painted. A row out of range raises std::out_of_range.
TInspectorRowView TInspectorFrame::ShownRow(int Row) const {
    const TState::TRow& R = FState->Rows.at(static_cast<size_t>(Row));
    TInspectorRowView Shown;
    Shown.Name = R.View.Name;
    Shown.Value = WindowText(R.Value);
    if (R.Kind == TKind::List) {
        LRESULT Count = SendMessageW(R.Value, CB_GETCOUNT, 0, 0);
        for (LRESULT I = 0; I < Count; ++I)
            Shown.Choices.push_back(ComboItem(R.Value, I));
    } else {
        Shown.ReadOnly = (GetWindowLongW(R.Value, GWL_STYLE) & ES_READONLY) != 0;
    }
    // The button's own style bit is tested, which does not depend on whether the windows around it
    // are visible.
    Shown.Dialog = R.Button && (GetWindowLongW(R.Button, GWL_STYLE) & WS_VISIBLE);
    return Shown;
}

// A drop-down's field or a dialog button counts as its row; -1 when the focus is on the selector,
// elsewhere or nowhere.
int TInspectorFrame::FocusedRow() const {
    HWND Focus = GetFocus();
    return Focus ? FState->RowOf(Focus) : -1;
}

// For a drop-down this is the combo box, not the field inside it.
THandle TInspectorFrame::ValueWindow(int Row) const {
    return FState->Rows.at(static_cast<size_t>(Row)).Value;
}

// Replaces the whole value as a person would and then ends the typing as End says. Elsewhere is
// used only for FocusLeaves.
void TInspectorFrame::TypeIntoRow(int Row, const std::u16string& Text, TTypingEnd End, THandle Elsewhere) {
    HWND Edit = FState->TypingWindow(Row);
    SetFocus(Edit);
    SendMessageW(Edit, EM_SETSEL, 0, -1);
    SendMessageW(Edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(W(Text)));
    switch (End) {
    case TTypingEnd::Enter:
    case TTypingEnd::Escape: {
        // The key as the keyboard delivers it: the key, then its character.
        const bool Enter = End == TTypingEnd::Enter;
        SendMessageW(Edit, WM_KEYDOWN, Enter ? VK_RETURN : VK_ESCAPE, 0);
        // The Enter may have made the listener replace the row; the edit is then only hidden, so
        // this message still reaches a live window.
        SendMessageW(Edit, WM_CHAR, Enter ? L'\r' : 27, 0);
        break;
    }
    case TTypingEnd::FocusLeaves:
        SetFocus(static_cast<HWND>(Elsewhere));
        break;
    case TTypingEnd::StaysOpen:
        break;
    }
}

bool TInspectorFrame::PickInRow(int Row, const std::u16string& Text) {
    HWND Combo = FState->Rows.at(static_cast<size_t>(Row)).Value;
    LRESULT Index =
        SendMessageW(Combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(W(Text)));
    // The kind is tested as well because a plain edit answers the search with 0, which would look
    // like a match with the first item.
    if (FState->Rows[static_cast<size_t>(Row)].Kind != TKind::List || Index < 0)
        return false;
    // As the list does when a person picks an item: the selection, then its notification.
    SendMessageW(Combo, CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
    SendMessageW(FState->Window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Combo));
    return true;
}

// The click reaches RowsProc as BN_CLICKED and from there the listener's DialogPressed. A row
// without a button does nothing.
void TInspectorFrame::PressDialogButton(int Row) {
    if (HWND Button = FState->Rows.at(static_cast<size_t>(Row)).Button)
        SendMessageW(Button, BM_CLICK, 0, 0);
}

} // namespace Host::Win32Main
