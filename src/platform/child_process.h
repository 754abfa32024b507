#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace torumek {

// The program to run for `name`: a name with "/" as it stands, else searchPathFor's in `searchPath` (a PATH
// value), which passes over an empty entry where execvp would take the current directory. nullopt when
// there is none.
std::optional<std::string> findCommand(const std::string& name, const std::string& searchPath);

// Every descriptor from 3 on is closed when this process execs another program, as a child of ours is.
void closeOthersOnExec();

// Whether this process may execute the file at `path`.
bool mayExecute(const std::string& path);

// This process becomes `program`, given `argv` (ending in a null pointer), every descriptor from 3 on closed
// first. Returns only when the exec failed: its errno.
int becomeProgram(const std::string& program, char* const* argv);

// How a child of ours starts. Whatever this says, every descriptor but 0, 1 and 2 is closed in it before
// exec, so nothing its caller left open (a root-only file, a socket) reaches the program.
struct ChildSetup {
    std::vector<std::string> environment;  // the whole environment, "NAME=value"
    // In a session of its own, without our controlling terminal, so that it can push no input into it.
    bool ownSession = false;
    // Its standard output is our standard error (a report of ours holds standard output).
    bool outputToStandardError = false;
    // Standard input and output on /dev/null.
    bool silent = false;
    // A running child's standard output kept in a file of its own, for RunningChild::output() once it ended.
    bool keepOutput = false;
};

// How a command ended.
struct CommandEnd {
    enum class Kind { Exited, Signalled, NotStarted };
    Kind kind = Kind::NotStarted;
    int code = 0;       // exit status, or the signal's number
    std::string error;  // why it could not start (strerror)
};

// Runs `argv` with `program` as the file and waits for it. While it runs, Ctrl-C and Ctrl-\ go to it alone:
// in our session this process ignores them, as system() does, and the command gets them back at their
// defaults; in a session of its own SIGINT, SIGQUIT, SIGTERM and SIGHUP that reach us are passed on to its
// process group, as its terminal would.
CommandEnd runCommand(const std::string& program, const std::vector<std::string>& argv, const ChildSetup& setup);

// A child that runs while the caller does something else; stopped (SIGKILL) and reaped if still running
// when it goes.
class RunningChild {
public:
    // nullopt when it could not be started, with why (strerror) in `why` if given.
    static std::optional<RunningChild> start(const std::string& program, const std::vector<std::string>& argv,
                                             const ChildSetup& setup, std::string* why = nullptr);
    RunningChild(RunningChild&& other) noexcept
        : pid_(other.pid_), pidfd_(other.pidfd_), outputFd_(other.outputFd_), end_(std::move(other.end_)) {
        other.pid_ = -1;
        other.pidfd_ = -1;
        other.outputFd_ = -1;
    }
    RunningChild& operator=(RunningChild&&) = delete;
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;
    ~RunningChild();

    // Whether it has ended (and been reaped); never waits.
    bool ended();
    // How it ended, once ended() has said so; Signalled with SIGKILL once stopped.
    const CommandEnd& end() const { return end_; }
    // Becomes readable when it ends, so that an event loop can sleep until then; -1 where the kernel has none.
    int exitDescriptor() const { return pidfd_; }
    void stop();
    // What it wrote on standard output, with ChildSetup::keepOutput; nullopt when that could not be read.
    std::optional<std::string> output() const;

private:
    RunningChild(pid_t pid, int outputFd);
    void reaped(int status);
    pid_t pid_ = -1;
    int pidfd_ = -1;
    int outputFd_ = -1;
    CommandEnd end_;
};

}  // namespace torumek
