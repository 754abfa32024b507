/*
 * Opens a comparison's two files, counts or matches their lines and words a failure as an outcome;
 * next() stops alike at the end and on a failed read, so failed() has to tell them apart.
 */
#include "watch/compared_pair.h"

namespace torumek {

std::optional<CompareOutcome> openComparedPair(FileSystem& fs, const Bytes& basePath, const Bytes& currentPath,
                                               ComparedPair& pair, CompareFailure* failure) {
    auto open = [&](const Bytes& path, const char* step, std::unique_ptr<LineReader>& into) {
        Result<std::unique_ptr<LineReader>> opened = fs.reader(path);
        if (opened) {
            into = std::move(*opened);
            return std::optional<CompareOutcome>();
        }
        const FsError status = opened.error();
        if (status == FsStatus::NotFound || status == FsStatus::BadPath)
            return std::optional(CompareOutcome::OpenFailed);
        return std::optional(abandonedWith(failure, step, path, openFailureText(status)));
    };
    // An empty optional means opened. When the base fails, the current file is not tried.
    if (auto outcome = open(basePath, "opening the comparison base", pair.base)) return outcome;
    return open(currentPath, "opening the file to compare", pair.current);
}

CompareOutcome abandonedWith(CompareFailure* failure, const char* step, const Bytes& path, std::string reason) {
    // The whole record is replaced, so an atCapacity or baseMissing set earlier is cleared.
    if (failure) *failure = CompareFailure{step, path, std::move(reason), false};
    return CompareOutcome::Abandoned;
}

std::optional<std::size_t> countedAndRewound(LineReader& reader) {
    Bytes line;
    std::size_t lines = 0;
    while (reader.next(line)) ++lines;
    if (reader.failed() || !reader.seek(0)) return std::nullopt;
    return lines;
}

bool sameSequence(LineReader& base, LineReader& current) {
    Bytes a;
    Bytes b;
    while (true) {
        const bool moreBase = base.next(a);
        const bool moreCurrent = current.next(b);
        // Lines x, y against x alone differ in round two, true against false. Once both have
        // ended, the leftover a and b are not compared.
        if (moreBase != moreCurrent || (moreBase && a != b)) return false;
        if (!moreBase) return true;
    }
}

}  // namespace torumek
