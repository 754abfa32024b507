/*
 * Carries out what a drop on a picture means for the selected item of the source list. The item is
 * resolved to a file under store paths worked out anew for each drop, the browser functions open
 * or delete it, and the outcome is turned into a picture, a message box or a removed entry. An
 * item that resolves to no file ends the drop silently.
 */
#include "app/window/drop_handlers.h"

#include <optional>

#include "browser/delete_by_drop.h"
#include "browser/dropped_file.h"
#include "browser/open_by_drop.h"
#include "platform/cp932.h"
#include "store/store_paths.h"

namespace torumek {

namespace {

// List1 holds store files; List2 the lines of a check file.
std::optional<DroppedFile> readDroppedFile(const Controls& ui, const StorePaths& paths, ListId source) {
    const Bytes selected = ui.selectedText(source);
    if (source == ListId::List1) return droppedStoreFile(paths, selected);
    return droppedCheckLineFile(paths, selected);
}

void showGone(Controls& ui) {
    ui.messageBox(sj("このファイルは無いか、削除されました。"), BoxStyle::Exclamation, sj("ファイル削除"));
}

void showKept(Controls& ui) {
    ui.messageBox(sj("このファイルはDATA.DATで定義されています。"), BoxStyle::Stop, sj("ファイル削除"));
}

}  // namespace

void Image1_DragDrop(Controls& ui, Platform& platform, ListId source) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    const std::optional<DroppedFile> file = readDroppedFile(ui, paths, source);
    if (!file) return;
    // Cleared only after the item has resolved, so a drop without a file keeps the old picture,
    // while a file that yields no picture leaves it empty.
    ui.clearPicture();
    const DropOpening opening = openDroppedFile(platform, *file);
    if (opening.picture) ui.setPicture(*opening.picture);
    if (opening.outcome == DropOpening::Outcome::CannotOpen)
        ui.messageBox(sj("ファイルが開けません"), BoxStyle::Stop, "Torumek");
}

void Image2_DragDrop(Controls& ui, Platform& platform, ListId source) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    const std::optional<DroppedFile> file = readDroppedFile(ui, paths, source);
    if (!file) return;
    switch (deleteDroppedFile(platform.fs, paths, *file)) {
        case DropDeletion::Missing: showGone(ui); return;
        case DropDeletion::Protected:
        case DropDeletion::Failed: showKept(ui); return;
        case DropDeletion::Deleted:
        case DropDeletion::EntryOnly: break;
    }
    // Reached only for Deleted and EntryOnly. Removal goes by index, so of two equal lines only
    // the selected one leaves the list.
    ui.removeItem(source, ui.selectedIndex(source));
}

}  // namespace torumek
