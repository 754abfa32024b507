/*
 * Adds a button to the changes view that, after a question, writes back what a trace or check
 * recorded as changed. addPutBackButton makes a plan to decide whether the button is enabled, and
 * makes it anew on each press. A confirmed plan moves into a PutBackRun, which goes from step to
 * step through ChildWatch callbacks and so leaves the event loop free while wine works. Sentences
 * about each step gather in said_, failures set failed_, and checkAgain, where every path ends,
 * shows both and disposes of the run.
 */
#include "app/window/put_back_button.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <utility>

#include "app/shell/change_rows.h"
#include "app/shell/put_back_plan.h"
#include "app/window/changes_window.h"
#include "app/window/child_watch.h"
#include "app/window/qt_controls.h"
#include "app/window/qt_text.h"
#include "app/window/registry_result.h"
#include "app/window/store_wait.h"
#include "platform/cp932.h"
#include "platform/host_programs.h"
#include "platform/login_environment.h"
#include "store/store.h"
#include "watch/registry_stage.h"

namespace torumek {

namespace {

// As long as a trace waits for the wineserver.
constexpr std::chrono::seconds kWineserverLimit{120};
// Regedit on an undo file of any size a check writes.
constexpr std::chrono::minutes kRegeditLimit{10};
// Lines of each list the question shows; the rest are in its details.
constexpr int kShownLines = 12;

// With `cut`, 15 lines give the first 12 and then one line saying that 3 more exist; without it
// all of them are joined.
QString linesText(const std::vector<std::string>& lines, bool cut) {
    QStringList out;
    for (const std::string& line : lines) {
        if (cut && out.size() == kShownLines) {
            out << QStringLiteral("　…ほか %1 行").arg(static_cast<qsizetype>(lines.size()) - kShownLines);
            break;
        }
        out << QStringLiteral("　") + uiText(line);
    }
    return out.join(QLatin1Char('\n'));
}

// What the question says: what is put back, what stays as it is.
QString planText(const PutBackPlan& plan, bool cut) {
    // Follows the order of the run, registry before INI files only in the text: the run itself
    // writes the INI files first. Called twice for one question, cut for the box and whole for its
    // details.
    QStringList parts;
    if (plan.registry) {
        parts << QStringLiteral("元に戻すファイル %1 で、REGISTRYの次の内容を元に戻します:")
                     .arg(displayText(plan.registry->undoPath.substr(plan.registry->undoPath.rfind('\\') + 1)));
        parts << linesText(plan.registry->lines, cut);
        // Changes the undo file does not cover are listed apart, so the user learns before
        // agreeing that they will stay.
        if (!plan.registry->notUndone.empty()) {
            parts << QStringLiteral("次の %1 件は元に戻せません（元に戻すファイルに入っていません）:")
                         .arg(plan.registry->notUndone.size());
            parts << linesText(plan.registry->notUndone, cut);
        }
    }
    for (const IniPutBack& ini : plan.ini) {
        parts << QStringLiteral("%1 をトレースの前の内容に戻します。").arg(uiText(ini.name));
        if (!ini.returning.empty()) parts << QStringLiteral("戻る行:") << linesText(ini.returning, cut);
        if (!ini.going.empty()) parts << QStringLiteral("消える行:") << linesText(ini.going, cut);
    }
    for (const std::string& left : plan.iniLeftOut) parts << QStringLiteral("戻さないINIファイル: ") + uiText(left);
    return parts.join(QLatin1Char('\n'));
}

// `program` with `args`, its output nowhere (the window has no terminal to show it on).
std::optional<RunningChild> startProgram(const std::optional<std::string>& program, std::vector<std::string> args,
                                         std::vector<std::string> environment) {
    // An unset program means the search on the PATH found none; the caller sees the same nullopt
    // as for a failed start.
    if (!program) return std::nullopt;
    // By convention the first argument is the program itself, so callers pass only what follows
    // it.
    args.insert(args.begin(), *program);
    return RunningChild::start(*program, args, ChildSetup{std::move(environment), false, false, true});
}

// One press of the button: INI files, regedit, the wait for the wineserver, the check; each step when the
// one before has ended, the window painting meanwhile.
class PutBackRun final : public QObject {
public:
    // The run belongs to the view's parent where there is one, so closing the view midway does not
    // destroy the run, and the registry check still takes place. Without a parent it ends with the
    // view.
    PutBackRun(ChangesWindow& view, QPushButton& button, QtControls& ui, Platform& platform, PutBackPlan plan)
        : QObject(view.parentWidget() ? static_cast<QObject*>(view.parentWidget()) : &view),
          view_(&view),
          button_(&button),
          ui_(ui),
          platform_(platform),
          plan_(std::move(plan)) {}

    // The button is disabled first, so a second press cannot start another run beside this one. A
    // plan without a registry part skips wine and goes straight to the check.
    void start() {
        button_->setEnabled(false);
        putIniFilesBack();
        if (!plan_.registry) {
            checkAgain();
            return;
        }
        startRegedit();
    }

private:
    void say(const QString& text) {
        // The view may have been closed while a child ran; QPointer is then null and the text is
        // dropped.
        if (view_) view_->setStatus(text);
    }

    void putIniFilesBack() {
        for (const IniPutBack& ini : plan_.ini) {
            // One file's refusal or failure does not stop the others. A file changed since the
            // trace is left alone, so that later edits are not lost, and this counts as a failure
            // in the final verdict.
            const IniPutBackOutcome done = putIniBack(platform_.fs, ini);
            switch (done.result) {
                case IniPutBackResult::Written:
                    said_ << QStringLiteral("%1 を元に戻しました。").arg(uiText(ini.name));
                    break;
                case IniPutBackResult::ChangedSince:
                    said_ << QStringLiteral("%1 はトレースの後に変更されているため、戻しませんでした。")
                                 .arg(uiText(ini.name));
                    failed_ = true;
                    break;
                case IniPutBackResult::Failed:
                    said_ << QStringLiteral("%1 を戻せませんでした（%2）。")
                                 .arg(uiText(ini.name), uiText(fsStatusText(done.error)));
                    failed_ = true;
                    break;
            }
        }
    }

    // Points wine and wineserver at the prefix the window works on, not at the user's default one.
    // Drive 'C' is looked up as "C:\" and its host path becomes WINEPREFIX; if either lookup finds
    // nothing, no variable is set here.
    std::vector<std::string> environment() const {
        std::map<std::string, std::string> set;
        if (const std::optional<char> drive = platform_.fs.winePrefixDrive())
            if (const std::optional<HostPath> prefix = platform_.fs.hostPath(Bytes(1, *drive) + ":\\"))
                set["WINEPREFIX"] = prefix->str();
        return environmentWith(set);
    }

    void startRegedit() {
        const std::optional<std::string> wine = findOnPath("wine");
        // With /s regedit asks nothing and shows no box, which would otherwise hold up the run.
        // The undo path stays a Windows path, changed only from CP932 to UTF-8 for the host's
        // command line.
        std::optional<RunningChild> child =
            startProgram(wine, {"regedit", "/s", cp932ToUtf8Lossy(plan_.registry->undoPath)}, environment());
        // `wine` was kept apart so that the message can tell a missing program from one that would
        // not start. The check still follows, as INI files may already have been written.
        if (!child) {
            said_ << (wine ? QStringLiteral("wine regedit を起動できませんでした。REGISTRYは戻していません。")
                           : QStringLiteral("wine が見つかりません。REGISTRYは戻していません。"));
            failed_ = true;
            checkAgain();
            return;
        }
        say(QStringLiteral("wine regedit で元に戻しています…"));
        new ChildWatch(
            std::move(*child), kRegeditLimit, [this](const std::optional<CommandEnd>& end) { regeditEnded(end); },
            this);
    }

    // An empty `end` means the time limit was reached. Whatever the outcome, the wait and the
    // check follow, because regedit may have applied part of the file before it stopped.
    void regeditEnded(const std::optional<CommandEnd>& end) {
        if (!end) {
            said_
                << QStringLiteral("wine regedit が %1 分たっても終わらないため止めました。").arg(kRegeditLimit.count());
            failed_ = true;
        } else if (end->kind == CommandEnd::Kind::Exited && end->code == 0) {
            said_ << QStringLiteral("wine regedit で元に戻すファイルを適用しました。");
        } else {
            said_ << (end->kind == CommandEnd::Kind::Exited
                          ? QStringLiteral("wine regedit が失敗しました（終了コード %1）。").arg(end->code)
                      : end->kind == CommandEnd::Kind::Signalled
                          ? QStringLiteral("wine regedit がシグナル %1 で終わりました。").arg(end->code)
                          : QStringLiteral("wine regedit の終わり方が分かりません（%1）。").arg(uiText(end->error)));
            failed_ = true;
        }
        waitForWineserver();
    }

    // The registry files hold what regedit wrote only once the prefix's wineserver has ended.
    void waitForWineserver() {
        std::optional<RunningChild> child = startProgram(findOnPath("wineserver"), {"-w"}, environment());
        // If wineserver cannot be started there is nothing to wait on, and the check goes ahead at
        // once.
        if (!child) {
            checkAgain();
            return;
        }
        say(QStringLiteral("wineserver の終わりを待っています（最大 %1 秒）…").arg(kWineserverLimit.count()));
        new ChildWatch(
            std::move(*child), kWineserverLimit,
            [this](const std::optional<CommandEnd>& end) {
                // Running out of time adds a sentence but does not set failed_; the check then
                // reads the registry files as they are.
                if (!end)
                    said_ << QStringLiteral("wineserver が %1 秒たっても終わりませんでした。")
                                 .arg(kWineserverLimit.count());
                checkAgain();
            },
            this);
    }

    // The registry check of a change check, alone, when no handler of the window runs.
    void checkAgain() {
        // Tries again every 100 ms until the other handler has returned, so two handlers never
        // work on the store and the labels together. With `this` as context, a pending try is
        // dropped if the run is destroyed.
        if (ui_.handlerRunning()) {
            QTimer::singleShot(100, this, [this] { checkAgain(); });
            return;
        }
        say(QStringLiteral("REGISTRYをもう一度チェックしています…"));
        // Set for the whole check: work queued through runWhenNoHandler waits, and progress texts
        // repaint the window while user input stays in the queue.
        ui_.setHandlerRunning(true);
        RunResult result;
        const Store run = Store::at(platform_);
        // The stage receives `result` as well as returning its registry part; the check files read
        // further down come from that same object.
        withStoreLock(ui_, platform_, [&] { result.registry = RegistryStage(platform_, run, result); });
        showRegistryResult(ui_, platform_.fs, result.registry);
        ui_.setHandlerRunning(false);
        // Read after showRegistryResult, so the view's closing sentence repeats what Label9 now
        // holds.
        const QString checked = displayText(ui_.captionDetail(LabelId::Label9));
        if (view_) {
            if (result.registry.kind == RegistryOutcome::Kind::Changed && !result.checkFiles.empty()) {
                // The last check file is the one shown. Only the part after the last backslash is
                // passed on, as readChangeFile is given a store name: "C:\S\A.CHK" gives "A.CHK".
                const Bytes& path = result.checkFiles.back().path;
                const Bytes name = path.substr(path.rfind('\\') + 1);
                view_->setRows(displayText(name), readChangeFile(platform_.fs, name).rows);
            } else if (result.registry.kind == RegistryOutcome::Kind::Unchanged ||
                       result.registry.kind == RegistryOutcome::Kind::BasesMade) {
                // No differences remain to list, so the rows are emptied. The name is recovered
                // from the title as all that follows the first " - ": "X - A.CHK" gives "A.CHK".
                // Other outcomes leave the old rows standing.
                view_->setRows(view_->windowTitle().section(QStringLiteral(" - "), 1), {});
            }
        }
        said_ << QStringLiteral("チェックの結果: ") + checked;
        // The verdict is known only now but belongs in front of the sentences gathered on the way.
        said_.prepend(failed_ ? QStringLiteral("元に戻せなかったものがあります。")
                              : QStringLiteral("元に戻しました。"));
        say(said_.join(QLatin1Char(' ')));
        // Deletion waits for the event loop, since this can be running inside the callback of a
        // ChildWatch that is a child of this object.
        deleteLater();
    }

    // Both widgets can vanish during a run, and these pointers then turn null. The references
    // after them are to objects that must outlive the run.
    QPointer<ChangesWindow> view_;
    QPointer<QPushButton> button_;
    QtControls& ui_;
    Platform& platform_;
    PutBackPlan plan_;
    QStringList said_;
    bool failed_ = false;
};

}  // namespace

// The plan made here serves only to enable the button and to report an unreadable undo file; it is
// not kept for the press.
void addPutBackButton(ChangesWindow& view, QtControls& ui, Platform& platform, const Bytes& storeName) {
    auto* button = new QPushButton(QStringLiteral("元に戻す"), &view);
    button->setObjectName(QStringLiteral("ChangesPutBack"));
    view.addButton(button);
    const PutBackPlan plan = putBackPlan(platform.fs, storeName);
    button->setEnabled(plan.any());
    if (!plan.registryProblem.empty())
        view.setStatus(QStringLiteral("元に戻すファイルを読めません（%1）。").arg(uiText(plan.registryProblem)));
    // `storeName` is captured by copy because the parameter is gone by the time of a press. With
    // the view as context, the connection ends when the view does.
    QObject::connect(button, &QPushButton::clicked, &view, [&view, button, &ui, &platform, storeName] {
        // Read again: the store may have changed since the view opened.
        PutBackPlan now = putBackPlan(platform.fs, storeName);
        // Nothing may be left to put back, for instance after an earlier run; the button then goes
        // off without a question.
        if (!now.any()) {
            view.setStatus(QStringLiteral("元に戻すものがありません。"));
            button->setEnabled(false);
            return;
        }
        QMessageBox box(QMessageBox::Question, QStringLiteral("元に戻す"), planText(now, true),
                        QMessageBox::Yes | QMessageBox::No, &view);
        box.setObjectName(QStringLiteral("PutBackQuestion"));
        box.setInformativeText(QStringLiteral("元に戻しますか?"));
        box.setDetailedText(planText(now, false));
        // Enter or a hasty key press chooses No, so nothing is written without a deliberate Yes.
        // The run created after that owns the plan and deletes itself when done.
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes) return;
        (new PutBackRun(view, *button, ui, platform, std::move(now)))->start();
    });
}

}  // namespace torumek
