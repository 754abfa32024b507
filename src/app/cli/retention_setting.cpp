/*
 * Finds the settings file from the environment and scans it line by line for keep-days, giving a
 * number, no setting or an error.
 */
#include "app/cli/retention_setting.h"

#include <cstdlib>
#include <fstream>

#include "app/shell/command_line.h"

namespace torumek {

namespace {

std::string trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    // A blank string has no first character to keep, and substr() from npos would throw.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::string settingsFilePath() {
    // Relative folders are to be ignored, as the desktop's rules say.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/torumek/torumek.conf";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/torumek/torumek.conf";
    // keepDaysSetting() takes this empty path as no setting, not as an error.
    return "";
}

Result<std::optional<int>, ErrorLine> keepDaysSetting(const std::string& path) {
    if (path.empty()) return std::optional<int>();
    std::ifstream in(path);
    if (!in) return std::optional<int>();
    std::optional<int> days;
    bool general = true;  // lines before any [section] count too
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = trimmed(line);
        if (!t.empty() && t.front() == '[') {
            // The match is exact after trimming: "[general]" or "[General] x" switches keep-days
            // lines off until the next header.
            general = t == "[General]";
            continue;
        }
        const std::size_t eq = t.find('=');
        if (!general || eq == std::string::npos || trimmed(t.substr(0, eq)) != "keep-days") continue;
        const std::string value = trimmed(t.substr(eq + 1));
        // A later keep-days line replaces an earlier one, but a bad one ends the scan with an
        // error even after a good one.
        days = parseKeepDays(value);
        if (!days) {
            std::string error = "torumek: ";
            error += path;
            error += ": keep-days needs a number of days from 0 to " + std::to_string(kMaxKeepDays) + ", not '";
            error += value;
            error += "'";
            return ErrorLine{error, "reading the settings file", path};
        }
    }
    return days;
}

}  // namespace torumek
