#include "watch/registry_stage.h"

#include <cctype>
#include <optional>
#include <vector>

#include "platform/drive_owner.h"
#include "registry/registry_comparison.h"
#include "registry/registry_ignore.h"
#include "registry/registry_undo_file.h"
#include "store/check_file_format.h"

namespace torumek {

namespace {

constexpr const char* kWineHeader = "WINE REGISTRY Version 2";

bool isStamp(const Bytes& s) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The candidate bases of one file, best first: the newest stamp before
// today, then today's.
std::vector<Bytes> baseStamps(FileSystem& fs, const Store& run, const RegistryFile& file) {
    const size_t prefixLength = Bytes(file.basePrefix).size();
    std::optional<Bytes> before, today;
    for (const Bytes& name : fs.list(run.paths.store(registryBasePattern(file)))) {
        const Bytes stamp = name.substr(prefixLength, 6);
        if (!isStamp(stamp)) continue;
        if (stamp == run.today) {
            today = stamp;
        } else if (stamp < run.today && (!before || stamp > *before)) {
            before = stamp;
        }
    }
    std::vector<Bytes> stamps;
    if (before) stamps.push_back(*before);
    if (today) stamps.push_back(*today);
    return stamps;
}

// Why a first line is not Wine's; empty when it is.
std::string headerProblem(std::string_view first) {
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (first == kWineHeader) return {};
    if (first.size() >= 2 && static_cast<unsigned char>(first[0]) == 0xFF &&
        static_cast<unsigned char>(first[1]) == 0xFE)
        return std::string("not Wine's registry format: UTF-16LE text (a regedit export?), its first line is not \"") +
               kWineHeader + "\"";
    return std::string("not Wine's registry format: its first line is not \"") + kWineHeader + "\"";
}

// The first line of a file, read alone; nullopt when it cannot be opened.
std::optional<Bytes> firstLine(FileSystem& fs, const Bytes& path) {
    std::unique_ptr<LineReader> in = fs.openRead(path);
    if (!in) return std::nullopt;
    Bytes line;
    if (!in->next(line)) line.clear();
    if (in->failed()) return std::nullopt;
    return line;
}

// Why a registry text could not be read, in the words of the failure line.
std::string registryReadReason(const FsError& why) {
    return why == FsStatus::TooBig ? "over the " + registrySizeLimitText() + " limit" : fsStatusText(why);
}

struct ChangedFile {
    const RegistryFile* file;
    Bytes copy;
};

std::string_view firstLineOf(std::string_view text) { return text.substr(0, text.find('\n')); }

// The stage's writes into the store share one flush of its directory; the
// hold ends however the stage does.
class HeldDirectoryFlushes {
public:
    explicit HeldDirectoryFlushes(FileSystem& fs) : fs_(fs) { fs_.holdDirectoryFlushes(true); }
    ~HeldDirectoryFlushes() { fs_.holdDirectoryFlushes(false); }
    HeldDirectoryFlushes(const HeldDirectoryFlushes&) = delete;
    HeldDirectoryFlushes& operator=(const HeldDirectoryFlushes&) = delete;

private:
    FileSystem& fs_;
};

// Compares the registry text `current` with the base at `basePath`; false,
// with the failure recorded, when the base cannot be read.
bool compareWithBase(FileSystem& fs, const Bytes& basePath, std::string_view current,
                     std::vector<RegistryChange>& changes, RunResult& result) {
    WholeFile base;
    if (const FsError why = fs.readWhole(basePath, kMaxRegistryBytes, base).error(); !why.ok()) {
        result.fail("reading the registry base", basePath, registryReadReason(why));
        return false;
    }
    compareRegistryChanges(base.view(), current, changes);
    return true;
}

}  // namespace

bool compareRegistryFiles(FileSystem& fs, const Bytes& basePath, const Bytes& currentPath,
                          std::vector<RegistryChange>& changes, RunResult& result) {
    // The current text whole too: walking one buffer costs far less than a
    // line reader's copy of every line.
    WholeFile current;
    if (const FsError why = fs.readWhole(currentPath, kMaxRegistryBytes, current).error(); !why.ok()) {
        result.fail("reading the registry file", currentPath, registryReadReason(why));
        return false;
    }
    return compareWithBase(fs, basePath, current.view(), changes, result);
}

bool compareRegistryFiles(FileSystem& fs, const Bytes& basePath, const Bytes& currentPath, const RegistryFile& file,
                          RegistryReport& report, RunResult& result) {
    std::vector<RegistryChange> changes;
    if (!compareRegistryFiles(fs, basePath, currentPath, changes, result)) return false;
    appendRegistryLines(changes, file.hive, report);
    return true;
}

namespace {

// The stage on a result of its own, so that its failure is told even after
// another stage's; what it came to when it did not fail.
RegistryOutcome::Kind checkRegistry(Platform& platform, const Store& run, RunResult& result) {
    using Kind = RegistryOutcome::Kind;
    FileSystem& fs = platform.fs;
    if (!fs.winePrefixDrive()) return Kind::NotChecked;
    const Bytes systemReg = *liveRegistryPath(fs, kRegistryFiles[0]);
    if (fs.wineServerRunning()) {
        const std::optional<HostPath> reg = fs.hostPath(systemReg);
        const std::string prefix = reg ? reg->parent().str() : std::string();
        result.fail("checking the registry", systemReg,
                    "Wine runs on this prefix and saves its registry only when its wineserver ends (" +
                        wineCommandForStarter(prefix, "wineserver -w") + ", or --wait-wine SECONDS)");
        return Kind::WineRunning;
    }

    const Result<std::vector<RegistryIgnoreRule>> ruleList =
        registryIgnoreRules(fs, run.paths.store(kRegistryIgnoreFile));
    if (!ruleList) {
        result.fail("reading the registry ignore list", run.paths.store(kRegistryIgnoreFile), ruleList.error());
        return Kind::Failed;
    }
    const std::vector<RegistryIgnoreRule>& rules = *ruleList;
    RegistryComparison comparison(rules);
    std::vector<ChangedFile> changed;
    std::vector<Bytes> copies;
    std::optional<Bytes> earliestBase;
    bool compared = false;
    bool madeBase = false;
    auto removeCopies = [&] {
        for (const Bytes& c : copies) fs.remove(c);
    };
    for (const RegistryFile& file : kRegistryFiles) {
        const Bytes live = *liveRegistryPath(fs, file);
        const Result<std::uint64_t> length = fs.fileLength(live);
        if (length && *length > kMaxRegistryBytes) {
            removeCopies();
            result.fail("reading the registry file", live,
                        "over the " + registrySizeLimitText() +
                            " limit; it becomes no base, and the next check compares it "
                            "again");
            return Kind::Failed;
        }
        const Bytes todaysBase = run.paths.store(registryBaseName(file, run.today));
        // A base that is over the limit or not Wine's (left by an older
        // version) gives way to the next candidate, or to today's copy.
        std::optional<Bytes> stamp;
        std::string baseProblem;
        bool wineBase = false;  // its first line was read and is Wine's
        bool todaysBaseThere = false;
        for (const Bytes& candidate : baseStamps(fs, run, file)) {
            todaysBaseThere = todaysBaseThere || candidate == run.today;
            if (stamp) continue;
            const Bytes base = run.paths.store(registryBaseName(file, candidate));
            const Result<std::uint64_t> baseLength = fs.fileLength(base);
            const std::optional<Bytes> b = firstLine(fs, base);
            if (baseLength && *baseLength > kMaxRegistryBytes) {
                baseProblem = "over the " + registrySizeLimitText() + " limit";
            } else if (b && !headerProblem(*b).empty()) {
                baseProblem = "not in Wine's registry format";
            } else {
                stamp = candidate;
                wineBase = b.has_value();
            }
        }
        // A file whose bytes are its base's holds no change: nothing to
        // parse, copy or write.
        if (stamp && wineBase &&
            fs.sameBytes(live, run.paths.store(registryBaseName(file, *stamp)), kMaxRegistryBytes)) {
            compared = true;
            continue;
        }

        // One copy serves the comparison and becomes the next base, so a
        // save by Wine while the run reads is never lost. Where today's base
        // already holds what is read (a second check of the day), it is
        // that copy, and nothing is written.
        Bytes copy = run.paths.store(registryWorkCopyName(file));
        WholeFile current;
        FsError copied = FsStatus::NotFound;
        if (todaysBaseThere && stamp != run.today && fs.readWhole(live, kMaxRegistryBytes, current).ok() &&
            fs.holdsBytes(todaysBase, current.view())) {
            copy.clear();
            copied = FsStatus::Ok;
        } else {
            copied = fs.workCopy(live, copy, kMaxRegistryBytes, current).error();
        }
        // A prefix may lack a file; one that is there but no file to read
        // (a FIFO, a folder) must not pass for a missing one.
        if (copied == FsStatus::NotFound && !fs.fileLength(live)) continue;
        if (copied != FsStatus::Ok) {
            removeCopies();
            result.failCopy("copying the registry file", live, copy, copied);
            return Kind::Failed;
        }
        if (!copy.empty()) copies.push_back(copy);
        const std::string problem = headerProblem(firstLineOf(current.view()));
        if (!problem.empty()) {
            removeCopies();
            result.fail("reading the registry file", live, problem);
            return Kind::Failed;
        }

        if (!stamp) {
            const FsError made = fs.copy(copy, todaysBase).error();
            if (made != FsStatus::Ok) {
                removeCopies();
                result.failCopy("making the registry base", copy, todaysBase, made);
                return Kind::Failed;
            }
            const std::string name = registryBaseName(file, run.today);
            result.notes.push_back("made the registry base " + name + " of " + file.liveName +
                                   (baseProblem.empty() ? "" : " (the base before was " + baseProblem + ")"));
            madeBase = true;
            continue;
        }
        compared = true;
        const Bytes base = run.paths.store(registryBaseName(file, *stamp));
        std::vector<RegistryChange> changes;
        if (!compareWithBase(fs, base, current.view(), changes, result)) {
            removeCopies();
            return Kind::Failed;
        }
        if (!comparison.add(std::move(changes), file)) continue;
        changed.push_back({&file, copy});
        if (!earliestBase || *stamp < *earliestBase) earliestBase = *stamp;
    }
    const std::string ignoreFile =
        fs.hostPath(run.paths.store(kRegistryIgnoreFile)).value_or(HostPath(kRegistryIgnoreFile)).str();
    for (const RegistryComparison::LeftOut& l : comparison.leftOut())
        result.notes.push_back(leftOutNote(l.count, l.rule, ignoreFile));
    if (changed.empty()) {
        removeCopies();
        if (compared) result.notes.push_back("registry unchanged");
        return madeBase ? Kind::BasesMade : Kind::Unchanged;
    }

    const Bytes checkFile = run.paths.store(registryCheckFileName(run.today));
    const Bytes undoFile = run.paths.store(registryUndoFileName(run.today));
    auto writeLines = [&](const Bytes& path, const std::vector<Bytes>& header, const std::vector<Bytes>& a,
                          const std::vector<Bytes>& b) {
        // A second check of the day that finds what the first found leaves
        // its check file as it is; the text is made only for a file of its length.
        std::size_t length = 0;
        for (const auto* lines : {&header, &a, &b})
            for (const Bytes& line : *lines) length += line.size() + 2;
        if (const Result<std::uint64_t> held = fs.fileLength(path); held && *held == length) {
            Bytes text;
            text.reserve(length);
            for (const auto* lines : {&header, &a, &b})
                for (const Bytes& line : *lines) text.append(line).append("\r\n");
            if (fs.holdsBytes(path, text)) return FsError(FsStatus::Ok);
        }
        Result<std::unique_ptr<LineWriter>> opened = fs.writer(path);
        if (!opened) return opened.error();
        std::unique_ptr<LineWriter> out = std::move(*opened);
        bool written = true;
        for (const auto* lines : {&header, &a, &b})
            for (const Bytes& line : *lines) written = written && out->writeLine(line);
        return written ? out->commit().error() : out->failure();
    };
    const HeldDirectoryFlushes held(fs);
    FsError status = writeLines(checkFile, {CheckFileTexts().headerLine(*earliestBase)}, comparison.lines(), {});
    if (status != FsStatus::Ok) {
        removeCopies();
        result.fail("writing the check file", checkFile, status);
        return Kind::Failed;
    }
    status = writeRegistryUndoFile(fs, undoFile, comparison.undoLines()).error();
    if (status != FsStatus::Ok) {
        removeCopies();
        result.fail("writing the registry undo file", undoFile, status);
        return Kind::Failed;
    }
    // Told only once both files outlive a power cut.
    auto keepReport = [&] {
        // Its lines carry their whole key path: the report needs no sections.
        result.checkFiles.push_back({checkFile, {}, {}, false});
        result.registryCheckFile = checkFile;
        result.registryUndoFile = undoFile;
        result.registryNotUndone = comparison.notUndoneLines();
    };

    // Only now that the report is whole do the changed files become the base.
    for (const ChangedFile& c : changed) {
        if (c.copy.empty()) continue;  // today's base holds it already
        const Bytes todaysBase = run.paths.store(registryBaseName(*c.file, run.today));
        const FsError copied = fs.move(c.copy, todaysBase).error();
        if (copied != FsStatus::Ok) {
            if (fs.flushHeldDirectories().ok()) keepReport();
            removeCopies();
            result.failCopy("making the registry base", c.copy, todaysBase, copied);
            return Kind::Failed;
        }
    }
    if (const FsError flushed = fs.flushHeldDirectories().error(); !flushed.ok()) {
        removeCopies();
        result.fail("writing the check file", checkFile, flushed);
        return Kind::Failed;
    }
    keepReport();
    removeCopies();
    return Kind::Changed;
}

}  // namespace

RegistryOutcome RegistryStage(Platform& platform, const Store& run, RunResult& result) {
    RunResult own;
    RegistryOutcome outcome{checkRegistry(platform, run, own), own.failure};
    if (own.failure && outcome.kind != RegistryOutcome::Kind::WineRunning) outcome.kind = RegistryOutcome::Kind::Failed;
    result.append(std::move(own));
    return outcome;
}

}  // namespace torumek
