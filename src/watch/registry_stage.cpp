#include "watch/registry_stage.h"

#include <cctype>
#include <optional>
#include <vector>

#include "watch/check_file_format.h"

namespace torumek {

namespace {

// Far beyond any registry Wine writes; keeps a stray huge file from taking
// all memory.
constexpr std::uint64_t kMaxRegistryBytes = std::uint64_t{1} << 30;

bool isStamp(const Bytes& s) {
    if (s.size() != 6) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The base of one file: the newest stamp before today, else today's.
std::optional<Bytes> baseStamp(FileSystem& fs, const RunContext& run, const RegistryFile& file) {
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
    return before ? before : today;
}

struct ChangedFile {
    const RegistryFile* file;
    Bytes live;
    Bytes base;
};

}  // namespace

bool compareRegistryFiles(FileSystem& fs, const Bytes& basePath, const Bytes& currentPath, const RegistryFile& file,
                          RegistryReport& report, RunResult& result) {
    const std::optional<std::string> base = fs.readBytes(basePath, kMaxRegistryBytes);
    if (!base) {
        result.fail("reading the registry base", basePath);
        return false;
    }
    FsStatus status = FsStatus::Ok;
    std::unique_ptr<LineReader> current = fs.openRead(currentPath, &status);
    if (!current) {
        result.fail("reading the registry file", currentPath, status);
        return false;
    }
    compareRegistry(
        *base, [&](std::string& line) { return current->next(line); }, file.hive, report);
    if (current->failed()) {
        result.fail("reading the registry file", currentPath);
        return false;
    }
    return true;
}

void RegistryStage(Platform& platform, const RunContext& run, RunResult& result) {
    FileSystem& fs = platform.fs;
    if (!fs.winePrefixDrive()) return;

    RegistryReport report;
    std::vector<ChangedFile> changed;
    std::optional<Bytes> earliestBase;
    for (const RegistryFile& file : kRegistryFiles) {
        const Bytes live = *liveRegistryPath(fs, file);
        // A prefix may lack a file; one that is there but no file to read
        // (a FIFO, a folder) must not pass for a missing one.
        FsStatus there = FsStatus::Ok;
        if (!fs.openRead(live, &there)) {
            if (there == FsStatus::NotFound) continue;
            result.fail("reading the registry file", live, there);
            return;
        }
        const Bytes todaysBase = run.paths.store(registryBaseName(file, run.today));
        const std::optional<Bytes> stamp = baseStamp(fs, run, file);
        if (!stamp) {
            const FsStatus copied = fs.copy(live, todaysBase);
            if (copied != FsStatus::Ok) {
                result.failCopy("making the registry base", live, todaysBase, copied);
                return;
            }
            continue;
        }
        const Bytes base = run.paths.store(registryBaseName(file, *stamp));
        const size_t before = report.addedOrUpdated.size() + report.deleted.size();
        if (!compareRegistryFiles(fs, base, live, file, report, result)) return;
        if (report.addedOrUpdated.size() + report.deleted.size() == before) continue;
        changed.push_back({&file, live, base});
        if (!earliestBase || *stamp < *earliestBase) earliestBase = *stamp;
    }
    if (changed.empty()) return;

    const Bytes checkFile = run.paths.store(registryCheckFileName(run.today));
    FsStatus status = FsStatus::Ok;
    std::unique_ptr<LineWriter> out = fs.openWrite(checkFile, &status);
    if (!out) {
        result.fail("writing the check file", checkFile, status);
        return;
    }
    bool written = out->writeLine(CheckFileTexts().headerLine(*earliestBase));
    for (const Bytes& line : report.addedOrUpdated) written = written && out->writeLine(line);
    for (const Bytes& line : report.deleted) written = written && out->writeLine(line);
    status = written ? out->commit() : FsStatus::Failed;
    if (status != FsStatus::Ok) {
        result.fail("writing the check file", checkFile, status);
        return;
    }
    // Its lines carry their whole key path: the report needs no sections.
    result.checkFiles.push_back({checkFile, changed.front().base, changed.front().live, false});

    // Only now that the report is whole do the changed files become the base.
    for (const ChangedFile& c : changed) {
        const Bytes todaysBase = run.paths.store(registryBaseName(*c.file, run.today));
        const FsStatus copied = fs.copy(c.live, todaysBase);
        if (copied != FsStatus::Ok) {
            result.failCopy("making the registry base", c.live, todaysBase, copied);
            return;
        }
    }
}

}  // namespace torumek
