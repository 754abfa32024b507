#include "app/cli/undo_line.h"

#include "app/cli/registry_entries.h"

namespace torumek {

namespace {

std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::string undoFileLine(const std::string& undoHostPath, const std::string& prefixHostPath, const Bytes& undoDosPath,
                         const LocaleText& text) {
    return "undo file " + undoHostPath +
           "; to put the registry back as it was: WINEPREFIX=" + shellQuoted(text.fromUtf8(prefixHostPath)) +
           " wine regedit /s " + shellQuoted(text.fromCp932(undoDosPath)) + "\n";
}

std::string notUndoneText(const std::vector<Bytes>& notUndone, const LocaleText& text) {
    if (notUndone.empty()) return "";
    const std::vector<std::string> shown = readableRegistryChanges(notUndone);
    std::string out = "the undo file leaves " + std::to_string(shown.size()) +
                      (shown.size() == 1 ? " change" : " changes") + " out:\n";
    for (const std::string& line : shown) out += "  " + text.fromUtf8(line) + "\n";
    return out;
}

}  // namespace torumek
