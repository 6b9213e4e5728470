// The Win32 calls behind Win32.h. This file includes no header of the stand-in (Win32.h aside, which
// declares nothing that <windows.h> declares).
#include "os/win32/Win32.h"

#include <windows.h>

#include <climits>

namespace Cr::Os::Win32 {

namespace {

// Reinterprets the units in place, which works because wchar_t is a 16-bit UTF-16 unit on Windows.
// The pointer belongs to S, so S must outlive the call that uses it and stay unmodified meanwhile.
const wchar_t* W(const std::u16string& S) {
    return reinterpret_cast<const wchar_t*>(S.c_str());
}

// Gives -1 for a size that an int can't hold. Callers must test for it before converting, because
// the conversion functions take a count of -1 to mean NUL-terminated text, and a string view needs
// no terminator.
int Length(size_t Size) {
    return Size > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(Size);
}

// Converts Text between code pages with a call of the system that answers the room it needs when it
// is given none: Call(In, Into, Room) converts the first In units or bytes of Text into Into, which
// has Room of them, and returns how many it wrote (or, without room, would write), 0 on failure.
template <class TText, class TOut, class TCall>
bool Convert(TText Text, TOut& Out, std::uint32_t& ErrorCode, TCall&& Call) {
    Out.clear();
    if (Text.empty())
        return true;
    const int In = Length(Text.size());
    if (In < 0) {
        ErrorCode = ERROR_INVALID_PARAMETER;
        return false;
    }
    int Size = Call(In, nullptr, 0);
    if (Size <= 0) {
        ErrorCode = GetLastError();
        return false;
    }
    Out.resize(static_cast<size_t>(Size));
    Size = Call(In, Out.data(), Size);
    if (Size <= 0) {
        ErrorCode = GetLastError();
        Out.clear();
        return false;
    }
    Out.resize(static_cast<size_t>(Size));
    return true;
}

// RT_BITMAP, RT_RCDATA and RT_STRING for the W functions (the headers' names follow UNICODE, which
// this build does not define).
const LPCWSTR BitmapType = MAKEINTRESOURCEW(2);
const LPCWSTR RcDataType = MAKEINTRESOURCEW(10);
const LPCWSTR StringType = MAKEINTRESOURCEW(6);

} // namespace

// The value is kept per thread and later API calls may overwrite it, so read it directly after the
// call that failed.
std::uint32_t LastError() {
    return GetLastError();
}

std::string ErrorMessage(std::uint32_t Code) {
    wchar_t* Text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in Text, hence the
    // cast of &Text and the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 in the
    // message, since no arguments are supplied; OpenModule fills that one in.
    DWORD Size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, Code, 0, reinterpret_cast<wchar_t*>(&Text), 0, nullptr);
    std::u16string Message;
    if (Size > 0 && Text)
        Message.assign(reinterpret_cast<const char16_t*>(Text), Size);
    if (Text)
        LocalFree(Text);
    while (!Message.empty() && (Message.back() == u'\n' || Message.back() == u'\r' || Message.back() == u' '))
        Message.pop_back();
    if (Message.empty())
        return "system error " + std::to_string(Code);
    return Narrow(Message);
}

// The error code can be dropped because a failed conversion leaves Out empty, so failure and empty
// input both give an empty string.
std::u16string Widen(std::string_view Utf8) {
    std::u16string Out;
    std::uint32_t Ignored;
    MultiByteToWide(CP_UTF8, Utf8, Out, Ignored);
    return Out;
}

std::string Narrow(std::u16string_view Utf16) {
    std::string Out;
    std::uint32_t Ignored;
    WideToMultiByte(CP_UTF8, Utf16, Out, Ignored);
    return Out;
}

void* OpenModule(const std::u16string& Path, std::string& Error) {
    HMODULE Module = LoadLibraryW(W(Path));
    if (!Module) {
        // GetLastError is read before any other call can replace the code. Error is written on
        // this path alone; a successful load leaves the caller's string as it was.
        Error = ErrorMessage(GetLastError());
        // Some of the system's sentences name the file as their insert ("%1 is not a valid Win32
        // application."): the file is the one just asked for.
        const std::string File = Narrow(Path);
        // The search resumes after the inserted name, so a file name that itself contains "%1" is
        // not expanded again and the loop ends.
        for (size_t At = Error.find("%1"); At != std::string::npos; At = Error.find("%1", At + File.size()))
            Error.replace(At, 2, File);
    }
    return reinterpret_cast<void*>(Module);
}

// Gives back one reference, such as OpenModule takes; the module stays loaded while others remain.
// Handles from ModuleOfAddress and MainModule carry no reference and must not be passed here on
// their own account.
void CloseModule(void* Module) {
    ::FreeLibrary(static_cast<HMODULE>(Module));
}

// The result may lie in another module when the export is forwarded; LibrarySymbol compares load
// addresses to reject that case.
void* ModuleSymbol(void* Module, const char* Name) {
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(Module), Name));
}

void* ModuleOfAddress(const void* Address) {
    HMODULE Module = nullptr;
    // FROM_ADDRESS makes the second argument an address inside the image instead of a module name,
    // which is why a data pointer is cast to a string type.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(Address), &Module))
        return nullptr;
    return reinterpret_cast<void*>(Module);
}

void* MainModule() {
    return reinterpret_cast<void*>(GetModuleHandleW(nullptr));
}

std::u16string ModuleFileName(void* Module) {
    std::u16string Path(MAX_PATH, u'\0');
    while (true) {
        DWORD Got = GetModuleFileNameW(static_cast<HMODULE>(Module), reinterpret_cast<wchar_t*>(Path.data()),
                                       static_cast<DWORD>(Path.size()));
        if (Got == 0)
            return {};
        // A result shorter than the buffer is the full length without the terminator. A truncated
        // path fills the buffer and returns its size, so 260 units grow to 520, then 1040, until
        // the path fits.
        if (Got < Path.size()) {
            Path.resize(Got);
            return Path;
        }
        Path.resize(Path.size() * 2);
    }
}

// A folder of that name also counts, since any attributes at all are accepted.
bool FileExists(const std::u16string& Path) {
    return GetFileAttributesW(W(Path)) != INVALID_FILE_ATTRIBUTES;
}

std::uint32_t AnsiCodePage() {
    return GetACP();
}

bool CodePageValid(std::uint32_t CodePage) {
    CPINFO Info;
    return GetCPInfo(CodePage, &Info) != 0;
}

bool WideToMultiByte(std::uint32_t CodePage, std::u16string_view Text, std::string& Out,
                     std::uint32_t& ErrorCode) {
    const auto* Source = reinterpret_cast<const wchar_t*>(Text.data());
    return Convert(Text, Out, ErrorCode, [&](int In, char* Into, int Room) {
        return WideCharToMultiByte(CodePage, 0, Source, In, Into, Room, nullptr, nullptr);
    });
}

bool MultiByteToWide(std::uint32_t CodePage, std::string_view Text, std::u16string& Out,
                     std::uint32_t& ErrorCode) {
    return Convert(Text, Out, ErrorCode, [&](int In, char16_t* Into, int Room) {
        return MultiByteToWideChar(CodePage, 0, Text.data(), In, reinterpret_cast<wchar_t*>(Into), Room);
    });
}

const void* ResourceData(void* Module, const std::u16string& Name, TResourceType Type, std::uint32_t& Size) {
    auto* Instance = static_cast<HMODULE>(Module);
    HRSRC Found = FindResourceW(Instance, W(Name), Type == TResourceType::Bitmap ? BitmapType : RcDataType);
    if (!Found)
        return nullptr;
    // The handle and the pointer refer to the module's own image, so nothing is released here.
    // Size is set only when the bytes are found.
    HGLOBAL Loaded = LoadResource(Instance, Found);
    const void* Data = Loaded ? LockResource(Loaded) : nullptr;
    if (!Data)
        return nullptr;
    Size = SizeofResource(Instance, Found);
    return Data;
}

const char16_t* StringResource(void* Module, std::uint32_t Id, std::size_t& Units) {
    auto* Instance = static_cast<HMODULE>(Module);
    // A string table holds blocks of 16 strings; LoadStringW answers 0 both for an empty string and
    // for one that is absent, so the block is looked up first.
    if (Id > 0xFFFF || !FindResourceW(Instance, MAKEINTRESOURCEW(Id / 16 + 1), StringType))
        return nullptr;
    const wchar_t* Text = nullptr;
    // A buffer size of 0 asks for a read-only pointer to the text in the image.
    const int Length = LoadStringW(Instance, Id, reinterpret_cast<LPWSTR>(&Text), 0);
    // Static, so the pointer stays valid after the return and an empty string differs from the
    // null of a missing block. An empty slot in an existing block also ends up here, with Units 0.
    static const char16_t Empty[1] = {};
    Units = Length > 0 ? static_cast<std::size_t>(Length) : 0;
    // Text in the image is not necessarily NUL-terminated; Units is what bounds it.
    return Units > 0 && Text ? reinterpret_cast<const char16_t*>(Text) : Empty;
}

namespace {

// A resource type or name as EnumResource*W hands it: a number, or a name.
void TakeId(LPCWSTR Id, std::uint32_t& Number, std::u16string& Name) {
    // Small integers travel in the pointer itself, so such an Id must not be dereferenced. Name
    // keeps its previous value in this case.
    if (IS_INTRESOURCE(Id)) {
        Number = static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(Id));
        return;
    }
    Number = 0;
    Name = reinterpret_cast<const char16_t*>(Id);
}

// Carries the state of one ImageResources call through the callbacks' LONG_PTR parameter. OnType
// fills Types, and OnName then appends to the vector behind Out, which the caller owns.
struct TEnumeration {
    HMODULE Module;
    std::vector<TImageResource>* Out;
    std::vector<std::pair<std::uint32_t, std::u16string>> Types;
};

BOOL CALLBACK OnType(HMODULE, LPWSTR Type, LONG_PTR Param) {
    auto* State = reinterpret_cast<TEnumeration*>(Param);
    std::pair<std::uint32_t, std::u16string> Taken;
    TakeId(Type, Taken.first, Taken.second);
    State->Types.push_back(std::move(Taken));
    // TRUE asks the system to go on with the next type; FALSE would end the enumeration.
    return TRUE;
}

// One string table block: 16 strings, each a count of UTF-16 units and the units.
void AddStrings(HMODULE Module, LPCWSTR Name, std::uint32_t Block, std::vector<TImageResource>& Out) {
    HRSRC Found = FindResourceW(Module, Name, StringType);
    HGLOBAL Loaded = Found ? LoadResource(Module, Found) : nullptr;
    const auto* Data = Loaded ? static_cast<const std::uint16_t*>(LockResource(Loaded)) : nullptr;
    if (!Data)
        return;
    const DWORD Units = SizeofResource(Module, Found) / 2;
    DWORD At = 0;
    // Stops after 16 slots or at the end of the data, whichever comes first, so a short block
    // yields fewer entries.
    for (std::uint32_t I = 0; I < 16 && At < Units; ++I) {
        const std::uint32_t Length = Data[At];
        // Inverts the Id / 16 + 1 of StringResource: block 3, slot 5 gives (3 - 1) * 16 + 5 = 37,
        // and 37 / 16 + 1 is 3 again.
        Out.push_back({6, {}, (Block - 1) * 16 + I, {}, 2 * Length});
        // Steps over the count and its text: "Hi" takes 3 units and is listed with 4 bytes, while
        // an empty slot takes 1 unit and is still listed.
        At += 1 + Length;
    }
}

BOOL CALLBACK OnName(HMODULE Module, LPCWSTR Type, LPWSTR Name, LONG_PTR Param) {
    auto* State = reinterpret_cast<TEnumeration*>(Param);
    TImageResource Resource{};
    TakeId(Type, Resource.TypeId, Resource.TypeName);
    TakeId(Name, Resource.NameId, Resource.Name);
    // Blocks count from 1, so the test also keeps Block - 1 from wrapping. A string table with a
    // textual name has no number to derive identifiers from and is listed below as one ordinary
    // resource.
    if (Resource.TypeId == 6 && Resource.NameId > 0) {
        AddStrings(Module, Name, Resource.NameId, *State->Out);
        return TRUE;
    }
    HRSRC Found = FindResourceW(Module, Name, Type);
    Resource.Size = Found ? SizeofResource(Module, Found) : 0;
    State->Out->push_back(std::move(Resource));
    return TRUE;
}

} // namespace

std::vector<TImageResource> ImageResources(void* Module) {
    std::vector<TImageResource> Out;
    TEnumeration State{static_cast<HMODULE>(Module), &Out, {}};
    // A module without a resource section has no types: the call fails, and nothing is listed.
    EnumResourceTypesW(State.Module, &OnType, reinterpret_cast<LONG_PTR>(&State));
    // Types are complete before names are enumerated, so Types no longer grows and the pointer
    // from W(Name) holds throughout the inner enumeration. An Id of 0 marks a type known by its
    // name.
    for (const auto& [Id, Name] : State.Types) {
        LPCWSTR Type = Id ? MAKEINTRESOURCEW(Id) : W(Name);
        EnumResourceNamesW(State.Module, Type, &OnName, reinterpret_cast<LONG_PTR>(&State));
    }
    return Out;
}

void UpperCaseInPlace(std::u16string& Text) {
    // CharUpperBuffW takes a 32-bit count; longer texts go in pieces that never split a pair.
    size_t Done = 0;
    while (Done < Text.size()) {
        size_t Piece = std::min<size_t>(Text.size() - Done, 1u << 30);
        // A high surrogate at the end of a piece is left for the next one, so that its pair is
        // mapped together. This applies just when text follows, where Piece is 2^30, so the
        // decrement can't bring it to 0 and the loop still advances.
        if (Done + Piece < Text.size() && Text[Done + Piece - 1] >= 0xD800 && Text[Done + Piece - 1] < 0xDC00)
            --Piece;
        CharUpperBuffW(reinterpret_cast<wchar_t*>(Text.data() + Done), static_cast<DWORD>(Piece));
        Done += Piece;
    }
}

} // namespace Cr::Os::Win32
