// The registry comparison of the change check in a process of its own, for
// bench_run to set beside diff:
//   bench_registry --make-pair DIR  writes DIR/base.reg and DIR/current.reg,
//                                   two system.reg files of a Wine prefix's
//                                   size (44,000 lines) that differ in 500
//                                   values
//   bench_registry --make-big FILE KEYS
//                                   writes FILE, a system.reg of KEYS keys
//                                   shaped as the pair's
//   bench_registry BASE CURRENT     compares two files and prints the report
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

constexpr const char* kRegistryHeader =
    "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n\n";

// Key `k` of a file shaped like a fresh prefix's system.reg: a time and a
// #time= line, string, dword and continued hex values, at most `room` lines
// of them; `touch` changes its times and its first value. Gives the lines.
int appendKey(std::string& out, int k, bool touch, int room) {
    const std::string key =
        "[Software\\\\Classes\\\\CLSID\\\\{" + std::to_string(100000 + k) + "-0000-0000}\\\\InprocServer32] ";
    out += key + (touch ? "1797749999\n#time=1dd90ffffffffff\n" : "1797740845\n#time=1dd9040cf29fa70\n");
    int lines = 2;
    for (int v = 0; v < 4 && lines < room; ++v) {
        out += "\"Value" + std::to_string(v) + "\"=";
        if (v == 3) {
            out +=
                "hex:02,00,00,00,00,00,60,00,02,00,00,00,00,00,00,00,30,70,69,33,\\\n"
                "  00,00,00,00,00,00,00,00,01,00,00,00,00,00,00,00,00,00,00,00\n";
            lines += 2;
        } else {
            out += v == 1            ? "dword:00000001\n"
                   : touch && v == 0 ? "\"C:\\\\Program Files\\\\Installed\\\\module" + std::to_string(k) + ".dll\"\n"
                                     : "\"C:\\\\windows\\\\system32\\\\module" + std::to_string(k) + ".dll\"\n";
            ++lines;
        }
    }
    out += "\n";
    return lines + 1;
}

// Two files of a fresh prefix's size (44,000 lines) that differ in 500 keys.
void makePair(const std::string& dir) {
    std::string base = kRegistryHeader;
    std::string current = base;
    int lines = 5;
    for (int k = 0, changed = 0; lines < 44000; ++k) {
        const bool touch = changed < 500 && k % 11 == 0;
        changed += touch;
        appendKey(base, k, false, 44000 - lines);
        lines += appendKey(current, k, touch, 44000 - lines);
    }
    std::ofstream(dir + "/base.reg", std::ios::binary) << base;
    std::ofstream(dir + "/current.reg", std::ios::binary) << current;
}

void makeBig(const std::string& file, int keys) {
    std::string text = kRegistryHeader;
    for (int k = 0; k < keys; ++k) appendKey(text, k, false, 100);
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-pair") {
        makePair(argv[2]);
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--make-big") {
        makeBig(argv[2], std::atoi(argv[3]));
        return 0;
    }
    if (argc == 3) return compareFiles(argv[1], argv[2]);
    std::fprintf(stderr, "usage: bench_registry --make-pair DIR | --make-big FILE KEYS | BASE CURRENT\n");
    return 2;
}
