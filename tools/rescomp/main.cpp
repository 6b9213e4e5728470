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
#include <memory>
#include <optional>

namespace {

const char Usage[] =
    "usage: rescomp compile --module NAME --output FILE [--depfile FILE] [--rc FILE] [SCRIPT]\n"
    "       rescomp bmp PIXMAP OUTPUT\n"
    "       rescomp picture [--indent N] PIXMAP\n";

// Whether FileName is a file that holds exactly Content.
bool Holds(const std::string& FileName, const std::string& Content) {
    std::error_code Error;
    if (!std::filesystem::is_regular_file(FileName, Error) ||
        std::filesystem::file_size(FileName, Error) != Content.size())
        return false;
    std::ifstream In(FileName, std::ios::binary);
    std::string Held(Content.size(), '\0');
    return In.read(Held.data(), static_cast<std::streamsize>(Held.size())) && Held == Content;
}

// A file written beside its target under a temporary name, renamed into place by Commit. One that
// is not committed is removed again, so that a failed run never leaves a half-written file. A target
// that already holds the content is left alone, its modification time with it: the build then
// knows that nothing made from the file needs making again (an edit of the codecs rebuilds rescomp,
// which reruns for every module, but rarely changes what it writes).
class TPendingFile {
public:
    // With Always the file is written even when it holds the content.
    TPendingFile(const std::string& FileName, const std::string& Content, bool Always = false)
        : FFileName(FileName), FTemporary(FileName + ".tmp") {
        if (!Always && Holds(FileName, Content))
            return;
        std::ofstream Out(FTemporary, std::ios::binary | std::ios::trunc);
        if (!Out)
            throw TResCompError(FileName + ": cannot write");
        Out.write(Content.data(), static_cast<std::streamsize>(Content.size()));
        Out.close();
        FPending = true;
        if (!Out) {
            Discard(); // the destructor does not run for an object whose constructor failed
            throw TResCompError(FileName + ": cannot write");
        }
    }
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;
    ~TPendingFile() { Discard(); }

    // Whether Commit changes the target.
    bool Changes() const { return FPending; }

    void Commit() {
        if (!FPending)
            return; // the target holds the content already
        std::error_code Error;
        std::filesystem::rename(FTemporary, FFileName, Error);
        if (Error)
            throw TResCompError(FFileName + ": cannot write: " + Error.message());
        FPending = false;
    }

private:
    void Discard() {
        if (FPending) {
            std::error_code Ignored;
            std::filesystem::remove(FTemporary, Ignored);
            FPending = false;
        }
    }

    std::string FFileName;
    std::string FTemporary;
    bool FPending = false;
};

void WriteFile(const std::string& FileName, const std::string& Content) {
    TPendingFile(FileName, Content).Commit();
}

int Compile(int Argc, char** Argv) {
    std::string Module, Output, Depfile, RcFile, ScriptFile;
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
        else if (!std::strcmp(Argv[I], "--rc"))
            Value(RcFile);
        else if (Argv[I][0] == '-' || !ScriptFile.empty())
            throw TResCompError(std::string("unexpected argument '") + Argv[I] + "'\n" + Usage);
        else
            ScriptFile = Argv[I];
    }
    if (Module.empty() || Output.empty())
        throw TResCompError(std::string("compile needs --module and --output\n") + Usage);
    // Without a script the module gets an empty table, but still its registration.
    TScript Script = ScriptFile.empty() ? TScript{} : CompileScript(ScriptFile);
    // Both files are written before either is renamed into place, so that a depfile that cannot be
    // written leaves no output behind.
    const std::string Origin = ScriptFile.empty() ? "no resource script" : ScriptFile;
    TPendingFile Source(Output, EmitModuleSource(Script, Module, Origin, !RcFile.empty()));
    std::optional<TPendingFile> Dependencies;
    if (!Depfile.empty())
        Dependencies.emplace(Depfile, EmitDepfile(Output, Script.Inputs));
    // With --rc the resources' bytes go into the image through the Windows resource compiler's
    // script and its data files.
    std::vector<std::unique_ptr<TPendingFile>> Rc;
    if (!RcFile.empty()) {
        TRcScript Emitted = EmitRcScript(Script, RcFile, Origin);
        bool DataChanged = false;
        for (const TRcScript::TDataFile& File : Emitted.Files) {
            Rc.push_back(
                std::make_unique<TPendingFile>(File.Name, std::string(File.Bytes.begin(), File.Bytes.end())));
            DataChanged = DataChanged || Rc.back()->Changes();
        }
        // The build knows the data files only through the script that names them, whose text does
        // not change with their bytes: it is written again whenever one of them changes, so that the
        // resource section is compiled again.
        Rc.push_back(std::make_unique<TPendingFile>(RcFile, Emitted.Text, DataChanged));
    }
    for (auto& File : Rc)
        File->Commit();
    if (Dependencies)
        Dependencies->Commit();
    Source.Commit();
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
