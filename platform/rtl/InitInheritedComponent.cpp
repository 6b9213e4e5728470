#include "Classes.h"
#include "Codecs.h"
#include "Windows.h"

// A form's resource is the RCDATA resource named after its class in upper case, in the module that
// defines the class, as the platform stores it.
bool InitInheritedComponent(TComponent* Root) {
    if (!Root)
        throw EComponentError(u"InitInheritedComponent: the root component is nil");
    TClass Class = Root->ClassType();
    HMODULE Module = FindClassHInstance(Class);
    if (!Module)
        return false;
    std::string Name = Cr::Codec::AsciiUpper(Class->ClassName());
    auto Data = FindResourceData(Module, Name, RT_RCDATA);
    if (!Data)
        return false;
    ReadComponentFromText(std::string_view(reinterpret_cast<const char*>(Data->data()), Data->size()), Root,
                          Name);
    return true;
}
