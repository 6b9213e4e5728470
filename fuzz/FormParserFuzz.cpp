// The form parser on any text: it returns a tree or raises EReadError ("NAME, line N: cause"), and
// the tree it returns holds lines that lie inside the text.
#include "Classes.h"
#include "FormParser.h"
#include "SysUtils.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

size_t LineCount(std::string_view Text) {
    size_t Lines = 1;
    for (char C : Text)
        Lines += C == '\n';
    return Lines;
}

void CheckLines(const TFormObject& Object, size_t Lines) {
    if (Object.Line < 1 || static_cast<size_t>(Object.Line) > Lines)
        std::abort();
    for (const TFormProperty& Property : Object.Properties)
        if (Property.Line < 1 || static_cast<size_t>(Property.Line) > Lines)
            std::abort();
    for (const TFormObject& Child : Object.Children)
        CheckLines(Child, Lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
    std::string_view Text(reinterpret_cast<const char*>(Data), Size);
    try {
        TFormObject Root = ParseFormText(Text, "FUZZ");
        CheckLines(Root, LineCount(Text));
    } catch (const EReadError& E) {
        if (!UnicodeToUtf8(E.Message()).starts_with("FUZZ, line "))
            std::abort();
    }
    return 0;
}
