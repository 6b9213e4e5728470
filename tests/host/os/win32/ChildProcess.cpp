// A subprocess on Windows: CreateProcessW with its standard streams on pipes. Standard input is
// written and the two outputs are read by threads of their own while the program runs, so that no
// pipe fills while the other end waits.
#include "ChildProcess.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace CrTest {

namespace {

// A handle closed when it goes.
class THandle {
public:
    THandle() = default;
    explicit THandle(HANDLE H) : FHandle(H) {}
    ~THandle() { Close(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Get() const { return FHandle; }
    HANDLE* Receive() {
        Close();
        return &FHandle;
    }
    void Close() {
        if (FHandle != nullptr && FHandle != INVALID_HANDLE_VALUE)
            CloseHandle(FHandle);
        FHandle = nullptr;
    }

private:
    HANDLE FHandle = nullptr;
};

std::wstring Wide(const std::string& Utf8, const char* What) {
    if (Utf8.empty())
        return {};
    int Units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Utf8.data(), static_cast<int>(Utf8.size()),
                                    nullptr, 0);
    if (Units <= 0)
        throw std::runtime_error(std::string(What) +
                                 " is not valid UTF-8, and Windows takes UTF-16: " + Utf8);
    std::wstring Text(static_cast<size_t>(Units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Utf8.data(), static_cast<int>(Utf8.size()),
                        Text.data(), Units);
    return Text;
}

// One argument as the C run time's command-line parser reads it back: quoted when it is empty or
// holds a blank or a quote; inside the quotes a quote is escaped, and so are the backslashes before a
// quote, the closing one included.
std::wstring QuotedArgument(const std::wstring& Arg) {
    if (!Arg.empty() && Arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return Arg;
    std::wstring Quoted = L"\"";
    for (size_t I = 0;; ++I) {
        size_t Backslashes = 0;
        while (I < Arg.size() && Arg[I] == L'\\') {
            ++Backslashes;
            ++I;
        }
        if (I == Arg.size()) {
            Quoted.append(Backslashes * 2, L'\\');
            break;
        }
        if (Arg[I] == L'"')
            Quoted.append(Backslashes * 2 + 1, L'\\');
        else
            Quoted.append(Backslashes, L'\\');
        Quoted.push_back(Arg[I]);
    }
    Quoted.push_back(L'"');
    return Quoted;
}

// The program's name comes first and is read without escapes: up to the closing quote.
std::wstring CommandLine(const std::wstring& Program, const std::vector<std::string>& Args) {
    if (Program.find(L'"') != std::wstring::npos)
        throw std::runtime_error("a program path with a quote cannot be passed on a command line");
    std::wstring Line = L"\"" + Program + L"\"";
    for (const std::string& Arg : Args)
        Line += L" " + QuotedArgument(Wide(Arg, "an argument"));
    return Line;
}

std::string SystemError(const char* What) {
    return std::string(What) + " failed with error " + std::to_string(GetLastError());
}

// Makes a pipe whose one end the child inherits; the other end stays this program's alone.
void MakePipe(THandle& Read, THandle& Write, bool ChildReads) {
    SECURITY_ATTRIBUTES Inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(Read.Receive(), Write.Receive(), &Inherit, 0))
        throw std::runtime_error(SystemError("CreatePipe"));
    if (!SetHandleInformation(ChildReads ? Write.Get() : Read.Get(), HANDLE_FLAG_INHERIT, 0))
        throw std::runtime_error(SystemError("SetHandleInformation"));
}

void ReadToEnd(HANDLE Pipe, std::string& Into) {
    char Buffer[16384];
    DWORD Got = 0;
    while (ReadFile(Pipe, Buffer, sizeof Buffer, &Got, nullptr) && Got > 0)
        Into.append(Buffer, Got);
}

// Writes what the child reads, then closes the pipe so that it sees the end; a child that exits
// before it read everything breaks the pipe, which ends the writing.
void WriteAndClose(THandle& Pipe, const std::string& Bytes) {
    size_t Done = 0;
    while (Done < Bytes.size()) {
        DWORD Wrote = 0;
        DWORD Chunk = static_cast<DWORD>(std::min<size_t>(Bytes.size() - Done, 65536));
        if (!WriteFile(Pipe.Get(), Bytes.data() + Done, Chunk, &Wrote, nullptr))
            break;
        Done += Wrote;
    }
    Pipe.Close();
}

} // namespace

TChildRun RunChild(const TChild& Child) {
    THandle InRead, InWrite, OutRead, OutWrite, ErrRead, ErrWrite;
    MakePipe(InRead, InWrite, true);
    MakePipe(OutRead, OutWrite, false);
    MakePipe(ErrRead, ErrWrite, false);

    const std::wstring Program = Wide(Child.Program, "the program path");
    std::wstring Line = CommandLine(Program, Child.Args);
    const std::wstring Folder = Wide(Child.WorkingDir, "the working folder");
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESTDHANDLES;
    Startup.hStdInput = InRead.Get();
    Startup.hStdOutput = OutWrite.Get();
    Startup.hStdError = ErrWrite.Get();
    PROCESS_INFORMATION Started{};
    // The test programs start one child at a time, so no other child inherits these pipes' ends.
    if (!CreateProcessW(Program.c_str(), Line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        Folder.empty() ? nullptr : Folder.c_str(), &Startup, &Started))
        throw std::runtime_error(SystemError("CreateProcessW") + " for " + Child.Program);
    THandle Process(Started.hProcess), Thread(Started.hThread);
    // The child holds its own ends now: the outputs end when it does.
    InRead.Close();
    OutWrite.Close();
    ErrWrite.Close();

    TChildRun Run;
    std::thread Writer([&] { WriteAndClose(InWrite, Child.Stdin); });
    std::thread OutReader([&] { ReadToEnd(OutRead.Get(), Run.Out); });
    std::thread ErrReader([&] { ReadToEnd(ErrRead.Get(), Run.Err); });
    const DWORD Milliseconds = static_cast<DWORD>(Child.Timeout.count() * 1000);
    bool Killed = false;
    if (WaitForSingleObject(Process.Get(), Milliseconds) != WAIT_OBJECT_0) {
        TerminateProcess(Process.Get(), 1);
        WaitForSingleObject(Process.Get(), INFINITE);
        Killed = true;
    }
    // The pipes break when the child is gone, which ends the threads.
    OutReader.join();
    ErrReader.join();
    Writer.join();
    DWORD Code = 0;
    // A process ended by an unhandled exception exits with the exception's code, an NTSTATUS of
    // the error severity (0xC0000005 and the like): that is no exit status of the program's own.
    if (!Killed && GetExitCodeProcess(Process.Get(), &Code) && (Code & 0xC0000000u) != 0xC0000000u)
        Run.Status = static_cast<int>(Code);
    return Run;
}

} // namespace CrTest
