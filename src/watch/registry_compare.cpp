#include "watch/registry_compare.h"

#include <cstdint>
#include <functional>

#include "watch/check_file_format.h"
#include "watch/registry_file.h"
#include "watch/wine_escapes.h"

namespace torumek {

namespace {

std::uint64_t hashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }

// What makes two entries the same key or value: kind, key path and name.
std::uint64_t identity(std::uint64_t keyHash, const RegistryEntry& e) {
    const std::uint64_t h = keyHash ^ (hashOf(e.name) + 0x9e3779b97f4a7c15ULL + (keyHash << 6) + (keyHash >> 2));
    return e.kind == RegistryEntry::Kind::Key ? ~h : h;
}

// The hash of the key path, worked out once per key header: every entry of
// a key shares its view.
class KeyHasher {
public:
    std::uint64_t operator()(const RegistryEntry& e) {
        if (!known_ || e.key != last_) {
            last_.assign(e.key);
            hash_ = hashOf(e.key);
            known_ = true;
        }
        return identity(hash_, e);
    }

private:
    std::string last_;
    std::uint64_t hash_ = 0;
    bool known_ = false;
};

bool sameIdentity(const RegistryEntry& a, const RegistryEntry& b) {
    return a.kind == b.kind && a.name == b.name && a.key == b.key;
}

// The base's entries, kept as offsets into the base text: a prefix's
// system.reg holds tens of thousands of values, and the comparison must stay
// within the time and memory that diff needs. Wine saves keys and values in
// a steady order, so most current entries are found at the base's next
// position; only the others are looked up, in a flat open-addressed table
// built the first time one is needed.
class BaseEntries {
public:
    explicit BaseEntries(std::string_view text) : text_(text) {
        entries_.reserve(text.size() / 48);
        forEachRegistryEntry(text, [&](const RegistryEntry& e) {
            entries_.push_back(Packed{offset(e.key), static_cast<std::uint32_t>(e.key.size()), offset(e.name),
                                      static_cast<std::uint32_t>(e.name.size()), offset(e.data),
                                      static_cast<std::uint32_t>(e.data.size()), e.kind == RegistryEntry::Kind::Key,
                                      false, false});
        });
    }

    size_t size() const { return entries_.size(); }

    RegistryEntry entry(size_t i) const {
        const Packed& p = entries_[i];
        return RegistryEntry{p.isKey ? RegistryEntry::Kind::Key : RegistryEntry::Kind::Value,
                             text_.substr(p.keyOffset, p.keyLength), text_.substr(p.nameOffset, p.nameLength),
                             text_.substr(p.dataOffset, p.dataLength)};
    }

    // The base entry that `e` stands for: the next one in order when it has
    // the same identity, else the first not yet matched with that identity,
    // else the first one; -1 when there is none. Marks it matched.
    long match(const RegistryEntry& e) {
        while (cursor_ < entries_.size() && entries_[cursor_].matched) ++cursor_;
        long found = -1;
        if (cursor_ < entries_.size() && sameIdentity(entry(cursor_), e)) {
            found = static_cast<long>(cursor_);
        } else {
            found = lookUp(e);
        }
        if (found < 0) return -1;
        const size_t i = static_cast<size_t>(found);
        entries_[i].matched = true;
        if (i >= cursor_) cursor_ = i + 1;
        return found;
    }

    void markUpdated(size_t i) { entries_[i].updated = true; }
    bool matched(size_t i) const { return entries_[i].matched; }
    bool updated(size_t i) const { return entries_[i].updated; }

private:
    struct Packed {
        std::uint32_t keyOffset, keyLength, nameOffset, nameLength, dataOffset, dataLength;
        bool isKey, matched, updated;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    std::uint32_t offset(std::string_view part) const {
        return part.empty() ? 0 : static_cast<std::uint32_t>(part.data() - text_.data());
    }

    void buildTable() {
        size_t size = 16;
        while (size < entries_.size() * 2) size *= 2;
        slots_.assign(size, kEmpty);
        hashes_.resize(entries_.size());
        KeyHasher hasher;
        for (size_t i = 0; i < entries_.size(); ++i) {
            hashes_[i] = static_cast<std::uint32_t>(hasher(entry(i)));
            size_t s = hashes_[i] & (slots_.size() - 1);
            while (slots_[s] != kEmpty) s = (s + 1) & (slots_.size() - 1);
            slots_[s] = static_cast<std::uint32_t>(i);
        }
    }

    long lookUp(const RegistryEntry& e) {
        if (slots_.empty()) buildTable();
        const std::uint32_t h = static_cast<std::uint32_t>(currentHasher_(e));
        long first = -1;
        for (size_t s = h & (slots_.size() - 1); slots_[s] != kEmpty; s = (s + 1) & (slots_.size() - 1)) {
            const std::uint32_t i = slots_[s];
            if (hashes_[i] != h || !sameIdentity(entry(i), e)) continue;
            if (!entries_[i].matched) return static_cast<long>(i);
            if (first < 0 || static_cast<long>(i) < first) first = static_cast<long>(i);
        }
        return first;
    }

    std::string_view text_;
    std::vector<Packed> entries_;
    size_t cursor_ = 0;
    std::vector<std::uint32_t> hashes_;
    std::vector<std::uint32_t> slots_;
    KeyHasher currentHasher_;
};

// "[hive\\key]" for a key; "[hive\\key] name=data" for a value, its data
// joined into one line.
Bytes reportText(std::string_view hive, const RegistryEntry& e) {
    std::string text;
    text.reserve(hive.size() + e.key.size() + e.name.size() + e.data.size() + 8);
    text += '[';
    text += hive;
    if (!e.key.empty()) {
        text += "\\\\";
        text += e.key;
    }
    text += ']';
    if (e.kind == RegistryEntry::Kind::Value) {
        text += ' ';
        text += e.name;
        if (!e.data.empty() || e.name.empty() || e.name[0] != '#') {
            text += '=';
            text += joinedData(e.data);
        }
    }
    return wineEscapesToCp932(text);
}

}  // namespace

namespace {

// Matches each current entry against the base, then lists what the base
// had that the current file lacks.
template <class ForEachCurrent>
void compareWith(std::string_view base, ForEachCurrent forEachCurrent, std::string_view hive, RegistryReport& report) {
    // Files of more than 4 GB are no registry Wine writes; offsets are 32-bit.
    if (base.size() > 0xFFFFFFF0u) base = base.substr(0, 0xFFFFFFF0u);
    BaseEntries index(base);
    const CheckFileTexts texts;
    forEachCurrent([&](const RegistryEntry& e) {
        const long b = index.match(e);
        if (b < 0) {
            report.addedOrUpdated.push_back(texts.added + reportText(hive, e));
            return;
        }
        const size_t bi = static_cast<size_t>(b);
        if (e.kind == RegistryEntry::Kind::Value && !sameData(index.entry(bi).data, e.data)) {
            report.addedOrUpdated.push_back(texts.updatedLine(reportText(hive, e)));
            index.markUpdated(bi);
        }
    });
    // Old versions of updated values go with the deletions, in base order.
    for (size_t i = 0; i < index.size(); ++i)
        if (!index.matched(i) || index.updated(i))
            report.deleted.push_back(texts.deleted + reportText(hive, index.entry(i)));
}

}  // namespace

void compareRegistry(std::string_view base, std::string_view current, std::string_view hive, RegistryReport& report) {
    compareWith(
        base, [&](const auto& visit) { forEachRegistryEntry(current, visit); }, hive, report);
}

void compareRegistry(std::string_view base, const std::function<bool(std::string&)>& nextCurrentLine,
                     std::string_view hive, RegistryReport& report) {
    compareWith(
        base, [&](const auto& visit) { forEachRegistryEntryOfLines(nextCurrentLine, visit); }, hive, report);
}

}  // namespace torumek
