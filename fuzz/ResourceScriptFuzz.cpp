// rescomp's resource scripts on any text: compiled or refused with TResCompError naming the script
// and line; a compiled script emits its module source. The script lies in a folder of its own with
// a form file and a pixmap beside it; a script naming a path with a folder in it is skipped, so that
// a run reads nothing outside that folder.
#include "Diagnostics.h"
#include "Emitter.h"
#include "Script.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string ScriptFolder() {
    static const std::string Folder = [] {
        char Template[] = "/tmp/fuzz_resource_script_XXXXXX";
        if (!mkdtemp(Template))
            std::abort();
        std::ofstream(std::string(Template) + "/form.dfm") << "object F: TF\nend\n";
        std::ofstream(std::string(Template) + "/icon.pixmap")
            << "palette\n. C0C0C0\nk 000000\npixels\n.k\nk.\n";
        return std::string(Template);
    }();
    return Folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
    std::string Text(reinterpret_cast<const char*>(Data), Size);
    if (Text.find('/') != std::string::npos)
        return -1;
    const std::string Script = ScriptFolder() + "/fuzz.rc";
    try {
        TScript Compiled = CompileScriptText(Text, Script);
        for (const TResource& Resource : Compiled.Resources)
            if (Resource.Line < 1 || Resource.Name.empty())
                std::abort();
        if (EmitModuleSource(Compiled, "FuzzModule", "fuzz.rc").empty())
            std::abort();
    } catch (const TResCompError& E) {
        if (std::string(E.what()).rfind(Script + ":", 0) != 0)
            std::abort();
    }
    return 0;
}
