/*
 * Runs the built executable in its own folder through RunChild, and finds and reads the files the
 * tests compare or feed to it.
 */
#include "HostProcess.h"

#include "TempFolder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string HostBinDir() {
    std::string Exe = CR_DESIGNHOST;
    return Exe.substr(0, Exe.rfind('/'));
}

std::string HostTestData(const std::string& Name) {
    return std::string(CR_HOST_TEST_DATA) + "/" + Name;
}

std::string ReadFile(const std::string& Path) {
    std::ifstream In(CrTest::Utf8Path(Path), std::ios::binary);
    if (!In)
        throw std::runtime_error("cannot read " + Path);
    std::ostringstream Text;
    // An empty file sets Text's failbit here, but str() still returns an empty string.
    Text << In.rdbuf();
    return Text.str();
}

THostRun RunDesignhost(const std::vector<std::string>& Args, const std::string& Stdin) {
    return CrTest::RunChild({CR_DESIGNHOST, Args, Stdin, HostBinDir(), std::chrono::seconds(120)});
}
