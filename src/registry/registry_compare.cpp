#include "registry/registry_compare.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

#include "platform/whole_file.h"
#include "registry/registry_file.h"
#include "registry/registry_line.h"
#include "registry/wine_escapes.h"
#include "store/check_file_format.h"

namespace torumek {

namespace {

std::uint64_t hashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }

// What makes two values the same: key path and name.
std::uint64_t identity(std::uint64_t keyHash, const RegistryEntry& e) {
    return keyHash ^ (hashOf(e.name) + 0x9e3779b97f4a7c15ULL + (keyHash << 6) + (keyHash >> 2));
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

bool sameIdentity(const RegistryEntry& a, const RegistryEntry& b) { return a.name == b.name && a.key == b.key; }

// A set of key paths kept as 64-bit hashes in one flat table: a prefix's
// registry names thousands of keys, and a set of strings would cost more
// memory than diff needs for the whole comparison. Two paths that share a
// hash would need some 2^32 keys to be likely.
class KeySet {
public:
    bool contains(std::string_view key) const { return find(hashOf(key)) != kNone; }
    void insert(std::string_view key) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        place(hashOf(key));
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // Never a hash: 0 marks a free slot, so a hash of 0 is kept as 1.
    static std::uint64_t hashOf(std::string_view key) {
        const std::uint64_t h = std::hash<std::string_view>{}(key);
        return h ? h : 1;
    }
    size_t find(std::uint64_t h) const {
        if (slots_.empty()) return kNone;
        for (size_t s = h & (slots_.size() - 1);; s = (s + 1) & (slots_.size() - 1)) {
            if (slots_[s] == h) return s;
            if (slots_[s] == 0) return kNone;
        }
    }
    void place(std::uint64_t h) {
        size_t s = h & (slots_.size() - 1);
        while (slots_[s] != 0 && slots_[s] != h) s = (s + 1) & (slots_.size() - 1);
        if (slots_[s] == 0) ++used_;
        slots_[s] = h;
    }
    void grow() {
        std::vector<std::uint64_t> old = std::move(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
        used_ = 0;
        for (std::uint64_t h : old)
            if (h) place(h);
    }

    std::vector<std::uint64_t> slots_;
    size_t used_ = 0;
};

// The keys a header brings into existence: itself and the keys above it,
// longest first, down to the first one the set already holds.
void addKeyAndParents(std::string_view key, const KeySet& exists, std::vector<std::string_view>& fresh) {
    fresh.clear();
    if (exists.contains(key)) return;
    fresh.push_back(key);
    // Key names hold no backslash, so Wine's escaped backslash "\\\\" parts
    // two keys; any other backslash opens an escape ("\\x65e5"). Read from
    // the start, where escapes cannot be mistaken.
    std::vector<size_t> cuts;
    for (size_t i = 0; i + 1 < key.size(); ++i) {
        if (key[i] != '\\') continue;
        if (key[i + 1] == '\\' && i > 0) cuts.push_back(i);
        ++i;
    }
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
        const std::string_view parent = key.substr(0, *cut);
        if (exists.contains(parent)) break;
        fresh.push_back(parent);
    }
}

// The base's values, kept as offsets into the base text: a prefix's
// system.reg holds tens of thousands of values, and the comparison must stay
// within the time and memory that diff needs. Wine saves keys and values in
// a steady order, so most current entries are found at the base's next
// position; only the others are looked up, in a flat open-addressed table
// built the first time one is needed. The base's keys are kept apart, with
// the number of values before each, for the key-existence rule.
class BaseEntries {
public:
    struct Header {
        std::string_view key;
        size_t valuesBefore;
        bool matched;  // the current file has this header too
    };

    explicit BaseEntries(std::string_view text) : text_(text) {
        // Room asked for at once, beyond what a prefix needs: only what is
        // filled is ever touched, where growing would copy into new pages.
        entries_.reserve(text.size() / 48);
        headers_.reserve(text.size() / 128);
        forEachRegistryEntry(text, [&](const RegistryEntry& e) {
            if (e.kind == RegistryEntry::Kind::Key) {
                headers_.push_back(Header{e.key, entries_.size(), false});
                return;
            }
            // A value's name starts its line, and its data follows the name
            // and the "=" between them: the key is its header's.
            entries_.push_back(Packed{static_cast<std::uint32_t>(headers_.size() - 1),
                                      static_cast<std::uint32_t>(e.name.data() - text_.data()),
                                      static_cast<std::uint32_t>(e.name.size()),
                                      static_cast<std::uint32_t>(e.data.size())});
        });
        matched_.assign(entries_.size(), false);
    }

    size_t size() const { return entries_.size(); }
    const std::vector<Header>& headers() const { return headers_; }

    // Whether the current file's header `key` is one of the base's: the
    // next one in order, else any not yet matched. Marks it matched.
    bool matchHeader(std::string_view key) {
        while (headerCursor_ < headers_.size() && headers_[headerCursor_].matched) ++headerCursor_;
        size_t found = headers_.size();
        if (headerCursor_ < headers_.size() && headers_[headerCursor_].key == key) {
            found = headerCursor_;
        } else {
            if (headerIndex_.empty())
                for (size_t i = headers_.size(); i-- > 0;) headerIndex_[headers_[i].key] = i;
            const auto at = headerIndex_.find(key);
            if (at != headerIndex_.end() && !headers_[at->second].matched) found = at->second;
        }
        if (found == headers_.size()) return false;
        headers_[found].matched = true;
        if (found >= headerCursor_) headerCursor_ = found + 1;
        return true;
    }

    // Whether a key exists in the base: its header, or one below it, is there.
    bool keyExists(std::string_view key) {
        if (!keysBuilt_) {
            std::vector<std::string_view> fresh;
            for (const Header& h : headers_) {
                addKeyAndParents(h.key, keys_, fresh);
                for (std::string_view k : fresh) keys_.insert(k);
            }
            keysBuilt_ = true;
        }
        return keys_.contains(key);
    }

    RegistryEntry entry(size_t i) const {
        const Packed& p = entries_[i];
        const size_t nameEnd = p.nameOffset + size_t{p.nameLength};
        const size_t dataOffset = p.dataLength > 0 && text_[nameEnd] == '=' ? nameEnd + 1 : nameEnd;
        return RegistryEntry{RegistryEntry::Kind::Value, headers_[p.header].key,
                             text_.substr(p.nameOffset, p.nameLength), text_.substr(dataOffset, p.dataLength)};
    }

    // The base value that `e` stands for: the next one in order when it has
    // the same identity, else the first not yet matched with that identity,
    // else the first one; -1 when there is none. Marks it matched.
    long match(const RegistryEntry& e) {
        while (cursor_ < entries_.size() && matched_[cursor_]) ++cursor_;
        long found = -1;
        if (cursor_ < entries_.size() && sameName(entries_[cursor_], e.name) &&
            sameKey(entries_[cursor_].header, e.key)) {
            found = static_cast<long>(cursor_);
        } else {
            found = lookUp(e);
        }
        if (found < 0) return -1;
        const size_t i = static_cast<size_t>(found);
        matched_[i] = true;
        if (i >= cursor_) cursor_ = i + 1;
        return found;
    }

    bool matched(size_t i) const { return matched_[i]; }

    // The current file's next values are of a new key.
    void currentKeyChanged() { keyKnown_ = false; }

private:
    struct Packed {
        std::uint32_t header, nameOffset, nameLength, dataLength;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    bool sameName(const Packed& p, std::string_view name) const {
        return p.nameLength == name.size() && text_.compare(p.nameOffset, p.nameLength, name) == 0;
    }

    // Whether the base's header `header` is the current key `key`: a key's
    // values follow one another in both files, so the answer for the last
    // header holds until either changes.
    bool sameKey(std::uint32_t header, std::string_view key) {
        if (!keyKnown_ || header != knownHeader_) {
            knownHeader_ = header;
            knownSame_ = headers_[header].key == key;
            keyKnown_ = true;
        }
        return knownSame_;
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
            if (!matched_[i]) return static_cast<long>(i);
            if (first < 0 || static_cast<long>(i) < first) first = static_cast<long>(i);
        }
        return first;
    }

    std::string_view text_;
    // 16 bytes and a bit a value: most of a megabyte for a prefix.
    std::vector<Packed, LargeMemoryAllocator<Packed>> entries_;
    std::vector<bool> matched_;
    std::vector<Header> headers_;
    size_t headerCursor_ = 0;
    // Built only when the keys differ at all: most checks find the same keys.
    std::unordered_map<std::string_view, size_t> headerIndex_;
    KeySet keys_;
    bool keysBuilt_ = false;
    size_t cursor_ = 0;
    std::vector<std::uint32_t> hashes_;
    std::vector<std::uint32_t> slots_;
    KeyHasher currentHasher_;
    bool keyKnown_ = false;
    std::uint32_t knownHeader_ = 0;
    bool knownSame_ = false;
};

// Deleted keys and values come before the values of the same base position:
// a key's header before the values under it.
size_t keyOrder(size_t valuesBefore) { return 2 * valuesBefore; }
size_t valueOrder(size_t index) { return 2 * index + 1; }

// Matches each current entry against the base, then lists what the base
// had that the current file lacks.
template <class ForEachCurrent>
void compareWith(std::string_view base, ForEachCurrent forEachCurrent, std::vector<RegistryChange>& changes) {
    // Files of more than 4 GB are no registry Wine writes; offsets are 32-bit.
    if (base.size() > 0xFFFFFFF0u) base = base.substr(0, 0xFFFFFFF0u);
    BaseEntries index(base);
    // The keys of the current file's headers that the base lacks, with the
    // keys above them.
    KeySet currentKeys;
    std::vector<std::string_view> fresh;
    forEachCurrent([&](const RegistryEntry& e) {
        if (e.kind == RegistryEntry::Kind::Key) {
            index.currentKeyChanged();
            if (index.matchHeader(e.key)) return;
            addKeyAndParents(e.key, currentKeys, fresh);
            for (auto k = fresh.rbegin(); k != fresh.rend(); ++k) {
                currentKeys.insert(*k);
                if (!index.keyExists(*k))
                    changes.push_back(RegistryChange{RegistryChange::Kind::KeyAdded, std::string(*k), {}, {}, {}, 0});
            }
            return;
        }
        const long b = index.match(e);
        if (b < 0) {
            changes.push_back(RegistryChange{
                RegistryChange::Kind::ValueAdded, std::string(e.key), std::string(e.name), {}, joinedData(e.data), 0});
            return;
        }
        const size_t bi = static_cast<size_t>(b);
        const RegistryEntry old = index.entry(bi);
        if (!sameData(old.data, e.data)) {
            changes.push_back(RegistryChange{RegistryChange::Kind::ValueUpdated, std::string(e.key),
                                             std::string(e.name), joinedData(old.data), joinedData(e.data),
                                             valueOrder(bi)});
        }
    });
    // What the base alone has, in its order: keys that no longer exist, and
    // values not matched. A base header the current file has exists, with
    // the keys above it; only the others are looked up.
    KeySet told;
    KeySet matchedKeys;
    bool matchedBuilt = false;
    auto existsNow = [&](std::string_view key) {
        if (currentKeys.contains(key)) return true;
        if (!matchedBuilt) {
            for (const BaseEntries::Header& h : index.headers()) {
                if (!h.matched) continue;
                addKeyAndParents(h.key, matchedKeys, fresh);
                for (std::string_view k : fresh) matchedKeys.insert(k);
            }
            matchedBuilt = true;
        }
        return matchedKeys.contains(key);
    };
    size_t value = 0;
    auto valuesUpTo = [&](size_t end) {
        for (; value < end; ++value) {
            if (index.matched(value)) continue;
            const RegistryEntry e = index.entry(value);
            changes.push_back(RegistryChange{RegistryChange::Kind::ValueDeleted,
                                             std::string(e.key),
                                             std::string(e.name),
                                             joinedData(e.data),
                                             {},
                                             valueOrder(value)});
        }
    };
    std::vector<std::string_view> gone;
    for (const BaseEntries::Header& h : index.headers()) {
        valuesUpTo(h.valuesBefore);
        if (h.matched) continue;
        addKeyAndParents(h.key, told, fresh);
        gone.assign(fresh.rbegin(), fresh.rend());
        for (std::string_view k : gone) {
            told.insert(k);
            if (!existsNow(k))
                changes.push_back(RegistryChange{
                    RegistryChange::Kind::KeyDeleted, std::string(k), {}, {}, {}, keyOrder(h.valuesBefore)});
        }
    }
    valuesUpTo(index.size());
}

}  // namespace

void compareRegistryChanges(std::string_view base, const std::function<bool(std::string&)>& nextCurrentLine,
                            std::vector<RegistryChange>& changes) {
    compareWith(
        base, [&](const auto& visit) { forEachRegistryEntryOfLines(nextCurrentLine, visit); }, changes);
}

void compareRegistryChanges(std::string_view base, std::string_view current, std::vector<RegistryChange>& changes) {
    compareWith(
        base, [&](const auto& visit) { forEachRegistryEntry(current, visit); }, changes);
}

void appendRegistryLines(const std::vector<RegistryChange>& changes, std::string_view hive, RegistryReport& report) {
    const CheckFileTexts texts;
    std::vector<std::pair<size_t, Bytes>> deleted;
    for (const RegistryChange& c : changes) {
        switch (c.kind) {
            case RegistryChange::Kind::KeyAdded:
            case RegistryChange::Kind::ValueAdded:
                report.addedOrUpdated.push_back(texts.added +
                                                registryLineText(hive, c.key, c.name, c.newData, c.isKey()));
                break;
            case RegistryChange::Kind::ValueUpdated:
                report.addedOrUpdated.push_back(
                    texts.updatedLine(registryLineText(hive, c.key, c.name, c.newData, false)));
                deleted.emplace_back(c.baseOrder,
                                     texts.deleted + registryLineText(hive, c.key, c.name, c.oldData, false));
                break;
            case RegistryChange::Kind::KeyDeleted:
            case RegistryChange::Kind::ValueDeleted:
                deleted.emplace_back(c.baseOrder,
                                     texts.deleted + registryLineText(hive, c.key, c.name, c.oldData, c.isKey()));
                break;
        }
    }
    std::stable_sort(deleted.begin(), deleted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& d : deleted) report.deleted.push_back(std::move(d.second));
}

void compareRegistry(std::string_view base, std::string_view current, std::string_view hive, RegistryReport& report) {
    std::vector<RegistryChange> changes;
    compareRegistryChanges(base, current, changes);
    appendRegistryLines(changes, hive, report);
}

void compareRegistry(std::string_view base, const std::function<bool(std::string&)>& nextCurrentLine,
                     std::string_view hive, RegistryReport& report) {
    std::vector<RegistryChange> changes;
    compareRegistryChanges(base, nextCurrentLine, changes);
    appendRegistryLines(changes, hive, report);
}

}  // namespace torumek
