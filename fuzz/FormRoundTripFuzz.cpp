// Form files come back exactly: a form text that the reader takes onto the designer's form class
// (its components from the real package's palette and the class library's registered controls) is
// written, read onto a new form and written again. Both forms must be the same tree with the same
// values, and both texts the same bytes; a text that the reader refuses ends the input.
#include "DesignPackage.h"
#include "DesignRegistry.h"
#include "Designer.h"
#include "FormTree.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

std::string PackageFile() {
    char Path[4096];
    ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path - 1);
    if (Length <= 0)
        std::abort();
    std::string Exe(Path, static_cast<size_t>(Length));
    return Exe.substr(0, Exe.rfind('/') + 1) + "Cr208vd120.bpl";
}

TClass PaletteOrRegisteredClass(std::string_view Name) {
    if (TClass Class = Palette().FindComponentClass(Name))
        return Class;
    return GetClass(Name);
}

[[noreturn]] void Finding(const char* What, const std::string& First, const std::string& Second) {
    std::fprintf(stderr, "%s\n--- first\n%s\n--- second\n%s\n", What, First.c_str(), Second.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Kept for the whole run, as the IDE keeps a package loaded.
    static std::unique_ptr<Host::TDesignPackage> Package =
        std::make_unique<Host::TDesignPackage>(PackageFile());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
    std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    TOwned<Host::TForm1> First = Create<Host::TForm1>(nullptr);
    try {
        ReadComponentFromText(Text, First.get(), "FUZZ", PaletteOrRegisteredClass);
    } catch (const EReadError&) {
        return 0;
    }
    std::string Written;
    try {
        Written = WriteComponentToText(*First);
    } catch (const EWriteError& E) {
        Finding("the writer refuses what the reader read", UnicodeToUtf8(E.Message()), std::string(Text));
    }
    TOwned<Host::TForm1> Second = Create<Host::TForm1>(nullptr);
    try {
        ReadComponentFromText(Written, Second.get(), "WRITTEN", PaletteOrRegisteredClass);
    } catch (const EReadError& E) {
        Finding("the reader refuses what the writer wrote", UnicodeToUtf8(E.Message()), Written);
    }
    std::string FirstTree = FormTree(*First);
    std::string SecondTree = FormTree(*Second);
    if (FirstTree != SecondTree)
        Finding("the form read back differs", FirstTree, SecondTree);
    std::string Again = WriteComponentToText(*Second);
    if (Again != Written)
        Finding("the second text differs", Written, Again);
    return 0;
}
