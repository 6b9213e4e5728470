// The module list, the modules' resources and resource strings (part of the System unit on the
// platform). It is declared with the standard types that System.h's names stand for (Byte is
// std::uint8_t, Cardinal std::uint32_t, UnicodeString std::u16string), and includes nothing of the
// run-time library: the resource compiler's generated source of every module compiles with it alone,
// and an edit of System.h leaves those sources alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TMetaClass;

// The module list. Every module (the run-time library, each package, the host program) enters it
// when the process attaches the module and leaves it when it is detached; the resource compiler's
// generated code does both. A module is known by its instance handle, its load address.
using HMODULE = const void*;

struct TResourceEntry {
    const char* Type; // "RCDATA", "BITMAP", "STRING"
    const char* Name; // upper case
    // The bytes. The Windows build leaves them null: there the module's image carries the resources
    // (its resource section), and LoadResource reads them from it.
    const std::uint8_t* Data;
    std::uint32_t Size;
    // A STRING resource's identifier in the image's string table (numbered from 1 in the order of the
    // module's script); 0 for the other types.
    std::uint32_t Id;
};

struct TResourceTable {
    const TResourceEntry* Entries;
    std::uint32_t Count;
};

// A resource that a module holds, as ListResources (Windows.h) names it.
struct TResourceListing {
    std::string Type; // "RCDATA", "BITMAP", "STRING", or "#N" for another type's number
    std::string Name; // upper case, or "#N" for a number that no name stands for
    std::uint32_t Size;
    friend bool operator==(const TResourceListing&, const TResourceListing&) = default;
};

struct TLibModule {
    HMODULE Instance;                // load address of the module
    const char* Name;                // the module's file name, as built ("Cr208vd120.bpl")
    const TResourceTable* Resources; // never null; may hold no entries
};

void RegisterModule(const TLibModule* Module);
void UnregisterModule(const TLibModule* Module);
// Every registered module, in the order they entered the list.
std::vector<const TLibModule*> EnumModules();
const TLibModule* FindModule(HMODULE Instance);
// The module whose image holds Address, or null.
HMODULE FindHInstance(const void* Address);
// The module that holds the class's code and metaclass.
HMODULE FindClassHInstance(const TMetaClass* Class);

// What is private to one module: each module has its own definition, which no other module can bind
// to. (Symbols of a Windows DLL are its own unless it exports them.)
#if defined(_WIN32)
#define CR_MODULE_LOCAL
#else
#define CR_MODULE_LOCAL __attribute__((visibility("hidden")))
#endif

// The instance handle of the module whose code reads it: every module has its own, set by the module's
// registration (the resource compiler's generated code) when the process attaches the module, before
// the module's other static constructors run, and null again once it is detached.
extern CR_MODULE_LOCAL HMODULE HInstance;

// A resource string ("resourcestring sFoo = '...'"): the module that owns the text, through that
// module's HInstance, and the identifier; the text is the module's STRING resource named Identifier
// (UTF-16LE, upper-cased name). The resource compiler defines the records of a script's
// "resourcestring" lines; a record may also be written by hand as {&HInstance, "sFoo"}.
struct TResStringRec {
    const HMODULE* Module;
    const char* Identifier;
    // The string's identifier in the module's string table (TResourceEntry::Id); 0 in a record
    // written by hand, whose string is then found by Identifier alone.
    std::uint32_t Id = 0;
};
// The text of the resource string, read from the record's module. Raises EResNotFound when that
// module is not registered or has no such STRING resource.
std::u16string LoadResString(const TResStringRec* Rec);
