// The inspector's keys, decided once for both main windows. The header is plain C++ without the
// class library's headers, so that the Windows inspector, which includes <windows.h>, uses it too.
#pragma once

namespace Host {

// The row whose value Tab (Backwards: Shift+Tab) takes the keyboard focus to from the value of Row,
// of Count rows: the next row's, or the previous one's, round from the last row to the first and
// back. Every row is one stop, a read-only value's too (it can be selected and copied). What was
// typed into Row's value is committed as the focus leaves it. -1 when there are no rows.
constexpr int TabbedRow(int Row, int Count, bool Backwards) {
    if (Count <= 0)
        return -1;
    if (Row < 0 || Row >= Count)
        return Backwards ? Count - 1 : 0;
    return Backwards ? (Row + Count - 1) % Count : (Row + 1) % Count;
}

} // namespace Host
