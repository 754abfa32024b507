/*
 * Turns the raw bytes of a registry undo file into counts of what it would put back, plus the
 * entries it leaves out, and words that as a short Japanese text. readUndoFileSummary goes from a
 * store name to the undo file's name, reads that file and hands its bytes to summariseUndoFile,
 * which decodes them into UTF-8 lines and walks these once. undoSummaryText needs only a finished
 * summary. No state is kept between calls.
 */
#include "app/shell/undo_file_summary.h"

#include <cstdint>

#include "app/shell/control_escapes.h"
#include "platform/cp932_text.h"
#include "platform/utf8.h"
#include "store/registry_names.h"
#include "store/store_paths.h"
#include "store/trace_names.h"

namespace torumek {

namespace {

// Far beyond an undo file of any registry Wine keeps.
constexpr std::uint64_t kMaxUndoFile = 256u << 20;

// Must equal the whole first line; trailing text on it makes the file unrecognised.
constexpr std::string_view kVersionLine = "Windows Registry Editor Version 5.00";
constexpr std::string_view kNotUndone = "; not undone: ";

// UTF-16LE without its byte-order mark as UTF-8 lines, split at CR LF or LF;
// a lone surrogate is U+FFFD.
std::vector<std::string> utf16leLines(std::string_view bytes) {
    // One empty line to begin with, so that back() is valid from the first unit on.
    std::vector<std::string> lines(1);
    // The bound i + 1 drops an odd last byte instead of reading past the end.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned unit =
            static_cast<unsigned char>(bytes[i]) | static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const unsigned low = static_cast<unsigned char>(bytes[i + 2]) |
                                 static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 3])) << 8;
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; the extra step passes
                // over the low half.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;
        if (unit == '\n') {
            if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
            lines.emplace_back();
            continue;
        }
        appendUtf8(lines.back(), unit);
    }
    // A final line end leaves an empty line behind. Empty input ends as no lines at all, which the
    // caller tests for.
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace

std::optional<Bytes> undoFileNameFor(const Bytes& storeName) {
    const Bytes upper = upperAscii(storeName);
    // Indexes without a bounds check, so the size comparison must stand before it in each
    // condition.
    auto digits = [&](std::size_t from, std::size_t n) {
        for (std::size_t i = from; i < from + n; ++i)
            if (upper[i] < '0' || upper[i] > '9') return false;
        return true;
    };
    if (upper.size() == 11 && upper[0] == 'R' && digits(1, 6) && upper.substr(7) == ".CHK")
        return registryUndoFileName(upper.substr(1, 6));
    if (upper.size() == 12 && upper[0] == 'T' && digits(1, 6) && upper[7] >= 'A' && upper[7] <= 'Z' &&
        upper.substr(8) == ".CHK")
        return traceUndoFileOf(upper);
    return std::nullopt;
}

std::optional<UndoFileSummary> summariseUndoFile(std::string_view bytes) {
    if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') return std::nullopt;
    const std::vector<std::string> lines = utf16leLines(bytes.substr(2));
    if (lines.empty() || lines[0] != kVersionLine) return std::nullopt;
    UndoFileSummary summary;
    bool openKey = false;  // a "[KEY]" line before
    bool keyHasValue = false;
    bool continued = false;  // the line before ended in "\": this one goes on with its data
    // A key can be judged only once its section ends. [A], "x"=-, [B], [-C] gives one value
    // removed, one key restored and one key removed.
    auto closeKey = [&] {
        if (openKey && !keyHasValue) ++summary.keysRestored;
        openKey = false;
    };
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool wasContinued = continued;
        // Updated before the skip below, so a value over three lines, the first two ending in a
        // backslash, counts once.
        continued = !line.empty() && line.back() == '\\';
        if (wasContinued || line.empty()) continue;
        // Tested ahead of the plain comment rule, which would swallow these lines too.
        if (line.rfind(kNotUndone, 0) == 0) {
            summary.notUndone.push_back(line.substr(kNotUndone.size()));
            continue;
        }
        if (line[0] == ';') continue;
        if (line.rfind("[-", 0) == 0) {
            // Also ends the open key, so value lines after a removal are not counted.
            closeKey();
            ++summary.keysRemoved;
        } else if (line[0] == '[') {
            closeKey();
            openKey = true;
            keyHasValue = false;
        } else if (openKey) {
            keyHasValue = true;
            (line.size() >= 2 && line.compare(line.size() - 2, 2, "=-") == 0 ? summary.valuesRemoved
                                                                             : summary.valuesSet)++;
        }
    }
    // The last key has no key line after it to close it.
    closeKey();
    return summary;
}

std::string undoSummaryText(const Bytes& undoName, const UndoFileSummary& summary) {
    std::string text = undoName + ": " + std::to_string(summary.changes()) + " 件の変更を元に戻します。";
    if (summary.notUndone.empty()) return text;
    text += "元に戻せない変更 " + std::to_string(summary.notUndone.size()) + " 件:";
    constexpr std::size_t kShown = 10;
    constexpr std::size_t kLongest = 200;
    for (std::size_t i = 0; i < summary.notUndone.size() && i < kShown; ++i) {
        const std::string& entry = summary.notUndone[i];
        text += "\n  " + escapeControlCharacters(entry.size() > kLongest ? entry.substr(0, kLongest) + "…" : entry);
    }
    // With 12 entries, ten are listed and this line gives the other 2.
    if (summary.notUndone.size() > kShown)
        text += "\n  ほか " + std::to_string(summary.notUndone.size() - kShown) + " 件";
    return text;
}

std::optional<UndoFileSummary> readUndoFileSummary(FileSystem& fs, const Bytes& storeName) {
    const std::optional<Bytes> name = undoFileNameFor(storeName);
    if (!name) return std::nullopt;
    const Result<std::string> bytes = fs.readBytes(StorePaths::fromCurrentDirectory(fs).store(*name), kMaxUndoFile);
    if (!bytes) return std::nullopt;
    return summariseUndoFile(*bytes);
}

}  // namespace torumek
