// A subprocess on POSIX systems: fork and execv, with the standard streams in files of a folder of
// the run's own, so that no pipe can fill while the other end waits.
#include "ChildProcess.h"

#include "TempFolder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace CrTest {

namespace {

std::string ReadAll(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

} // namespace

TChildRun RunChild(const TChild& Child) {
    TTempFolder Streams("test_host_run");
    const std::string In = Streams.Write("in", Child.Stdin), Out = Streams.Write("out", ""),
                      Err = Streams.Write("err", "");
    std::string Exe = Child.Program;
    std::vector<std::string> Copies = Child.Args;
    std::vector<char*> Argv;
    Argv.push_back(Exe.data());
    for (std::string& A : Copies)
        Argv.push_back(A.data());
    Argv.push_back(nullptr);

    pid_t Pid = fork();
    if (Pid < 0)
        throw std::runtime_error("fork failed");
    if (Pid == 0) {
        int InFd = open(In.c_str(), O_RDONLY);
        int OutFd = open(Out.c_str(), O_WRONLY | O_TRUNC);
        int ErrFd = open(Err.c_str(), O_WRONLY | O_TRUNC);
        if (InFd < 0 || OutFd < 0 || ErrFd < 0 || dup2(InFd, 0) < 0 || dup2(OutFd, 1) < 0 ||
            dup2(ErrFd, 2) < 0 || chdir(Child.WorkingDir.c_str()) != 0)
            _exit(127);
        // The main window and screenshots draw offscreen, whatever display the test runs under.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // A program that hangs (on a named pipe, say) is killed by the alarm, which outlives exec,
        // and the run reports no exit status instead of stalling the suite.
        alarm(static_cast<unsigned>(Child.Timeout.count()));
        execv(Exe.c_str(), Argv.data());
        _exit(127);
    }
    int WaitStatus = 0;
    if (waitpid(Pid, &WaitStatus, 0) != Pid)
        throw std::runtime_error("waitpid failed");
    TChildRun Run;
    Run.Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : -1;
    Run.Out = ReadAll(Out);
    Run.Err = ReadAll(Err);
    return Run;
}

} // namespace CrTest
