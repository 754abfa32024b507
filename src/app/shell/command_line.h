#pragma once
#include <optional>
#include <string>
#include <vector>

namespace torumek {

struct CommandLineOptions {
    enum class Mode { Window, Startup, Check, Trace, Help, Version };
    Mode mode = Mode::Window;
    std::optional<std::string> root;   // --root DIR
    bool noDirs = false;               // --no-dirs, with --check
    bool quiet = false;                // --quiet, with --check or --startup
    bool asRoot = false;               // --as-root: root keeps its identity over a user's drive
    bool json = false;                 // --json, with --check, --startup or --trace
    std::optional<bool> wholeDrive;    // --whole-drive (true) or --watched (false), with --trace
    std::vector<std::string> command;  // with --trace: COMMAND [ARG...]
    std::optional<int> waitWine;       // --wait-wine SECONDS, with --check or --startup
    std::optional<int> keepDays;       // --keep-days N: store files older than N days go (0: none)
};

// The largest --keep-days (a hundred years).
inline constexpr int kMaxKeepDays = 36500;

// A number of days as --keep-days and the settings file give it: digits
// only, up to kMaxKeepDays.
std::optional<int> parseKeepDays(const std::string& text);

// GNU's conventions: long options may be shortened while they stay unique,
// "--root DIR" or "--root=DIR", "--" ends the options. --help and --version
// win wherever they stand as options. nullopt and a message in `error` (the
// lines to print, without the hint at --help) for anything else that is wrong.
std::optional<CommandLineOptions> parseCommandLine(const std::vector<std::string>& args, std::string& error);

}  // namespace torumek
