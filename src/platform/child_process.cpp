#include "platform/child_process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fd_io.h"
#include "platform/path_search.h"

namespace torumek {

namespace {

std::vector<char*> pointersOf(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// How a child ended, from its wait status.
CommandEnd endOf(int status) {
    if (WIFSIGNALED(status)) return {CommandEnd::Kind::Signalled, WTERMSIG(status), {}};
    return {CommandEnd::Kind::Exited, WEXITSTATUS(status), {}};
}

// The signals a command in a session of its own gets from us.
constexpr int kPassedOn[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// The process group the handler passes signals on to; 0 while there is none. A handler can reach nothing
// else.
volatile sig_atomic_t passOnTo = 0;

void passOn(int signal) {
    const int saved = errno;
    if (passOnTo > 0) (void)::kill(-static_cast<pid_t>(passOnTo), signal);
    errno = saved;
}

// Forks and execs; only async-signal-safe calls in the child. -1 with `error` set when there is no child
// running the program (a failed fork, or an exec that failed and whose child has been reaped).
pid_t forkExec(const std::string& program, const std::vector<std::string>& argv, const ChildSetup& setup,
               const sigset_t& childMask, int& error, int outputFd = -1) {
    std::vector<char*> args = pointersOf(argv);
    std::vector<char*> env = pointersOf(setup.environment);
    // The child writes its exec error here; a successful exec closes it empty.
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        error = errno;
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const int s : {SIGINT, SIGQUIT}) (void)::signal(s, SIG_DFL);
        (void)::sigprocmask(SIG_SETMASK, &childMask, nullptr);
        int failed = 0;
        if (setup.ownSession && ::setsid() < 0) failed = errno;
        if (!failed && setup.silent) {
            const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0) failed = errno;
        }
        if (!failed && setup.outputToStandardError && ::dup2(2, 1) < 0) failed = errno;
        if (!failed && outputFd >= 0 && ::dup2(outputFd, 1) < 0) failed = errno;
        if (!failed) {
            closeOthersOnExec();
            ::execve(program.c_str(), args.data(), env.data());
            failed = errno;
        }
        (void)!::write(errPipe[1], &failed, sizeof failed);
        ::_exit(127);
    }
    ::close(errPipe[1]);
    if (pid < 0) {
        error = errno;
        ::close(errPipe[0]);
        return -1;
    }
    int childErr = 0;
    ssize_t n = 0;
    while ((n = ::read(errPipe[0], &childErr, sizeof childErr)) < 0 && errno == EINTR) {}
    ::close(errPipe[0]);
    if (n == static_cast<ssize_t>(sizeof childErr)) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        error = childErr;
        return -1;
    }
    return pid;
}

}  // namespace

// Close-on-exec rather than closed: in a child, the pipe that tells an exec failure must live until the
// exec itself. Kernels before close_range get one fcntl per possible descriptor.
void closeOthersOnExec() {
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    const long last = ::sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (last > 0 ? last : 1024); ++fd) (void)::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}

bool mayExecute(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

int becomeProgram(const std::string& program, char* const* argv) {
    closeOthersOnExec();
    ::execv(program.c_str(), argv);
    return errno;
}

std::optional<std::string> findCommand(const std::string& name, const std::string& searchPath) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? std::optional(name) : std::nullopt;
    return searchPathFor(name, searchPath);
}

CommandEnd runCommand(const std::string& program, const std::vector<std::string>& argv, const ChildSetup& setup) {
    CommandEnd end;
    struct sigaction handling {};
    ::sigemptyset(&handling.sa_mask);
    handling.sa_handler = SIG_IGN;
    if (setup.ownSession) {
        handling.sa_handler = passOn;
        ::sigfillset(&handling.sa_mask);
        handling.sa_flags = SA_RESTART;
    }
    // Held back until the child's group exists, then passed on.
    sigset_t held, oldMask;
    ::sigemptyset(&held);
    for (const int s : kPassedOn) ::sigaddset(&held, s);
    (void)::sigprocmask(SIG_BLOCK, &held, &oldMask);
    struct sigaction old[std::size(kPassedOn)] = {};
    const std::size_t changed = setup.ownSession ? std::size(kPassedOn) : 2;  // SIGINT and SIGQUIT
    for (std::size_t i = 0; i < changed; ++i) ::sigaction(kPassedOn[i], &handling, &old[i]);

    int error = 0;
    const pid_t pid = forkExec(program, argv, setup, oldMask, error);
    if (pid < 0) {
        end.error = std::strerror(error);
    } else {
        if (setup.ownSession) passOnTo = pid;
        (void)::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        (void)::sigprocmask(SIG_BLOCK, &held, nullptr);
        passOnTo = 0;
        end = endOf(status);
    }
    for (std::size_t i = 0; i < changed; ++i) ::sigaction(kPassedOn[i], &old[i], nullptr);
    (void)::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    return end;
}

std::optional<RunningChild> RunningChild::start(const std::string& program, const std::vector<std::string>& argv,
                                                const ChildSetup& setup, std::string* why) {
    int outputFd = -1;
    if (setup.keepOutput && (outputFd = ::memfd_create("torumek-child-output", MFD_CLOEXEC)) < 0) {
        if (why) *why = std::strerror(errno);
        return std::nullopt;
    }
    sigset_t mask;
    (void)::sigprocmask(SIG_SETMASK, nullptr, &mask);
    int error = 0;
    const pid_t pid = forkExec(program, argv, setup, mask, error, outputFd);
    if (pid < 0) {
        if (outputFd >= 0) ::close(outputFd);
        if (why) *why = std::strerror(error);
        return std::nullopt;
    }
    return RunningChild(pid, outputFd);
}

RunningChild::~RunningChild() {
    stop();
    if (outputFd_ >= 0) ::close(outputFd_);
}

RunningChild::RunningChild(pid_t pid, int outputFd) : pid_(pid), outputFd_(outputFd) {
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    pidfd_ = fd < 0 ? -1 : static_cast<int>(fd);
    if (pidfd_ >= 0) (void)::fcntl(pidfd_, F_SETFD, FD_CLOEXEC);
}

void RunningChild::reaped(int status) {
    pid_ = -1;
    if (pidfd_ >= 0) ::close(pidfd_);
    pidfd_ = -1;
    end_ = endOf(status);
}

bool RunningChild::ended() {
    if (pid_ < 0) return true;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {}
    if (done == 0) return false;
    const int error = errno;
    reaped(status);
    // Someone else reaped it: how it ended is not known, and is no success.
    if (done < 0) end_ = {CommandEnd::Kind::NotStarted, 0, std::strerror(error)};
    return true;
}

void RunningChild::stop() {
    if (pid_ < 0) return;
    (void)::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    reaped(status);
}

std::optional<std::string> RunningChild::output() const {
    if (outputFd_ < 0) return std::nullopt;
    std::string out;
    char buffer[kIoBufferSize];
    for (;;) {
        const ssize_t n = ::pread(outputFd_, buffer, sizeof buffer, static_cast<off_t>(out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return out;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace torumek
