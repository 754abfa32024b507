/*
 * Turns the findings and phases of a check into Japanese texts, an empty one where there is
 * nothing to say.
 */
#include "watch/finding_texts.h"

#include "platform/cp932.h"

namespace torumek {

Bytes fileListFindingText(Finding finding) {
    switch (finding) {
        case Finding::NotCompared: break;
        case Finding::Unchanged: return sj("ﾃﾞｨﾚｸﾄﾘ情報の変更はありませんでした。");
        case Finding::Changed: return sj("ﾃﾞｨﾚｸﾄﾘ情報を更新しました。");
    }
    return {};
}

// Only the Changed text uses `today`: it names the backup through generationBackupName, as
// initialiseDateFile does for its copies.
Bytes iniFindingText(IniKind kind, Finding finding, const Bytes& today) {
    const Bytes name = storeCopyName(kind);
    switch (finding) {
        case Finding::NotCompared: break;
        case Finding::Unchanged: return name + sj("に変更はありませんでした。");
        case Finding::Changed:
            return name + sj("を") + generationBackupName(kind, today) + sj("名でバックアップしました。");
    }
    return {};
}

// A kind that was not compared keeps its place in the array, with an empty text.
std::array<FindingLine, 3> findingTexts(const CheckStages& stages) {
    return {FindingLine{"directory", fileListFindingText(stages.directories.fileList)},
            FindingLine{"system.ini", iniFindingText(WatchedKind::SystemIni, stages.inis.systemIni, stages.today)},
            FindingLine{"win.ini", iniFindingText(WatchedKind::WinIni, stages.inis.winIni, stages.today)}};
}

Bytes phaseText(CheckPhase phase) {
    switch (phase) {
        case CheckPhase::MakingLists: return sj("ﾘｽﾄ作成中");
        case CheckPhase::SearchingFiles: return sj("ﾌｧｲﾙｻｰﾁ");
        case CheckPhase::Done: break;
    }
    return {};
}

Bytes missingBaseText(const Bytes& missingBase, bool basesMade) {
    // Keeps what follows the last backslash. With none, rfind gives npos and adding 1 wraps to 0,
    // so the whole path is shown.
    Bytes text = sj("比較元") + missingBase.substr(missingBase.rfind('\\') + 1) + sj("がありません。");
    if (basesMade) text += sj("今日の比較元を作りました。");
    return text;
}

}  // namespace torumek
