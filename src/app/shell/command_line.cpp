#include "app/shell/command_line.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/shell/store_setup.h"
#include "platform/wine_prefix.h"

namespace torumek {

namespace {

enum class Option { Root, Startup, Check, NoDirs, Quiet, KeepDays, Help, Version };

struct LongOption {
    const char* name;
    Option option;
    bool takesArgument;
};

constexpr std::array<LongOption, 8> kLongOptions{{
    {"check", Option::Check, false},
    {"help", Option::Help, false},
    {"keep-days", Option::KeepDays, true},
    {"no-dirs", Option::NoDirs, false},
    {"quiet", Option::Quiet, false},
    {"root", Option::Root, true},
    {"startup", Option::Startup, false},
    {"version", Option::Version, false},
}};

// The option a "--name" stands for: the exact name, or the one long option
// it begins.
const LongOption* findLongOption(const std::string& name, std::string& error) {
    const LongOption* found = nullptr;
    int prefixes = 0;
    for (const LongOption& o : kLongOptions) {
        if (name == o.name) return &o;
        if (std::string_view(o.name).substr(0, name.size()) == name) {
            found = &o;
            ++prefixes;
        }
    }
    if (prefixes == 1) return found;
    error = prefixes == 0 ? "torumek: unrecognized option '--" + name + "'"
                          : "torumek: option '--" + name + "' is ambiguous";
    return nullptr;
}

const char* modeOption(CommandLineOptions::Mode mode) {
    return mode == CommandLineOptions::Mode::Check ? "--check" : "--startup";
}

std::string currentHostDirectory() {
    std::error_code ec;
    auto p = std::filesystem::current_path(ec);
    return ec ? std::string(".") : p.string();
}

// Empty when `path` is a directory, otherwise why it is not one.
std::string notADirectory(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? "not found" : std::strerror(errno);
    return S_ISDIR(st.st_mode) ? std::string() : "not a directory";
}

}  // namespace

std::optional<CommandLineOptions> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLineOptions o;
    std::optional<CommandLineOptions::Mode> mode;
    std::optional<CommandLineOptions::Mode> helpOrVersion;
    std::string firstError;
    auto fail = [&](std::string message) {
        if (firstError.empty()) firstError = std::move(message);
    };

    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            fail("torumek: unexpected argument '" + a + "'");
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        Option option;
        std::optional<std::string> argument;
        std::string spelled;
        if (a == "-h") {
            option = Option::Help;
            spelled = "-h";
        } else if (a[1] != '-') {
            fail("torumek: invalid option -- '" + a.substr(1, 1) + "'");
            continue;
        } else {
            const std::size_t eq = a.find('=');
            std::string lookupError;
            const LongOption* found = findLongOption(a.substr(2, eq == std::string::npos ? eq : eq - 2), lookupError);
            if (!found) {
                fail(lookupError);
                continue;
            }
            option = found->option;
            spelled = std::string("--") + found->name;
            if (eq != std::string::npos) {
                if (!found->takesArgument) {
                    fail("torumek: option '" + spelled + "' doesn't allow an argument");
                    continue;
                }
                argument = a.substr(eq + 1);
            } else if (found->takesArgument) {
                if (i + 1 >= args.size()) {
                    fail("torumek: option '" + spelled + "' requires an argument");
                    continue;
                }
                argument = args[++i];
            }
        }

        switch (option) {
            case Option::Help:
            case Option::Version:
                if (!helpOrVersion)
                    helpOrVersion =
                        option == Option::Help ? CommandLineOptions::Mode::Help : CommandLineOptions::Mode::Version;
                break;
            case Option::Root:
                if (o.root) {
                    fail("torumek: option '--root' given twice");
                } else if (argument->empty()) {
                    fail("torumek: option '--root' needs a directory name");
                } else {
                    o.root = *argument;
                }
                break;
            case Option::Startup:
            case Option::Check: {
                const auto m =
                    option == Option::Check ? CommandLineOptions::Mode::Check : CommandLineOptions::Mode::Startup;
                if (mode && *mode != m)
                    fail(std::string("torumek: ") + modeOption(*mode) + " and " + modeOption(m) +
                         " cannot be combined");
                else
                    mode = m;
                break;
            }
            case Option::KeepDays:
                if (o.keepDays)
                    fail("torumek: option '--keep-days' given twice");
                else if (!(o.keepDays = parseKeepDays(*argument)))
                    fail("torumek: option '--keep-days' needs a number of days from 0 to " +
                         std::to_string(kMaxKeepDays) + ", not '" + *argument + "'");
                break;
            case Option::NoDirs: o.noDirs = true; break;
            case Option::Quiet: o.quiet = true; break;
        }
    }

    if (helpOrVersion) {
        CommandLineOptions shown;
        shown.mode = *helpOrVersion;
        return shown;
    }
    if (mode) o.mode = *mode;
    if (o.noDirs && o.mode != CommandLineOptions::Mode::Check) fail("torumek: --no-dirs goes with --check");
    if (o.quiet && o.mode == CommandLineOptions::Mode::Window) fail("torumek: --quiet goes with --check or --startup");
    if (o.keepDays && o.mode == CommandLineOptions::Mode::Window)
        fail("torumek: --keep-days goes with --check or --startup");
    if (!firstError.empty()) {
        error = firstError;
        return std::nullopt;
    }
    return o;
}

std::optional<int> parseKeepDays(const std::string& text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    int days = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        days = days * 10 + (c - '0');
    }
    if (days > kMaxKeepDays) return std::nullopt;
    return days;
}

std::string usageHint() { return "Try 'torumek --help' for more information."; }

std::string usageText() {
    return "Usage: torumek [--root DIR]\n"
           "  or:  torumek [--root DIR] --check [--no-dirs] [--quiet] [--keep-days N]\n"
           "  or:  torumek [--root DIR] --startup [--quiet] [--keep-days N]\n"
           "Keep safety copies of a Windows 3.1 installation's configuration files and\n"
           "report what changed in them and in the WINDOWS and SYSTEM directories.\n"
           "Without --check or --startup, open the window.\n"
           "\n"
           "  --root=DIR    DIR is the root of the drive (C:\\), or a Wine prefix folder\n"
           "                (holding drive_c and system.reg), whose drive_c is the drive;\n"
           "                without it, the nearest folder at or above the current one\n"
           "                that holds WINDOWS (a Wine prefix's drive_x gives the letter\n"
           "                X), else $WINEPREFIX/drive_c, else ~/.wine/drive_c\n"
           "  --check       no window: the change check, as the window's button runs it,\n"
           "                then a report of its results and of each check file written\n"
           "  --no-dirs     with --check: the INI comparison only\n"
           "  --startup     no window: what a start does (the dated copies of REG.DAT,\n"
           "                AUTOEXEC.BAT and CONFIG.SYS, then the change check if the\n"
           "                window's start-up option is on)\n"
           "  --quiet       print nothing unless something changed; errors still go\n"
           "                to standard error\n"
           "  --keep-days=N with --check or --startup: after a run that went to its end,\n"
           "                remove file lists, generation backups, check files and\n"
           "                registry copies older than N days that the date file does\n"
           "                not name (0: none, the default; or keep-days=N in the\n"
           "                settings file ~/.config/torumek/torumek.conf)\n"
           "  --help        display this help and exit\n"
           "  --version     output version information and exit\n"
           "\n"
           "The store WINDOWS\\TORUMEK must exist on the drive. The report goes out in the\n"
           "locale's character set (UTF-8 when no locale is set).\n"
           "\n"
           "Exit status:\n"
           " 0  the run went to its end and found no change (also a first run that made\n"
           "    the comparison bases)\n"
           " 1  the run went to its end and reported a change\n"
           " 2  the run could not start: usage error, no drive, no store, no display\n"
           " 3  the run ended early; standard error names the step and the file\n";
}

std::string versionText() { return "torumek 1.6\n"; }

std::optional<DriveTable> winePrefixDriveTable() {
    const std::optional<std::string> wine = defaultWineDrive(std::getenv("WINEPREFIX"), std::getenv("HOME"));
    if (!wine) return std::nullopt;
    return driveTableForRoot(*wine);
}

std::optional<DriveTable> findDrive(const CommandLineOptions& options, std::string& error) {
    std::optional<DriveTable> drives;
    if (options.root) {
        const std::string why = notADirectory(*options.root);
        if (!why.empty()) {
            error = "torumek: drive root " + *options.root + ": " + why;
            return std::nullopt;
        }
        drives = driveTableForRoot(std::filesystem::absolute(*options.root).lexically_normal().string());
    } else {
        std::string cwd = currentHostDirectory();
        drives = driveTableFromDirectory(cwd);
        if (!drives) drives = winePrefixDriveTable();
        if (!drives) {
            error = "torumek: no drive root (a folder holding WINDOWS) at or above " + cwd +
                    ", and no Wine prefix ($WINEPREFIX or ~/.wine)";
            return std::nullopt;
        }
    }
    return drives;
}

std::optional<DriveTable> driveTableFor(const CommandLineOptions& options, std::string& error) {
    std::optional<DriveTable> drives = findDrive(options, error);
    if (!drives) return std::nullopt;
    const std::string store = storeHostPath(*drives);
    const std::string why = notADirectory(store);
    if (why == "not found") {
        error = "torumek: store directory not found: " + store + " (create it to start keeping backups)";
        return std::nullopt;
    }
    if (!why.empty()) {
        error = "torumek: store directory " + store + ": " + why;
        return std::nullopt;
    }
    return drives;
}

}  // namespace torumek
