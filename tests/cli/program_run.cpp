/*
 * Runs a program as a child process under the environment given, plus the sanitizer options of the
 * test process, and returns its exit status and output. run() sends the two output streams to
 * temporary files and reads them once the child has ended; runOnTerminal() gives the child a
 * pseudo-terminal and collects both streams together as they arrive. Both build the argument and
 * environment arrays before forking, and a child that cannot start its program ends with 127. The
 * public runners choose the program and hand it to one of these two.
 */
#include "cli/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/temp_drive.h"

namespace torumek::fixtures {

namespace {

// Creates an empty file and returns its path; removing it is left to the caller. mkstemp replaces
// the X's in place, so the path is complete only after the call. An empty TMPDIR counts as unset.
std::string tempFile(const char* what) {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/torumek-" + what + "-XXXXXX";
    const int fd = ::mkstemp(templ.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    ::close(fd);
    return templ;
}

// A limit of zero means waiting as long as the program takes. With searchPath false, argv[0] must
// be a path that execve can use as it stands.
ProgramRun run(const std::vector<std::string>& argv, std::vector<std::string> env, const std::string& cwd,
               bool searchPath, std::chrono::seconds limit = std::chrono::seconds::zero()) {
    // Added before the pointers below are taken, because a growing vector may move its strings and
    // leave those pointers dangling.
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(keep)) env.push_back(std::string(keep) + "=" + value);
    const std::string outPath = tempFile("out");
    const std::string errPath = tempFile("err");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Opened without O_CREAT, since tempFile has already made both files.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_TRUNC);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_TRUNC);
        const int in = ::open("/dev/null", O_RDONLY);
        // The child leaves by _exit, so it neither flushes the output buffers it copied from the
        // test process nor runs that process's exit handlers.
        if (out < 0 || err < 0 || in < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(in, 0) < 0) ::_exit(127);
        // Comes after the opens, so a relative TMPDIR still leads to the same files in parent and
        // child.
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        if (searchPath) {
            // Tries a fixed list of folders and not the PATH in env. execve returns only on
            // failure, so the loop goes on until one folder has the program.
            for (const char* dir : {"/usr/local/bin/", "/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"})
                ::execve((dir + argv[0]).c_str(), args.data(), envp.data());
        } else {
            ::execve(args[0], args.data(), envp.data());
        }
        ::_exit(127);
    }
    int status = 0;
    ProgramRun result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Without a limit this blocks until the child ends. With one, WNOHANG returns 0 while the
        // child runs, and the loop looks again every 20 ms.
        const pid_t done = ::waitpid(pid, &status, limit == std::chrono::seconds::zero() ? 0 : WNOHANG);
        if (done == pid) break;
        if (done < 0) throw std::runtime_error("waitpid failed");
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            result.timedOut = true;
            // The killed child still has to be waited for, or it would remain as a zombie.
            if (::waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid failed");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // -1 marks a program ended by a signal, as one killed at the limit is; real exit statuses run
    // from 0 to 255.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readHostFile(outPath);
    result.err = readHostFile(errPath);
    (void)std::remove(outPath.c_str());
    (void)std::remove(errPath.c_str());
    return result;
}

}  // namespace

ProgramRun runTorumek(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& cwd,
                      std::chrono::seconds limit) {
    std::vector<std::string> argv{TORUMEK_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, env, cwd, false, limit);
}

// Expects the window program in the same folder as the command.
ProgramRun runTorumekWindow(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<std::string> argv{(std::filesystem::path(TORUMEK_PROGRAM).parent_path() / "torumek-window").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, env, ".", false);
}

ProgramRun runTorumekOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                int limitSeconds) {
    std::vector<std::string> argv{TORUMEK_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return runOnTerminal(argv, env, limitSeconds);
}

// Standard output and standard error share the terminal, so both end up in out, in the order
// written, and err is not filled.
ProgramRun runOnTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env, int limitSeconds) {
    std::vector<std::string> fullEnv = env;
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(keep)) fullEnv.push_back(std::string(keep) + "=" + value);
    std::vector<char*> argp;
    for (const std::string& a : argv) argp.push_back(const_cast<char*>(a.c_str()));
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : fullEnv) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // Raw: no LF made CR LF on the way, so the bytes are the program's own.
    termios raw{};
    ::cfmakeraw(&raw);
    int master = -1;
    // forkpty makes the new terminal the child's standard input, output and error, and its
    // controlling terminal; the parent keeps the master side.
    const pid_t pid = ::forkpty(&master, nullptr, &raw, nullptr);
    if (pid < 0) throw std::runtime_error(std::string("forkpty failed: ") + std::strerror(errno));
    if (pid == 0) {
        // Input is taken off the terminal again, so a program that reads it meets the end of file
        // at once instead of waiting for keys.
        const int in = ::open("/dev/null", O_RDONLY);
        if (in < 0 || ::dup2(in, 0) < 0) ::_exit(127);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ProgramRun result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    bool killed = false;
    char buf[4096];
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Unlike in run(), a limit of zero kills the program at once.
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd p{master, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A poll that ran out of time goes back to the top, where the deadline check ends the
        // program.
        if (ready <= 0) continue;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // EIO once the last holder of the terminal's other side has gone.
        if (n <= 0) break;
        result.out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(master);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid failed");
    result.status = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Lets a caller find out whether runOnTerminal can work here. O_NOCTTY keeps the probe from
// becoming the test process's controlling terminal.
bool pseudoTerminalsAvailable() {
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    return run(argv, env, ".", true);
}

// A line break ends a line and does not start another: "a\nb" and "a\nb\n" both give two lines,
// "a\n\nb" gives three with an empty one between, and empty text gives none.
std::vector<std::string> outputLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace torumek::fixtures
