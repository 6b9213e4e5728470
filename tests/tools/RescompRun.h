// The resource compiler's tests: a fixture that runs rescomp in a folder of its own, as the build
// runs it, and the readers of the bytes it writes.
#pragma once

#include "TempFolder.h"
#include "Windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <sys/wait.h>

// The module of the test program, whose resources rescomp compiled from data/test_tools.rc.
inline HMODULE Program() {
    return FindHInstance(reinterpret_cast<const void*>(&Program));
}

inline std::vector<Byte> Bytes(std::span<const Byte> Data) {
    return {Data.begin(), Data.end()};
}

// Little-endian fields, read here on their own rather than through the codecs under test.
inline Cardinal U32(std::span<const Byte> Data, size_t Offset) {
    return Cardinal(Data[Offset]) | Cardinal(Data[Offset + 1]) << 8 | Cardinal(Data[Offset + 2]) << 16 |
           Cardinal(Data[Offset + 3]) << 24;
}

inline Word U16(std::span<const Byte> Data, size_t Offset) {
    return static_cast<Word>(Data[Offset] | Data[Offset + 1] << 8);
}

// Runs the resource compiler in a folder of its own, removed on every path out.
class TRescompRun : public ::testing::Test {
protected:
    std::filesystem::path Path(const std::string& Name) const { return FFolder.Path() / Name; }

    void Write(const std::string& Name, const std::string& Content) const {
        std::ofstream(Path(Name), std::ios::binary) << Content;
    }

    std::string Read(const std::string& Name) const {
        std::ifstream In(Path(Name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    }

    // The exit status; standard output and error are kept in files "out" and "err".
    int Run(const std::string& Arguments) const {
        std::string Command = std::string("'") + CR_RESCOMP + "' " + Arguments + " >'" +
                              Path("out").string() + "' 2>'" + Path("err").string() + "'";
        int Status = std::system(Command.c_str());
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }

    int Compile(const std::string& Script) const {
        Write("res.rc", Script);
        return Run("compile --module m.bpl --output '" + Path("res.cpp").string() + "' --depfile '" +
                   Path("res.d").string() + "' '" + Path("res.rc").string() + "'");
    }

    TTempFolder FFolder{"rescomp"};
    const std::filesystem::path& FDir = FFolder.Path();
};
