#pragma once
#include <optional>
#include <string>
#include <vector>

namespace torumek {

// What the window can run and record: a program (.exe) or an installer package (.msi), told by the name's
// ending without regard to case.
enum class InstallerKind { Program, Package, Neither };
InstallerKind installerKind(const std::string& hostPath);

// The command line that records `installer` under Wine on the drive at `root`: the command line program
// (`torumek`) with --trace and --json, then `wine PROGRAM` or `wine msiexec /i PACKAGE`. The installer's path
// is one element, whatever it holds. Empty for a file of neither kind.
std::vector<std::string> traceCommandLine(const std::string& torumek, const std::string& root,
                                          const std::string& installer);

// What a trace's JSON document says of how it went.
struct TraceOutcome {
    int status = -1;                  // the trace's exit status
    std::optional<std::string> file;  // host path of the trace file it wrote
    bool commandRan = false;
    std::optional<int> commandStatus;  // the installer's exit status
    std::optional<int> commandSignal;  // or the signal that ended it
    std::string failure;               // "step: path: reason" of the first thing not done; empty when none
};

// The document as the trace writes it on standard output; nullopt when it is not one.
std::optional<TraceOutcome> readTraceDocument(const std::string& json);

}  // namespace torumek
