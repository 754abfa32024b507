// INI files around the line comparison's capacity: where the line comparison
// goes to its end its check file stands byte for byte; where it gives up, the
// comparison by section and key reports every change the edits made, and
// nothing else.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "watch/compare_files.h"
#include "watch/compare_ini_by_key.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

// A line of a generated file and what the edits did to it.
struct IniLine {
    std::string text;
    int section = -1;      // index of its section; -1 before the first
    bool fromBase = true;  // false: inserted by an edit
    bool changed = false;  // its value was edited
    std::string baseText;  // the text it had in the base
};

IniLine lineOf(const std::string& text, int section, bool fromBase = true) {
    IniLine line{text, section, fromBase, false, fromBase ? text : ""};
    return line;
}

// Sections of "keyN=value" lines, some keys that repeat within a section
// ("device="), comments, a comment before the first section and empty lines
// between sections.
std::vector<IniLine> makeIni(std::mt19937& rng, int lines) {
    std::vector<IniLine> ini;
    ini.push_back(lineOf("; generated", -1));
    int section = -1;
    for (int i = 0; static_cast<int>(ini.size()) < lines; ++i) {
        if (i % 40 == 0) {
            if (section >= 0) ini.push_back(lineOf("", section));
            ++section;
            ini.push_back(lineOf("[section" + std::to_string(section) + "]", section));
            continue;
        }
        std::string text;
        switch (rng() % 8) {
            case 0: text = "device=drv" + std::to_string(i) + ".386"; break;
            case 1: text = ";comment " + std::to_string(i); break;
            default: text = "Key" + std::to_string(i) + "=value" + std::to_string(rng() % 100);
        }
        ini.push_back(lineOf(text, section));
    }
    return ini;
}

bool isHeader(const IniLine& l) { return !l.text.empty() && l.text[0] == '['; }

// Inserts lines of new keys, deletes lines, changes values, adds empty lines
// and moves lines within their section; never touches a header.
void edit(std::mt19937& rng, std::vector<IniLine>& ini, int edits, int& fresh) {
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = 1 + rng() % (ini.size() - 1);
        IniLine& line = ini[at];
        const int section = line.section;
        const auto where = ini.begin() + static_cast<long>(at);
        switch (rng() % 5) {
            case 0: ini.insert(where, lineOf("New" + std::to_string(fresh++) + "=x", section, false)); break;
            case 1: ini.insert(where, lineOf("", section, false)); break;
            case 2:
                if (!isHeader(line)) ini.erase(where);
                break;
            case 3:
                if (!isHeader(line) && line.text.find('=') != std::string::npos) {
                    line.text = line.text.substr(0, line.text.find('=') + 1) + "edited" + std::to_string(fresh++);
                    line.changed = line.fromBase;
                }
                break;
            default: {
                // Down to the next line of the same section that is no header.
                if (isHeader(line) || line.text.empty() || at + 2 >= ini.size()) break;
                if (ini[at + 1].section != section || isHeader(ini[at + 1])) break;
                std::swap(ini[at], ini[at + 1]);
            }
        }
    }
}

std::string joined(const std::vector<IniLine>& ini, bool base) {
    std::string text;
    for (const IniLine& l : ini) text += (base ? l.baseText : l.text) + "\r\n";
    return text;
}

std::string withZoneFill(std::string s) { return s.append(14 - s.size() % 14, ' '); }

// Every change the edits made, in the check file's format: new and edited
// lines in the current file's order, then the lines gone or edited in the
// base's order; empty lines write nothing.
std::string reportOfEdits(const std::vector<IniLine>& base, const std::vector<IniLine>& current) {
    std::string out = withZoneFill("261101" + sj("～の編集内容"));
    for (int i = 0; i < 16; ++i) out += "\x81\x40";
    out += "\r\n";
    for (const IniLine& l : current) {
        if (l.text.empty()) continue;
        if (l.changed) out += withZoneFill(sj("更新 =") + l.text) + "\x81\x40\r\n";
        if (!l.fromBase) out += sj("追加 =") + l.text + "\r\n";
    }
    for (const IniLine& b : base) {
        if (b.text.empty()) continue;
        bool there = false;
        for (const IniLine& c : current)
            if (c.fromBase && !c.changed && c.section == b.section && c.baseText == b.text) there = true;
        bool edited = false;
        for (const IniLine& c : current)
            if (c.fromBase && c.changed && c.section == b.section && c.baseText == b.text) edited = true;
        if (!there || edited) out += sj("削除 =") + b.text + "\r\n";
    }
    return out;
}

struct IniShape {
    const char* name;
    int lines;
    int edits;
    int seeds;
    bool someFinish;  // the line comparison must go to its end on some pairs
    bool someGiveUp;  // and give up on some
};

class IniAroundCapacity : public ::testing::TestWithParam<IniShape> {};

TEST_P(IniAroundCapacity, LinesWhereTheyFinishEveryChangeWhereTheyGiveUp) {
    const IniShape& shape = GetParam();
    TempDrive drive;
    int finished = 0;
    int gaveUp = 0;
    for (int seed = 0; seed < shape.seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(static_cast<unsigned>(seed * 7919 + shape.lines));
        const std::vector<IniLine> base = makeIni(rng, shape.lines);
        std::vector<IniLine> current = base;
        int fresh = 0;
        edit(rng, current, 1 + static_cast<int>(rng() % static_cast<unsigned>(shape.edits)), fresh);
        const std::string s = std::to_string(seed);
        drive.writeStore("B" + s + ".INI", joined(base, true));
        drive.writeStore("C" + s + ".INI", joined(current, false));
        const Bytes dir = "C:\\WINDOWS\\TORUMEK\\";
        bool byKey = false;
        CompareFailure failure;
        const CompareOutcome outcome =
            CompareIniFiles(drive.ui(), drive.platform(), dir + "B" + s + ".INI", dir + "C" + s + ".INI",
                            dir + "K" + s + ".chk", "261101", sj("追加 ="), sj("削除 ="), &failure, &byKey);
        const CompareOutcome byLines =
            CompareFiles(drive.ui(), drive.platform(), dir + "B" + s + ".INI", dir + "C" + s + ".INI",
                         dir + "L" + s + ".chk", "261101", sj("追加 ="), sj("削除 ="), nullptr);
        ASSERT_EQ(byKey, byLines == CompareOutcome::Abandoned);
        if (!byKey) {
            ++finished;
            ASSERT_EQ(outcome, byLines);
            ASSERT_EQ(drive.readStore("K" + s + ".chk"), drive.readStore("L" + s + ".chk"));
            continue;
        }
        ++gaveUp;
        if (joined(base, true) == joined(current, false)) {
            ASSERT_EQ(outcome, CompareOutcome::NoChange);
            ASSERT_FALSE(drive.storeHas("K" + s + ".chk"));
        } else {
            ASSERT_EQ(outcome, CompareOutcome::Changed) << failure.step << ": " << failure.reason;
            ASSERT_EQ(drive.readStore("K" + s + ".chk"), reportOfEdits(base, current));
        }
    }
    if (shape.someFinish) {
        EXPECT_GT(finished, 0);
    }
    if (shape.someGiveUp) {
        EXPECT_GT(gaveUp, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, IniAroundCapacity,
                         ::testing::Values(IniShape{"under_capacity", 900, 6, 40, true, false},
                                           IniShape{"at_capacity", 1600, 6, 40, true, true},
                                           IniShape{"far_past_capacity", 6000, 16, 12, false, true}),
                         torumek::fixtures::rowName);

// Ten lines changed through a file of many sections, one deleted early: the
// line comparison gives up, and every change is in the check file once.
TEST(IniByKey, ReportsEachChangeOnceInItsSection) {
    TempDrive drive;
    std::string base;
    std::string current;
    for (int s = 0; s < 200; ++s) {
        base += "[s" + std::to_string(s) + "]\r\n";
        current += "[s" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 20; ++k) {
            // The same key in every section: only its section tells the lines apart.
            const std::string line = "k" + std::to_string(k) + "=" + std::to_string(s);
            base += line + "\r\n";
            if (s == 1 && k == 3) continue;
            current += (s % 20 == 7 && k == 5 ? "k5=new" : line) + "\r\n";
        }
    }
    drive.writeStore("B.INI", base);
    drive.writeStore("C.INI", current);
    bool byKey = false;
    ASSERT_EQ(
        CompareIniFiles(drive.ui(), drive.platform(), "C:\\WINDOWS\\TORUMEK\\B.INI", "C:\\WINDOWS\\TORUMEK\\C.INI",
                        "C:\\WINDOWS\\TORUMEK\\K.chk", "261101", sj("追加 ="), sj("削除 ="), nullptr, &byKey),
        CompareOutcome::Changed);
    EXPECT_TRUE(byKey);
    std::string expected = withZoneFill("261101" + sj("～の編集内容"));
    for (int i = 0; i < 16; ++i) expected += "\x81\x40";
    expected += "\r\n";
    for (int i = 0; i < 10; ++i) expected += withZoneFill(sj("更新 =") + "k5=new") + "\x81\x40\r\n";
    expected += sj("削除 =") + "k3=1\r\n";
    for (int i = 0; i < 10; ++i) expected += sj("削除 =") + "k5=" + std::to_string(i * 20 + 7) + "\r\n";
    EXPECT_EQ(drive.readStore("K.chk"), expected);
}

}  // namespace
}  // namespace torumek
