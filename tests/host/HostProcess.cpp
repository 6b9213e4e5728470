#include "HostProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// A temporary file, removed when the object goes.
class TTempFile {
public:
    explicit TTempFile(const std::string& Content = {}) {
        char Name[] = "/tmp/test_host_XXXXXX";
        int Fd = mkstemp(Name);
        if (Fd < 0)
            throw std::runtime_error("cannot make a temporary file");
        FName = Name;
        if (!Content.empty() &&
            write(Fd, Content.data(), Content.size()) != static_cast<ssize_t>(Content.size()))
            throw std::runtime_error("cannot write a temporary file");
        close(Fd);
    }
    ~TTempFile() { unlink(FName.c_str()); }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    const std::string& Name() const { return FName; }

private:
    std::string FName;
};

} // namespace

TTempDir::TTempDir() {
    char Name[] = "/tmp/test_host_dir_XXXXXX";
    if (!mkdtemp(Name))
        throw std::runtime_error("cannot make a temporary folder");
    FPath = Name;
}

TTempDir::~TTempDir() {
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
}

void TTempDir::Write(const std::string& Name, const std::string& Content) const {
    std::ofstream Out(File(Name), std::ios::binary | std::ios::trunc);
    Out << Content;
    if (!Out)
        throw std::runtime_error("cannot write " + File(Name));
}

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
    TTempFile In(Stdin), Out, Err;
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
        int InFd = open(In.Name().c_str(), O_RDONLY);
        int OutFd = open(Out.Name().c_str(), O_WRONLY | O_TRUNC);
        int ErrFd = open(Err.Name().c_str(), O_WRONLY | O_TRUNC);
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
    Run.Out = ReadFile(Out.Name());
    Run.Err = ReadFile(Err.Name());
    return Run;
}
