// CompareFiles against a direct model of the line comparison: whole files
// split into lines in memory, the greedy matching by indexes, the report
// built from the lists. The real routine reads through buffered readers,
// goes back by seeking and passes over equal runs by blocks; on every pair
// of files both must give the same outcome and the same check file, byte
// for byte.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "watch/compare_files.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

struct ModelResult {
    CompareOutcome outcome;
    std::string checkFile;  // for Changed
};

// The lines as the routine reads them: a line ends at LF, and CR is dropped
// before an LF only, so unlike splitCrlf a lone LF ends a line too. A last
// line without LF counts when it holds anything.
std::vector<std::string> linesAsRead(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::string line = text.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = nl + 1;
    }
    return lines;
}

std::string padded(const std::string& s) { return s + std::string(14 - s.size() % 14, ' '); }

// Start offsets of the CP932 characters of a text: a lead byte with a byte
// after it starts a character of two bytes.
std::vector<std::size_t> characterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        const auto b = static_cast<unsigned char>(text[i]);
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        i += lead && i + 1 < text.size() ? 2u : 1u;
    }
    return starts;
}

// Up to three characters past the first full stop, or the first three
// characters.
std::string updateKey(const std::string& line) {
    const std::vector<std::size_t> starts = characterStarts(line);
    std::size_t first = 0;
    for (std::size_t c = 0; c < starts.size(); ++c)
        if (line[starts[c]] == '.') {
            first = c + 1;
            break;
        }
    const std::size_t endChar = first + 3;
    return line.substr(0, endChar < starts.size() ? starts[endChar] : line.size());
}

bool containsOnBoundary(const std::string& text, const std::string& key) {
    for (std::size_t start : characterStarts(text))
        if (text.compare(start, key.size(), key) == 0) return true;
    return key.empty();
}

ModelResult model(const std::string& baseText, const std::string& currentText) {
    const std::vector<std::string> base = linesAsRead(baseText);
    const std::vector<std::string> current = linesAsRead(currentText);
    ModelResult abandoned{CompareOutcome::Abandoned, ""};
    std::vector<std::string> added, deleted;
    auto append = [](std::vector<std::string>& list, const std::string& s) {
        if (list.size() + 2 > 1500) return false;
        list.push_back(s);
        return true;
    };
    std::size_t pos = 0;
    for (const std::string& x : base) {
        const std::size_t provisional = added.size();
        const std::size_t start = pos;
        bool found = false;
        while (pos < current.size()) {
            const std::string& line = current[pos++];
            if (line == x) {
                found = true;
                break;
            }
            if (!append(added, line)) return abandoned;
        }
        if (found) continue;
        if (!append(deleted, x)) return abandoned;
        added.resize(provisional);
        pos = start;
    }
    for (; pos < current.size(); ++pos)
        if (!append(added, current[pos])) return abandoned;

    auto at = [](const std::vector<std::string>& list, std::size_t p) {
        return p <= list.size() ? list[p - 1] : std::string();
    };
    if (added.empty() && deleted.empty()) return {CompareOutcome::NoChange, ""};

    std::string out = padded("261101" + sj("～の編集内容"));
    for (int i = 0; i < 16; ++i) out += "\x81\x40";
    out += "\r\n";
    std::vector<bool> moved(1001, false);
    for (std::size_t p = 1; p <= added.size() + 1; ++p) {
        const std::string line = at(added, p);
        std::size_t same = 0;
        for (std::size_t k = 1; k <= deleted.size() + 1 && same == 0; ++k)
            if (at(deleted, k) == line) same = k;
        if (same != 0) {
            if (same > 1000) return abandoned;
            moved[same] = true;
            continue;
        }
        const std::string key = updateKey(line);
        bool updated = false;
        for (std::size_t k = 1; k <= deleted.size() && !updated; ++k) {
            if (k > 1000) return abandoned;
            updated = !moved[k] && containsOnBoundary(deleted[k - 1], key);
        }
        out += (updated ? padded(sj("更新 =") + line) + "\x81\x40" : sj("追加 =") + line) + "\r\n";
    }
    for (std::size_t k = 1; k <= deleted.size(); ++k) {
        if (k > 1000) return abandoned;
        if (moved[k] || deleted[k - 1].empty()) continue;
        out += sj("削除 =") + deleted[k - 1] + "\r\n";
    }
    return {CompareOutcome::Changed, out};
}

// A family of file pairs: a base of `lines` lines drawn from a pool of
// `distinct` texts (so that equal lines recur), and a current file made
// from it by `edits` random insertions, deletions, replacements and moves.
struct Shape {
    std::string name;
    int lines;
    int distinct;
    int edits;
    int longLineChance;  // one line in this many is longer than a read buffer (0: never)
    int seeds;
    bool overCapacity = false;  // some pairs must exceed the lists' capacity
    // Only insertions: in a long file, a deleted or changed line early on
    // leaves more lines pending than the lists hold.
    bool insertsOnly = false;
};

void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

std::string lineText(std::mt19937& rng, const Shape& shape) {
    const int pick = static_cast<int>(rng() % static_cast<unsigned>(shape.distinct + 4));
    if (pick == shape.distinct) return "";
    // Double-byte text around the full stop, where keys counted in bytes
    // and in characters differ.
    if (pick == shape.distinct + 3) return sj(rng() % 2 ? "設定.値ア" : "表示.値イ") + std::to_string(rng() % 3);
    if (pick == shape.distinct + 1)
        return "PROG" + std::to_string(rng() % 7) + ".EXE   1993/03/10 03:0" + std::to_string(rng() % 3);
    if (pick == shape.distinct + 2) return sj("キー") + "=" + std::to_string(rng() % 5);
    std::string text = "Entry" + std::to_string(pick) + "=value";
    if (shape.longLineChance && rng() % static_cast<unsigned>(shape.longLineChance) == 0)
        text += std::string(70000 + rng() % 70000, static_cast<char>('a' + rng() % 3));
    return text;
}

// The lines joined with CR LF or LF (chosen per line or per file), with or
// without an end after the last one.
std::string join(std::mt19937& rng, const std::vector<std::string>& lines) {
    const auto style = rng() % 3;  // 0 CR LF, 1 LF, 2 mixed
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        const bool last = i + 1 == lines.size();
        if (last && rng() % 4 == 0) break;
        const bool lf = style == 1 || (style == 2 && rng() % 2);
        text += lf ? "\n" : "\r\n";
    }
    return text;
}

class CompareFilesModel : public ::testing::TestWithParam<Shape> {};

TEST_P(CompareFilesModel, SameOutcomeAndCheckFileAsTheModel) {
    const Shape& shape = GetParam();
    TempDrive drive;
    int changed = 0;
    int abandoned = 0;
    for (int seed = 0; seed < shape.seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(static_cast<unsigned>(seed * 7919 + shape.lines));
        std::vector<std::string> base;
        const int n = shape.lines ? static_cast<int>(rng() % static_cast<unsigned>(shape.lines + 1)) : 0;
        for (int i = 0; i < n; ++i) base.push_back(lineText(rng, shape));
        std::vector<std::string> current = base;
        const int edits = shape.edits ? static_cast<int>(rng() % static_cast<unsigned>(shape.edits + 1)) : 0;
        for (int e = 0; e < edits; ++e) {
            const std::size_t where = current.empty() ? 0 : rng() % (current.size() + 1);
            switch (shape.insertsOnly ? 0 : rng() % 4) {
                case 0: current.insert(current.begin() + static_cast<long>(where), lineText(rng, shape)); break;
                case 1:
                    if (where < current.size()) current.erase(current.begin() + static_cast<long>(where));
                    break;
                case 2:
                    if (where < current.size()) current[where] = lineText(rng, shape);
                    break;
                default:
                    if (where < current.size()) {
                        const std::string moved = current[where];
                        current.erase(current.begin() + static_cast<long>(where));
                        current.insert(current.begin() + static_cast<long>(rng() % (current.size() + 1)), moved);
                    }
            }
        }
        const std::string baseText = join(rng, base);
        const std::string currentText = join(rng, current);
        // New names for every pair: rewriting a file in place makes ext4
        // flush it, which costs more than the comparison.
        const std::string baseName = "B" + std::to_string(seed) + ".TXT";
        const std::string currentName = "C" + std::to_string(seed) + ".TXT";
        const std::string checkName = "L" + std::to_string(seed) + ".chk";
        drive.writeStore(baseName, baseText);
        drive.writeStore(currentName, currentText);

        const ModelResult expected = model(baseText, currentText);
        const CompareOutcome outcome = CompareFiles(
            drive.ui(), drive.platform(), "C:\\WINDOWS\\TORUMEK\\" + baseName, "C:\\WINDOWS\\TORUMEK\\" + currentName,
            "C:\\WINDOWS\\TORUMEK\\" + checkName, "261101", sj("追加 ="), sj("削除 ="));
        ASSERT_EQ(outcome, expected.outcome);
        if (outcome == CompareOutcome::Abandoned) ++abandoned;
        if (expected.outcome == CompareOutcome::Changed) {
            ++changed;
            ASSERT_EQ(drive.readStore(checkName), expected.checkFile);
        } else {
            ASSERT_FALSE(drive.storeHas(checkName));
        }
    }
    // Each family must reach the report, not only the quick no-change path.
    if (shape.edits > 0) {
        EXPECT_GT(changed, 0);
    }
    if (shape.overCapacity) {
        EXPECT_GT(abandoned, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CompareFilesModel,
                         ::testing::Values(Shape{"identical_small", 40, 10, 0, 0, 60},
                                           Shape{"few_edits_small", 40, 10, 4, 0, 400},
                                           Shape{"few_edits_many_repeats", 60, 3, 6, 0, 300},
                                           Shape{"many_edits", 200, 50, 60, 0, 80},
                                           Shape{"long_lines_across_buffers", 30, 6, 3, 8, 40},
                                           Shape{"identical_large", 40000, 5000, 0, 0, 3},
                                           Shape{"few_edits_large", 40000, 1000000, 5, 0, 6, false, true},
                                           Shape{"over_capacity", 3000, 50, 2, 0, 6, true}),
                         torumek::fixtures::rowName);

}  // namespace
}  // namespace torumek
