#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "platform/child_process.h"
#include "platform/controls.h"

class QWidget;

namespace torumek {

// On a Wine prefix: an installer the user chooses, run under Wine by a trace of the command line program
// (a child of ours, so that the window goes on painting), then the trace's report in the changes view.
class InstallRecorder final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> busy;                     // a handler runs: the end waits for it
        std::function<void()> listTraces;               // List1 to the check and trace files
        std::function<void(const Bytes&)> openChanges;  // the changes view of a store file
    };
    InstallRecorder(QWidget* window, Controls& ui, std::string root, Hooks hooks);
    ~InstallRecorder() override;

    // The menu item: the file chooser, then the run.
    void chooseAndRun();
    // Runs and records the installer at this host path.
    void run(const std::string& installer);
    bool running() const { return child_.has_value(); }
    // Where the command line program is; found beside the window program unless set.
    void setCommandLine(std::string program) { commandLine_ = std::move(program); }

private:
    void poll();
    void ended();
    void tell(const Bytes& text);

    QWidget* window_;
    Controls& ui_;
    std::string root_;
    Hooks hooks_;
    std::optional<std::string> commandLine_;
    std::optional<RunningChild> child_;
    std::string installer_;
    QString lastFolder_;  // the chooser opens where the last installer was chosen
    QTimer poll_;
    // Label9 as it was before the run.
    Bytes caption_, detail_;
    Rgb color_;
};

}  // namespace torumek
