#include "app/cli/undo_line.h"

#include "platform/drive_owner.h"

namespace torumek {

namespace {

std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Wine refuses a prefix its caller does not own: root, who started a run
// that took the owner's identity, runs the command as that owner.
std::string asTheOwner() {
    const std::string as = asTakenIdentity();
    return as.empty() ? as : as + "env ";
}

}  // namespace

std::string undoFileLine(const std::string& undoHostPath, const std::string& prefixHostPath, const Bytes& undoDosPath,
                         const LocaleText& text) {
    return "undo file " + undoHostPath +
           "; to put the registry back as it was: " + asTheOwner() + "WINEPREFIX=" + shellQuoted(text.fromUtf8(prefixHostPath)) +
           " wine regedit /s " + shellQuoted(text.fromCp932(undoDosPath)) + "\n";
}

}  // namespace torumek
