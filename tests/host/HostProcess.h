// Runs designhost as a subprocess, as a person or a build script would, and collects what it
// printed.
#pragma once

#include "ChildProcess.h"

#include <string>
#include <vector>

using THostRun = CrTest::TChildRun;

// Runs designhost with Args in the folder that holds it and the packages, Stdin on its standard
// input. A run that has not ended after two minutes is killed and reports no exit status.
THostRun RunDesignhost(const std::vector<std::string>& Args, const std::string& Stdin = {});

// The folder of the designhost executable and the test packages.
std::string HostBinDir();
// The test package (data/TestDesign.cpp), a file of HostBinDir().
inline constexpr const char* TestPackage = "CrTestDesign.bpl";
// A file of tests/host/data.
std::string HostTestData(const std::string& Name);
std::string ReadFile(const std::string& Path);
