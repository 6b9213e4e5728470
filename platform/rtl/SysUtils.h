// Exceptions, conversions and the text routines of the run-time library.
#pragma once

#include "PackageExports.h"
#include "System.h"

#include <exception>
#include <string>

// Exception, the base of every error the platform raises, CR_DECLARE_EXCEPTION and the run-time
// library's own errors (EAbort, EConvertError, EInvalidCast, ...) are declared in System.h, so that
// a source that only raises or catches them does not depend on the routines of this unit.

// Casts an object reference as the platform's "as" operator does: nil stays nil, an object of
// another class raises EInvalidCast.
template <class T> T* As(TObject* Object) {
    if (!Object)
        return nullptr;
    if (!Object->InheritsFrom(T::StaticClass()))
        throw EInvalidCast(u"Invalid class typecast");
    return static_cast<T*>(Object);
}

// Parses a signed 32-bit integer by the platform's rules: leading blanks, an optional sign, then
// decimal digits or a hexadecimal number written with '$' or '0x'/'0X' (the sign may precede both).
// Anything else, trailing characters or a value out of range give Default.
Integer StrToIntDef(std::u16string_view Text, Integer Default);
// As StrToIntDef, but raises EConvertError ("'abc' is not a valid integer value").
Integer StrToInt(std::u16string_view Text);
bool TryStrToInt(std::u16string_view Text, Integer& Value);
UnicodeString IntToStr(Int64 Value);
UnicodeString IntToHex(Int64 Value, int Digits);

// The value of the process's environment variable Name; empty when it is not set.
UnicodeString GetEnvironmentVariable(const UnicodeString& Name);

// The bytes of the regular file FileName (UTF-8 on every platform) when it holds at most Limit of
// them. What is no regular file (a folder, a named pipe, a device) is refused without being opened
// for reading or waited on. Returns false with Error saying why otherwise: "the file is a named
// pipe, not a regular file", "the file holds more than N bytes", or the system's message.
bool ReadRegularFile(const std::string& FileName, std::size_t Limit, std::string& Bytes, std::string& Error);
// Creates the file FileName (UTF-8 on every platform), or empties it, and writes Bytes to it. Returns
// false with Error set to the system's message otherwise, Created telling whether the file could be
// opened at all.
bool WriteWholeFile(const std::string& FileName, std::string_view Bytes, bool& Created, std::string& Error);

// Upper-casing of UTF-16 text as the platform's CharUpperBuffW does it: every code point (a pair as
// one) maps to exactly one code point with the platform's case table, so "ß" stays "ß", and "ſ", "ı"
// and "ς" stay as they are; an unpaired surrogate stays.
UnicodeString AnsiUpperCase(std::u16string_view Text);
UnicodeString UpperCase(std::u16string_view Text);           // ASCII letters only
bool SameText(std::u16string_view A, std::u16string_view B); // ASCII case-insensitive

// The system's default ANSI code page (1252 unless the host sets another before first use). Setting
// 0 or 1 is refused: as a code page they name the default (CP_ACP) and its OEM partner (CP_OEMCP).
Cardinal DefaultSystemCodePage();
void SetDefaultSystemCodePage(Cardinal CodePage);
// UTF-16 -> 8-bit text in CodePage, as the platform's WideCharToMultiByte with flags 0: a character
// the code page lacks becomes its look-alike where the platform has one ("Ā" as 'A' in 1252), else
// one '?' for each UTF-16 unit (a pair gives two, an unpaired surrogate one); nothing is dropped.
// Raises EConvertError for a code page that the system does not know (details: os/CodePages.h).
AnsiString UnicodeToAnsi(std::u16string_view Text, Cardinal CodePage);
inline AnsiString UnicodeToAnsi(std::u16string_view Text) {
    return UnicodeToAnsi(Text, DefaultSystemCodePage());
}
UnicodeString AnsiToUnicode(std::string_view Text, Cardinal CodePage);

// ---------------------------------------------------------------------------------------------------
// Packages: the unit table, PACKAGEINFO and the package loader.
// ---------------------------------------------------------------------------------------------------

#include <span>
#include <vector>

// A module's instance handle, as ModuleList.h declares it: the package functions take no more of the
// module list, so that an edit of the module list does not rebuild every user of this unit. The
// compiler refuses the two declarations together if they ever differ.
using HMODULE = const void*;

// PACKAGEINFO flags, with the platform's values. The top two bits give the module's kind; the
// others say how the package may be used and which tool produced it.
inline constexpr Cardinal pfNeverBuild = 0x00000001;
inline constexpr Cardinal pfDesignOnly = 0x00000002;
inline constexpr Cardinal pfRunOnly = 0x00000004;
inline constexpr Cardinal pfIgnoreDupUnits = 0x00000008;
inline constexpr Cardinal pfModuleTypeMask = 0xC0000000;
inline constexpr Cardinal pfExeModule = 0x00000000;
inline constexpr Cardinal pfPackageModule = 0x40000000;
inline constexpr Cardinal pfLibraryModule = 0x80000000;

// Flags of a contained unit, with the platform's values.
inline constexpr Byte ufMainUnit = 0x01;
inline constexpr Byte ufPackageUnit = 0x02;
inline constexpr Byte ufWeakUnit = 0x04;
inline constexpr Byte ufOrgWeakUnit = 0x08;
inline constexpr Byte ufImplicitUnit = 0x10;

struct TPackageUnitInfo {
    AnsiString Name;
    Byte Flags = 0;
};

// The content of a module's PACKAGEINFO resource (layout: package/PACKAGEINFO.md).
struct TPackageInfo {
    Cardinal Flags = 0;
    std::vector<AnsiString> Requires;       // required packages' file names, in order
    std::vector<TPackageUnitInfo> Contains; // contained units, in order
};

// Decodes a PACKAGEINFO record. Raises EPackageError whose message says what is wrong: a truncated
// record, bytes after its end, a count larger than the record can hold, a name that is empty, runs
// past the end or holds a byte outside printable ASCII, a required package named twice, or a unit
// named twice (case-insensitively) unless the flags have pfIgnoreDupUnits.
TPackageInfo ParsePackageInfo(std::span<const Byte> Data);

// The name of the export holding a unit's registration procedure: "<Unit>_Register", a plain C
// identifier that both module formats export as it is (a dotted name would be a forwarder on PE; see
// platform/README.md). A unit defines it as a C function:
//   extern "C" void CrDesign_Register();
std::string UnitRegisterSymbol(std::string_view Unit);

// Loads a package module as the IDE does: opens the file (the dynamic loader brings in the packages
// it requires), checks the exports Initialize, Finalize and GetPackageInfoTable, reads PACKAGEINFO,
// checks that the module is a package and calls Initialize. Loading a package that is loaded already
// only counts the reference. Any failure raises EPackageError naming the file and the cause and
// leaves nothing loaded; an exception from Initialize propagates as it is, after the module has been
// closed again.
HMODULE LoadPackage(const std::string& FileName);
// Calls Finalize when the last reference goes, then closes the module; Finalize's exception, if any,
// propagates after the module has been closed. Raises EPackageError for a module that LoadPackage did
// not load.
void UnloadPackage(HMODULE Module);
// The module's PACKAGEINFO. Raises EPackageError when it has none or a malformed one.
TPackageInfo GetPackageInfo(HMODULE Module);
// The address of a symbol that the module itself exports, or null.
void* GetPackageProc(HMODULE Module, const char* Symbol);
