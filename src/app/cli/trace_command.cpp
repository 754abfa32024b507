/*
 * Looks up a program and runs it as a child process, waiting until it ends. runCommand hands its
 * program to execv, which searches no PATH, so a bare name has to go through findCommand first. A
 * pipe from the child tells a failed exec from a command that ran and ended by itself. The
 * handling of SIGINT and SIGQUIT is changed for the whole process during the wait and put back
 * before the return.
 */
#include "app/cli/trace_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace torumek {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    // The file type is checked too, since a directory can also pass the X_OK test.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> findCommand(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? std::optional(name) : std::nullopt;
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // With "<=", a PATH that ends in a colon still gives its empty last entry: for "/bin:" (5
    // characters) the second pass starts at 5 and yields "".
    while (start <= dirs.size()) {
        const std::size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty PATH entry means the current directory.
        if (dir.empty()) dir.push_back('.');
        std::string candidate = std::move(dir);
        candidate += '/';
        candidate += name;
        if (isExecutableFile(candidate)) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return std::nullopt;
}

CommandEnd runCommand(const std::string& program, const std::vector<std::string>& argv,
                      const std::map<std::string, std::string>& setEnv) {
    CommandEnd end;
    // The child writes its exec error here; a successful exec closes it empty.
    int errPipe[2];
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        end.error = std::strerror(errno);
        return end;
    }
    struct sigaction ignore {
    }, oldInt{}, oldQuit{};
    // Set before the fork, so that no Ctrl-C can end this process while the child already runs. An
    // ignored signal stays ignored across exec, which is why the child sets both back to the
    // default.
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);

    // Built before the fork; the pointers borrow argv's strings, and execv needs the closing null.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        (void)::signal(SIGINT, SIG_DFL);
        (void)::signal(SIGQUIT, SIG_DFL);
        ::close(errPipe[0]);
        for (const auto& [name, value] : setEnv) ::setenv(name.c_str(), value.c_str(), 1);
        ::execv(program.c_str(), args.data());
        // Reached only when execv failed; errno is kept before write can change it.
        const int err = errno;
        (void)!::write(errPipe[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(errPipe[1]);
    if (pid < 0) {
        end.error = std::strerror(errno);
    } else {
        int childErr = 0;
        ssize_t n = 0;
        // Blocks until the child execs (end of file, n is 0) or sends its errno (n is sizeof
        // childErr). The parent's own write end has to be closed by now, or end of file would
        // never come.
        while ((n = ::read(errPipe[0], &childErr, sizeof childErr)) < 0 && errno == EINTR) {}
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (n == static_cast<ssize_t>(sizeof childErr)) {
            // The kind stays NotStarted and the child's 127 is dropped; a command that itself
            // exits with 127 is reported as Exited.
            end.error = std::strerror(childErr);
        } else if (WIFSIGNALED(status)) {
            end.kind = CommandEnd::Kind::Signalled;
            end.code = WTERMSIG(status);
        } else {
            end.kind = CommandEnd::Kind::Exited;
            end.code = WEXITSTATUS(status);
        }
    }
    ::close(errPipe[0]);
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    return end;
}

}  // namespace torumek
