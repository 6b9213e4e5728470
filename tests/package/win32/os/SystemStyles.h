// The system's window styles and classes that the native dialogs' tests look for, from the system's
// own headers, which the tests' other sources cannot include beside the class library's.
#pragma once

#include <cstdint>

namespace SystemStyles {
extern const std::uint32_t Caption;          // WS_CAPTION
extern const std::uint32_t SystemMenu;       // WS_SYSMENU
extern const std::uint32_t MinimizeBox;      // WS_MINIMIZEBOX
extern const std::uint32_t MaximizeBox;      // WS_MAXIMIZEBOX
extern const std::uint32_t ThickFrame;       // WS_THICKFRAME
extern const std::uint32_t TabStop;          // WS_TABSTOP
extern const std::uint32_t DialogModalFrame; // WS_EX_DLGMODALFRAME
extern const std::uint32_t ClientEdge;       // WS_EX_CLIENTEDGE
extern const std::uint32_t ButtonTypeMask;   // BS_TYPEMASK
extern const std::uint32_t PushButton;       // BS_PUSHBUTTON
extern const std::uint32_t DefPushButton;    // BS_DEFPUSHBUTTON
extern const std::uint32_t ReadOnly;         // ES_READONLY
extern const std::uint32_t ComboTypeMask;    // the low two bits: CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST
extern const std::uint32_t DropDownList;     // CBS_DROPDOWNLIST
extern const std::uint32_t SizeGrip;         // SBARS_SIZEGRIP
extern const char16_t* const StatusBarClass; // STATUSCLASSNAMEW
} // namespace SystemStyles
