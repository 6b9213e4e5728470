// Starting a program: the shell stand-in's one door to the system's process calls. A Windows build
// puts the platform's own ShellExecuteW behind ShellAPI instead and needs nothing of this file.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace Cr::Os {

struct TLaunchResult {
    // 0 when the program started, else the system's error number (ENOENT, EACCES, ...).
    int Error = 0;
    // Whether the program ended within the grace period, and how: its exit status, or -1 when a
    // signal ended it.
    bool Ended = false;
    int ExitStatus = 0;
};

// Starts Program with Arguments as its whole argument vector after its own name, never through a
// command interpreter, so every argument reaches the program as it is. Program is a path, or a name
// looked up on PATH when it holds no '/'. The program runs in Directory when that is not empty and
// inherits the environment. Waits up to Grace for it to end; a program still running then is reaped
// in the background when it ends, so that it leaves no zombie.
TLaunchResult LaunchProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                            const std::string& Directory, std::chrono::milliseconds Grace);

// Whether Path names an existing directory.
bool IsDirectory(const std::string& Path);

} // namespace Cr::Os
