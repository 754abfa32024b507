/*
 * Turns the argument words into a CommandLineOptions or a single error message. One pass looks up
 * each option in a table and applies its function to a shared Reading, which gathers the values
 * and keeps the first mistake. The pass goes on after a mistake, because a later --help or
 * --version still wins over it. Rules about which options go together wait until the pass is over
 * and the mode is settled, so an option may stand before or after the mode it needs.
 */
#include "app/shell/command_line.h"

#include <array>
#include <string_view>
#include <utility>
#include "platform/message_catalogue.h"

namespace torumek {

namespace {

using Mode = CommandLineOptions::Mode;

// What the words read so far say, and the first thing wrong with them.
struct Reading {
    CommandLineOptions options;
    // Empty until a mode option is read. It reaches options.mode only after the pass, so
    // options.mode still says Window while words are being read.
    std::optional<Mode> mode;
    std::optional<Mode> helpOrVersion;
    std::string firstError;

    // Later messages are dropped, so the leftmost mistake is the one told; the combination checks,
    // which run last, are heard only when the words themselves had none.
    void fail(std::string message) {
        if (firstError.empty()) firstError = std::move(message);
    }
};

const char* modeOption(Mode mode) {
    if (mode == Mode::Trace) return "--trace";
    return mode == Mode::Check ? "--check" : "--startup";
}

// Seconds from 0 to a day, in decimal digits only.
std::optional<int> secondsOf(const std::string& text) {
    // At most five digits keep the value at 99999 or less, so the sum cannot overflow before the
    // limit is tested; leading zeros count, so "000060" is refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 86400) return std::nullopt;
    return value;
}

void setMode(Reading& r, Mode m) {
    // The same mode twice is accepted. A different one fails, and the first stays in force for the
    // words that follow.
    if (r.mode && *r.mode != m)
        r.fail(filled(tr("torumek: %s and %s cannot be combined"), {modeOption(*r.mode), modeOption(m)}));
    else
        r.mode = m;
}

// --help and --version: the first of them wins over everything else.
void show(Reading& r, Mode m) {
    if (!r.helpOrVersion) r.helpOrVersion = m;
}

void setWholeDrive(Reading& r, bool whole) {
    if (r.options.wholeDrive && *r.options.wholeDrive != whole)
        r.fail(tr("torumek: --whole-drive and --watched cannot be combined"));
    r.options.wholeDrive = whole;
}

void setRoot(Reading& r, const std::string& dir) {
    if (r.options.root)
        r.fail(filled(tr("torumek: option '%s' given twice"), {"--root"}));
    else if (dir.empty())
        r.fail(tr("torumek: option '--root' needs a directory name"));
    else
        r.options.root = dir;
}

void setKeepDays(Reading& r, const std::string& days) {
    if (r.options.keepDays)
        r.fail(filled(tr("torumek: option '%s' given twice"), {"--keep-days"}));
    else if (!(r.options.keepDays = parseKeepDays(days)))
        r.fail(filled(tr("torumek: option '--keep-days' needs a number of days from 0 to %s, not '%s'"),
                      {std::to_string(kMaxKeepDays), days}));
}

void setWaitWine(Reading& r, const std::string& seconds) {
    r.options.waitWine = secondsOf(seconds);
    if (!r.options.waitWine) r.fail(tr("torumek: option '--wait-wine' needs a number of seconds from 0 to 86400"));
}

struct LongOption {
    const char* name;
    // readOption settles the argument by this flag before apply runs: with false, apply gets an
    // empty string; with true, a word that can still be empty, as in "--root=".
    bool takesArgument;
    void (*apply)(Reading&, const std::string& argument);
};

// Every long option and what it does, in the order of their names.
constexpr std::array<LongOption, 14> kLongOptions{{
    {"as-root", false, [](Reading& r, const std::string&) { r.options.asRoot = true; }},
    {"check", false, [](Reading& r, const std::string&) { setMode(r, Mode::Check); }},
    {"help", false, [](Reading& r, const std::string&) { show(r, Mode::Help); }},
    {"json", false, [](Reading& r, const std::string&) { r.options.json = true; }},
    {"keep-days", true, setKeepDays},
    {"no-dirs", false, [](Reading& r, const std::string&) { r.options.noDirs = true; }},
    {"quiet", false, [](Reading& r, const std::string&) { r.options.quiet = true; }},
    {"root", true, setRoot},
    {"startup", false, [](Reading& r, const std::string&) { setMode(r, Mode::Startup); }},
    {"trace", false, [](Reading& r, const std::string&) { setMode(r, Mode::Trace); }},
    {"version", false, [](Reading& r, const std::string&) { show(r, Mode::Version); }},
    {"wait-wine", true, setWaitWine},
    {"watched", false, [](Reading& r, const std::string&) { setWholeDrive(r, false); }},
    {"whole-drive", false, [](Reading& r, const std::string&) { setWholeDrive(r, true); }},
}};

// The option a "--name" stands for: the exact name, or the one long option
// it begins.
const LongOption* findLongOption(const std::string& name, std::string& error) {
    const LongOption* found = nullptr;
    int prefixes = 0;
    for (const LongOption& o : kLongOptions) {
        if (name == o.name) return &o;
        // substr stops at the end of the option's name, so a longer word never matches. "wat"
        // begins only watched and is taken; "wa" begins wait-wine and watched, so prefixes is 2
        // and the word is ambiguous.
        if (std::string_view(o.name).substr(0, name.size()) == name) {
            found = &o;
            ++prefixes;
        }
    }
    if (prefixes == 1) return found;
    error = filled(prefixes == 0 ? tr("torumek: unrecognized option '%s'") : tr("torumek: option '%s' is ambiguous"),
                   {"--" + name});
    return nullptr;
}

// Reads the option that args[i] begins ("-h", "--name", "--name=VALUE" or
// "--name VALUE", which moves i on) and applies it.
void readOption(const std::vector<std::string>& args, std::size_t& i, Reading& r) {
    const std::string& a = args[i];
    if (a == "-h") {
        show(r, Mode::Help);
        return;
    }
    if (a[1] != '-') {
        r.fail(filled(tr("torumek: invalid option -- '%s'"), {a.substr(1, 1)}));
        return;
    }
    const std::size_t eq = a.find('=');
    std::string lookupError;
    // For "--root=/mnt" eq is 6, so the name is the 4 characters from 2 on, "root", and the
    // argument starts at 7. Only the first '=' splits, so the argument may hold more of them.
    const LongOption* found = findLongOption(a.substr(2, eq == std::string::npos ? eq : eq - 2), lookupError);
    if (!found) {
        r.fail(lookupError);
        return;
    }
    const std::string spelled = std::string("--") + found->name;
    std::string argument;
    if (eq != std::string::npos) {
        if (!found->takesArgument) {
            r.fail(filled(tr("torumek: option '%s' doesn't allow an argument"), {spelled}));
            return;
        }
        argument = a.substr(eq + 1);
    } else if (found->takesArgument) {
        if (i + 1 >= args.size()) {
            r.fail(filled(tr("torumek: option '%s' requires an argument"), {spelled}));
            return;
        }
        // The next word is taken whatever it looks like: "--root --check" names a directory
        // "--check". Moving i keeps the caller's loop from reading it again.
        argument = args[++i];
    }
    found->apply(r, argument);
}

// The options that go with some modes only.
void checkCombinations(Reading& r) {
    // Needs options.mode already copied from r.mode; before that it would judge by Window.
    const CommandLineOptions& o = r.options;
    if (o.noDirs && o.mode != Mode::Check) r.fail(tr("torumek: --no-dirs goes with --check"));
    if (o.quiet && o.mode == Mode::Window)
        r.fail(filled(tr("torumek: %s goes with --check or --startup"), {"--quiet"}));
    if (o.json && o.mode == Mode::Window) r.fail(tr("torumek: --json goes with --check, --startup or --trace"));
    if (o.wholeDrive && o.mode != Mode::Trace)
        r.fail(filled(tr("torumek: %s goes with --trace"), {*o.wholeDrive ? "--whole-drive" : "--watched"}));
    if (o.mode == Mode::Trace && o.command.empty()) r.fail(tr("torumek: --trace needs a COMMAND to run"));
    if (o.waitWine && (o.mode == Mode::Window || o.mode == Mode::Trace))
        r.fail(filled(tr("torumek: %s goes with --check or --startup"), {"--wait-wine"}));
    if (o.keepDays && o.mode == Mode::Window)
        r.fail(filled(tr("torumek: %s goes with --check or --startup"), {"--keep-days"}));
}

}  // namespace

std::optional<CommandLineOptions> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Reading r;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" and an empty word count as arguments, not options; the size is tested first
        // so that a[0] exists.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            // Everything from COMMAND on is COMMAND's, options and all.
            if (r.mode == Mode::Trace) {
                // Only a --trace already read makes this word COMMAND. In "--trace make --help"
                // the --help goes to make, as the loop ends here.
                r.options.command.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
                break;
            }
            r.fail(filled(tr("torumek: unexpected argument '%s'"), {a}));
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        readOption(args, i, r);
    }

    // Comes before the error check, so mistakes elsewhere do not matter; the fresh
    // CommandLineOptions drops everything else that was read.
    if (r.helpOrVersion) {
        CommandLineOptions shown;
        shown.mode = *r.helpOrVersion;
        return shown;
    }
    if (r.mode) r.options.mode = *r.mode;
    checkCombinations(r);
    if (!r.firstError.empty()) {
        error = r.firstError;
        return std::nullopt;
    }
    return r.options;
}

std::optional<int> parseKeepDays(const std::string& text) {
    if (text.empty() || text.size() > 5) return std::nullopt;
    int days = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        days = days * 10 + (c - '0');
    }
    // 36501 passes the length check and is refused here.
    if (days > kMaxKeepDays) return std::nullopt;
    return days;
}

}  // namespace torumek
