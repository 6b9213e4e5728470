// Runs designhost as a subprocess, as a person or a build script would, and collects what it
// printed.
#pragma once

#include <string>
#include <vector>

struct THostRun {
    int Status = -1; // the exit status; -1 when the process did not exit normally
    std::string Out;
    std::string Err;
};

// Runs designhost with Args in the folder that holds it and the packages, Stdin on its standard
// input.
THostRun RunDesignhost(const std::vector<std::string>& Args, const std::string& Stdin = {});

// The folder of the designhost executable and the test packages.
std::string HostBinDir();
// A file of tests/host/data.
std::string HostTestData(const std::string& Name);
std::string ReadFile(const std::string& Path);
