/*
 * Holds the registry files as text from before a command and compares the live files with them
 * afterwards. readRegistryTexts gives up at the first read error, while compareTraceRegistry
 * records a fault for the file and goes on with the next. The map between them is keyed by
 * pointers to the entries of kRegistryFiles, and one RegistryComparison gathers the changes of all
 * the files.
 */
#include "watch/trace/trace_registry.h"

#include <memory>
#include <utility>

#include "registry/registry_ignore.h"
#include "registry/registry_limits.h"
#include "store/run_result.h"

namespace torumek {

namespace {

// A path without a host form gives empty text; the result is used for the wording of faults, not
// to open anything.
std::string hostOf(FileSystem& fs, const Bytes& dos) { return fs.hostPath(dos).value_or(HostPath("")).str(); }

}  // namespace

Result<RegistryTexts, TraceStepFault> readRegistryTexts(FileSystem& fs) {
    RegistryTexts texts;
    for (const RegistryFile& file : kRegistryFiles) {
        const Bytes live = *liveRegistryPath(fs, file);
        Result<std::string> read = fs.readBytes(live, kMaxRegistryBytes);
        if (read) {
            texts[&file] = std::move(*read);
            continue;
        }
        // Missing (or too big to compare) is no file to compare; a read error ends the run.
        if (read.status() != FsStatus::NotFound && read.status() != FsStatus::TooBig)
            return TraceStepFault{"reading the registry file", hostOf(fs, live), fsStatusText(read.error()), {}};
        // The entry is kept without text so that compareTraceRegistry still visits the file: one
        // that was missing and has appeared since is compared against empty text.
        texts[&file] = std::nullopt;
    }
    return texts;
}

std::optional<TraceRegistryChanges> compareTraceRegistry(FileSystem& fs, const Bytes& ignoreList,
                                                         const RegistryTexts& before,
                                                         std::vector<TraceStepFault>& faults) {
    Result<std::vector<RegistryIgnoreRule>> rules = registryIgnoreRules(fs, ignoreList);
    if (!rules) {
        faults.push_back({"reading the registry ignore list", hostOf(fs, ignoreList), fsStatusText(rules.error()),
                          "the registry is not compared"});
        return std::nullopt;
    }
    RegistryComparison registry(std::move(*rules));
    for (const auto& [file, text] : before) {
        const Bytes live = *liveRegistryPath(fs, *file);
        const std::string host = hostOf(fs, live);
        FsError status = FsStatus::Ok;
        std::unique_ptr<LineReader> now = fs.openRead(live, &status);
        // NotFound is no fault here: a file deleted since then goes on with a null reader, which
        // yields no lines, and its old text is compared against nothing.
        if (!now && status != FsStatus::NotFound) {
            faults.push_back({"reading the registry file", host, fsStatusText(status), "its changes are not compared"});
            continue;
        }
        if (!text && !now) continue;
        // The comparison takes lines while the file is still being read, so a read error shows
        // only afterwards. This copy lets the half-compared file be taken back without losing the
        // changes of the files before it.
        const RegistryComparison upToHere = registry;
        registry.compare(
            text.value_or(std::string()), [&](std::string& line) { return now && now->next(line); }, *file);
        if (now && now->failed()) {
            registry = upToHere;
            faults.push_back({"reading the registry file", host,
                              now->failure().error != 0 ? fsStatusText(now->failure()) : "read error",
                              "its changes are not compared"});
        }
    }
    return TraceRegistryChanges{registry.lines(), registry.undoLines(), registry.notUndoneLines(), registry.leftOut(),
                                fs.hostPath(ignoreList).value_or(HostPath(kRegistryIgnoreFile)).str()};
}

}  // namespace torumek
