#include "app/shell/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/shell/exit_status.h"
#include "app/shell/startup_settings.h"
#include "app/shell/store_setup.h"
#include "backup/startup_backups.h"
#include "platform/cp932.h"
#include "platform/headless_controls.h"
#include "platform/host_file_system.h"
#include "platform/no_programs.h"
#include "store/store_paths.h"
#include "watch/change_check.h"

namespace torumek {

namespace {


std::string currentHostDirectory() {
    std::error_code ec;
    auto p = std::filesystem::current_path(ec);
    return ec ? std::string(".") : p.string();
}

void printResults(const Controls& ui) {
    for (LabelId id : {LabelId::Label4, LabelId::Label3, LabelId::Label2, LabelId::Label9}) {
        Bytes text = ui.caption(id);
        if (!text.empty()) std::printf("%s\n", cp932ToUtf8Lossy(text).c_str());
    }
}

// One line: the step, the host path it worked on, and why.
void printFailure(FileSystem& fs, const RunFailure& failure) {
    std::string line = "torumek: " + failure.step;
    if (!failure.path.empty()) line += ": " + fs.hostPath(failure.path).value_or(cp932ToUtf8Lossy(failure.path));
    if (!failure.reason.empty()) line += ": " + failure.reason;
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

std::optional<CommandLineOptions> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLineOptions o;
    bool modeSet = false;
    auto setMode = [&](CommandLineOptions::Mode m, const std::string& arg) {
        if (modeSet && o.mode != m) {
            error = "torumek: " + arg + " cannot be combined with another mode";
            return false;
        }
        o.mode = m;
        modeSet = true;
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.mode = CommandLineOptions::Mode::Help;
            return o;
        } else if (a == "--root") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "torumek: --root needs a directory";
                return std::nullopt;
            }
            o.root = args[++i];
        } else if (a.rfind("--root=", 0) == 0) {
            o.root = a.substr(7);
        } else if (a == "--startup") {
            if (!setMode(CommandLineOptions::Mode::Startup, a)) return std::nullopt;
        } else if (a == "--check") {
            if (!setMode(CommandLineOptions::Mode::Check, a)) return std::nullopt;
        } else if (a == "--no-dirs") {
            o.noDirs = true;
        } else {
            error = "torumek: unknown argument '" + a + "' (see torumek --help)";
            return std::nullopt;
        }
    }
    if (o.noDirs && o.mode != CommandLineOptions::Mode::Check) {
        error = "torumek: --no-dirs goes with --check";
        return std::nullopt;
    }
    return o;
}

std::string usageText() {
    return "Usage: torumek [--root DIR] [--startup | --check [--no-dirs]]\n"
           "\n"
           "Keeps safety copies of a Windows 3.1 installation's configuration files and\n"
           "reports what changed in them and in the WINDOWS and SYSTEM directories.\n"
           "\n"
           "  (no mode)     open the window\n"
           "  --root DIR    DIR is the root of the drive (C:\\); without it, the nearest\n"
           "                folder at or above the current one that holds WINDOWS\n"
           "                (a Wine prefix's drive_x gives the letter X)\n"
           "  --startup     no window: the start-up backups, then the start-up settings\n"
           "                (the flag files decide whether the change check runs)\n"
           "  --check       no window: the change check, as the window's button runs it\n"
           "  --no-dirs     with --check: the INI comparison only\n"
           "  --help        this text\n"
           "\n"
           "The store WINDOWS\\TORUMEK must exist on the drive. Exit status 2 when the\n"
           "drive or the store is missing.\n";
}

std::optional<DriveTable> findDrive(const CommandLineOptions& options, std::string& error) {
    std::optional<DriveTable> drives;
    if (options.root) {
        struct stat st {};
        if (::stat(options.root->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            error = "torumek: drive root not found: " + *options.root;
            return std::nullopt;
        }
        drives = driveTableForRoot(std::filesystem::absolute(*options.root).lexically_normal().string());
    } else {
        std::string cwd = currentHostDirectory();
        drives = driveTableFromDirectory(cwd);
        if (!drives) {
            error = "torumek: no drive root (a folder holding WINDOWS) at or above " + cwd;
            return std::nullopt;
        }
    }
    return drives;
}

std::optional<DriveTable> driveTableFor(const CommandLineOptions& options, std::string& error) {
    std::optional<DriveTable> drives = findDrive(options, error);
    if (!drives) return std::nullopt;
    if (!hasStore(*drives)) {
        const std::string store = storeHostPath(*drives);
        error = "torumek: store directory not found: " + store + " (create it to start keeping backups)";
        return std::nullopt;
    }
    return drives;
}

int runHeadless(const CommandLineOptions& options) {
    if (options.mode == CommandLineOptions::Mode::Help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    std::string error;
    auto drives = driveTableFor(options, error);
    if (!drives) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    HostFileSystem fs(*drives);
    SystemClock clock;
    NoPrograms programs;
    Platform platform{fs, clock, programs};
    HeadlessControls ui;
    RunResult result;
    if (options.mode == CommandLineOptions::Mode::Startup) {
        result = runStartupBackups(platform);
        Form1_Activate(ui, platform, [&](int mode) { result.append(ChangeCheck(ui, platform, mode)); });
    } else {
        result = ChangeCheck(ui, platform, options.noDirs ? 2 : 1);
    }
    printResults(ui);
    if (result.failure) printFailure(fs, *result.failure);
    return exitStatusFor(result);
}

}  // namespace torumek
