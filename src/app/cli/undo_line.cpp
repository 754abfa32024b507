#include "app/cli/undo_line.h"

#include "platform/drive_owner.h"
#include "platform/message_catalogue.h"
#include "registry/registry_entries.h"

namespace torumek {

namespace {

// At a quote the quoting ends, an escaped quote follows and the quoting opens again: it's becomes
// 'it'\''s'.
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

// A host path the report shows as it stands in single quotes; any other in bash's $'…' with every byte
// beyond printable ASCII as "\xNN", so that the command still names it when pasted.
std::string shellQuotedPath(const std::string& path, const LocaleText& text) {
    const std::string shown = text.fromUtf8(path);
    if (shown == path) return shellQuoted(path);
    std::string out = "$'";
    for (char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b >= 0x7F) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += c;
        }
    }
    return out + "'";
}

}  // namespace

std::string undoFileLine(const std::string& undoHostPath, const std::string& prefixHostPath, const Bytes& undoDosPath,
                         const LocaleText& text) {
    return filled(text.fromUtf8(tr("undo file %s; to put the registry back as it was: %s")),
                  {undoHostPath, asTheOwner() + "WINEPREFIX=" + shellQuotedPath(prefixHostPath, text) +
                                     " wine regedit /s " + shellQuoted(text.fromCp932(undoDosPath))}) +
           "\n";
}

std::string notUndoneText(const std::vector<Bytes>& notUndone, const LocaleText& text) {
    if (notUndone.empty()) return "";
    const std::vector<std::string> shown = readableRegistryChanges(notUndone);
    std::string out =
        filled(text.fromUtf8(
                   trn("the undo file leaves %s change out:", "the undo file leaves %s changes out:", shown.size())),
               {std::to_string(shown.size())}) +
        "\n";
    for (const std::string& line : shown) out += "  " + text.fromUtf8(line) + "\n";
    return out;
}

}  // namespace torumek
