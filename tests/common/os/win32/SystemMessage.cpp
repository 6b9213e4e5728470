/*
 * Asks Windows for the text of an error code, trims its end and converts it to UTF-8, or names the
 * number when no text is left.
 */
#include "os/win32/SystemMessage.h"

#include <windows.h>

namespace CrTest {

std::string SystemMessage(std::uint32_t Code) {
    wchar_t* Text = nullptr;
    const DWORD Units = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                           FORMAT_MESSAGE_IGNORE_INSERTS,
                                       nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
    // Text stays null when the call fails, giving an empty Message.
    std::wstring Message(Text ? Text : L"", Text ? Units : 0);
    LocalFree(Text);
    while (!Message.empty() && (Message.back() == L'\n' || Message.back() == L'\r' || Message.back() == L' '))
        Message.pop_back();
    if (Message.empty())
        return "error " + std::to_string(Code);
    // UTF-8 needs at most three bytes per UTF-16 unit, so one call suffices.
    std::string Out(4 * Message.size(), '\0');
    const int Bytes = WideCharToMultiByte(CP_UTF8, 0, Message.data(), static_cast<int>(Message.size()),
                                          Out.data(), static_cast<int>(Out.size()), nullptr, nullptr);
    Out.resize(Bytes > 0 ? static_cast<size_t>(Bytes) : 0);
    return Out;
}

} // namespace CrTest
