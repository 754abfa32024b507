/*
 * Empties List1 and refills it with the names that one lister function finds in the store. The
 * handlers differ only in the ListKind they pass to listKind, which does the work in a fixed
 * order: caption, clear, fixed entry, search, then names or message. Datefile_Click alone goes
 * without a lister, as its one entry is fixed. Nothing is kept between clicks except what the
 * controls show.
 */
#include "app/window/list_handlers.h"

#include <vector>

#include "browser/backup_lists.h"
#include "platform/cp932.h"

namespace torumek {

namespace {

// What sets one list button apart from another. `list` must be set, since listKind calls it
// without a test; the other fields may stay null.
struct ListKind {
    const char* title = nullptr;       // into Label7; nullptr leaves it as it is
    const char* firstEntry = nullptr;  // put before the matches; nullptr for none
    std::vector<Bytes> (*list)(FileSystem&) = nullptr;
    const char* emptyMessage = nullptr;  // nullptr: an empty result is silent
};

constexpr const char* kNoCheckFiles = "チェックファイルはありません。";
constexpr const char* kNoDatedCopies = "日付バックアップファイルはありません。";

void listKind(Controls& ui, Platform& platform, const ListKind& kind) {
    if (kind.title) ui.setCaption(LabelId::Label7, sj(kind.title));
    ui.clear(ListId::List1);
    // Added before the search, so it stays first and stays in the list even when no copies are
    // found and the message appears.
    if (kind.firstEntry) ui.addItem(ListId::List1, kind.firstEntry);
    const std::vector<Bytes> names = kind.list(platform.fs);
    if (names.empty()) {
        if (kind.emptyMessage) ui.messageBox(sj(kind.emptyMessage), BoxStyle::Information, "torumek");
        return;
    }
    ui.addItems(ListId::List1, names);
}

}  // namespace

void Command1_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {"WIN.INIﾊﾞｯｸｱｯﾌﾟ", nullptr, listWinIniBackups, nullptr});
}

void Command2_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {"SYSTEM.INIﾊﾞｯｸｱｯﾌﾟ", nullptr, listSystemIniBackups, nullptr});
}

// No message is given here, so an empty result just leaves List1 empty.
void Command3_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {"ﾌｧｲﾙ　ﾘｽﾄ", nullptr, listFileLists, nullptr});
}

void Command4_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {"WIN.INI比較内容", nullptr, listWinIniCheckFiles, kNoCheckFiles});
}

void Command5_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {"SYSTEM.INI比較内容", nullptr, listSystemIniCheckFiles, kNoCheckFiles});
}

void Command6_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {"ﾌｧｲﾙ比較内容", nullptr, listDirectoryCheckFiles, kNoCheckFiles});
}

void CREGCHK_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {"REGISTRY比較内容", nullptr, listRegistryCheckFiles, kNoCheckFiles});
}

// With no title, Label7 keeps the caption of whichever list was shown before.
void Command8_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {nullptr, "AUTOEXEC.BAT", listAutoexecCopies, kNoDatedCopies});
}

void Command9_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {nullptr, "CONFIG.SYS", listConfigSysCopies, kNoDatedCopies});
}

// The platform is not used: the store is not searched, so the entry appears at once and no message
// can follow.
void Datefile_Click(Controls& ui, Platform&) {
    ui.clear(ListId::List1);
    ui.setCaption(LabelId::Label7, sj("日付設定ファイル"));
    ui.addItem(ListId::List1, "DATE.DAT");
}

}  // namespace torumek
