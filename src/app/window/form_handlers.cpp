/*
 * Each handler runs one action of the store and turns its outcome into messages, list entries and
 * menu state. The handlers keep nothing between calls; the two for the date file are linked only
 * through the odateback menu entry, which a successful initialisation enables and a successful
 * restore disables.
 */
#include "app/window/form_handlers.h"

#include "app/window/show_result.h"
#include "backup/ini_drop.h"
#include "platform/cp932.h"
#include "watch/date_file_actions.h"

namespace torumek {

void ONEWDATE_Click(Controls& ui, Platform& platform) {
    showResult(ui, LabelId::Label9, kMagenta, sj("初期化中"));
    // A failure ends without a word: Label9 keeps its text.
    if (!initialiseDateFile(ui, platform, [&](const Bytes& made) { ui.addItem(ListId::List1, made); })) return;
    // Only a success gets here, so a failed initialisation leaves the restore entry as it was.
    ui.setMenuEnabled(MenuId::odateback, true);
    showResult(ui, LabelId::Label9, kMagenta, Bytes());
    ui.messageBox(sj("初期化しました。"), BoxStyle::Plain, "Torumek");
}

void odateback_Click(Controls& ui, Platform& platform) {
    // On failure the menu entry keeps its state, so the restore can be tried again.
    if (!restoreDateFile(platform.fs)) {
        ui.messageBox(sj("戻せませんでした。"), BoxStyle::Stop, "Torumek");
        return;
    }
    ui.setMenuEnabled(MenuId::odateback, false);
    ui.messageBox(sj("設定を戻しました。"), BoxStyle::Plain, "Torumek");
}

void Label1_DragDrop(Controls& ui, Platform& platform) {
    const IniBackupNow backup = backUpIniNow(platform, ui.selectedText(ListId::List1));
    switch (backup.outcome) {
        case IniBackupNow::Outcome::NotAnIni:
            ui.messageBox(sj("SYSTEM.INI,　WIN.INI,　以外は無効です。"), BoxStyle::Stop, "Torumek");
            return;
        // A failed copy must not look like a backup: no list entry, and say so.
        case IniBackupNow::Outcome::Failed:
            ui.messageBox(sj("バックアップ出来ませんでした。"), BoxStyle::Stop, "Torumek");
            return;
        case IniBackupNow::Outcome::BackedUp: break;
    }
    // Only BackedUp leaves the switch, so backup.backup is read for a finished copy alone.
    ui.addItem(ListId::List1, backup.backup);
    ui.messageBox(sj("バックアップしました。"), BoxStyle::Stop, "Torumek");
}

void Image3_DragDrop(Controls& ui, Platform& platform) {
    const Bytes name = ui.selectedText(ListId::List1);
    // The picture is cleared whether or not the base can be set; the name was read before that.
    ui.clearPicture();
    if (!setBaseFromStoreName(platform.fs, name)) {
        ui.messageBox(sj("設定出来ません。"), BoxStyle::Stop, "Torumek");
        return;
    }
    ui.messageBox(sj("設定しました。"), BoxStyle::Information, "Torumek");
}

}  // namespace torumek
