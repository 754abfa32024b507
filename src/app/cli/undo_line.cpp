/*
 * Builds the report line with a shell command ready to paste, which applies a registry undo file
 * through Wine.
 */
#include "app/cli/undo_line.h"

namespace torumek {

namespace {

// At a quote the quoting ends, an escaped quote follows and the quoting opens again: it's becomes
// 'it'\''s'.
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

}  // namespace torumek
