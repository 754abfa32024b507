#include "store/date_file.h"

namespace torumek {

std::optional<std::vector<Bytes>> readDateFileStart(FileSystem& fs, const Bytes& path, int count,
                                                    FsStatus* status) {
    FsStatus local = FsStatus::Ok;
    FsStatus& s = status ? *status : local;
    auto reader = fs.openRead(path, &s);
    if (!reader) {
        // A name the date file cannot have is as good as no date file.
        if (s == FsStatus::BadPath) s = FsStatus::NotFound;
        return std::nullopt;
    }
    std::vector<Bytes> lines;
    Bytes line;
    while (static_cast<int>(lines.size()) < count) {
        if (!reader->next(line)) {
            s = reader->failed() ? FsStatus::Failed : FsStatus::NotFound;
            return std::nullopt;
        }
        lines.push_back(line);
    }
    s = FsStatus::Ok;
    return lines;
}

std::optional<Bytes> baseOfPair(FileSystem& fs, const Bytes& path, int first, int second, const Bytes& today,
                                FsStatus* status) {
    auto lines = readDateFileStart(fs, path, first, status);
    if (!lines) return std::nullopt;
    if ((*lines)[static_cast<size_t>(first - 1)] != today) return (*lines)[static_cast<size_t>(first - 1)];
    // Today's base was made by an earlier run of today: compare against the
    // one before it, as that run did.
    lines = readDateFileStart(fs, path, second, status);
    if (!lines) return std::nullopt;
    return (*lines)[static_cast<size_t>(second - 1)];
}

std::optional<DateLines> readAllSix(FileSystem& fs, const Bytes& path, FsStatus* status) {
    auto lines = readDateFileStart(fs, path, 6, status);
    if (!lines) return std::nullopt;
    DateLines out;
    for (size_t i = 0; i < 6; ++i) out[i] = (*lines)[i];
    return out;
}

FsStatus writeAllSix(FileSystem& fs, const Bytes& path, const DateLines& lines) {
    return writeLines(fs, path, std::vector<Bytes>(lines.begin(), lines.end()));
}

}  // namespace torumek
