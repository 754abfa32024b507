#include "bench_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace bench {

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double bestOf(int rounds, const std::function<void()>& work, const std::function<void()>& prepare) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        if (prepare) prepare();
        const double t = seconds(work);
        if (t < best) best = t;
    }
    return best;
}

Pair bestOfBoth(int rounds, const std::function<void()>& ours, const std::function<void()>& plain,
                const std::function<void()>& prepareOurs) {
    Pair best{1e30, 1e30};
    for (int i = 0; i < rounds; ++i) {
        best.ours = std::min(best.ours, bestOf(1, ours, prepareOurs));
        best.plain = std::min(best.plain, seconds(plain));
    }
    return best;
}

ChildResult runChild(const std::vector<std::string>& argv, const std::string& outPath) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (!outPath.empty()) {
            const int fd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::dup2(fd, 1) < 0) ::_exit(127);
            ::close(fd);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ChildResult result;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4 failed");
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.maxRssKb = usage.ru_maxrss;
    return result;
}

TempDir::TempDir(const std::string& tag) {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/torumek-bench-" + tag + "-XXXXXX";
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void setMtime(const std::string& path, long secs) {
    timespec times[2] = {{secs, 0}, {secs, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("utimensat " + path);
}

void report(const std::string& figure, double ours, double plain, const std::string& plainName, double bound) {
    const double ratio = ours / plain;
    std::printf("%-46s %9.1f ms  %-16s %9.1f ms  ratio %5.2f  (target <= %.1f) %s\n", figure.c_str(), ours * 1e3,
                plainName.c_str(), plain * 1e3, ratio, bound, ratio <= bound ? "ok" : "OVER");
    std::fflush(stdout);
}

}  // namespace bench
