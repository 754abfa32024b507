/*
 * Turns the outcome of the registry stage into a short coloured caption on Label9 and a longer
 * detail behind it. NotChecked returns before the label is touched, so its caption stays as it
 * was. Magenta marks a change or a check that could not be done, dark blue the two quiet outcomes.
 */
#include "app/window/registry_result.h"

#include "app/window/show_result.h"
#include "platform/cp932.h"

namespace torumek {

namespace {

// Text of our own or of the system (a step, errno's words) as CP932;
// whatever has no CP932 form is carried as a host name is.
Bytes shownText(const std::string& utf8) { return utf8ToCp932(utf8).value_or(hostNameToCp932(utf8)); }

// The failure as the command line words it: step, the file's host path,
// the reason.
Bytes failureText(FileSystem& fs, const RunFailure& failure) {
    Bytes text = shownText(failure.step);
    // An empty path or reason drops out together with its colon: step A with no path and reason B
    // gives "A：B".
    if (!failure.path.empty()) {
        // When the path has no host form, the drive's own path is shown; it is already Bytes and
        // needs no conversion.
        const std::optional<HostPath> host = fs.hostPath(failure.path);
        text += sj("：") + (host ? hostNameToCp932(host->str()) : failure.path);
    }
    if (!failure.reason.empty()) text += sj("：") + shownText(failure.reason);
    return text;
}

}  // namespace

void showRegistryResult(Controls& ui, FileSystem& fs, const RegistryOutcome& outcome) {
    using Kind = RegistryOutcome::Kind;
    // WineRunning and Failed share this caption, so only the detail tells them apart.
    const Bytes notChecked = sj("REGISTRYはﾁｪｯｸできませんでした。");
    switch (outcome.kind) {
        case Kind::NotChecked: return;
        case Kind::Changed:
            showResult(ui, LabelId::Label9, kMagenta, sj("REGISTRY情報を更新しました。"));
            ui.setCaptionDetail(LabelId::Label9, sj("REGISTRY情報を更新しました。変更は「ﾁｪｯｸ ﾌｧｲﾙ」の"
                                                    "「REGISTRY ﾁｪｯｸ」で見られます。"));
            return;
        case Kind::BasesMade:
            showResult(ui, LabelId::Label9, kDarkBlue, sj("REGISTRYの比較元を作りました。"));
            ui.setCaptionDetail(LabelId::Label9, sj("REGISTRYの比較元を作りました。次のﾁｪｯｸからこれと比べます。"));
            return;
        case Kind::Unchanged:
            showResult(ui, LabelId::Label9, kDarkBlue, sj("REGISTRYに変更はありませんでした。"));
            ui.setCaptionDetail(LabelId::Label9, sj("REGISTRYに変更はありませんでした。"));
            return;
        case Kind::WineRunning:
            showResult(ui, LabelId::Label9, kMagenta, notChecked);
            ui.setCaptionDetail(LabelId::Label9,
                                notChecked + sj("このプレフィックスでWineが動いていて、REGISTRYはwineserverが"
                                                "終わるときまで保存されません。Wineのプログラムを終えてから"
                                                "（wineserver -w で待てます）、再試行を押してください。"));
            return;
        // Every other case returns, so the text below the switch is the failure's.
        case Kind::Failed: break;
    }
    showResult(ui, LabelId::Label9, kMagenta, notChecked);
    Bytes detail = notChecked;
    // Without a recorded failure the sentence goes without its bracketed reason.
    if (outcome.failure) detail += sj("（") + failureText(fs, *outcome.failure) + sj("）");
    ui.setCaptionDetail(LabelId::Label9, detail + sj("そのファイルを確かめてから、再試行を押してください。"));
}

}  // namespace torumek
