/*
 * Gathers what a run did and reduces it to one outcome and a worded failure. The fail overloads
 * and failCopy all end in the string form of fail, which keeps the first failure; append joins a
 * later result under the same rule.
 */
#include "store/run_result.h"

#include <cstring>

namespace torumek {

RunResult::Outcome RunResult::outcome() const {
    if (failure) return Outcome::EndedEarly;
    // Removed files, notes or newly made bases alone still give NoChange.
    if (!checkFiles.empty() || !datedCopies.empty()) return Outcome::Changed;
    return Outcome::NoChange;
}

void RunResult::fail(std::string step, Bytes path, std::string reason) {
    if (failure) return;
    failure = RunFailure{std::move(step), std::move(path), std::move(reason)};
}

void RunResult::fail(std::string step, Bytes path, const FsError& status) {
    fail(std::move(step), std::move(path), fsStatusText(status));
}

void RunResult::failCopy(std::string step, const Bytes& from, const Bytes& to, const FsError& status) {
    // Other statuses, such as ReadOnly or BadPath, are put down to the target.
    const bool source = status == FsStatus::NotFound || status == FsStatus::NotRegular || status == FsStatus::Denied;
    fail(std::move(step), source ? from : to, status);
}

void RunResult::append(RunResult later) {
    for (WrittenCheckFile& f : later.checkFiles) checkFiles.push_back(std::move(f));
    for (Bytes& d : later.datedCopies) datedCopies.push_back(std::move(d));
    for (Bytes& r : later.removedFiles) removedFiles.push_back(std::move(r));
    if (later.basesMade) basesMade = std::move(later.basesMade);
    for (std::string& n : later.notes) notes.push_back(std::move(n));
    // These three move as a set, so the check file, its undo file and the changes left out
    // describe the same comparison.
    if (!later.registryCheckFile.empty()) {
        registryCheckFile = std::move(later.registryCheckFile);
        registryUndoFile = std::move(later.registryUndoFile);
        registryNotUndone = std::move(later.registryNotUndone);
    }
    // Stages with an empty `today` do not overwrite the ones already held.
    if (!later.stages.today.empty()) stages = std::move(later.stages);
    if (later.registry.kind != RegistryOutcome::Kind::NotChecked) registry = std::move(later.registry);
    if (later.failure && !failure) failure = std::move(later.failure);
}

std::string fsStatusText(FsStatus status) {
    switch (status) {
        case FsStatus::Ok: return "no error";
        case FsStatus::NotFound: return "not found";
        case FsStatus::ReadOnly: return "read-only";
        case FsStatus::BadPath: return "not a valid path on the drive";
        case FsStatus::NotRegular: return "not a regular file";
        case FsStatus::Denied: return "permission denied";
        case FsStatus::TooBig: return "over the size limit";
        case FsStatus::Failed: break;
    }
    return "cannot be read or written";
}

std::string fsStatusText(const FsError& error) {
    // A missing file is told as before, whatever errno said so.
    const bool ownWords = error.status == FsStatus::Failed || error.status == FsStatus::Denied;
    // An error number of 0 carries no system reason, so the fixed words are used instead.
    if (ownWords && error.error != 0) return std::strerror(error.error);
    return fsStatusText(error.status);
}

}  // namespace torumek
