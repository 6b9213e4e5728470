// The run-time library's thin seam to the Win32 API. <windows.h> declares names that the stand-in's
// own headers declare as well (HMODULE, FindResource, ...), so it is included only by Win32.cpp,
// which includes none of ours; these functions speak in plain C++ types. Windows build only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Cr::Os::Win32 {

// The system's message for a Win32 error code, in UTF-8, without the trailing line break.
std::string ErrorMessage(std::uint32_t Code);
// GetLastError().
std::uint32_t LastError();

// UTF-8 <-> UTF-16 for file names; invalid sequences become U+FFFD.
std::u16string Widen(std::string_view Utf8);
std::string Narrow(std::u16string_view Utf16);

// LoadLibraryW. Null on failure, with Error set to the system's message.
void* OpenModule(const std::u16string& Path, std::string& Error);
void CloseModule(void* Module);
void* ModuleSymbol(void* Module, const char* Name);
// The module whose image holds Address (GetModuleHandleExW, reference count unchanged), or null.
void* ModuleOfAddress(const void* Address);
// The main program's module.
void* MainModule();
// GetModuleFileNameW of a loaded module (null: the main program), empty on failure.
std::u16string ModuleFileName(void* Module);
bool FileExists(const std::u16string& Path);

// The code page of the system's ANSI functions (GetACP).
std::uint32_t AnsiCodePage();
// Whether WideCharToMultiByte and MultiByteToWideChar accept CodePage (GetCPInfo succeeds). 1200
// and the other code pages of 16 and 32-bit units have no such information.
bool CodePageValid(std::uint32_t CodePage);
// WideCharToMultiByte and MultiByteToWideChar with flags 0. False, with ErrorCode set, when the
// system refuses the conversion.
bool WideToMultiByte(std::uint32_t CodePage, std::u16string_view Text, std::string& Out,
                     std::uint32_t& ErrorCode);
bool MultiByteToWide(std::uint32_t CodePage, std::string_view Text, std::u16string& Out,
                     std::uint32_t& ErrorCode);
// The resource types the modules carry (RT_RCDATA, RT_BITMAP).
enum class TResourceType { RcData, Bitmap };
// FindResourceW, LoadResource, LockResource and SizeofResource: the bytes of the named resource of
// the loaded Module, valid while it stays loaded, or null when it holds none.
const void* ResourceData(void* Module, const std::u16string& Name, TResourceType Type, std::uint32_t& Size);
// LoadStringW for a read-only pointer into the string table: the text of string Id of Module, Units
// UTF-16 units long, or null when it holds no such string. An empty string is a non-null pointer.
const char16_t* StringResource(void* Module, std::uint32_t Id, std::size_t& Units);

// A resource of a module's image, by its type and name: each a number (Id) or, when the Id is 0, a
// name. A string table's block stands for its 16 strings: one resource of type 6 (RT_STRING) for
// each, numbered as LoadStringW numbers them (from 0), Size its length in bytes (0 for an empty slot).
struct TImageResource {
    std::uint32_t TypeId;
    std::u16string TypeName;
    std::uint32_t NameId;
    std::u16string Name;
    std::uint32_t Size;
};
// EnumResourceTypesW and EnumResourceNamesW over the loaded Module, in the image's order.
std::vector<TImageResource> ImageResources(void* Module);

// CharUpperBuffW over the whole buffer, in place.
void UpperCaseInPlace(std::u16string& Text);

} // namespace Cr::Os::Win32
