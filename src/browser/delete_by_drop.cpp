#include "browser/delete_by_drop.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "browser/date_protection.h"
#include "browser/dropped_file.h"
#include "platform/cp932.h"
#include "store/store_paths.h"

namespace torumek {

namespace {

constexpr std::array<std::string_view, 11> kDeletable = {
    "LST", "CHK", "BMP", "TXT", "DOC", "INI", "EXE", "HLP", "WRI", "ICO", "SCR",
};

bool isDeletable(const Bytes& extension) {
    return std::find(kDeletable.begin(), kDeletable.end(), extension) != kDeletable.end();
}

void showGone(Controls& ui) {
    ui.messageBox(sj("このファイルは無いか、削除されました。"), BoxStyle::Exclamation, sj("ファイル削除"));
}

void showKept(Controls& ui) {
    ui.messageBox(sj("このファイルはDATA.DATで定義されています。"), BoxStyle::Stop, sj("ファイル削除"));
}

}  // namespace

void Image2_DragDrop(Controls& ui, Platform& platform, ListId source) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    const std::optional<DroppedFile> dropped = readDroppedFile(ui, paths, source);
    if (!dropped) return;
    const DroppedFile& file = *dropped;

    // Without a readable date file a base cannot be told apart: keep the file.
    if (file.from == DroppedFile::From::Store && protectionOf(platform.fs, paths, file.name) != Protection::Free) {
        showKept(ui);
        return;
    }

    if (isDeletable(file.extension)) {
        // A name that would leave its directory names no file that is there.
        if (!file.firstPath) {
            showGone(ui);
            return;
        }
        FsError status = platform.fs.remove(*file.firstPath).error();
        if (status == FsStatus::NotFound && file.secondPath) status = platform.fs.remove(*file.secondPath).error();
        if (status == FsStatus::NotFound) {
            showGone(ui);
            return;
        }
        if (status != FsStatus::Ok) {
            showKept(ui);
            return;
        }
    }
    ui.removeItem(source, ui.selectedIndex(source));
}

}  // namespace torumek
