#include "cli/program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "support/temp_drive.h"

namespace torumek::testing {

namespace {

std::string tempFile(const char* what) {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/torumek-" + what + "-XXXXXX";
    const int fd = ::mkstemp(templ.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    ::close(fd);
    return templ;
}

ProgramRun run(const std::vector<std::string>& argv, std::vector<std::string> env, const std::string& cwd,
               bool searchPath) {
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
        const int out = ::open(outPath.c_str(), O_WRONLY | O_TRUNC);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_TRUNC);
        const int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::dup2(in, 0) < 0) ::_exit(127);
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        if (searchPath) {
            for (const char* dir : {"/usr/local/bin/", "/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"})
                ::execve((dir + argv[0]).c_str(), args.data(), envp.data());
        } else {
            ::execve(args[0], args.data(), envp.data());
        }
        ::_exit(127);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid failed");
    ProgramRun result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readHostFile(outPath);
    result.err = readHostFile(errPath);
    (void)std::remove(outPath.c_str());
    (void)std::remove(errPath.c_str());
    return result;
}

}  // namespace

ProgramRun runTorumek(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::string& cwd) {
    std::vector<std::string> argv{TORUMEK_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, env, cwd, false);
}

ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    return run(argv, env, ".", true);
}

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

}  // namespace torumek::testing
