/*
 * Runs a chosen installer through the command line program as a child process and shows what its
 * trace reports. The path goes from chooseAndRun to run, which starts the child and a timer; poll
 * watches for the end, and ended reads the child's output and tells the user. While the child runs
 * the form is disabled and Label9 shows the wait. Its former text, detail and colour are saved in
 * run and put back in ended, so the two must stay paired.
 */
#include "app/window/install_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QWidget>
#include <utility>

#include "app/window/install_layout.h"
#include "app/window/install_trace.h"
#include "app/window/qt_text.h"
#include "platform/cp932.h"
#include "platform/drive_owner.h"
#include "platform/login_environment.h"

namespace torumek {

namespace {

// Often enough that the report follows the installer's end at once, seldom enough to cost nothing.
constexpr int kPollMilliseconds = 100;

Bytes hostText(const std::string& text) { return hostNameToCp932(text); }

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is returned.
std::string baseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

// The window is the QObject parent and deletes this object with its other children. The timer is
// only set up here; run starts it.
InstallRecorder::InstallRecorder(QWidget* window, Controls& ui, std::string root, Hooks hooks)
    : QObject(window), window_(window), ui_(ui), root_(std::move(root)), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("InstallRecorder"));
    poll_.setInterval(kPollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
}

// A window closed while the installer runs stops the trace (RunningChild's end).
InstallRecorder::~InstallRecorder() = default;

void InstallRecorder::chooseAndRun() {
    if (running()) return;
    // Qt's own chooser, the same on every desktop; the filter ignores case, as the names of Windows do.
    QFileDialog chooser(window_, uiText("記録して実行するインストーラ"),
                        lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_, uiText("インストーラ (*.exe *.msi)"));
    chooser.setObjectName(QStringLiteral("InstallerChooser"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setFilter(chooser.filter() & ~QDir::CaseSensitive);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    // Remembered only after a choice was accepted, so a cancelled chooser leaves the next starting
    // folder as it was.
    lastFolder_ = chooser.directory().absolutePath();
    // encodeName gives the bytes the file system uses for the name, which is the form the child
    // needs in its arguments.
    run(QFile::encodeName(chooser.selectedFiles().front()).toStdString());
}

// The checks and the start come before the first change to a control, so each early return leaves
// the window usable and Label9 untouched.
void InstallRecorder::run(const std::string& installer) {
    if (running()) return;
    if (installerKind(installer) == InstallerKind::Neither) {
        tell(hostText(installer) + sj("\n記録して実行できるのは .exe か .msi のファイルです。"));
        return;
    }
    // A path once found is kept. A failed search is not, so the next attempt looks again.
    if (!commandLine_) commandLine_ = installedCommandLine();
    if (!commandLine_) {
        tell(sj("記録に使うプログラム torumek が torumek-window のそばにありません。"));
        return;
    }
    const std::vector<std::string> argv = traceCommandLine(*commandLine_, root_, installer);
    // A program root starts as the drive's owner gets that user's login environment, as the trace's own
    // command does.
    ChildSetup setup{takenIdentity() ? loginEnvironment({}) : environmentWith({})};
    // The trace's report comes back as the child's output, which ended parses; without this there
    // would be nothing to read.
    setup.keepOutput = true;
    std::string why;
    std::optional<RunningChild> started = RunningChild::start(*commandLine_, argv, setup, &why);
    if (!started) {
        tell(sj("記録を始められませんでした。\n") + hostText(*commandLine_ + ": " + why));
        return;
    }
    child_.emplace(std::move(*started));
    installer_ = installer;
    // Saved before the waiting text replaces them; saved later, ended would put the waiting text
    // back for good.
    caption_ = ui_.caption(LabelId::Label9);
    detail_ = ui_.captionDetail(LabelId::Label9);
    color_ = ui_.textColor(LabelId::Label9);
    ui_.setTextColor(LabelId::Label9, kMagenta);
    ui_.setCaption(LabelId::Label9, hostText(baseName(installer)) + sj(" の終了待ち"));
    ui_.setCaptionDetail(LabelId::Label9, sj("インストーラの終了を待っています: ") + hostText(installer));
    ui_.setFormEnabled(false);
    poll_.start();
}

void InstallRecorder::poll() {
    // A handler that turns the event loop meanwhile keeps the window; the end waits until it returns.
    if (hooks_.busy && hooks_.busy()) return;
    // child_ holds a value here because the timer runs only from a successful start until the end
    // is seen.
    if (!child_->ended()) return;
    // Stopped before ended empties child_. If anything there turned the event loop, another tick
    // would otherwise read an empty child_.
    poll_.stop();
    ended();
}

void InstallRecorder::ended() {
    // The end and the output are copied out first, since reset destroys the child that holds them.
    const CommandEnd end = child_->end();
    const std::optional<std::string> output = child_->output();
    child_.reset();
    ui_.setFormEnabled(true);
    ui_.setTextColor(LabelId::Label9, color_);
    ui_.setCaption(LabelId::Label9, caption_);
    ui_.setCaptionDetail(LabelId::Label9, detail_);

    const std::string name = baseName(installer_);
    // No output and output that cannot be read as a trace document both leave outcome empty.
    const std::optional<TraceOutcome> outcome = output ? readTraceDocument(*output) : std::nullopt;
    if (!outcome) {
        // With no report, the child's own end is all there is to tell: a kill by signal 9 shows
        // signal 9, an exit with 1 shows status 1.
        const Bytes how = end.kind == CommandEnd::Kind::Signalled ? sj("シグナル ") + std::to_string(end.code)
                                                                  : sj("終了状態 ") + std::to_string(end.code);
        tell(sj("記録は報告を残さずに終わりました (") + how + sj(")。"));
        return;
    }
    // A trace file is listed and opened even if the run had problems; those are told afterwards.
    if (outcome->file) {
        hooks_.listTraces();
        hooks_.openChanges(hostText(baseName(*outcome->file)));
    }
    Bytes problems;
    if (outcome->status == 2 || outcome->status == 3 || !outcome->file) {
        // Status 2 alone means the recording did not start. Status 3, or a missing file under
        // another status, is told as a partial recording.
        problems += outcome->status == 2 ? sj("記録を始められませんでした。") : sj("記録の一部ができませんでした。");
        if (!outcome->failure.empty()) problems += "\n" + hostText(outcome->failure);
        if (!outcome->file) problems += "\n" + sj("トレースファイルは書かれていません。");
    }
    // The installer's own end is told apart from the recording's, and a signal goes before an exit
    // status.
    if (outcome->commandSignal) {
        if (!problems.empty()) problems += "\n";
        problems +=
            hostText(name) + sj(" はシグナル ") + std::to_string(*outcome->commandSignal) + sj(" で終わりました。");
    } else if (outcome->commandRan && outcome->commandStatus != 0) {
        if (!problems.empty()) problems += "\n";
        // An empty commandStatus also differs from 0, so an installer that ran without a known
        // status lands here and is shown as -1.
        problems += hostText(name) + sj(" は終了状態 ") + std::to_string(outcome->commandStatus.value_or(-1)) +
                    sj(" で終わりました (失敗)。");
    }
    // A clean run gets no message, as problems is then empty.
    if (!problems.empty()) tell(problems);
}

void InstallRecorder::tell(const Bytes& text) { ui_.messageBox(text, BoxStyle::Exclamation, "torumek"); }

}  // namespace torumek
