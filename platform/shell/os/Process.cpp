#include "os/Process.h"

#include <cerrno>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace Cr::Os {

namespace {

// Owns a posix_spawn_file_actions_t for the length of one launch.
class TFileActions {
public:
    TFileActions() { FError = posix_spawn_file_actions_init(&FActions); }
    ~TFileActions() {
        if (FError == 0)
            posix_spawn_file_actions_destroy(&FActions);
    }
    TFileActions(const TFileActions&) = delete;
    TFileActions& operator=(const TFileActions&) = delete;

    int Error() const { return FError; }
    posix_spawn_file_actions_t* Get() { return &FActions; }

private:
    posix_spawn_file_actions_t FActions;
    int FError;
};

// Polls for the child's end, so that the caller is never held longer than Grace even when the child
// keeps running; returns true once it has ended and fills Status.
bool WaitUpTo(pid_t Pid, std::chrono::milliseconds Grace, int& Status) {
    auto Deadline = std::chrono::steady_clock::now() + Grace;
    while (true) {
        pid_t Done = waitpid(Pid, &Status, WNOHANG);
        if (Done == Pid)
            return true;
        if (Done < 0 && errno != EINTR)
            return true; // the child is gone already (reaped elsewhere); nothing is left to wait for
        if (std::chrono::steady_clock::now() >= Deadline)
            return false;
        timespec Step{0, 5'000'000};
        nanosleep(&Step, nullptr);
    }
}

} // namespace

TLaunchResult LaunchProcess(const std::string& Program, const std::vector<std::string>& Arguments,
                            const std::string& Directory, std::chrono::milliseconds Grace) {
    TLaunchResult Result;
    TFileActions Actions;
    if (Actions.Error() != 0) {
        Result.Error = Actions.Error();
        return Result;
    }
    if (!Directory.empty()) {
        int Error = posix_spawn_file_actions_addchdir_np(Actions.Get(), Directory.c_str());
        if (Error != 0) {
            Result.Error = Error;
            return Result;
        }
    }
    std::vector<char*> Argv;
    Argv.push_back(const_cast<char*>(Program.c_str()));
    for (const std::string& A : Arguments)
        Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);

    pid_t Pid = 0;
    int Error = posix_spawnp(&Pid, Program.c_str(), Actions.Get(), nullptr, Argv.data(), environ);
    if (Error != 0) {
        Result.Error = Error;
        return Result;
    }
    int Status = 0;
    if (WaitUpTo(Pid, Grace, Status)) {
        Result.Ended = true;
        Result.ExitStatus = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        return Result;
    }
    // A desktop opener may stay until the browser it started is closed. One thread per such child
    // waits for it, so that it is reaped without holding the caller.
    std::thread([Pid] {
        int Ignored;
        while (waitpid(Pid, &Ignored, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return Result;
}

bool IsDirectory(const std::string& Path) {
    struct stat Info;
    return stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

} // namespace Cr::Os
