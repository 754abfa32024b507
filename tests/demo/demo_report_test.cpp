#include <gtest/gtest.h>

#include "backup/startup_backups.h"
#include "generated_drive.h"
#include "platform/cp932.h"
#include "watch/change_check.h"

using namespace torumek;
using torumek::fixtures::GeneratedDrive;

namespace {

// The lines of a check file that begin with `tag` + `text`.
int linesStarting(const std::string& file, const Bytes& start) {
    int n = 0;
    // Stepping on by 2 passes the CR LF just matched but leaves the one that ends the line, which
    // may open the next match. For "A\r\nA\r\n" and "A" the hits are at 0 and 3, so the count is
    // 2.
    for (std::size_t at = 0; (at = ("\r\n" + file).find("\r\n" + start, at)) != std::string::npos; at += 2) ++n;
    return n;
}

// The first start of the window on the demo drive, today: the dated copies,
// then the change check the OPEN flag asks for, report what the installer
// did.
TEST(DemoDriveReport, FirstStartTodayReportsTheInstallation) {
    GeneratedDrive drive;
    ASSERT_EQ(drive.generate().outcome, demo::DemoOutcome::Made);
    auto on = drive.onDrive(GeneratedDrive::kToday);

    runStartupBackups(on->platform);
    EXPECT_EQ(drive.file("WINDOWS/TORUMEK/261220.AUT"), drive.file("AUTOEXEC.BAT"));
    EXPECT_EQ(drive.file("WINDOWS/TORUMEK/261220.reg"), drive.file("WINDOWS/reg.dat"));
    EXPECT_FALSE(drive.has("WINDOWS/TORUMEK/261220.CON"));

    const CheckStages found = ChangeCheck(on->ui, on->platform, CheckMode::Startup).stages;
    EXPECT_EQ(found.directories.fileList, Finding::Changed);
    EXPECT_EQ(found.inis.systemIni, Finding::Changed);
    EXPECT_EQ(found.inis.winIni, Finding::Changed);
    EXPECT_TRUE(drive.has("WINDOWS/TORUMEK/S261220.INI"));
    EXPECT_TRUE(drive.has("WINDOWS/TORUMEK/W261220.INI"));
    EXPECT_TRUE(on->ui.messages().empty());

    const std::string dirs = drive.file("WINDOWS/TORUMEK/L261220.chk");
    struct Case {
        const char* start;
        int count;
    };
    for (const Case& c :
         {Case{"261206～の編集内容", 1}, Case{"追加 =MOMIJI.EXE", 1}, Case{"追加 =MOMIJI.HLP", 1},
          Case{"追加 =SYSTEM\\MJDRAW.DLL", 1}, Case{"追加 =SYSTEM\\MJTAB.DRV", 1}, Case{"追加 =SYSTEM\\VMJTAB.386", 1},
          Case{"更新 =SYSTEM\\CTL3D.DLL", 1}, Case{"削除 =SYSTEM\\CTL3D.DLL", 1}, Case{"更新 =WIN.INI", 1},
          Case{"更新 =SYSTEM.INI", 1}, Case{"削除 =PRINTERS.TXT", 1}, Case{"追加 =NOTEPAD.EXE", 0},
          Case{"削除 =SYSTEM\\VGA.DRV", 0}}) {
        EXPECT_EQ(linesStarting(dirs, sj(c.start)), c.count) << c.start;
    }

    const std::string win = drive.file("WINDOWS/TORUMEK/W261220.chk");
    for (const Case& c : {Case{"追加 =mjd=momiji.exe ^.mjd", 1}, Case{"追加 =load=momiji.exe /tray", 1},
                          Case{"追加 =[もみじドロー]", 1}, Case{"削除 =load=", 1}, Case{"追加 =[intl]", 0}}) {
        EXPECT_EQ(linesStarting(win, sj(c.start)), c.count) << c.start;
    }
    const std::string sys = drive.file("WINDOWS/TORUMEK/S261220.chk");
    EXPECT_EQ(linesStarting(sys, sj("追加 =device=vmjtab.386")), 1);
    EXPECT_EQ(linesStarting(sys, sj("削除 =")), 0);

    // The bases moved to today, the old ones kept as the previous pair.
    EXPECT_EQ(drive.file("WINDOWS/TORUMEK/date.dat"), "261220\r\n261220\r\n261206\r\n261206\r\n261220\r\n261206\r\n");
}

}  // namespace
