// The registry comparison of the change check against diff, process against
// process, on two system.reg files of a Wine prefix's size (44,000 lines)
// that differ in 500 values:
//   bench_registry                 makes the pair in a temp dir, runs both
//                                  several times, prints the best times and
//                                  peak memory of each
//   bench_registry BASE CURRENT    compares two files and prints the report
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "store/registry_names.h"
#include "store/run_result.h"
#include "watch/registry_stage.h"

namespace {

// Reads and compares the two files the way the change check does, through
// the host file system, and prints the report as the check file holds it.
int compareFiles(const std::string& base, const std::string& current) {
    using namespace torumek;
    const std::filesystem::path basePath = std::filesystem::absolute(base);
    const std::filesystem::path currentPath = std::filesystem::absolute(current);
    if (basePath.parent_path() != currentPath.parent_path()) {
        std::fprintf(stderr, "bench_registry: the two files must lie in one folder\n");
        return 2;
    }
    HostFileSystem fs(driveTableForRoot(basePath.parent_path().string()));
    RegistryReport report;
    RunResult result;
    if (!compareRegistryFiles(fs, "C:\\" + basePath.filename().string(), "C:\\" + currentPath.filename().string(),
                              kRegistryFiles[0], report, result))
        return 2;
    std::string out;
    for (const auto& l : report.addedOrUpdated) out += l + "\r\n";
    for (const auto& l : report.deleted) out += l + "\r\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return report.empty() ? 0 : 1;
}

// A registry file shaped like a fresh prefix's system.reg: keys with a time
// and a #time= line, string, dword and continued hex values.
void makePair(const std::string& dir) {
    std::string base = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n\n";
    std::string current = base;
    int lines = 5, values = 0, changed = 0;
    for (int k = 0; lines < 44000; ++k) {
        const bool touch = changed < 500 && k % 11 == 0;
        const std::string key = "[Software\\\\Classes\\\\CLSID\\\\{" + std::to_string(100000 + k) + "-0000-0000}\\\\InprocServer32] ";
        base += key + "1797740845\n#time=1dd9040cf29fa70\n";
        current += key + (touch ? "1797749999\n#time=1dd90ffffffffff\n" : "1797740845\n#time=1dd9040cf29fa70\n");
        lines += 2;
        for (int v = 0; v < 4 && lines < 44000; ++v, ++values) {
            std::string name = "\"Value" + std::to_string(v) + "\"=";
            std::string data;
            if (v == 3) {
                data = "hex:02,00,00,00,00,00,60,00,02,00,00,00,00,00,00,00,30,70,69,33,\\\n"
                       "  00,00,00,00,00,00,00,00,01,00,00,00,00,00,00,00,00,00,00,00\n";
                lines += 2;
            } else {
                data = v == 1 ? "dword:00000001\n" : "\"C:\\\\windows\\\\system32\\\\module" + std::to_string(k) + ".dll\"\n";
                ++lines;
            }
            base += name + data;
            if (touch && v == 0) {
                current += name + "\"C:\\\\Program Files\\\\Installed\\\\module" + std::to_string(k) + ".dll\"\n";
                ++changed;
            } else {
                current += name + data;
            }
        }
        base += "\n";
        current += "\n";
        ++lines;
    }
    std::ofstream(dir + "/base.reg", std::ios::binary) << base;
    std::ofstream(dir + "/current.reg", std::ios::binary) << current;
    std::printf("pair: %d lines, %d values, %d changed\n", lines, values, changed);
}

struct Run {
    double seconds;
    long maxRssKb;
};

Run runProcess(const std::vector<std::string>& argv) {
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
        std::fprintf(stderr, "bench_registry: %s failed\n", argv[0].c_str());
        std::exit(2);
    }
    return {s, usage.ru_maxrss};
}

Run best(const std::vector<std::string>& argv, int times) {
    Run b{1e9, 0};
    for (int i = 0; i < times; ++i) {
        Run r = runProcess(argv);
        if (r.seconds < b.seconds) b.seconds = r.seconds;
        if (r.maxRssKb > b.maxRssKb) b.maxRssKb = r.maxRssKb;
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3) return compareFiles(argv[1], argv[2]);
    char templ[] = "/tmp/bench-registry-XXXXXX";
    if (!::mkdtemp(templ)) return 2;
    const std::string dir = templ;
    makePair(dir);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const Run ours = best({self, dir + "/base.reg", dir + "/current.reg"}, 15);
    const Run diff = best({"diff", dir + "/base.reg", dir + "/current.reg"}, 15);
    std::printf("registry comparison: %.1f ms, %ld KB peak\n", ours.seconds * 1000, ours.maxRssKb);
    std::printf("diff on the same files: %.1f ms, %ld KB peak\n", diff.seconds * 1000, diff.maxRssKb);
    std::printf("time ratio %.2f (at most 1.0), memory ratio %.2f (at most 1.0)\n", ours.seconds / diff.seconds,
                static_cast<double>(ours.maxRssKb) / static_cast<double>(diff.maxRssKb));
    if (!std::getenv("BENCH_KEEP")) std::filesystem::remove_all(dir); else std::printf("kept %s\n", dir.c_str());
    return 0;
}
