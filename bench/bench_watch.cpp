// Timings of the change watch beside the plain tools doing the same work,
// measured in the same run. Usage:
//   bench_watch [--check-program PATH]
// PATH runs `--root DIR --check` (the built torumek, or torumek_check).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/headless_controls.h"
#include "platform/host_file_system.h"
#include "platform/programs.h"
#include "store/store_paths.h"
#include "watch/change_check.h"
#include "watch/compare_files.h"

namespace fs = std::filesystem;
using namespace torumek;

namespace {

constexpr int kRounds = 9;
// Stamped on every file before the first check. kNewTime is 4,500,000 seconds later, so a touched
// file differs however fast the benchmark runs.
constexpr long kOldTime = 1793000000;
constexpr long kNewTime = 1797500000;

// Platform needs a Programs object; this one refuses every start, so no comparison or listing here
// can launch anything.
class NoPrograms final : public Programs {
public:
    std::optional<ProcessHandle> start(const CommandLine&, int) override { return std::nullopt; }
    int moduleUsage(ProcessHandle) override { return 0; }
    int exitDescriptor(ProcessHandle) override { return -1; }
};

// The run of one handler on a drive rooted at `root`, with a fresh file
// system each time as a new process would have.
struct Session {
    explicit Session(const std::string& root) : fileSystem(driveTableForRoot(root)) {}
    HostFileSystem fileSystem;
    FixedClock clock{LocalDate{2026, 12, 20}};
    NoPrograms programs;
    HeadlessControls ui;
    // Built from the three members above. Members are initialised in order of declaration, so this
    // one has to stay below them.
    Platform platform{fileSystem, clock, programs};
};

void makeDrive(const std::string& root) {
    fs::create_directories(root + "/WINDOWS/SYSTEM");
    fs::create_directories(root + "/WINDOWS/TORUMEK");
}

std::string textLine(long i) { return "Key" + std::to_string(i) + "=value of line " + std::to_string(i) + " here"; }

// `lines` lines; `inserted` unique extra lines spread evenly through it.
void writeTextFile(const std::string& path, long lines, long inserted) {
    std::string out;
    out.reserve(static_cast<std::size_t>(lines) * 36);
    const long every = inserted > 0 ? lines / inserted : 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    for (long i = 0; i < lines; ++i) {
        if (every > 0 && i % every == every / 2 && i / every < inserted) out += "inserted " + std::to_string(i) + "\r\n";
        out += textLine(i) + "\r\n";
        // Written out in pieces of about 1 MiB, so the file of 2,000,000 lines is never held in
        // memory whole.
        if (out.size() > (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

// Expects BASE.TXT and CUR.TXT to be in WINDOWS/TORUMEK already. It serves both the timed
// comparison and the child process whose memory is measured, so the two figures cover the same
// work.
CompareOutcome compareInStore(const std::string& root) {
    Session s(root);
    const StorePaths paths('C');
    return CompareFiles(s.ui, s.platform, paths.store("BASE.TXT"), paths.store("CUR.TXT"),
                        paths.store("T261220.chk"), "261201", sj("追加 ="), sj("削除 ="));
}

// One time directive per file: find formats each %T field with its own
// localtime call.
const char* kFindFormat = "%f %T+\n";

void benchFileList() {
    bench::TempDir dir("list");
    const std::string root = dir.path();
    makeDrive(root);
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "F%05d.DLL", i);
        bench::writeFile(root + "/WINDOWS/" + name, "");
        bench::writeFile(root + "/WINDOWS/SYSTEM/" + name, "");
    }
    const bench::Pair t = bench::bestOfBoth(
        kRounds,
        [&] {
            Session s(root);
            if (!WriteFileList(s.ui, s.platform, "NEW.LST")) throw std::runtime_error("WriteFileList failed");
        },
        [&] {
            // SYSTEM is named as a starting point of its own because -maxdepth 1 keeps find from
            // listing its files through WINDOWS. The output file lies beside WINDOWS, outside both
            // listed folders.
            bench::runChild({"find", root + "/WINDOWS", root + "/WINDOWS/SYSTEM", "-maxdepth", "1", "-type", "f",
                             "-printf", kFindFormat},
                            root + "/find.out");
        });
    bench::report("WriteFileList, 20,000 files", t.ours, t.plain, "find -printf", 1.5);
}

void benchCompare() {
    bench::TempDir dir("compare");
    const std::string root = dir.path();
    makeDrive(root);
    const std::string base = root + "/WINDOWS/TORUMEK/BASE.TXT";
    const std::string current = root + "/WINDOWS/TORUMEK/CUR.TXT";
    writeTextFile(base, 200000, 0);
    writeTextFile(current, 200000, 0);
    bench::Pair t = bench::bestOfBoth(
        kRounds,
        [&] {
            // Checking the outcome keeps a comparison that ended early or wrongly from being
            // reported as a fast one.
            if (compareInStore(root) != CompareOutcome::NoChange) throw std::runtime_error("expected NoChange");
        },
        [&] { bench::runChild({"cmp", base, current}); });
    bench::report("CompareFiles, 200,000 identical lines", t.ours, t.plain, "cmp", 2.0);

    // Only the current file is rewritten. Inserted lines shift everything after them, so the
    // comparison has to find its place again 500 times instead of pairing lines by number.
    writeTextFile(current, 200000, 500);
    // The status of diff is not tested, since it exits with 1 when the files differ, as they do
    // here.
    t = bench::bestOfBoth(
        kRounds,
        [&] {
            if (compareInStore(root) != CompareOutcome::Changed) throw std::runtime_error("expected Changed");
        },
        [&] { bench::runChild({"diff", base, current}); });
    bench::report("CompareFiles, 200,000 lines + 500 inserted", t.ours, t.plain, "diff", 1.0);
}

// The peak resident set of a process never goes down, so each size is measured in a new process;
// in this one, earlier benchmarks would already have raised it.
long peakRssOfCompare(const std::string& self, long lines) {
    bench::TempDir dir("rss");
    makeDrive(dir.path());
    writeTextFile(dir.path() + "/WINDOWS/TORUMEK/BASE.TXT", lines, 0);
    writeTextFile(dir.path() + "/WINDOWS/TORUMEK/CUR.TXT", lines, 500);
    const bench::ChildResult r = bench::runChild({self, "--compare-child", dir.path()});
    // The child exits with 0 only for the outcome Changed, which is why CUR.TXT gets 500 extra
    // lines above.
    if (r.status != 0) throw std::runtime_error("compare child failed");
    return r.maxRssKb;
}

void benchPeakMemory(const std::string& self) {
    const long small = peakRssOfCompare(self, 200000);
    const long large = peakRssOfCompare(self, 2000000);
    // 5000 kB growing to 5400 kB is +8.0 % and "ok"; 5600 kB would be +12.0 % and "OVER". The
    // verdict is only printed and does not alter the exit status.
    const double growth = 100.0 * (static_cast<double>(large) - static_cast<double>(small)) / static_cast<double>(small);
    std::printf("%-46s %9ld kB  %-16s %9ld kB  growth %+5.1f %% (target within 10 %%) %s\n",
                "CompareFiles peak memory, 200,000 lines", small, "2,000,000 lines", large, growth,
                growth <= 10.0 && growth >= -10.0 ? "ok" : "OVER");
}

// A drive the size of a real PC: 150 files in WINDOWS (300-line INI files
// among them), 600 in SYSTEM; after the first run 40 files are added,
// touched or removed and a few INI lines change.
void benchWholeCheck(const std::string& checkProgram) {
    bench::TempDir dir("check");
    // The drive is a subfolder, so the find lists and the store copy made below lie outside the
    // tree being checked.
    const std::string root = dir.path() + "/drive";
    const std::string win = root + "/WINDOWS";
    const std::string sys = win + "/SYSTEM";
    const std::string store = win + "/TORUMEK";
    makeDrive(root);
    // One heading and 299 entries make 300 lines. With `changed` set, entries 7, 57, 107, 157, 207
    // and 257 differ; "new," and "old," are equally long, so the file size stays the same.
    auto iniText = [](const char* section, int changed) {
        std::string text = std::string("[") + section + "]\r\n";
        for (int i = 0; i < 299; ++i)
            text += "Entry" + std::to_string(i) + "=" + (i % 50 == 7 && changed ? "new," : "old,") + "\"x\"\r\n";
        return text;
    };
    bench::writeFile(win + "/WIN.INI", iniText("windows", 0));
    bench::writeFile(win + "/SYSTEM.INI", iniText("boot", 0));
    for (int i = 0; i < 148; ++i) bench::writeFile(win + "/PROG" + std::to_string(i) + ".EXE", "MZ");
    for (int i = 0; i < 600; ++i) bench::writeFile(sys + "/DRV" + std::to_string(i) + ".DRV", "MZ");
    for (const auto& e : fs::recursive_directory_iterator(win))
        if (e.is_regular_file()) bench::setMtime(e.path().string(), kOldTime);

    const std::vector<std::string> check = {checkProgram, "--root", root, "--check"};
    const std::vector<std::string> find = {"find", win, sys, "-maxdepth", "1", "-type", "f", "-printf", kFindFormat};
    // This run starts from an empty store and leaves behind the state that later runs compare
    // with. The find list after it is the same starting point for the plain tools, so both must
    // come before the changes below.
    if (bench::runChild(check).status != 0) throw std::runtime_error("first --check failed");
    bench::runChild(find, dir.path() + "/base.find");

    // 14 added, 13 touched and 13 removed files make the 40. The removed ones are DRV0, DRV7 and
    // so on up to DRV84, all among the 600 written above.
    for (int i = 0; i < 14; ++i) bench::writeFile(sys + "/NEW" + std::to_string(i) + ".DLL", "MZ");
    for (int i = 0; i < 13; ++i) bench::setMtime(win + "/PROG" + std::to_string(i) + ".EXE", kNewTime);
    for (int i = 0; i < 13; ++i) fs::remove(sys + "/DRV" + std::to_string(i * 7) + ".DRV");
    bench::writeFile(win + "/WIN.INI", iniText("windows", 1));
    bench::writeFile(win + "/SYSTEM.INI", iniText("boot", 1));

    const std::string snapshot = dir.path() + "/store-before";
    fs::copy(store, snapshot, fs::copy_options::recursive);
    const bench::Pair t = bench::bestOfBoth(
        kRounds,
        [&] {
            // 1: the run went to its end and reported the changes.
            if (bench::runChild(check).status != 1) throw std::runtime_error("--check failed");
        },
        [&] {
            bench::runChild(find, dir.path() + "/new.find");
            bench::runChild({"diff", dir.path() + "/base.find", dir.path() + "/new.find"});
        },
        [&] {
            // Puts the store back as the first check left it, so that a run does not start from
            // what an earlier one stored. Removing it first also drops files added since and
            // leaves nothing for the copy to collide with.
            fs::remove_all(store);
            fs::copy(snapshot, store, fs::copy_options::recursive);
        });
    bench::report("torumek --check, 750 files, 40 changed", t.ours, t.plain, "find + diff", 3.0);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // The mode peakRssOfCompare starts this program in. It returns before any benchmark runs,
        // so the child's peak memory is that of one comparison.
        if (argc == 3 && std::strcmp(argv[1], "--compare-child") == 0)
            return compareInStore(argv[2]) == CompareOutcome::Changed ? 0 : 1;
        // Without TZ, glibc's localtime() (which find calls) reads the zone
        // file again for every file; give the plain tools their best case.
        if (!std::getenv("TZ")) ::setenv("TZ", ":/etc/localtime", 1);
        std::string checkProgram;
        if (argc == 3 && std::strcmp(argv[1], "--check-program") == 0) checkProgram = argv[2];
        benchFileList();
        benchCompare();
        // Resolved here to the real path, because in another process /proc/self/exe would name
        // that process's own program.
        benchPeakMemory(fs::canonical("/proc/self/exe").string());
        if (!checkProgram.empty()) benchWholeCheck(fs::absolute(checkProgram).string());
        else std::printf("(give --check-program PATH for the whole --check figure)\n");
        return 0;
    } catch (const std::exception& e) {
        // Catching here lets the stack unwind, so the TempDir objects remove their folders even
        // when a benchmark fails.
        std::fprintf(stderr, "bench_watch: %s\n", e.what());
        return 1;
    }
}
