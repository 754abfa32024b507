/*
 * Runs outside commands through one small spawner program and turns its report into figures, next
 * to helpers that build, copy and remove the trees a benchmark works on. useSpawner has to be
 * called before run, runAll or copyTreeKeepingTimes, which all depend on the spawner path kept
 * here. The command line goes out by fork and exec, the figures come back as text over a pipe, and
 * a command that cannot be started becomes an exception.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace bench {

namespace {

std::string spawner;

}  // namespace

void useSpawner(const std::string& path) { spawner = path; }

Cost run(const std::vector<std::string>& argv, const std::string& outPath) {
    if (spawner.empty()) throw std::runtime_error("no bench_spawn to start commands through");
    // With the default outPath, {"cmp", "a", "b"} becomes: spawner /dev/null cmp a b. A "-" tells
    // the spawner to leave stdout alone.
    std::vector<std::string> full = {spawner, outPath.empty() ? "-" : outPath};
    full.insert(full.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (const std::string& a : full) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // The spawner writes its figures to descriptor 3. The copy has no close-on-exec flag, so
        // it outlives execv while the pipe's own descriptors close.
        if (::dup2(report[1], 3) < 0) ::_exit(127);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(report[1]);
    // Reading ends only when every write end is closed: the parent has closed its own, and
    // bench_spawn closes descriptor 3 in the command it starts.
    std::string text;
    char buf[256];
    ssize_t n;
    while ((n = ::read(report[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    // This is the spawner's own status; the command's status is the fourth figure in the text.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("bench_spawn failed on " + argv[0]);
    Cost cost;
    if (std::sscanf(text.c_str(), "%lf %lf %ld %d", &cost.wall, &cost.cpu, &cost.maxRssKb, &cost.status) != 4)
        throw std::runtime_error("bench_spawn gave no figures for " + argv[0]);
    if (cost.status == 127) throw std::runtime_error("cannot run " + argv[0]);
    return cost;
}

// Each command truncates outPath again, so a real file ends up with the last command's output
// only.
Cost runAll(const std::vector<std::vector<std::string>>& commands, const std::string& outPath) {
    Cost total;
    total.status = 0;
    for (const auto& command : commands) {
        const Cost c = run(command, outPath);
        total.wall += c.wall;
        total.cpu += c.cpu;
        total.maxRssKb = std::max(total.maxRssKb, c.maxRssKb);
        total.status = std::max(total.status, c.status);
    }
    return total;
}

TempDir::TempDir(const std::string& tag) {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/torumek-bench-" + tag + "-XXXXXX";
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    // The error_code form keeps remove_all from throwing out of a destructor; a failed removal is
    // ignored.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void makeDirs(const std::string& path) { std::filesystem::create_directories(path); }

void makeFiles(const std::string& dir, const std::string& stem, const std::string& ext, long count) {
    for (long i = 0; i < count; ++i) {
        const std::string path = dir + "/" + stem + std::to_string(i) + "." + ext;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("cannot create " + path);
        ::close(fd);
    }
}

void copyTree(const std::string& from, const std::string& to) {
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

void copyTreeKeepingTimes(const std::string& from, const std::string& to) {
    // If `to` still existed, cp would put the copy inside it, under the name of `from`.
    std::filesystem::remove_all(to);
    if (run({"cp", "-a", from, to}).status != 0) throw std::runtime_error("cp -a failed on " + from);
}

double median(std::vector<double> values) {
    // {3, 1, 2} gives 2, {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5, and an empty list gives 0.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one.empty() ? "?" : one;
}

}  // namespace bench
