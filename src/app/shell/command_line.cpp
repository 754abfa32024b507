#include "app/shell/command_line.h"

#include <array>
#include <string_view>

namespace torumek {

namespace {

enum class Option {
    Root,
    Startup,
    Check,
    NoDirs,
    Quiet,
    KeepDays,
    AsRoot,
    WaitWine,
    Help,
    Version,
    Trace,
    WholeDrive,
    Watched,
    Json
};

struct LongOption {
    const char* name;
    Option option;
    bool takesArgument;
};

constexpr std::array<LongOption, 14> kLongOptions{{
    {"as-root", Option::AsRoot, false},
    {"check", Option::Check, false},
    {"help", Option::Help, false},
    {"json", Option::Json, false},
    {"keep-days", Option::KeepDays, true},
    {"no-dirs", Option::NoDirs, false},
    {"quiet", Option::Quiet, false},
    {"root", Option::Root, true},
    {"startup", Option::Startup, false},
    {"trace", Option::Trace, false},
    {"version", Option::Version, false},
    {"wait-wine", Option::WaitWine, true},
    {"watched", Option::Watched, false},
    {"whole-drive", Option::WholeDrive, false},
}};

// Seconds from 0 to a day, in decimal digits only.
std::optional<int> secondsOf(const std::string& text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 86400) return std::nullopt;
    return value;
}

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
    if (mode == CommandLineOptions::Mode::Trace) return "--trace";
    return mode == CommandLineOptions::Mode::Check ? "--check" : "--startup";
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
            // Everything from COMMAND on is COMMAND's, options and all.
            if (mode == CommandLineOptions::Mode::Trace) {
                o.command.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
                break;
            }
            fail("torumek: unexpected argument '" + a + "'");
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        Option option = Option::Help;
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
            case Option::Trace:
            case Option::Check: {
                const auto m = option == Option::Check   ? CommandLineOptions::Mode::Check
                               : option == Option::Trace ? CommandLineOptions::Mode::Trace
                                                         : CommandLineOptions::Mode::Startup;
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
            case Option::AsRoot: o.asRoot = true; break;
            case Option::Json: o.json = true; break;
            case Option::WholeDrive:
            case Option::Watched: {
                const bool whole = option == Option::WholeDrive;
                if (o.wholeDrive && *o.wholeDrive != whole)
                    fail("torumek: --whole-drive and --watched cannot be combined");
                o.wholeDrive = whole;
                break;
            }
            case Option::WaitWine:
                o.waitWine = secondsOf(*argument);
                if (!o.waitWine) fail("torumek: option '--wait-wine' needs a number of seconds from 0 to 86400");
                break;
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
    if (o.json && o.mode == CommandLineOptions::Mode::Window)
        fail("torumek: --json goes with --check, --startup or --trace");
    if (o.wholeDrive && o.mode != CommandLineOptions::Mode::Trace)
        fail(std::string("torumek: ") + (*o.wholeDrive ? "--whole-drive" : "--watched") + " goes with --trace");
    if (o.mode == CommandLineOptions::Mode::Trace && o.command.empty()) fail("torumek: --trace needs a COMMAND to run");
    if (o.waitWine && (o.mode == CommandLineOptions::Mode::Window || o.mode == CommandLineOptions::Mode::Trace))
        fail("torumek: --wait-wine goes with --check or --startup");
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

}  // namespace torumek
