// The speed figures of the change watch, each measured process against
// process beside the plain tool doing the same work, in alternation, over
// several rounds; a figure passes when the median of its per-round ratios
// keeps its target. Usage:
//   bench_run --torumek PATH --compare PATH [--registry PATH] [--rounds N] [--quick]
//             [--only registry-check|registry-checks|registry|big-ini|by-name|writes]
// --quick leaves out the 200,000-file drive; --only runs one figure alone: the
// registry check's, the three registry checks (unchanged, changed, again the
// same day), the registry library rows, the big WIN.INI check, the
// 20,000-file check by file name or the writes of an unchanged check.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"

namespace fs = std::filesystem;
using bench::Cost;

namespace {

struct Options {
    std::string torumek;
    std::string compare;
    std::string registry;
    std::string spawner;
    std::string snapshot;
    std::string cacheHome;  // XDG_CACHE_HOME of every run of ours
    int rounds = 7;
    bool quick = false;
    std::string only;  // one figure alone, by its short name
};

// Per-round figures of one side against the other.
struct Samples {
    std::vector<double> oursWall, plainWall, wallRatio, cpuRatio, rssRatio, oursCpu;
    std::vector<double> oursRss, plainRss;
};

using Side = std::function<Cost()>;

void expectStatus(const Cost& c, std::initializer_list<int> allowed, const std::string& what) {
    for (int s : allowed)
        if (c.status == s) return;
    throw std::runtime_error(what + " ended with status " + std::to_string(c.status));
}

// Ours and plain in alternation, which of them goes first changing every
// round, so that a change in the machine's load touches both alike; one
// round of each beforehand warms the caches. `prepare` restores what ours
// changes and is not timed.
Samples measure(int rounds, const Side& ours, const Side& plain, const std::function<void()>& prepare = {}) {
    auto runOurs = [&] {
        if (prepare) prepare();
        return ours();
    };
    runOurs();
    plain();
    Samples s;
    for (int i = 0; i < rounds; ++i) {
        Cost o, p;
        if (i % 2 == 0) {
            o = runOurs();
            p = plain();
        } else {
            p = plain();
            o = runOurs();
        }
        s.oursWall.push_back(o.wall);
        s.oursCpu.push_back(o.cpu);
        s.plainWall.push_back(p.wall);
        s.wallRatio.push_back(o.wall / p.wall);
        s.cpuRatio.push_back(p.cpu > 0 ? o.cpu / p.cpu : 0);
        s.oursRss.push_back(static_cast<double>(o.maxRssKb));
        s.plainRss.push_back(static_cast<double>(p.maxRssKb));
        s.rssRatio.push_back(static_cast<double>(o.maxRssKb) / static_cast<double>(p.maxRssKb));
    }
    return s;
}

int failures = 0;

std::string spread(const std::vector<double>& v) {
    double lo = v.front(), hi = v.front();
    for (double x : v) lo = std::min(lo, x), hi = std::max(hi, x);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f–%.2f", lo, hi);
    return buf;
}

std::string verdict(double value, double target) {
    if (value <= target) return "ok";
    ++failures;
    return "OVER";
}

void header() {
    std::printf("| figure | ours | plain tool | ratio | spread | cpu ratio | target | result | load |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
}

// One line of the table: medians of both sides, the median ratio and the
// range of the per-round ratios; the cpu ratio is held to `cpuTarget` when
// one is given.
void timeRow(const std::string& figure, const std::string& plainName, const Samples& s, double target,
             std::optional<double> cpuTarget = std::nullopt) {
    const double ratio = bench::median(s.wallRatio);
    const double cpu = bench::median(s.cpuRatio);
    std::string result = verdict(ratio, target);
    std::string targetText = "≤ " + std::to_string(target).substr(0, 4);
    if (cpuTarget) {
        const std::string cpuResult = verdict(cpu, *cpuTarget);
        if (cpuResult != "ok") result = cpuResult;
        targetText += " (cpu ≤ " + std::to_string(*cpuTarget).substr(0, 4) + ")";
    }
    std::printf("| %s | %.1f ms | %s %.1f ms | %.2f | %s | %.2f | %s | %s | %s |\n", figure.c_str(),
                bench::median(s.oursWall) * 1e3, plainName.c_str(), bench::median(s.plainWall) * 1e3, ratio,
                spread(s.wallRatio).c_str(), cpu, targetText.c_str(), result.c_str(), bench::loadAverage().c_str());
    std::fflush(stdout);
}

// A row judged by its cpu ratio alone, as the targets of whole runs are.
void cpuRow(const std::string& figure, const std::string& plainName, const Samples& s, double cpuTarget) {
    const double ratio = bench::median(s.wallRatio);
    const double cpu = bench::median(s.cpuRatio);
    std::printf("| %s | %.1f ms | %s %.1f ms | %.2f | %s | %.2f | cpu ≤ %.2f | %s | %s |\n", figure.c_str(),
                bench::median(s.oursWall) * 1e3, plainName.c_str(), bench::median(s.plainWall) * 1e3, ratio,
                spread(s.wallRatio).c_str(), cpu, cpuTarget, verdict(cpu, cpuTarget).c_str(),
                bench::loadAverage().c_str());
    std::fflush(stdout);
}

void memoryRow(const std::string& figure, const std::string& plainName, double ours, double plain,
               const std::vector<double>& ratios, double target) {
    const double ratio = bench::median(ratios);
    std::printf("| %s | %.1f MB | %s %.1f MB | %.2f | %s | | ≤ %.2f | %s | %s |\n", figure.c_str(), ours / 1024,
                plainName.c_str(), plain / 1024, ratio, spread(ratios).c_str(), target, verdict(ratio, target).c_str(),
                bench::loadAverage().c_str());
    std::fflush(stdout);
}

std::string textLine(long i) { return "Key" + std::to_string(i) + "=value of line " + std::to_string(i) + " here"; }

// `lines` lines; `inserted` unique extra lines spread evenly through it.
void writeTextFile(const std::string& path, long lines, long inserted) {
    std::string out;
    const long every = inserted > 0 ? lines / inserted : 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    for (long i = 0; i < lines; ++i) {
        if (every > 0 && i % every == every / 2 && i / every < inserted)
            out += "inserted " + std::to_string(i) + "\r\n";
        out += textLine(i) + "\r\n";
        if (out.size() > (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), f);
    if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}

// A command of ours as one side of a figure; it must end with `status`.
Side expecting(std::vector<std::string> argv, int status, std::string what) {
    return [argv = std::move(argv), status, what = std::move(what)] {
        const Cost c = bench::run(argv);
        expectStatus(c, {status}, what);
        return c;
    };
}

Side plainSide(std::vector<std::string> argv) {
    return [argv = std::move(argv)] { return bench::run(argv); };
}

void compareFigures(const Options& o) {
    bench::TempDir dir("compare");
    const std::string root = dir.path();
    const std::string store = root + "/WINDOWS/TORUMEK";
    bench::makeDirs(store);
    const std::string base = store + "/BASE.TXT";
    const std::string current = store + "/CUR.TXT";
    for (long lines : {200000L, 2000000L}) {
        writeTextFile(base, lines, 0);
        writeTextFile(current, lines, 0);
        const Samples s = measure(o.rounds, expecting({o.compare, root}, 0, "CompareFiles of identical files"),
                                  plainSide({"cmp", base, current}));
        timeRow("library: `CompareFiles`, two identical " + std::string(lines == 200000 ? "200,000" : "2,000,000") +
                    "-line files",
                "`cmp`", s, 1.0);
    }

    writeTextFile(base, 200000, 0);
    writeTextFile(current, 200000, 500);
    const Samples s = measure(o.rounds, expecting({o.compare, root}, 1, "CompareFiles with inserted lines"),
                              plainSide({"diff", base, current}));
    timeRow("library: `CompareFiles`, 200,000 lines and 500 inserted", "`diff`", s, 1.0);
}

// The registry stage's comparison of two system.reg files of a prefix's
// size against diff on the same files, in time and in peak memory.
void registryFigures(const Options& o) {
    bench::TempDir dir("registry");
    const std::string base = dir.path() + "/base.reg";
    const std::string current = dir.path() + "/current.reg";
    expectStatus(bench::run({o.registry, "--make-pair", dir.path()}), {0}, "making the registry pair");
    const Samples s = measure(o.rounds, expecting({o.registry, base, current}, 1, "the registry comparison"),
                              plainSide({"diff", base, current}));
    timeRow("library: registry comparison, two 44,000-line system.reg, 500 values changed", "`diff`", s, 1.0);
    memoryRow("library: peak memory of the registry comparison", "`diff`", bench::median(s.oursRss),
              bench::median(s.plainRss), s.rssRatio, 1.0);
}

// A drive with `windowsFiles` files in WINDOWS (WIN.INI, SYSTEM.INI and
// REG.DAT among them) and `systemFiles` in SYSTEM, AUTOEXEC.BAT and
// CONFIG.SYS at its root, and an empty store.
struct Drive {
    std::string root, win, sys, store;
};

std::string iniText(const char* section, bool changed) {
    std::string text = std::string("[") + section + "]\r\n";
    for (int i = 0; i < 299; ++i)
        text += "Entry" + std::to_string(i) + "=" + (i % 50 == 7 && changed ? "new," : "old,") + "\"x\"\r\n";
    return text;
}

Drive makeDrive(const std::string& root, long windowsFiles, long systemFiles) {
    Drive d{root, root + "/WINDOWS", root + "/WINDOWS/SYSTEM", root + "/WINDOWS/TORUMEK"};
    bench::makeDirs(d.sys);
    bench::makeDirs(d.store);
    bench::writeFile(d.win + "/WIN.INI", iniText("windows", false));
    bench::writeFile(d.win + "/SYSTEM.INI", iniText("boot", false));
    bench::writeFile(d.win + "/REG.DAT", std::string(4096, 'r'));
    bench::writeFile(root + "/AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\DOS\r\n");
    bench::writeFile(root + "/CONFIG.SYS", "FILES=40\r\nBUFFERS=30\r\n");
    bench::makeFiles(d.win, "PROG", "EXE", windowsFiles - 3);
    bench::makeFiles(d.sys, "DRV", "DRV", systemFiles);
    return d;
}

// A run that went to its end has copied NEW.LST over today's file list.
void expectWholeRun(const Drive& d) {
    const std::string current = bench::readFile(d.store + "/NEW.LST");
    for (const auto& e : fs::directory_iterator(d.store)) {
        const std::string name = e.path().filename().string();
        if (name.size() == 10 && name.substr(6) == ".LST" && bench::readFile(e.path().string()) == current) return;
    }
    throw std::runtime_error("--check ended before it kept today's file list");
}

// Our whole check against the plain tools doing what it does: one find
// over both directories, a diff of its output against the base output, and
// a diff of each INI file against its base. A first run makes the bases;
// then 40 files are added and 6 lines of WIN.INI change, and every timed
// run of ours starts from the store as it was after the first run.
struct CheckSamples {
    Samples warm;  // the attribute cache that the run before left
    Samples cold;  // no attribute cache (measured only when asked)
};

CheckSamples checkFigure(const Options& o, const std::string& tag, long windowsFiles, long systemFiles,
                         bool alsoCold = false) {
    bench::TempDir dir(tag);
    const Drive d = makeDrive(dir.path() + "/drive", windowsFiles, systemFiles);
    const std::vector<std::string> check = {o.torumek, "--root", d.root, "--check"};
    // Files changed in the last seconds before a run are not cached; a drive
    // is checked long after an installer wrote it, not the moment after.
    ::sleep(3);
    const std::vector<std::string> find = {"find", d.win, d.sys, "-maxdepth", "1", "-type", "f", "-printf", "%f %T+\n"};
    expectStatus(bench::run(check), {0, 1}, "the first --check");
    bench::run(find, dir.path() + "/base.find");
    bench::copyTree(d.win + "/WIN.INI", dir.path() + "/WIN.BASE");
    bench::copyTree(d.win + "/SYSTEM.INI", dir.path() + "/SYSTEM.BASE");

    bench::makeFiles(d.win, "NEWPROG", "EXE", 20);
    bench::makeFiles(d.sys, "NEWDRV", "DLL", 20);
    // WIN.INI keeps its time, so that the file list only grows: a changed
    // line in a list this long would leave more lines pending than the
    // comparison holds, and the run would end early.
    const fs::file_time_type iniTime = fs::last_write_time(d.win + "/WIN.INI");
    bench::writeFile(d.win + "/WIN.INI", iniText("windows", true));
    fs::last_write_time(d.win + "/WIN.INI", iniTime);

    const std::string snapshot = dir.path() + "/store-before";
    bench::copyTree(d.store, snapshot);
    const std::string newFind = dir.path() + "/new.find";
    const auto side = [&](bool cold) {
        return measure(
            o.rounds,
            [&] {
                const Cost c = bench::run(check);
                expectStatus(c, {0, 1}, "--check");
                expectWholeRun(d);
                return c;
            },
            [&] {
                Cost c = bench::run(find, newFind);
                const Cost diffs = bench::runAll({{"diff", dir.path() + "/base.find", newFind},
                                                  {"diff", dir.path() + "/SYSTEM.BASE", d.win + "/SYSTEM.INI"},
                                                  {"diff", dir.path() + "/WIN.BASE", d.win + "/WIN.INI"}});
                c.wall += diffs.wall;
                c.cpu += diffs.cpu;
                c.maxRssKb = std::max(c.maxRssKb, diffs.maxRssKb);
                return c;
            },
            [&] {
                bench::copyTree(snapshot, d.store);
                if (cold) fs::remove_all(o.cacheHome + "/torumek");
            });
    };
    CheckSamples samples;
    samples.warm = side(false);
    if (alsoCold) samples.cold = side(true);
    return samples;
}

// A WIN.INI that is one line of 512 MB, against an ordinary base: the
// comparison must hold that line once, within 1.25 times its size and
// 64 MB. The run copies it into the store, writes it into the check file and
// makes it the generation backup; each round starts from the store as the
// first run left it.
void longLineFigure(const Options& o) {
    constexpr long kLine = 512L << 20;
    bench::TempDir dir("longline");
    const Drive d = makeDrive(dir.path() + "/drive", 10, 10);
    // A base of two lines: every base line that is not found makes the
    // comparison read the current file again.
    bench::writeFile(d.win + "/WIN.INI", "[windows]\r\nload=\r\n");
    expectStatus(bench::run({o.torumek, "--root", d.root, "--check"}), {0}, "the first --check");
    const std::string snapshot = dir.path() + "/store-before";
    bench::copyTree(d.store, snapshot);
    {
        std::FILE* f = std::fopen((d.win + "/WIN.INI").c_str(), "wb");
        if (!f) throw std::runtime_error("cannot write WIN.INI");
        const std::string chunk(1 << 20, 'x');
        std::fputs("load=", f);
        for (long left = kLine - 7; left > 0; left -= static_cast<long>(chunk.size()))
            std::fwrite(chunk.data(), 1, static_cast<std::size_t>(std::min<long>(left, 1 << 20)), f);
        std::fputs("\r\n", f);
        if (std::fclose(f) != 0) throw std::runtime_error("cannot write WIN.INI");
    }
    const double boundKb = (1.25 * static_cast<double>(kLine) + 64.0 * (1 << 20)) / 1024;
    std::vector<double> peaks, ratios;
    for (int i = 0; i < std::min(o.rounds, 3); ++i) {
        bench::copyTree(snapshot, d.store);
        const Cost c = bench::run({o.torumek, "--root", d.root, "--check", "--no-dirs"});
        expectStatus(c, {1}, "--check of the one-line WIN.INI");
        peaks.push_back(static_cast<double>(c.maxRssKb));
        ratios.push_back(static_cast<double>(c.maxRssKb) / boundKb);
    }
    memoryRow("peak memory of `--check --no-dirs`, WIN.INI of one 512 MB line", "1.25 × line + 64 MB",
              bench::median(peaks), boundKb, ratios, 1.0);
}

// A tree shaped like a Wine prefix's drive_c: one big system folder of 900 files, a few middling ones and
// many small ones, `files` files in all. A snapshot holds its largest folder whole (to sort it), so the
// largest folder stays the same and the figure shows what the number of files costs.
void makePrefixLikeTree(const std::string& root, long files) {
    const long big = std::min(files, 900L);
    bench::makeDirs(root + "/windows/system32");
    bench::makeFiles(root + "/windows/system32", "lib", "dll", big);
    long left = files - big;
    for (int i = 0; left > 0; ++i) {
        const std::string dir = root + "/windows/dir" + std::to_string(i % 20) + "/sub" + std::to_string(i);
        bench::makeDirs(dir);
        const long n = std::min(left, i % 7 == 0 ? 120L : 12L);
        bench::makeFiles(dir, "file", "dat", n);
        left -= n;
    }
}

// One snapshot of a trace against find printing the same facts of every entry.
Samples snapshotFigure(const Options& o, const std::string& tag, long files) {
    bench::TempDir dir(tag);
    const std::string root = dir.path() + "/drive_c";
    makePrefixLikeTree(root, files);
    const std::string out = dir.path() + "/find.out";
    return measure(
        o.rounds,
        [&] {
            const Cost c = bench::run({o.snapshot, root, dir.path()});
            expectStatus(c, {0}, "bench_snapshot");
            return c;
        },
        [&] {
            return bench::run({"find", root, "-printf", "%p %s %T@\n"}, out);
        });
}

// The store's size on the disk, each file counted once however many names
// it has.
double storeBytes(const std::string& store) {
    std::set<std::pair<dev_t, ino_t>> seen;
    double bytes = 0;
    for (const auto& e : fs::directory_iterator(store)) {
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) != 0 || !seen.insert({st.st_dev, st.st_ino}).second) continue;
        bytes += static_cast<double>(st.st_blocks) * 512;
    }
    return bytes;
}

std::string onlyFile(const std::string& dir, const std::string& prefix, const std::string& suffix,
                     const std::string& notThis = "") {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != notThis && name.size() == prefix.size() + 6 + suffix.size() && name.rfind(prefix, 0) == 0 &&
            name.substr(name.size() - suffix.size()) == suffix)
            return e.path().string();
    }
    throw std::runtime_error("no " + prefix + "…" + suffix + " in " + dir);
}

// The bases a first run made today become bases of an earlier day, as a
// store that has been in use for a while has them.
void basesOfAnEarlierDay(const Drive& d) {
    const std::string todaysBackup = onlyFile(d.store, "W", ".INI");
    const std::string today = fs::path(todaysBackup).filename().string().substr(1, 6);
    const std::string earlier = "010101";
    if (fs::exists(d.store + "/" + today + ".LST"))
        fs::rename(d.store + "/" + today + ".LST", d.store + "/" + earlier + ".LST");
    for (const char* kind : {"S", "W"})
        fs::rename(d.store + "/" + kind + today + ".INI", d.store + "/" + kind + earlier + ".INI");
    std::string date;
    for (int i = 0; i < 6; ++i) date += earlier + "\r\n";
    for (const auto& e : fs::directory_iterator(d.store))
        if (e.path().filename() == "date.dat" || e.path().filename() == "DATE.DAT") fs::remove(e.path());
    bench::writeFile(d.store + "/date.dat", date);
}

// A day on which nothing changed: the bases are of an earlier day, the
// store holds NEW.LST of the day before, and today's file list is not there
// yet; what one more check adds to the store.
double unchangedDayGrowth(const Options& o, const Drive& d) {
    basesOfAnEarlierDay(d);
    const std::vector<std::string> check = {o.torumek, "--root", d.root, "--check"};
    expectStatus(bench::run(check), {0}, "the check of an unchanged day");
    const std::string todaysList = onlyFile(d.store, "", ".LST", "010101.LST");
    fs::remove(todaysList);
    const double before = storeBytes(d.store);
    expectStatus(bench::run(check), {0}, "the check of an unchanged day");
    if (!fs::exists(todaysList)) throw std::runtime_error("the unchanged day kept no file list");
    return storeBytes(d.store) - before;
}

// Whether a plain tool is there to run: one that is not makes its row left out.
bool installed(const std::string& tool) {
    try {
        return bench::run({tool, "--version"}).status == 0;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// What a run wrote, from strace's record of its system calls: bytes written
// into files (not the terminal), the files they went to and the flushes.
struct Writes {
    double bytes = 0;
    std::set<std::string> files;
    int flushes = 0;
};

Writes writesOf(const std::vector<std::string>& command, const std::string& record) {
    std::vector<std::string> argv = {
        "strace", "-f", "-qq",
        "-s",     "0",  "-o",
        record,   "-e", "trace=openat,write,pwrite64,writev,pwritev,pwritev2,fsync,fdatasync,syncfs"};
    argv.insert(argv.end(), command.begin(), command.end());
    expectStatus(bench::run(argv), {0}, "the unchanged check under strace");
    Writes w;
    std::map<int, std::string> open;  // fd to path: the run's threads share one table
    std::istringstream lines(bench::readFile(record));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string call = line.substr(line.find_first_not_of(' ', space));
        const std::size_t equals = call.rfind(" = ");
        if (equals == std::string::npos || call.find("resumed>") != std::string::npos) continue;
        const long result = std::strtol(call.c_str() + equals + 3, nullptr, 10);
        if (call.rfind("openat(", 0) == 0) {
            const std::size_t q = call.find('"');
            if (result >= 0 && q != std::string::npos)
                open[static_cast<int>(result)] = call.substr(q + 1, call.find('"', q + 1) - q - 1);
            continue;
        }
        const std::size_t paren = call.find('(');
        const int fd = std::atoi(call.c_str() + paren + 1);
        const std::string name = call.substr(0, paren);
        if (name == "fsync" || name == "fdatasync" || name == "syncfs") {
            ++w.flushes;
        } else if (fd > 2 && result > 0) {
            w.bytes += static_cast<double>(result);
            w.files.insert(open.count(fd) ? open[fd] : "fd " + std::to_string(fd));
        }
    }
    return w;
}

// The writes of a check that finds nothing, again on the same day, on the
// drive `d`: no file list written, at most one small file and one flush.
void unchangedWritesRow(const Options& o, const Drive& d, const std::string& record) {
    if (!installed("strace")) {
        std::printf("| writes of an unchanged check left out: `strace` is not installed | | | | | | | | |\n");
        return;
    }
    const Writes w = writesOf({o.torumek, "--root", d.root, "--check"}, record);
    bool list = false;
    std::string names;
    for (const std::string& f : w.files) {
        list = list || f.find(".LST") != std::string::npos || f.find("/.torumek-") != std::string::npos;
        names += (names.empty() ? "" : ", ") + fs::path(f).filename().string();
    }
    const bool ok = !list && w.files.size() <= 1 && w.bytes <= 4096 && w.flushes <= 1;
    if (!ok) ++failures;
    std::printf(
        "| writes of an unchanged `--check`, 200,000 files, again the same day | %.0f bytes to %zu file%s "
        "(%s), %d flush%s | | | | | no file list, ≤ 1 small file, ≤ 1 flush | %s | %s |\n",
        w.bytes, w.files.size(), w.files.size() == 1 ? "" : "s", names.c_str(), w.flushes, w.flushes == 1 ? "" : "es",
        ok ? "ok" : "OVER", bench::loadAverage().c_str());
    std::fflush(stdout);
}

// 100 files added and 10 touched, spread over the list: more than the line
// comparison holds, so the lists are compared by file name. Every change
// must be in the check file.
struct ChangedDriveSamples {
    Samples check;
    Samples aide;  // against AIDE, when asked and installed
    double growth = 0;
};

void expectEveryChange(const Drive& d, int added, int touched) {
    const std::string check = bench::readFile(onlyFile(d.store, "L", ".chk"));
    auto count = [&check](const std::string& tag) {
        int n = 0;
        for (std::size_t at = check.find(tag); at != std::string::npos; at = check.find(tag, at + 1)) ++n;
        return n;
    };
    // 追加 =, 更新 =, 削除 = in CP932.
    if (count("\x92\xc7\x89\xc1 =") != added || count("\x8d\x58\x90\x56 =") != touched ||
        count("\x8d\xed\x8f\x9c =") != touched)
        throw std::runtime_error("the check file does not report every change");
}

ChangedDriveSamples changedDriveFigure(const Options& o, const std::string& tag, long windowsFiles, long systemFiles,
                                       bool againstAide, bool growth) {
    bench::TempDir dir(tag);
    const Drive d = makeDrive(dir.path() + "/drive", windowsFiles, systemFiles);
    const std::vector<std::string> check = {o.torumek, "--root", d.root, "--check"};
    ::sleep(3);
    expectStatus(bench::run(check), {0, 1}, "the first --check");
    ChangedDriveSamples out;
    if (growth) {
        out.growth = unchangedDayGrowth(o, d);
        unchangedWritesRow(o, d, dir.path() + "/strace.out");
    }

    const std::vector<std::string> find = {"find", d.win, d.sys, "-maxdepth", "1", "-type", "f", "-printf", "%f %T+\n"};
    bench::run(find, dir.path() + "/base.find");
    bench::copyTree(d.win + "/WIN.INI", dir.path() + "/WIN.BASE");
    bench::copyTree(d.win + "/SYSTEM.INI", dir.path() + "/SYSTEM.BASE");
    const std::string aideConf = dir.path() + "/aide.conf";
    if (againstAide) {
        bench::writeFile(aideConf, "database_in=file:" + dir.path() + "/aide.db\ndatabase_out=file:" + dir.path() +
                                       "/aide.db\ngzip_dbout=no\nreport_url=stdout\nNamesTimesSizes = s+m\n" + d.win +
                                       " NamesTimesSizes\n!" + d.store + "\n");
        expectStatus(bench::run({"aide", "--init", "-c", aideConf}), {0}, "aide --init");
    }

    bench::makeFiles(d.win, "ADDED", "EXE", 50);
    bench::makeFiles(d.sys, "ADDED", "DLL", 50);
    const long step = (windowsFiles - 3) / 10;
    for (long i = 0; i < 10; ++i) {
        const std::string file = d.win + "/PROG" + std::to_string(i * step + step / 2) + ".EXE";
        fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24 * 30));
    }
    const std::string snapshot = dir.path() + "/store-before";
    bench::copyTree(d.store, snapshot);
    const std::string newFind = dir.path() + "/new.find";
    const auto ours = [&] {
        const Cost c = bench::run(check);
        expectStatus(c, {1}, "--check");
        expectEveryChange(d, 100, 10);
        return c;
    };
    const auto restore = [&] { bench::copyTree(snapshot, d.store); };
    out.check = measure(
        o.rounds, ours,
        [&] {
            Cost c = bench::run(find, newFind);
            const Cost diffs = bench::runAll({{"diff", dir.path() + "/base.find", newFind},
                                              {"diff", dir.path() + "/SYSTEM.BASE", d.win + "/SYSTEM.INI"},
                                              {"diff", dir.path() + "/WIN.BASE", d.win + "/WIN.INI"}});
            c.wall += diffs.wall;
            c.cpu += diffs.cpu;
            c.maxRssKb = std::max(c.maxRssKb, diffs.maxRssKb);
            return c;
        },
        restore);
    if (againstAide)
        out.aide = measure(std::min(o.rounds, 3), ours, plainSide({"aide", "--check", "-c", aideConf}), restore);
    return out;
}

// --check --no-dirs on a drive whose 2,000,000-line WIN.INI equals its
// base, against cmp of the two files.
Samples bigIniFigure(const Options& o) {
    bench::TempDir dir("bigini");
    const Drive d = makeDrive(dir.path() + "/drive", 200, 100);
    writeTextFile(d.win + "/WIN.INI", 2000000, 0);
    const std::vector<std::string> check = {o.torumek, "--root", d.root, "--check", "--no-dirs"};
    // Only a full check makes the date file.
    expectStatus(bench::run({o.torumek, "--root", d.root, "--check"}), {0}, "the first --check");
    basesOfAnEarlierDay(d);
    const std::string base = onlyFile(d.store, "W", ".INI");
    return measure(o.rounds, expecting(check, 0, "--check --no-dirs"), plainSide({"cmp", d.win + "/WIN.INI", base}));
}

// A row that holds ours to no target: beside a figure, the bound it is
// measured against, here the cost of reading both files once.
void boundRow(const std::string& figure, const std::string& plainName, const Samples& s) {
    std::printf("| %s | %.1f ms | %s %.1f ms | %.2f | %s | %.2f | (bound) | | %s |\n", figure.c_str(),
                bench::median(s.oursWall) * 1e3, plainName.c_str(), bench::median(s.plainWall) * 1e3,
                bench::median(s.wallRatio), spread(s.wallRatio).c_str(), bench::median(s.cpuRatio),
                bench::loadAverage().c_str());
    std::fflush(stdout);
}

// The figures of a registry check, against the plain tool and against
// reading both files once.
struct RegistrySamples {
    Samples plain;
    Samples read;
    double bytes = 0;  // of the live system.reg
};

// A prefix whose system.reg is `base` in the store's base of an earlier day
// and `live` on the prefix; the store put back before each timed run as a
// day's run leaves it. With `again`, a first check of the day has already
// reported the change, and each timed run is that day's next check.
RegistrySamples registryCheckOf(const Options& o, const std::string& tag, const std::string& base,
                                const std::string& live, int status, bool again, const std::string& plainTool) {
    bench::TempDir dir(tag);
    const std::string prefix = dir.path() + "/prefix";
    const std::string win = prefix + "/drive_c/windows";
    bench::makeDirs(win + "/torumek");
    bench::writeFile(win + "/win.ini", iniText("windows", false));
    bench::writeFile(win + "/system.ini", iniText("boot", false));
    bench::copyTree(base, prefix + "/system.reg");
    const std::vector<std::string> check = {o.torumek, "--root", prefix, "--check", "--no-dirs"};
    expectStatus(bench::run({o.torumek, "--root", prefix, "--check"}), {0}, "the first --check");
    // As in a store in use, the bases are of an earlier day: today's base is
    // a new file, as on the day after the base was made.
    const Drive d{prefix, win, win + "/system", win + "/torumek"};
    const std::string registryBase = onlyFile(d.store, "RS", ".REG");
    basesOfAnEarlierDay(d);
    fs::rename(registryBase, d.store + "/RS010101.REG");
    bench::copyTree(live, prefix + "/system.reg");
    if (again) expectStatus(bench::run(check), {status}, "the first check of the day");
    // The store is put back as a day's run leaves it: its INI copies keep
    // the live files' times and share their backups' inodes, so that the
    // INI stage finds them unchanged as it would on a real prefix.
    const std::string snapshot = dir.path() + "/store-before";
    bench::copyTreeKeepingTimes(win + "/torumek", snapshot);
    const auto restore = [&] { bench::copyTreeKeepingTimes(snapshot, win + "/torumek"); };
    const Side ours = expecting(check, status, "--check --no-dirs of the registry");
    RegistrySamples out;
    out.plain = measure(o.rounds, ours, plainSide({plainTool, base, live}), restore);
    out.read = measure(o.rounds, ours, plainSide({"cat", base, live}), restore);
    out.bytes = static_cast<double>(fs::file_size(live));
    return out;
}

// --check --no-dirs on a Wine prefix whose system.reg has 500 changed
// values since its base, against diff of the two files; with `again`, the
// day's second check.
RegistrySamples registryCheckFigure(const Options& o, bool again = false) {
    bench::TempDir dir("registry-pair");
    expectStatus(bench::run({o.registry, "--make-pair", dir.path()}), {0}, "making the registry pair");
    return registryCheckOf(o, "prefix", dir.path() + "/base.reg", dir.path() + "/current.reg", 1, again, "diff");
}

// --check --no-dirs on a prefix whose system.reg of 100,000 keys equals its
// base, against cmp of the two files.
RegistrySamples unchangedRegistryFigure(const Options& o) {
    bench::TempDir dir("registry-big");
    const std::string file = dir.path() + "/system.reg";
    expectStatus(bench::run({o.registry, "--make-big", file, "100000"}), {0}, "making the big registry file");
    bench::copyTree(file, dir.path() + "/base.reg");
    return registryCheckOf(o, "prefix-big", dir.path() + "/base.reg", file, 0, false, "cmp");
}

void registryCheckRows(const Options& o) {
    const RegistrySamples unchanged = unchangedRegistryFigure(o);
    const std::string size = std::to_string(static_cast<int>(unchanged.bytes / (1 << 20) + 0.5)) + " MB";
    const std::string figure =
        "`--check --no-dirs`, prefix whose `system.reg` (100,000 keys, " + size + ") equals its base";
    cpuRow(figure, "`cmp`", unchanged.plain, 0.8);
    boundRow(figure, "reading both once, `cat`", unchanged.read);
    // The file's size and a constant: the run holds no whole copy beside it.
    const double boundKb = unchanged.bytes / 1024 + 8 * 1024;
    std::vector<double> ratios;
    for (double rss : unchanged.plain.oursRss) ratios.push_back(rss / boundKb);
    memoryRow("peak memory of that check", "file size + 8 MB", bench::median(unchanged.plain.oursRss), boundKb, ratios,
              1.0);
    for (bool again : {false, true}) {
        const RegistrySamples changed = registryCheckFigure(o, again);
        const std::string row = again ? "`--check --no-dirs` again the same day, prefix with 500 changed "
                                        "`system.reg` values"
                                      : "`--check --no-dirs`, prefix with 500 changed `system.reg` values";
        cpuRow(row, "`diff`", changed.plain, 0.8);
        boundRow(row, "reading both once, `cat`", changed.read);
    }
}

// --startup (options off: the start-up backups and settings) on a drive
// whose WINDOWS holds `bigFiles` files, against the same on 750 files.
Samples startupFigure(const Options& o, long bigFiles) {
    bench::TempDir dir("startup");
    const Drive big = makeDrive(dir.path() + "/big", bigFiles - 600, 600);
    const Drive small = makeDrive(dir.path() + "/small", 150, 600);
    auto startup = [&](const Drive& d) {
        const Cost c = bench::run({o.torumek, "--root", d.root, "--startup"});
        expectStatus(c, {0, 1}, "--startup");
        return c;
    };
    // The first starts make the store copies.
    for (int i = 0; i < 2; ++i) startup(big), startup(small);
    return measure(
        o.rounds, [&] { return startup(big); }, [&] { return startup(small); });
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--torumek" && i + 1 < argc)
            o.torumek = fs::absolute(argv[++i]).string();
        else if (a == "--compare" && i + 1 < argc)
            o.compare = fs::absolute(argv[++i]).string();
        else if (a == "--spawn" && i + 1 < argc)
            o.spawner = fs::absolute(argv[++i]).string();
        else if (a == "--snapshot" && i + 1 < argc)
            o.snapshot = fs::absolute(argv[++i]).string();
        else if (a == "--registry" && i + 1 < argc)
            o.registry = fs::absolute(argv[++i]).string();
        else if (a == "--rounds" && i + 1 < argc)
            o.rounds = std::atoi(argv[++i]);
        else if (a == "--quick")
            o.quick = true;
        else if (a == "--only" && i + 1 < argc)
            o.only = argv[++i];
        else {
            std::fprintf(
                stderr,
                "usage: bench_run --torumek PATH --compare PATH --spawn PATH [--registry PATH] [--snapshot PATH] "
                "[--rounds N] "
                "[--quick] [--only registry-check|registry-checks|registry|big-ini|by-name|writes]\n");
            return 2;
        }
    }
    if (o.torumek.empty() || o.compare.empty() || o.spawner.empty() || o.rounds < 1) {
        std::fprintf(stderr, "bench_run: --torumek, --compare and --spawn are needed\n");
        return 2;
    }
    bench::useSpawner(o.spawner);
    try {
        // Without TZ, glibc's localtime() (which find calls) reads the zone
        // file again for every file; give the plain tools their best case.
        if (!std::getenv("TZ")) ::setenv("TZ", ":/etc/localtime", 1);
        // Our attribute caches go to a folder of the benchmark's own.
        const bench::TempDir cacheHome("cache");
        o.cacheHome = cacheHome.path();
        ::setenv("XDG_CACHE_HOME", o.cacheHome.c_str(), 1);
        char date[32];
        const std::time_t now = std::time(nullptr);
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
        std::printf("%s, %ld cores, load %s, %d rounds; ratio = ours / plain, median of the rounds\n\n", date,
                    ::sysconf(_SC_NPROCESSORS_ONLN), bench::loadAverage().c_str(), o.rounds);
        header();
        if (o.only == "registry-checks" && !o.registry.empty()) {
            registryCheckRows(o);
            return failures ? 1 : 0;
        }
        if (o.only == "registry-check" && !o.registry.empty()) {
            const Samples s = registryCheckFigure(o).plain;
            cpuRow("`--check --no-dirs`, prefix with 500 changed `system.reg` values", "`diff`", s, 0.8);
            std::vector<double> oursMs, plainMs;
            for (std::size_t i = 0; i < s.cpuRatio.size(); ++i) {
                oursMs.push_back(s.oursCpu[i] * 1e3);
                plainMs.push_back(s.oursCpu[i] / s.cpuRatio[i] * 1e3);
            }
            std::printf("\ncpu ms: ours %.2f (%s), plain %.2f (%s); cpu ratio %s; load at the end %s\n",
                        bench::median(oursMs), spread(oursMs).c_str(), bench::median(plainMs), spread(plainMs).c_str(),
                        spread(s.cpuRatio).c_str(), bench::loadAverage().c_str());
            return failures ? 1 : 0;
        }
        if (o.only == "registry" && !o.registry.empty()) {
            registryFigures(o);
            return failures ? 1 : 0;
        }
        if (o.only == "big-ini") {
            cpuRow("`--check --no-dirs`, 2,000,000-line WIN.INI equal to its base", "`cmp`", bigIniFigure(o), 0.8);
            return failures ? 1 : 0;
        }
        if (o.only == "writes") {
            bench::TempDir dir("writes");
            const Drive d = makeDrive(dir.path() + "/drive", 194000, 6000);
            ::sleep(3);
            for (int i = 0; i < 2; ++i)
                expectStatus(bench::run({o.torumek, "--root", d.root, "--check"}), {0}, "an unchanged --check");
            unchangedWritesRow(o, d, dir.path() + "/strace.out");
            return failures ? 1 : 0;
        }
        if (o.only == "by-name") {
            const ChangedDriveSamples changed = changedDriveFigure(o, "changed20k", 14000, 6000, false, false);
            cpuRow("`--check`, 20,000 files, 100 added and 10 touched (by file name)", "`find` + `diff`", changed.check,
                   0.8);
            return failures ? 1 : 0;
        }
        if (!o.only.empty()) throw std::runtime_error("unknown figure " + o.only);
        compareFigures(o);
        if (!o.registry.empty()) registryFigures(o);
        longLineFigure(o);
        std::optional<Samples> smallSnapshot;
        if (!o.snapshot.empty()) {
            smallSnapshot = snapshotFigure(o, "snapshot3k", 3000);
            timeRow("trace snapshot, tree of 3,000 files like a fresh prefix's drive_c", "`find -printf`",
                    *smallSnapshot, 1.0);
        }
        cpuRow("`--check --no-dirs`, 2,000,000-line WIN.INI equal to its base", "`cmp`", bigIniFigure(o), 0.8);
        if (!o.registry.empty()) registryCheckRows(o);
        const bool aide = installed("aide");
        const ChangedDriveSamples changed20k = changedDriveFigure(o, "changed20k", 14000, 6000, aide, false);
        cpuRow("`--check`, 20,000 files, 100 added and 10 touched (by file name)", "`find` + `diff`", changed20k.check,
               0.8);
        if (aide)
            cpuRow("`--check`, 20,000 files, 100 added and 10 touched", "AIDE `aide --check`", changed20k.aide, 0.01);
        else
            std::printf("| AIDE row left out: `aide` is not installed | | | | | | | | |\n");
        const Samples small = checkFigure(o, "check20k", 14000, 6000).warm;
        timeRow("`--check`, drive of 20,000 files (adds only)", "`find` + `diff`", small, 0.8);
        if (!o.quick) {
            const CheckSamples checks = checkFigure(o, "check200k", 194000, 6000, true);
            const Samples& large = checks.warm;
            timeRow("`--check`, drive of 200,000 files (adds only)", "`find` + `diff`", large, 0.8, 0.7);
            timeRow("`--check`, drive of 200,000 files, no attribute cache", "`find` + `diff`", checks.cold, 0.8);
            memoryRow("peak memory of `--check`, 200,000 files", "`find` + `diff`", bench::median(large.oursRss),
                      bench::median(large.plainRss), large.rssRatio, 0.5);
            std::vector<double> growth;
            for (std::size_t i = 0; i < large.oursRss.size(); ++i)
                growth.push_back(large.oursRss[i] / small.oursRss[i]);
            memoryRow("peak memory of `--check`, 200,000 against 20,000 files", "ours on 20,000",
                      bench::median(large.oursRss), bench::median(small.oursRss), growth, 1.1);
            if (smallSnapshot) {
                // From 4,096 entries on, helper threads read ahead: the memory is compared between two
                // trees that both have them. The heap stays at its 1.5 MB (mostly the write buffer) for
                // any number of files; the resident set still gains a little beside it.
                const Samples middle = snapshotFigure(o, "snapshot20k", 20000);
                timeRow("trace snapshot, tree of 20,000 files", "`find -printf`", middle, 1.0);
                const Samples big = snapshotFigure(o, "snapshot200k", 200000);
                timeRow("trace snapshot, tree of 200,000 files", "`find -printf`", big, 1.0);
                std::vector<double> snapshotGrowth;
                for (std::size_t i = 0; i < big.oursRss.size(); ++i)
                    snapshotGrowth.push_back(big.oursRss[i] / middle.oursRss[i]);
                memoryRow("peak memory of a trace snapshot, 200,000 against 20,000 files", "ours on 20,000",
                          bench::median(big.oursRss), bench::median(middle.oursRss), snapshotGrowth, 1.5);
            }
            const ChangedDriveSamples changed = changedDriveFigure(o, "changed200k", 194000, 6000, false, true);
            cpuRow("`--check`, 200,000 files, 100 added and 10 touched (by file name)", "`find` + `diff`",
                   changed.check, 0.8);
            std::vector<double> peak;
            for (std::size_t i = 0; i < changed.check.oursRss.size(); ++i)
                peak.push_back(changed.check.oursRss[i] / changed.check.plainRss[i]);
            memoryRow("peak memory of that check", "`find` + `diff`, largest process",
                      bench::median(changed.check.oursRss), bench::median(changed.check.plainRss), peak, 0.25);
            std::printf("| store growth, 200,000 unchanged files, one day | %.1f KB | | | | | ≤ 100 KB | %s | %s |\n",
                        changed.growth / 1024, verdict(changed.growth / 1024, 100).c_str(),
                        bench::loadAverage().c_str());
            // The same check on 1,000,000 files: cpu per file against the
            // 20,000-file drive's.
            const Samples million = checkFigure(o, "check1m", 994000, 6000).warm;
            const double perFileLarge = bench::median(million.oursCpu) / 1000000;
            const double perFileSmall = bench::median(small.oursCpu) / 20000;
            std::printf(
                "| cpu per file of `--check`, 1,000,000 against 20,000 files | %.2f µs | ours on 20,000 %.2f µs "
                "| %.2f | | | ≤ 1.10 | %s | %s |\n",
                perFileLarge * 1e6, perFileSmall * 1e6, perFileLarge / perFileSmall,
                verdict(perFileLarge / perFileSmall, 1.1).c_str(), bench::loadAverage().c_str());
            const Samples start = startupFigure(o, 200000);
            timeRow("`--startup`, WINDOWS of 200,000 files", "ours on 750 files", start, 1.25);
        }
        std::printf("\nload at the end %s; %s\n", bench::loadAverage().c_str(),
                    failures ? "some figures miss their target" : "every figure keeps its target");
        return failures ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_run: %s\n", e.what());
        return 2;
    }
}
