#include "app/shell/launchers.h"

#include "platform/cp932.h"

namespace torumek {

namespace {
constexpr int kNormalActivated = 1;
}

void Command10_Click(Controls& ui, Platform& platform) {
    const std::optional<ProcessHandle> editor =
        platform.programs.start(CommandLine{"REGEDIT.EXE", ""}, kNormalActivated);
    if (!editor) {
        // The window stays enabled: there is nothing to wait for.
        ui.messageBox(sj("登録エディタ REGEDIT.EXE を起動できませんでした。"), BoxStyle::Exclamation, "Torumek");
        return;
    }
    ui.setFormEnabled(false);
    // Each turn sleeps in the event loop until an event arrives or a running
    // copy of the editor ends; an earlier copy keeps the window disabled too.
    while (platform.programs.moduleUsage(*editor) > 0) ui.processEventsOnce(platform.programs.exitDescriptor(*editor));
    ui.setFormEnabled(true);
}

void HELP_Click(Controls& ui, Platform& platform) {
    if (platform.programs.start(CommandLine{"Winhelp", "TORUMEK.HLP"}, kNormalActivated)) return;
    // No drive carries the help file nowadays; the installed manual stands in.
    if (!platform.programs.openManual())
        ui.messageBox(sj("ヘルプ ファイル TORUMEK.HLP を開けませんでした。"), BoxStyle::Exclamation, "Torumek");
}

void VER_Click(Controls& ui, Platform&) {
    ui.messageBox(sj("Torumek Ver1.6　設定ファイルの控えと変更チェック"), BoxStyle::Plain, sj("バージョン"));
}

}  // namespace torumek
