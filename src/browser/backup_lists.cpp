/*
 * Fills List1 with the names of store files, one kind for each list action. Most handlers differ
 * only in the ListKind they hand to listKind, which sets the caption, clears the list and adds the
 * matches; Datefile_Click does without a search. The names left in List1 are what List1_Click and
 * the drop handlers later read as the selection.
 */
#include "browser/backup_lists.h"

#include <optional>

#include "platform/cp932.h"
#include "store/registry_names.h"
#include "store/store_paths.h"
#include "store/trace_names.h"

namespace torumek {

namespace {

struct ListKind {
    const char* title = nullptr;       // into Label7; nullptr leaves it as it is
    const char* firstEntry = nullptr;  // put before the matches; nullptr for none
    // Must be set: listKind uses it without a null test.
    const char* pattern = nullptr;
    const char* emptyMessage = nullptr;  // nullptr: an empty result is silent
    const char* alsoPattern = nullptr;   // a second kind listed after the first
};

constexpr const char* kNoCheckFiles = "チェックファイルはありません。";
constexpr const char* kNoDatedCopies = "日付バックアップファイルはありません。";

void listKind(Controls& ui, Platform& platform, const ListKind& kind) {
    if (kind.title) ui.setCaption(LabelId::Label7, sj(kind.title));
    ui.clear(ListId::List1);
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    // Goes in before the search, so it stays even when nothing matches.
    if (kind.firstEntry) ui.addItem(ListId::List1, kind.firstEntry);
    std::vector<Bytes> names = platform.fs.list(paths.store(kind.pattern));
    if (kind.alsoPattern) {
        const std::vector<Bytes> more = platform.fs.list(paths.store(kind.alsoPattern));
        names.insert(names.end(), more.begin(), more.end());
    }
    // Only matches count, not firstEntry: with no *.AUT file, Command8_Click leaves AUTOEXEC.BAT
    // in List1 and still shows kNoDatedCopies.
    if (names.empty()) {
        if (kind.emptyMessage) ui.messageBox(sj(kind.emptyMessage), BoxStyle::Information, "torumek");
        return;
    }
    ui.addItems(ListId::List1, names);
}

}  // namespace

void Command1_Click(Controls& ui, Platform& platform) {
    // W*.INI also fits the store copy WIN.INI, which Label1_DragDrop takes as its source.
    listKind(ui, platform, {"WIN.INIﾊﾞｯｸｱｯﾌﾟ", nullptr, "W*.INI", nullptr});
}

void Command2_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {"SYSTEM.INIﾊﾞｯｸｱｯﾌﾟ", nullptr, "S*.INI", nullptr});
}

void Command3_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {"ﾌｧｲﾙ　ﾘｽﾄ", nullptr, "*.LST", nullptr});
}

void Command4_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {"WIN.INI比較内容", nullptr, "W*.CHK", kNoCheckFiles});
}

void Command5_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {"SYSTEM.INI比較内容", nullptr, "S*.CHK", kNoCheckFiles});
}

void Command6_Click(Controls& ui, Platform& platform) {
    // The reports of traces tell file changes too; a store without any lists as it always has.
    listKind(ui, platform, {"ﾌｧｲﾙ比較内容", nullptr, "L*.CHK", kNoCheckFiles, kTraceFilePattern});
}

void CREGCHK_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {"REGISTRY比較内容", nullptr, kRegistryCheckPattern, kNoCheckFiles});
}

// Label7 keeps the caption of the list shown before, since title is null.
void Command8_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {nullptr, "AUTOEXEC.BAT", "*.AUT", kNoDatedCopies});
}

void Command9_Click(Controls& ui, Platform& platform) {
    listKind(ui, platform, {nullptr, "CONFIG.SYS", "*.CON", kNoDatedCopies});
}

// Bypasses listKind, so no store path is worked out and no message box appears.
void Datefile_Click(Controls& ui, Platform&) {
    ui.clear(ListId::List1);
    ui.setCaption(LabelId::Label7, sj("日付設定ファイル"));
    ui.addItem(ListId::List1, "DATE.DAT");
}

}  // namespace torumek
