// rescomp: the resource compiler. See tools/README.md for the commands and the file formats.
#include "Diagnostics.h"
#include "Emitter.h"
#include "Pixmap.h"
#include "Script.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

const char Usage[] = "usage: rescomp compile --module NAME --output FILE [--depfile FILE] [SCRIPT]\n"
                     "       rescomp bmp PIXMAP OUTPUT\n"
                     "       rescomp picture [--indent N] PIXMAP\n";

// Writes beside the target and renames, so that a failed run never leaves a half-written file.
void WriteFile(const std::string& FileName, const std::string& Content) {
    const std::string Temporary = FileName + ".tmp";
    {
        std::ofstream Out(Temporary, std::ios::binary | std::ios::trunc);
        if (!Out)
            throw TResCompError(FileName + ": cannot write");
        Out.write(Content.data(), static_cast<std::streamsize>(Content.size()));
        if (!Out)
            throw TResCompError(FileName + ": cannot write");
    }
    std::error_code Error;
    std::filesystem::rename(Temporary, FileName, Error);
    if (Error)
        throw TResCompError(FileName + ": cannot write: " + Error.message());
}

int Compile(int Argc, char** Argv) {
    std::string Module, Output, Depfile, ScriptFile;
    for (int I = 2; I < Argc; ++I) {
        auto Value = [&](std::string& Into) {
            if (I + 1 >= Argc)
                throw TResCompError(std::string(Argv[I]) + " needs a value");
            Into = Argv[++I];
        };
        if (!std::strcmp(Argv[I], "--module"))
            Value(Module);
        else if (!std::strcmp(Argv[I], "--output"))
            Value(Output);
        else if (!std::strcmp(Argv[I], "--depfile"))
            Value(Depfile);
        else if (Argv[I][0] == '-' || !ScriptFile.empty())
            throw TResCompError(std::string("unexpected argument '") + Argv[I] + "'\n" + Usage);
        else
            ScriptFile = Argv[I];
    }
    if (Module.empty() || Output.empty())
        throw TResCompError(std::string("compile needs --module and --output\n") + Usage);
    // Without a script the module gets an empty table, but still its registration.
    TScript Script = ScriptFile.empty() ? TScript{} : CompileScript(ScriptFile);
    WriteFile(Output,
              EmitModuleSource(Script, Module, ScriptFile.empty() ? "no resource script" : ScriptFile));
    if (!Depfile.empty())
        WriteFile(Depfile, EmitDepfile(Output, Script.Inputs));
    return 0;
}

int Bmp(int Argc, char** Argv) {
    if (Argc != 4)
        throw TResCompError(Usage);
    TBytes File = MakeBmpFile(ReadPixmap(Argv[2]));
    WriteFile(Argv[3], std::string(File.begin(), File.end()));
    return 0;
}

int Picture(int Argc, char** Argv) {
    int Indent = 0;
    int I = 2;
    if (I < Argc && !std::strcmp(Argv[I], "--indent")) {
        if (I + 1 >= Argc)
            throw TResCompError("--indent needs a value");
        char* End = nullptr;
        long Value = std::strtol(Argv[I + 1], &End, 10);
        if (*Argv[I + 1] == '\0' || *End != '\0' || Value < 0 || Value > 80)
            throw TResCompError(std::string("--indent '") + Argv[I + 1] + "' is not a number from 0 to 80");
        Indent = static_cast<int>(Value);
        I += 2;
    }
    if (I + 1 != Argc)
        throw TResCompError(Usage);
    std::cout << MakePictureData(ReadPixmap(Argv[I]), Indent);
    return std::cout ? 0 : 1;
}

} // namespace

int main(int Argc, char** Argv) {
    try {
        std::string Command = Argc > 1 ? Argv[1] : "";
        if (Command == "compile")
            return Compile(Argc, Argv);
        if (Command == "bmp")
            return Bmp(Argc, Argv);
        if (Command == "picture")
            return Picture(Argc, Argv);
        std::fputs(Usage, stderr);
        return 2;
    } catch (const TResCompError& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    } catch (const std::exception& E) {
        std::fprintf(stderr, "rescomp: %s\n", E.what());
        return 1;
    }
}
