// Starting a program as a subprocess and collecting what it printed: the operating system's part of
// the host's test helper (os/ChildProcess.cpp with fork and exec, os/win32/ChildProcess.cpp with
// CreateProcessW and pipes).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace CrTest {

struct TChildRun {
    int Status = -1; // the exit status; -1 when the process did not exit normally or was killed
    std::string Out;
    std::string Err;
};

struct TChild {
    std::string Program;           // the executable's path
    std::vector<std::string> Args; // the arguments after the program's name, each passed exactly
    std::string Stdin;             // the bytes on standard input, which then ends
    std::string WorkingDir;        // the folder the program starts in
    std::chrono::seconds Timeout;  // a program still running after this long is killed
};

// Runs Child to its end and returns its exit status and the bytes of its standard output and error.
// Throws std::runtime_error when the program cannot be started.
TChildRun RunChild(const TChild& Child);

} // namespace CrTest
