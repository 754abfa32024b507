#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli/display_check.h"
#include "app/cli/exit_status.h"
#include "app/cli/headless_run.h"
#include "app/cli/json_report.h"
#include "app/cli/locale_text.h"
#include "app/cli/report_output.h"
#include "app/cli/usage_text.h"
#include "app/shell/command_line.h"
#include "app/shell/control_escapes.h"
#include "platform/child_process.h"
#include "platform/cp932.h"
#include "platform/standard_output.h"
#include "platform/time_text.h"

namespace {

// The window lives in a program of its own, so that the modes without a
// window never load the window libraries: beside this one in a build tree,
// under libexec once installed.
std::vector<std::string> windowProgramCandidates() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const std::filesystem::path dir = self.parent_path();
    return {(dir / "torumek-window").string(), (dir.parent_path() / "libexec/torumek/torumek-window").string()};
}

}  // namespace

int main(int argc, char** argv) {
    using namespace torumek;
    guardStandardDescriptors();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const JsonRun json{commandLineMode(args), {}, {}, isoTimeNow()};
    std::string error;
    const auto options = parseCommandLine(args, error);
    if (!options) {
        // A script that asked for a document gets one, however the rest of the line reads.
        ReportOutput out;
        if (commandLineAsksForJson(args))
            out.write(failureJson(json, kExitCannotStart, "reading the command line", "", error));
        // The words come from whoever typed them, but still reach a terminal.
        (void)std::fprintf(stderr, "%s\n%s\n", escapeControlCharacters(error).c_str(), usageHint().c_str());
        return out.finish(kExitCannotStart, LocaleText::fromEnvironment());
    }
    if (options->mode != CommandLineOptions::Mode::Window) {
        // Every text of ours goes through the converter; the window says
        // this in a box of its own.
        if (const auto fault = cp932ConverterFault()) {
            ReportOutput out;
            if (options->json)
                out.write(failureJson(json, kExitCannotStart, "opening the CP932 converter", "", *fault));
            (void)std::fprintf(stderr, "torumek: %s\n", fault->c_str());
            return out.finish(kExitCannotStart, LocaleText::fromEnvironment());
        }
        return runHeadless(*options);
    }
    // Said here, in one line, before Qt is started and aborts with its own.
    if (const auto noDisplay = noDisplayMessage()) {
        (void)std::fprintf(stderr, "%s\n", noDisplay->c_str());
        return kExitCannotStart;
    }

    for (const std::string& program : windowProgramCandidates()) {
        if (::access(program.c_str(), X_OK) != 0) continue;
        std::vector<char*> windowArgv(argv, argv + argc + 1);
        windowArgv[0] = const_cast<char*>(program.c_str());
        closeOthersOnExec();
        ::execv(program.c_str(), windowArgv.data());
        (void)std::fprintf(stderr, "torumek: cannot start the window program %s: %s\n", program.c_str(),
                           std::strerror(errno));
        return kExitCannotStart;
    }
    (void)std::fprintf(stderr, "torumek: the window program torumek-window is not installed beside torumek\n");
    return kExitCannotStart;
}
