// The script lexer on any line: it splits it or raises EScriptError; the arguments it returns, each
// quoted again with \" and \\, tokenize back to themselves.
#include "ScriptLexer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string Quoted(const std::string& Argument) {
    std::string Out = "\"";
    for (char C : Argument) {
        if (C == '"' || C == '\\')
            Out += '\\';
        Out += C;
    }
    return Out + "\"";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
    std::string_view Line(reinterpret_cast<const char*>(Data), Size);
    if (Line.find('\n') != std::string_view::npos)
        return -1; // a script is split into lines before the lexer sees them
    std::vector<std::string> Args;
    try {
        Args = Host::TokenizeScriptLine(Line);
    } catch (const Host::EScriptError&) {
        return 0;
    }
    std::string Again;
    for (const std::string& Argument : Args)
        Again += (Again.empty() ? "" : " \t ") + Quoted(Argument);
    Again += " # the arguments, quoted again";
    if (Host::TokenizeScriptLine(Again) != Args)
        std::abort();
    return 0;
}
