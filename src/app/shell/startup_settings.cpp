/*
 * Ties the window's option menu to the flag files in the store. On activation the files are read
 * once, the ticks and enabled items are set from them, and the change check runs in the mode they
 * give. Each click handler goes the other way: it flips the tick first, then writes or removes the
 * file that matches the new tick, so the next activation finds the same choice.
 */
#include "app/shell/startup_settings.h"

#include <optional>
#include <vector>

#include "platform/cp932.h"
#include "store/store_paths.h"
#include "watch/change_check.h"

namespace torumek {

namespace {

// The first line of a flag file. A file that is missing, cannot be opened
// (a directory, no read permission) or has no line at all counts as absent.
std::optional<Bytes> readFlagLine(FileSystem& fs, const Bytes& path) {
    std::unique_ptr<LineReader> reader = fs.openRead(path);
    if (!reader) return std::nullopt;
    Bytes line;
    if (!reader->next(line)) return std::nullopt;
    return line;
}

bool writeFlag(FileSystem& fs, const Bytes& path, const Bytes& line) {
    return writeLines(fs, path, std::vector<Bytes>{line}) == FsStatus::Ok;
}

// Reads the tick as it stands now, so callers flip it before asking for the line.
Bytes openLineFor(const Controls& ui) { return ui.checked(MenuId::backicon) ? Bytes("ICO") : Bytes("CHK"); }

void toggle(Controls& ui, MenuId id) { ui.setChecked(id, !ui.checked(id)); }

}  // namespace

StartupFlags readStartupFlags(FileSystem& fs) {
    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    StartupFlags flags;
    // The text in SRH is not looked at; one line of any content turns the flag on.
    flags.iniOnly = readFlagLine(fs, paths.store("SRH")).has_value();
    flags.dateBackup = fs.canOpen(paths.dateBackup());
    flags.open = readFlagLine(fs, paths.store("OPEN"));
    return flags;
}

std::optional<int> startupCheckMode(FileSystem& fs, const StartupFlags& flags) {
    if (fs.currentDirectory().empty() || !flags.open || (*flags.open != "CHK" && *flags.open != "ICO"))
        return std::nullopt;
    return flags.iniOnly ? CheckMode::IniOnly : CheckMode::Startup;
}

void Form1_Activate(Controls& ui, Platform& platform, const std::function<void(int mode)>& changeCheck) {
    ui.setCaption(LabelId::Label9, "");
    ui.setCaption(LabelId::Label2, "");
    ui.setCaption(LabelId::Label3, "");
    ui.setCaption(LabelId::Label4, "");
    ui.setCaption(LabelId::Label5, sj("結果"));
    ui.setCaption(LabelId::Label6, sj("簡易表示"));
    ui.setCaption(LabelId::Label7, sj("ファイルリスト"));

    const Bytes stamp = dateStamp(platform.clock);
    // Two characters each for year, month and day: a stamp starting 240315 shows as 24年03月15日.
    ui.setCaption(LabelId::Label1,
                  stamp.substr(0, 2) + sj("年") + stamp.substr(2, 2) + sj("月") + stamp.substr(4, 2) + sj("日"));

    // Without a current directory there is no drive letter and so no store.
    if (platform.fs.currentDirectory().empty()) return;
    ui.setBusyPointer(false);

    const StartupFlags flags = readStartupFlags(platform.fs);
    ui.setChecked(MenuId::DIRSRECH, flags.iniOnly);
    // Must come before the test for a missing OPEN, which disables this item again: without OPEN
    // no check runs, so SRH has nothing to narrow.
    if (flags.iniOnly) ui.setMenuEnabled(MenuId::DIRSRECH, true);
    ui.setMenuEnabled(MenuId::odateback, flags.dateBackup);
    if (!flags.open) {
        ui.setChecked(MenuId::GOSET, false);
        ui.setMenuEnabled(MenuId::backicon, false);
        ui.setMenuEnabled(MenuId::DIRSRECH, false);
        return;
    }
    const std::optional<int> mode = startupCheckMode(platform.fs, flags);
    // An OPEN with any other first line ends here: the menu keeps what was set above, and there is
    // neither a check nor minimising.
    if (!mode) return;
    if (*flags.open == "CHK") ui.setChecked(MenuId::backicon, false);
    // The check has to return before the window is minimised. Both tests of OPEN use the copy read
    // above, so a change to the file during the check does not affect this start.
    changeCheck(*mode);
    if (*flags.open == "ICO") ui.minimize();
}

void GOSET_Click(Controls& ui, Platform& platform) {
    toggle(ui, MenuId::GOSET);
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    const bool on = ui.checked(MenuId::GOSET);
    if (on) {
        // When the write fails the two dependent items keep the state they had, since they are
        // switched only after OPEN has really changed.
        if (!writeFlag(platform.fs, paths.store("OPEN"), openLineFor(ui))) return;
    } else {
        // A missing OPEN is a failure too: the two items then stay enabled.
        if (platform.fs.remove(paths.store("OPEN")) != FsStatus::Ok) return;
    }
    ui.setMenuEnabled(MenuId::backicon, on);
    ui.setMenuEnabled(MenuId::DIRSRECH, on);
}

void backicon_Click(Controls& ui, Platform& platform) {
    toggle(ui, MenuId::backicon);
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    // Ticking the item writes "ICO", so the next start minimises after its check; unticking it
    // writes "CHK".
    writeFlag(platform.fs, paths.store("OPEN"), openLineFor(ui));
}

void DIRSRECH_Click(Controls& ui, Platform& platform) {
    toggle(ui, MenuId::DIRSRECH);
    const StorePaths paths = StorePaths::fromCurrentDirectory(platform.fs);
    if (ui.checked(MenuId::DIRSRECH))
        writeFlag(platform.fs, paths.store("SRH"), "SRH");
    else
        platform.fs.remove(paths.store("SRH"));
}

}  // namespace torumek
