#include "HostProcess.h"

#include "TempFolder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    std::ifstream In(Path, std::ios::binary);
    if (!In)
        throw std::runtime_error("cannot read " + Path);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

THostRun RunDesignhost(const std::vector<std::string>& Args, const std::string& Stdin) {
    // The standard streams go through files of a folder of the run's own.
    TTempFolder Streams("test_host_run");
    const std::string In = Streams.Write("in", Stdin), Out = Streams.Write("out", ""),
                      Err = Streams.Write("err", "");
    std::vector<char*> Argv;
    std::string Exe = CR_DESIGNHOST;
    Argv.push_back(Exe.data());
    std::vector<std::string> Copies = Args;
    for (std::string& A : Copies)
        Argv.push_back(A.data());
    Argv.push_back(nullptr);

    pid_t Child = fork();
    if (Child < 0)
        throw std::runtime_error("fork failed");
    if (Child == 0) {
        int InFd = open(In.c_str(), O_RDONLY);
        int OutFd = open(Out.c_str(), O_WRONLY | O_TRUNC);
        int ErrFd = open(Err.c_str(), O_WRONLY | O_TRUNC);
        if (InFd < 0 || OutFd < 0 || ErrFd < 0 || dup2(InFd, 0) < 0 || dup2(OutFd, 1) < 0 ||
            dup2(ErrFd, 2) < 0 || chdir(HostBinDir().c_str()) != 0)
            _exit(127);
        // The main window and screenshots draw offscreen, whatever display the test runs under.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // A host that hangs (on a named pipe, say) is killed by the alarm, which outlives exec, and
        // the run reports no exit status instead of stalling the suite.
        alarm(120);
        execv(Exe.c_str(), Argv.data());
        _exit(127);
    }
    int WaitStatus = 0;
    if (waitpid(Child, &WaitStatus, 0) != Child)
        throw std::runtime_error("waitpid failed");
    THostRun Run;
    Run.Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
    Run.Out = ReadFile(Out);
    Run.Err = ReadFile(Err);
    return Run;
}
