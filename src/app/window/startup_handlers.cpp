/*
 * Fills the window's first captions and menu states from the clock and the flag files, then passes
 * later clicks on the option items back to those flags. A click flips the check mark first and
 * reads the new state from the control, so the menu item itself holds the setting between clicks.
 */
#include "app/window/startup_handlers.h"

#include "app/shell/startup_flags.h"
#include "platform/cp932.h"
#include "store/store_paths.h"

namespace torumek {

namespace {

void toggle(Controls& ui, MenuId id) { ui.setChecked(id, !ui.checked(id)); }

}  // namespace

void Form1_Activate(Controls& ui, Platform& platform, const std::function<void(int mode)>& changeCheck) {
    ui.setCaption(LabelId::Label9, "");
    ui.setCaption(LabelId::Label2, "");
    ui.setCaption(LabelId::Label3, "");
    ui.setCaption(LabelId::Label4, "");
    ui.setCaption(LabelId::Label5, sj("結果"));
    ui.setCaption(LabelId::Label6, sj("簡易表示"));
    ui.setCaption(LabelId::Label7, sj("ファイルリスト"));

    const Bytes stamp = dateStamp(platform.clock);
    // The stamp is cut into pairs: "261201" shows as 26年12月01日.
    ui.setCaption(LabelId::Label1,
                  stamp.substr(0, 2) + sj("年") + stamp.substr(2, 2) + sj("月") + stamp.substr(4, 2) + sj("日"));

    // Without a current directory there is no drive letter and so no store.
    if (platform.fs.currentDirectory().empty()) return;
    ui.setBusyPointer(false);

    const StartupFlags flags = readStartupFlags(platform.fs);
    ui.setChecked(MenuId::DIRSRECH, flags.iniOnly);
    // This holds only while an OPEN flag exists; without one the branch below disables the item
    // again, though its check mark stays.
    if (flags.iniOnly) ui.setMenuEnabled(MenuId::DIRSRECH, true);
    ui.setMenuEnabled(MenuId::odateback, flags.dateBackup);
    if (!flags.open) {
        ui.setChecked(MenuId::GOSET, false);
        ui.setMenuEnabled(MenuId::backicon, false);
        ui.setMenuEnabled(MenuId::DIRSRECH, false);
        return;
    }
    const std::optional<int> mode = startupCheckMode(platform.fs, flags);
    // Without a mode there is neither a check nor minimising, even when the flag says ICO.
    if (!mode) return;
    if (*flags.open == "CHK") ui.setChecked(MenuId::backicon, false);
    changeCheck(*mode);
    // Comes after the changeCheck call, and for ICO alone.
    if (*flags.open == "ICO") ui.minimize();
}

void GOSET_Click(Controls& ui, Platform& platform) {
    toggle(ui, MenuId::GOSET);
    // Switching on writes the flag with backicon's present mark; switching off removes it.
    const bool on = ui.checked(MenuId::GOSET);
    // A missing OPEN is a failure too: the two items then stay enabled.
    if (!(on ? writeOpenFlag(platform.fs, ui.checked(MenuId::backicon)) : removeOpenFlag(platform.fs))) return;
    ui.setMenuEnabled(MenuId::backicon, on);
    ui.setMenuEnabled(MenuId::DIRSRECH, on);
}

void backicon_Click(Controls& ui, Platform& platform) {
    toggle(ui, MenuId::backicon);
    // Rewrites the flag through the same call as GOSET_Click, now with the flipped mark.
    writeOpenFlag(platform.fs, ui.checked(MenuId::backicon));
}

void DIRSRECH_Click(Controls& ui, Platform& platform) {
    toggle(ui, MenuId::DIRSRECH);
    setIniOnlyFlag(platform.fs, ui.checked(MenuId::DIRSRECH));
}

}  // namespace torumek
