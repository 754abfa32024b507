/*
 * Sorts an installer by its name, builds the argument vector that records it, and turns the JSON
 * the trace prints into a TraceOutcome. The work comes in two halves with a run of the vector
 * between them: installerKind feeds traceCommandLine, and readTraceDocument takes the text of the
 * finished run. No state is shared and no process is started here. A refusal shows in the return
 * value, as an empty vector or nullopt.
 */
#include "app/window/install_trace.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace torumek {

namespace {

// Only `name` is folded to lower case, so `ending` must be given in lower case. The folding is
// plain ASCII and ignores the locale.
bool endsWithCaseBlind(const std::string& name, std::string_view ending) {
    if (name.size() < ending.size()) return false;
    for (std::size_t i = 0; i < ending.size(); ++i) {
        char c = name[name.size() - ending.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

// A missing key, a null or a string gives nullopt, so an absent exit status is not mistaken for
// status 0.
std::optional<int> wholeNumber(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    return v.toInt();
}

}  // namespace

InstallerKind installerKind(const std::string& hostPath) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is the
    // name. "/tmp/Setup.EXE" gives "Setup.EXE", a Program.
    const std::string name = hostPath.substr(hostPath.find_last_of('/') + 1);
    // A bare ending is a hidden file's name, not a program.
    if (name.size() > 4 && endsWithCaseBlind(name, ".exe")) return InstallerKind::Program;
    if (name.size() > 4 && endsWithCaseBlind(name, ".msi")) return InstallerKind::Package;
    return InstallerKind::Neither;
}

std::vector<std::string> traceCommandLine(const std::string& torumek, const std::string& root,
                                          const std::string& installer) {
    const InstallerKind kind = installerKind(installer);
    if (kind == InstallerKind::Neither) return {};
    std::vector<std::string> argv{torumek, "--root", root, "--trace", "--json", "--", "wine"};
    // A package is no program itself, so msiexec must stand before it: "a.msi" ends the vector as
    // wine, msiexec, /i, a.msi.
    if (kind == InstallerKind::Package) argv.insert(argv.end(), {"msiexec", "/i"});
    argv.push_back(installer);
    return argv;
}

std::optional<TraceOutcome> readTraceDocument(const std::string& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject top = doc.object();
    const std::optional<int> status = wholeNumber(top.value(QStringLiteral("status")));
    // Both marks are required before anything else is read, so JSON of another mode is refused.
    if (!status || top.value(QStringLiteral("mode")).toString() != QStringLiteral("trace")) return std::nullopt;
    TraceOutcome out;
    out.status = *status;
    // A missing list loops zero times and leaves `file` unset; of several trace files the last one
    // stays.
    for (const QJsonValue w : top.value(QStringLiteral("written")).toArray()) {
        const QJsonObject written = w.toObject();
        if (written.value(QStringLiteral("kind")).toString() == QStringLiteral("trace file"))
            out.file = written.value(QStringLiteral("path")).toString().toStdString();
    }
    const QJsonValue command = top.value(QStringLiteral("command"));
    if (command.isObject()) {
        out.commandRan = true;
        out.commandStatus = wholeNumber(command.toObject().value(QStringLiteral("exit_status")));
        out.commandSignal = wholeNumber(command.toObject().value(QStringLiteral("signal")));
    }
    const QJsonObject failure = top.value(QStringLiteral("failure")).toObject();
    // Absent parts leave no stray separator: step "open" and reason "denied" without a path give
    // "open: denied".
    for (const char* part : {"step", "path", "reason"}) {
        const QString text = failure.value(QLatin1String(part)).toString();
        if (text.isEmpty()) continue;
        if (!out.failure.empty()) out.failure += ": ";
        out.failure += text.toStdString();
    }
    return out;
}

}  // namespace torumek
