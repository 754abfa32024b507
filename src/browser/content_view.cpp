#include "browser/content_view.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <vector>

#include "browser/dropped_file.h"
#include "platform/cp932.h"
#include "platform/cp932_text.h"
#include "registry/registry_readable.h"
#include "store/store_paths.h"

namespace torumek {

namespace {
// Lines go to the list in batches: a file of half a million lines loads in
// a few list inserts, and no more than one batch is held beside the list.
constexpr std::size_t kBatchLines = 4096;

// "R" + stamp + ".CHK", in any case.
bool isRegistryCheckFile(const Bytes& name) {
    if (name.size() != 11 || (name[0] != 'R' && name[0] != 'r')) return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    const Bytes ext = name.substr(7);
    return ext == ".CHK" || ext == ".chk" || ext == ".Chk";
}

bool hasControlCharacter(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const bool c1 = c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0;
        if (c < 0x20 || c == 0x7F || c1) return true;
    }
    return false;
}

// UTF-8 as CP932, a character that CP932 lacks, or a control character, as
// Wine's "\\x" escape of it: a list line stays one line.
Bytes cp932OrEscapes(const std::string& utf8) {
    if (std::optional<Bytes> whole = hasControlCharacter(utf8) ? std::nullopt : utf8ToCp932(utf8)) return *whole;
    Bytes out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        const std::string one = utf8.substr(i, length);
        i += length;
        if (std::optional<Bytes> converted = hasControlCharacter(one) ? std::nullopt : utf8ToCp932(one)) {
            out += *converted;
            continue;
        }
        unsigned cp = length == 1 ? c : c & (0x7Fu >> length);
        for (std::size_t k = 1; k < one.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(one[k]) & 0x3Fu);
        char escape[16];
        (void)std::snprintf(escape, sizeof escape, "\\x%04x", cp);
        out += escape;
    }
    return out;
}

// A registry check file as a person reads it: an update with its old data
// on one line, key paths with single backslashes. A character the window's
// text cannot hold stays as Wine wrote it.
void showRegistryCheckFile(LineReader& reader, const StoreFileLines& show) {
    std::vector<Bytes> lines;
    Bytes line;
    while (reader.next(line)) {
        lines.push_back(std::move(line));
        line.clear();
    }
    const Bytes fill = sj("　");
    for (Bytes& l : lines) {
        // The fill of the header and of an updated line.
        while (l.size() >= fill.size() && l.compare(l.size() - fill.size(), fill.size(), fill) == 0)
            l.resize(l.size() - fill.size());
        while (!l.empty() && l.back() == ' ') l.pop_back();
    }
    const std::vector<std::string> readable = readableRegistryLines(lines);
    std::vector<Bytes> shown;
    shown.reserve(readable.size());
    for (const std::string& r : readable) shown.push_back(cp932OrEscapes(r));
    show(shown);
}
}  // namespace

void viewStoreFile(FileSystem& fs, const Bytes& name, const StoreFileLines& show) {
    if (name.empty() || !isPlainFileName(name)) return;

    const StorePaths paths = StorePaths::fromCurrentDirectory(fs);
    auto reader = fs.openRead(paths.store(name));
    if (!reader) return;

    if (fs.winePrefixDrive() && isRegistryCheckFile(name)) {
        showRegistryCheckFile(*reader, show);
        return;
    }

    std::vector<Bytes> batch;
    batch.reserve(kBatchLines);
    Bytes line;
    while (reader->next(line)) {
        batch.push_back(std::move(line));
        line.clear();
        if (batch.size() == kBatchLines) {
            show(batch);
            batch.clear();
        }
    }
    // A read error keeps the lines read before it.
    if (!batch.empty()) show(batch);
}

}  // namespace torumek
