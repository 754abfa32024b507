#include "app/window/check_labels.h"

#include "app/window/registry_result.h"
#include "app/window/show_result.h"
#include "platform/cp932.h"
#include "watch/change_check.h"
#include "watch/finding_texts.h"
#include "watch/ini_stage.h"

namespace torumek {

namespace {

// A file not compared shows nothing, in the colour its label had.
void showFinding(Controls& ui, LabelId label, Finding finding, const Bytes& text) {
    if (finding == Finding::NotCompared)
        ui.setCaption(label, text);
    else
        showResult(ui, label, finding == Finding::Changed ? kMagenta : kDarkBlue, text);
}

// A base that the date file names and that is not there is said on the
// status line, before the registry's result where there is one: the bases
// made afresh would otherwise pass for a first run.
void showMissingBase(Controls& ui, FileSystem& fs, const RunResult& report) {
    const std::optional<Bytes>& base = report.stages.missingBase();
    if (!base) return;
    Bytes text = missingBaseText(*base, report.basesMade.has_value());
    const Bytes registryDetail = ui.captionDetail(LabelId::Label9);
    const Bytes missing = text;
    if (fs.winePrefixDrive()) text += sj("　") + ui.caption(LabelId::Label9);
    showResult(ui, LabelId::Label9, kMagenta, text);
    // A new caption drops the registry's whole sentence: keep it after ours.
    if (!registryDetail.empty()) ui.setCaptionDetail(LabelId::Label9, missing + sj("　") + registryDetail);
}

}  // namespace

void showCheckProgress(Controls& ui, const CheckStages& soFar) {
    const Bytes today = soFar.today;
    showFinding(ui, LabelId::Label2, soFar.directories.fileList, fileListFindingText(soFar.directories.fileList));
    for (IniKind kind : kIniKinds) {
        const Finding finding = iniFinding(soFar.inis, kind);
        showFinding(ui, kind == WatchedKind::SystemIni ? LabelId::Label3 : LabelId::Label4, finding,
                    iniFindingText(kind, finding, today));
    }
    showResult(ui, LabelId::Label9, kMagenta, phaseText(soFar.phase));
}

void showCheckResult(Controls& ui, FileSystem& fs, const RunResult& report) {
    showRegistryResult(ui, fs, report.registry);
    showMissingBase(ui, fs, report);
    ui.clear(ListId::List1);
    ui.clear(ListId::List2);
}

RunResult changeCheckOnLabels(Controls& ui, Platform& platform, int mode) {
    CheckLabels labels(ui);
    RunResult result = ChangeCheck(ui, platform, mode, &labels);
    showCheckResult(ui, platform.fs, result);
    return result;
}

}  // namespace torumek
