#include "browser/delete_by_drop.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "browser/date_protection.h"

namespace torumek {

namespace {

constexpr std::array<std::string_view, 11> kDeletable = {
    "LST", "CHK", "BMP", "TXT", "DOC", "INI", "EXE", "HLP", "WRI", "ICO", "SCR",
};

bool isDeletable(const Bytes& extension) {
    return std::find(kDeletable.begin(), kDeletable.end(), extension) != kDeletable.end();
}

}  // namespace

DropDeletion deleteDroppedFile(FileSystem& fs, const StorePaths& paths, const DroppedFile& file) {
    // Without a readable date file a base cannot be told apart: keep the file.
    if (file.from == DroppedFile::From::Store && protectionOf(fs, paths, file.name) != Protection::Free)
        return DropDeletion::Protected;
    if (!isDeletable(file.extension)) return DropDeletion::EntryOnly;
    // A name that would leave its directory names no file that is there.
    if (!file.firstPath) return DropDeletion::Missing;
    FsError status = fs.remove(*file.firstPath).error();
    if (status == FsStatus::NotFound && file.secondPath) status = fs.remove(*file.secondPath).error();
    if (status == FsStatus::NotFound) return DropDeletion::Missing;
    if (status != FsStatus::Ok) return DropDeletion::Failed;
    return DropDeletion::Deleted;
}

}  // namespace torumek
