#include "app/window/check_labels.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "app/window/registry_result.h"
#include "platform/cp932.h"
#include "platform/cp932_text.h"
#include "platform/headless_controls.h"
#include "support/faulty_file_system.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"
#include "watch/change_check.h"

namespace torumek {
namespace {

using fixtures::TempDrive;
using fixtures::TempPrefix;

std::string systemReg(const std::string& version) {
    return fixtures::wineRegistry("REGISTRY\\\\Machine",
                                  "[Software\\\\Wine] 1797740845\n\"Version\"=\"" + version + "\"\n");
}

// What each finding shows on its result label, and the progress line.
TEST(CheckLabels, EachFindingHasItsTextAndColour) {
    const struct {
        const char* name = nullptr;
        DirectoryReport directories;
        IniReport inis;
        CheckPhase phase = CheckPhase::MakingLists;
        const char* label2 = nullptr;
        const char* label3 = nullptr;
        const char* label4 = nullptr;
        const char* label9 = nullptr;
        Rgb color;  // of the three result labels
    } rows[] = {
        {"unchanged",
         {{}, Finding::Unchanged},
         {{}, true, Finding::Unchanged, Finding::Unchanged},
         CheckPhase::Done,
         "ﾃﾞｨﾚｸﾄﾘ情報の変更はありませんでした。",
         "SYSTEM.INIに変更はありませんでした。",
         "WIN.INIに変更はありませんでした。",
         "",
         kDarkBlue},
        {"changed",
         {{}, Finding::Changed},
         {{}, true, Finding::Changed, Finding::Changed},
         CheckPhase::SearchingFiles,
         "ﾃﾞｨﾚｸﾄﾘ情報を更新しました。",
         "SYSTEM.INIをS261220.INI名でバックアップしました。",
         "WIN.INIをW261220.INI名でバックアップしました。",
         "ﾌｧｲﾙｻｰﾁ",
         kMagenta},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HeadlessControls ui;
        CheckStages stages;
        stages.today = "261220";
        stages.directories = row.directories;
        stages.inis = row.inis;
        stages.phase = row.phase;
        showCheckProgress(ui, stages);
        EXPECT_EQ(ui.caption(LabelId::Label2), sj(row.label2));
        EXPECT_EQ(ui.caption(LabelId::Label3), sj(row.label3));
        EXPECT_EQ(ui.caption(LabelId::Label4), sj(row.label4));
        for (LabelId id : {LabelId::Label2, LabelId::Label3, LabelId::Label4}) EXPECT_EQ(ui.textColor(id), row.color);
        EXPECT_EQ(ui.caption(LabelId::Label9), sj(row.label9));
        EXPECT_EQ(ui.textColor(LabelId::Label9), kMagenta);
    }
}

// A run's start empties the result labels and leaves their colours; the
// status line says the lists are being made.
TEST(CheckLabels, AFileNotComparedShowsNothing) {
    HeadlessControls ui;
    for (LabelId id : {LabelId::Label2, LabelId::Label3, LabelId::Label4}) {
        ui.setTextColor(id, kDarkBlue);
        ui.setCaption(id, "old");
    }
    showCheckProgress(ui, CheckStages());
    for (LabelId id : {LabelId::Label2, LabelId::Label3, LabelId::Label4}) {
        EXPECT_EQ(ui.caption(id), "");
        EXPECT_EQ(ui.textColor(id), kDarkBlue);
    }
    EXPECT_EQ(ui.caption(LabelId::Label9), sj("ﾘｽﾄ作成中"));
}

// The end of a check empties both lists and names a base that was not
// there on the status line: alone on a drive, before the registry's result
// on a prefix, whose whole sentence follows it in the detail.
TEST(CheckLabels, AMissingBaseIsSaidBeforeTheRegistrysResult) {
    RunResult result;
    result.stages.today = "261220";
    result.stages.inis.missingBase = "C:\\WINDOWS\\TORUMEK\\S261201.INI";
    result.basesMade = "261220";
    const std::string missing = "比較元S261201.INIがありません。今日の比較元を作りました。";

    TempDrive drive;
    drive.ui().addItem(ListId::List1, "X.LST");
    drive.ui().addItem(ListId::List2, "line");
    showCheckResult(drive.ui(), drive.fs(), result);
    EXPECT_EQ(drive.ui().caption(LabelId::Label9), sj(missing));
    EXPECT_EQ(drive.ui().textColor(LabelId::Label9), kMagenta);
    EXPECT_EQ(drive.ui().count(ListId::List1), 0);
    EXPECT_EQ(drive.ui().count(ListId::List2), 0);

    TempPrefix p;
    p.open();
    result.registry.kind = RegistryOutcome::Kind::Unchanged;
    showCheckResult(p.ui(), p.fs(), result);
    EXPECT_EQ(p.ui().caption(LabelId::Label9), sj(missing + "　REGISTRYに変更はありませんでした。"));
    EXPECT_EQ(p.ui().captionDetail(LabelId::Label9), sj(missing + "　REGISTRYに変更はありませんでした。"));
    EXPECT_EQ(p.ui().textColor(LabelId::Label9), kMagenta);
}

// What each registry outcome shows: the label's few characters, and the
// whole of it with what to do where there is something to do.
TEST(RegistryResultShown, EachOutcomeSaysItWhole) {
    using Kind = RegistryOutcome::Kind;
    const RunFailure running{"checking the registry", "Z:\\system.reg", "Wine runs on this prefix"};
    const RunFailure unread{"reading the registry file", "", "not Wine's registry format"};
    const struct {
        RegistryOutcome outcome;
        const char* caption = nullptr;
        Rgb color;
        const char* detail = nullptr;  // after the caption
    } rows[] = {
        {{Kind::WineRunning, running},
         "REGISTRYはﾁｪｯｸできませんでした。",
         kMagenta,
         "このプレフィックスでWineが動いていて、REGISTRYはwineserverが終わるときまで保存されません。Wineのプログラム"
         "を終えてから（wineserver -w で待てます）、再試行を押してください。"},
        {{Kind::BasesMade, std::nullopt}, "REGISTRYの比較元を作りました。", kDarkBlue, "次のﾁｪｯｸからこれと比べます。"},
        {{Kind::Changed, std::nullopt},
         "REGISTRY情報を更新しました。",
         kMagenta,
         "変更は「ﾁｪｯｸ ﾌｧｲﾙ」の「REGISTRY ﾁｪｯｸ」で見られます。"},
        {{Kind::Unchanged, std::nullopt}, "REGISTRYに変更はありませんでした。", kDarkBlue, ""},
        {{Kind::Failed, unread},
         "REGISTRYはﾁｪｯｸできませんでした。",
         kMagenta,
         "（reading the registry file：not Wine's registry "
         "format）そのファイルを確かめてから、再試行を押してください。"},
    };
    TempPrefix p;
    p.open();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        showRegistryResult(p.ui(), p.fs(), row.outcome);
        EXPECT_EQ(p.ui().caption(LabelId::Label9), sj(row.caption));
        EXPECT_EQ(p.ui().textColor(LabelId::Label9), row.color);
        EXPECT_EQ(p.ui().captionDetail(LabelId::Label9), sj(std::string(row.caption) + row.detail));
    }
    // Off a prefix nothing is shown.
    p.ui().setCaption(LabelId::Label9, Bytes());
    showRegistryResult(p.ui(), p.fs(), RegistryOutcome{});
    EXPECT_EQ(p.ui().caption(LabelId::Label9), "");
}

// The failure's reason and what to do, whole: the host path of the file and
// Wine's words for what it found. The next run's first caption takes it away.
TEST(RegistryResultShown, AFailureSaysWhyAndWhatToDo) {
    TempPrefix p;
    p.open();
    changeCheckOnLabels(p.ui(), p.platform(), CheckMode::OnDemand);
    p.write("system.reg", "REGEDIT4\r\n");
    ASSERT_TRUE(changeCheckOnLabels(p.ui(), p.platform(), CheckMode::OnDemand).registry.failure);
    EXPECT_EQ(cp932ToUtf8Lossy(p.ui().captionDetail(LabelId::Label9)),
              "REGISTRYはﾁｪｯｸできませんでした。（reading the registry file：" + p.host("system.reg") +
                  "：not Wine's registry format: its first line is not \"WINE REGISTRY Version 2\"）"
                  "そのファイルを確かめてから、再試行を押してください。");
    p.write("system.reg", systemReg("8.0"));
    changeCheckOnLabels(p.ui(), p.platform(), CheckMode::OnDemand);
    EXPECT_EQ(cp932ToUtf8Lossy(p.ui().captionDetail(LabelId::Label9)), "REGISTRYに変更はありませんでした。");
}

// An earlier stage ends the run; the status line tells what the registry
// stage came to, not the other stage's failure.
TEST(RegistryResultShown, AfterAFailedStageTheRegistrysOwnOutcome) {
    TempPrefix p;
    p.write("system.reg", systemReg("8.0"));
    p.open();
    ASSERT_FALSE(changeCheckOnLabels(p.ui(), p.platform(), CheckMode::OnDemand).failure);
    p.write("system.reg", systemReg("9.0"));
    fixtures::FaultyFileSystem faulty(p.fs());
    faulty.failReadsOf("DATE.DAT", FsError(FsStatus::Failed, EIO, "reading", HostPath("DATE.DAT")));
    Platform platform{faulty, p.clock(), p.platform().programs};
    ASSERT_TRUE(changeCheckOnLabels(p.ui(), platform, CheckMode::OnDemand).failure);
    EXPECT_EQ(p.ui().caption(LabelId::Label9), sj("REGISTRY情報を更新しました。"));
    EXPECT_EQ(p.ui().textColor(LabelId::Label9), kMagenta);
}

}  // namespace
}  // namespace torumek
