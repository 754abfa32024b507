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
#include "platform/message_catalogue.h"
#include "platform/standard_output.h"
#include "platform/time_text.h"

namespace {

std::filesystem::path programDirectory() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// The window lives in a program of its own, so that the modes without a
// window never load the window libraries: beside this one in a build tree,
// under libexec once installed.
std::vector<std::string> windowProgramCandidates() {
    const std::filesystem::path dir = programDirectory();
    if (dir.empty()) return {};
    return {(dir / "torumek-window").string(), (dir.parent_path() / "libexec/torumek/torumek-window").string()};
}

// The message catalogues: beside this program in a build tree, under share once installed.
std::string localeDirectory() {
    const std::filesystem::path dir = programDirectory();
    std::error_code ec;
    if (!dir.empty() && std::filesystem::is_directory(dir / "locale", ec)) return (dir / "locale").string();
    return (dir.empty() ? std::filesystem::path(TORUMEK_LOCALE_DIR) : dir.parent_path() / "share/locale").string();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace torumek;
    guardStandardDescriptors();
    const std::vector<std::string> args(argv + 1, argv + argc);
    // A program reads a JSON run, its standard error too: it stays in English.
    if (!commandLineAsksForJson(args)) openMessageCatalogue(localeDirectory());
    const JsonRun json{commandLineMode(args), {}, {}, isoTimeNow()};
    std::string error;
    const auto options = parseCommandLine(args, error);
    if (!options) {
        // A script that asked for a document gets one, however the rest of the line reads.
        ReportOutput out;
        if (commandLineAsksForJson(args))
            out.write(failureJson(json, kExitCannotStart, "reading the command line", "", error));
        // The words come from whoever typed them, but still reach a terminal.
        const LocaleText text = LocaleText::fromEnvironment();
        (void)std::fprintf(stderr, "%s\n%s\n", escapeControlCharacters(error).c_str(),
                           text.fromUtf8(usageHint()).c_str());
        return out.finish(kExitCannotStart, text);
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
        (void)std::fprintf(stderr, "%s\n", LocaleText::fromEnvironment().fromUtf8(*noDisplay).c_str());
        return kExitCannotStart;
    }

    for (const std::string& program : windowProgramCandidates()) {
        if (!mayExecute(program)) continue;
        std::vector<char*> windowArgv(argv, argv + argc + 1);
        windowArgv[0] = const_cast<char*>(program.c_str());
        const int execError = becomeProgram(program, windowArgv.data());
        const std::string line =
            filled(tr("torumek: cannot start the window program %s: %s"), {program, std::strerror(execError)});
        (void)std::fprintf(stderr, "%s\n", LocaleText::fromEnvironment().fromUtf8(line).c_str());
        return kExitCannotStart;
    }
    (void)std::fprintf(stderr, "%s\n",
                       LocaleText::fromEnvironment()
                           .fromUtf8(tr("torumek: the window program torumek-window is not installed beside torumek"))
                           .c_str());
    return kExitCannotStart;
}
