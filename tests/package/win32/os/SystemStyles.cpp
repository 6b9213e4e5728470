/*
 * Defines the header's constants from the system's macros, as 32-bit integers and one UTF-16
 * string. The header has to be included here: its extern declarations give these const objects
 * external linkage, which a namespace-scope const lacks by default.
 */
#include "SystemStyles.h"

#include <windows.h>

#include <commctrl.h>

namespace SystemStyles {
const std::uint32_t Caption = WS_CAPTION;
const std::uint32_t SystemMenu = WS_SYSMENU;
const std::uint32_t MinimizeBox = WS_MINIMIZEBOX;
const std::uint32_t MaximizeBox = WS_MAXIMIZEBOX;
const std::uint32_t ThickFrame = WS_THICKFRAME;
const std::uint32_t TabStop = WS_TABSTOP;
const std::uint32_t DialogModalFrame = WS_EX_DLGMODALFRAME;
const std::uint32_t ClientEdge = WS_EX_CLIENTEDGE;
const std::uint32_t ButtonTypeMask = BS_TYPEMASK;
const std::uint32_t PushButton = BS_PUSHBUTTON;
const std::uint32_t DefPushButton = BS_DEFPUSHBUTTON;
const std::uint32_t ReadOnly = ES_READONLY;
const std::uint32_t ComboTypeMask = 3;
const std::uint32_t DropDownList = CBS_DROPDOWNLIST;
const std::uint32_t SizeGrip = SBARS_SIZEGRIP;
// The cast keeps the characters, as wchar_t is 16 bits wide on Windows.
const char16_t* const StatusBarClass = reinterpret_cast<const char16_t*>(STATUSCLASSNAMEW);
} // namespace SystemStyles
