/*
 * Stores the before and after texts of changed INI files as pairs of copies beside a trace file.
 * It first clears the names such copies can take, then writes the new pairs from the texts already
 * in memory, without reading the INI files again. A failure is added to the returned list and the
 * work goes on with the next file.
 */
#include "app/cli/trace_ini_copies.h"

#include <algorithm>

#include "store/run_result.h"
#include "store/trace_names.h"

namespace torumek {

namespace {

// Null both for a file that is not in the map and for one whose read failed. The pointer leads
// into the map, which must outlive it.
const std::string* textOf(const IniFiles& files, const std::string& name) {
    const auto found = files.find(name);
    return found != files.end() && found->second ? &*found->second : nullptr;
}

}  // namespace

std::vector<IniCopyFailure> keepIniCopies(FileSystem& fs, const StorePaths& paths, const Bytes& traceFile,
                                          const std::vector<IniFileChange>& changes, const IniFiles& before,
                                          const IniFiles& after) {
    std::vector<IniCopyFailure> failures;
    auto hostOf = [&](const Bytes& dos) { return fs.hostPath(dos).value_or(HostPath("")).str(); };
    for (int index = 0; index < kTraceIniCopies; ++index)
        for (IniCopySide side : {IniCopySide::Before, IniCopySide::After}) {
            const Bytes copy = paths.store(traceIniCopyName(traceFile, index, side));
            const FsError removed = fs.remove(copy).error();
            if (removed != FsStatus::Ok && removed != FsStatus::NotFound)
                failures.push_back({"removing an earlier trace's INI copy", hostOf(copy), fsStatusText(removed)});
        }
    // Changes beyond kTraceIniCopies get no copy. A skipped change still uses up its index: if the
    // first is Unread and the second Compared, the second is kept under index 1.
    const int kept = std::min(static_cast<int>(changes.size()), kTraceIniCopies);
    for (int index = 0; index < kept; ++index) {
        const IniFileChange& change = changes[static_cast<std::size_t>(index)];
        if (change.status != IniFileChange::Status::Compared) continue;
        // compareIniFiles built hostPath as folder, "/" and name, so what follows the last "/" is
        // the key in both maps.
        const std::string name = change.hostPath.substr(change.hostPath.rfind('/') + 1);
        const std::string* was = textOf(before, name);
        const std::string* is = textOf(after, name);
        if (!was || !is) continue;
        // The after copy last: a before copy without it is never offered.
        for (const auto& [side, text] : {std::pair{IniCopySide::Before, was}, std::pair{IniCopySide::After, is}}) {
            const Bytes copy = paths.store(traceIniCopyName(traceFile, index, side));
            FsError status = FsStatus::Ok;
            std::unique_ptr<LineWriter> writer = fs.openWrite(copy, &status);
            // Without a writer, status keeps the reason openWrite gave; a failed write takes the
            // writer's own, and commit is not reached.
            if (writer) status = writer->writeBytes(*text) ? writer->commit().error() : writer->failure();
            if (status != FsStatus::Ok) {
                failures.push_back({"keeping a copy of the INI file", hostOf(copy), fsStatusText(status)});
                break;
            }
        }
    }
    return failures;
}

}  // namespace torumek
