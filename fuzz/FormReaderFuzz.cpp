// The form reader onto the package's three dialog classes. The first byte chooses the class, the
// rest is the form text: it is read onto a form of that class made without its resource, or refused
// with EReadError; either way freeing the form frees everything the reader made.
#include "CrDesign.h"
#include "CrKeyEd1.h"
#include "CrKeyEd2.h"
#include "SysUtils.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

template <class TDialog> void ReadOnto(std::string_view Text) {
    TOwned<TDialog> Form = Create<TDialog>(static_cast<TComponent*>(nullptr), 0);
    try {
        ReadComponentFromText(Text, Form.get(), "FUZZ");
    } catch (const EReadError& E) {
        if (!UnicodeToUtf8(E.Message()).starts_with("FUZZ"))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
    if (Size == 0)
        return -1;
    std::string_view Text(reinterpret_cast<const char*>(Data + 1), Size - 1);
    switch (Data[0] % 3) {
    case 0:
        ReadOnto<TfrmSymmetricKey>(Text);
        break;
    case 1:
        ReadOnto<TfrmRSAKeys>(Text);
        break;
    default:
        ReadOnto<TCrAboutForm>(Text);
        break;
    }
    return 0;
}
