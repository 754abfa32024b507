// The comparison by file name against the line comparison on generated file
// lists: where the line comparison goes to its end both give the same
// outcome and check file byte for byte; where it gives up, the comparison by
// name still reports every added, updated and deleted file.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "watch/compare_file_lists_by_name.h"
#include "watch/compare_files.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

// One entry of a generated list. The name also serves as the key in reportByName, while the whole
// line is what the line comparison sees.
struct ListFile {
    std::string name;  // "F00012.DLL" or "SYSTEM\F00012.DRV"
    std::string time;
    std::string line() const {
        std::string l = name;
        // Pads to the next multiple of 14 and adds a full 14 spaces when the name already fits, so
        // a space always separates name and time. The 10 characters of "F00012.DLL" get 4 spaces,
        // the 17 of "SYSTEM\F00012.DRV" get 11.
        l.append(14 - l.size() % 14, ' ');
        return l + time;
    }
};

// Month 1 to 9, day 10 to 19 and hour 0 to 9 keep every date valid and every text 19 characters
// long. Two calls may return the same text.
std::string timeText(std::mt19937& rng) {
    auto digit = [&rng](unsigned below) { return std::to_string(rng() % below); };
    return "199" + digit(10) + "/0" + std::to_string(1 + rng() % 9) + "/1" + digit(10) + " 0" + digit(10) + ":" +
           digit(6) + digit(10) + ":" + digit(6) + digit(10);
}

// Every number is used once, so that no name holds another one: the line
// comparison would take such a pair for an update.
ListFile newFile(std::mt19937& rng, int& next) {
    const bool system = rng() % 2;
    // Adding 100000 and dropping the first digit keeps leading zeros: 12 becomes "100012", then
    // "00012". Numbers stay unique only while next is below 100000.
    const std::string number = std::to_string(100000 + next++).substr(1);
    return {(system ? "SYSTEM\\F" : "F") + number + (system ? ".DRV" : ".DLL"), timeText(rng)};
}

std::string joined(const std::vector<ListFile>& files) {
    std::string text;
    for (const ListFile& f : files) text += f.line() + "\r\n";
    return text;
}

// The report that names every change: from the two lists by name alone.
std::string reportByName(const std::vector<ListFile>& base, const std::vector<ListFile>& current) {
    // Names are unique within a list, so no entry overwrites another here.
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> after;
    for (const ListFile& f : base) before[f.name] = f.time;
    for (const ListFile& f : current) after[f.name] = f.time;
    std::string out = "261101" + sj("～の編集内容");
    out.append(14 - out.size() % 14, ' ');
    for (int i = 0; i < 16; ++i) out += "\x81\x40";
    out += "\r\n";
    // Added and updated files come first, in the order of the current list. A file that only moved
    // has its old time and gets no line.
    for (const ListFile& f : current) {
        const auto was = before.find(f.name);
        if (was == before.end()) {
            out += sj("追加 =") + f.line() + "\r\n";
        } else if (was->second != f.time) {
            std::string updated = sj("更新 =") + f.line();
            updated.append(14 - updated.size() % 14, ' ');
            out += updated + "\x81\x40\r\n";
        }
    }
    // Deleted files follow in base order. An updated file is reported twice: above with its new
    // time, and here with its old line.
    for (const ListFile& f : base) {
        const auto now = after.find(f.name);
        if (now == after.end() || now->second != f.time) out += sj("削除 =") + f.line() + "\r\n";
    }
    return out;
}

struct ListShape {
    const char* name;
    int files;
    // An upper limit: each pair draws from 0 to this many edits.
    int edits;
    int seeds;
    bool overCapacity;  // the line comparison must give up on some pairs
};

class ByNameAgainstLines : public ::testing::TestWithParam<ListShape> {};

TEST_P(ByNameAgainstLines, SameWhereLinesFinishEveryChangeWhereTheyGiveUp) {
    const ListShape& shape = GetParam();
    TempDrive drive;
    int finished = 0;
    int gaveUp = 0;
    for (int seed = 0; seed < shape.seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The generator depends only on seed and list size, so the seed named in a failure trace
        // rebuilds the same pair.
        std::mt19937 rng(static_cast<unsigned>(seed * 104729 + shape.files));
        // Shared by the base and the later insertions, so an inserted file never reuses a name
        // from the base.
        int next = 0;
        std::vector<ListFile> base;
        for (int i = 0; i < shape.files; ++i) base.push_back(newFile(rng, next));
        std::vector<ListFile> current = base;
        const int edits = static_cast<int>(rng() % static_cast<unsigned>(shape.edits + 1));
        // An emptied list must end the loop, as the modulo below would divide by zero.
        for (int e = 0; e < edits && !current.empty(); ++e) {
            const auto where = static_cast<long>(rng() % current.size());
            switch (rng() % 4) {
                case 0: current.insert(current.begin() + where, newFile(rng, next)); break;
                case 1: current.erase(current.begin() + where); break;
                case 2: current[static_cast<std::size_t>(where)].time = timeText(rng); break;
                default: {
                    // A copy, because the erase would invalidate a reference. The list may then be
                    // empty, which the size plus one below allows for; it also lets the entry land
                    // at the end.
                    const ListFile moved = current[static_cast<std::size_t>(where)];
                    current.erase(current.begin() + where);
                    current.insert(current.begin() + static_cast<long>(rng() % (current.size() + 1)), moved);
                }
            }
        }
        const std::string s = std::to_string(seed);
        // File names carry the seed, so a check file from an earlier pair cannot satisfy or upset
        // the checks on this one.
        drive.writeStore("B" + s + ".LST", joined(base));
        drive.writeStore("C" + s + ".LST", joined(current));
        auto compare = [&](auto routine, const std::string& check) {
            return routine(drive.ui(), drive.platform(), "C:\\WINDOWS\\TORUMEK\\B" + s + ".LST",
                           "C:\\WINDOWS\\TORUMEK\\C" + s + ".LST", "C:\\WINDOWS\\TORUMEK\\" + check, "261101",
                           sj("追加 ="), sj("削除 ="), nullptr);
        };
        const CompareOutcome byName = compare(CompareFileListsByName, "N" + s + ".chk");
        const CompareOutcome byLines = compare(CompareFiles, "L" + s + ".chk");

        const std::string expected = reportByName(base, current);
        // Compares the texts instead of testing for zero edits, since edits can cancel out: an
        // inserted file may be erased again, or a move may end where it began.
        if (joined(base) == joined(current)) {
            ASSERT_EQ(byName, CompareOutcome::NoChange);
            ASSERT_FALSE(drive.storeHas("N" + s + ".chk"));
        } else {
            // A changed order alone also counts as a change; the expected report is then just the
            // heading line.
            ASSERT_EQ(byName, CompareOutcome::Changed);
            ASSERT_EQ(drive.readStore("N" + s + ".chk"), expected);
        }
        // The result by name has already been checked against the expected report, so nothing is
        // lost by skipping the comparison of the two routines.
        if (byLines == CompareOutcome::Abandoned) {
            ++gaveUp;
            continue;
        }
        ++finished;
        ASSERT_EQ(byLines, byName);
        ASSERT_EQ(drive.readStore("L" + s + ".chk"), drive.readStore("N" + s + ".chk"));
    }
    // Without these counts the test could pass with one of the two branches never taken.
    EXPECT_GT(finished, 0);
    if (shape.overCapacity) {
        EXPECT_GT(gaveUp, 0);
    }
}

// In the model in compare_files_model_test.cpp a list of pending lines holds at most 1499. With
// 4000 files, an early deletion or new time makes the search for that base line run past this
// limit. With 80 files and 40 edits at most 120 lines can be pending.
INSTANTIATE_TEST_SUITE_P(Lists, ByNameAgainstLines,
                         ::testing::Values(ListShape{"few_files_few_edits", 12, 4, 400, false},
                                           ListShape{"some_files_many_edits", 80, 40, 200, false},
                                           ListShape{"thousands_of_files", 4000, 12, 12, true}),
                         torumek::fixtures::rowName);

struct RoutineCase {
    const char* name;
    // Default arguments are not carried by a function pointer, so calls through it must pass the
    // failure argument too.
    CompareOutcome (*routine)(Controls&, Platform&, const Bytes&, const Bytes&, const Bytes&, const Bytes&,
                              const Bytes&, const Bytes&, CompareFailure*);
};

class FailingBase : public ::testing::TestWithParam<RoutineCase> {};

// A base that is there but is no file names itself and its reason, and a
// missing one still sends the run to rebuild the bases.
TEST_P(FailingBase, NamesTheBaseAndItsReason) {
    TempDrive drive;
    drive.writeStore("NEW.LST", "F00001.DLL    1993/03/10 03:01:00\r\n");
    // A directory under the base's name makes the path exist without being a regular file.
    drive.mkdir("WINDOWS/TORUMEK/261201.LST");
    CompareFailure failure;
    EXPECT_EQ(GetParam().routine(drive.ui(), drive.platform(), "C:\\WINDOWS\\TORUMEK\\261201.LST",
                                 "C:\\WINDOWS\\TORUMEK\\NEW.LST", "C:\\WINDOWS\\TORUMEK\\L261220.chk", "261201",
                                 sj("追加 ="), sj("削除 ="), &failure),
              CompareOutcome::Abandoned);
    EXPECT_EQ(failure.step, "opening the comparison base");
    EXPECT_EQ(failure.path, "C:\\WINDOWS\\TORUMEK\\261201.LST");
    EXPECT_EQ(failure.reason, "not a regular file");
    // Running out of list capacity also ends in Abandoned; this flag tells the two causes apart.
    EXPECT_FALSE(failure.atCapacity);
    // No file of this name was created, so the base is truly missing and the outcome must differ
    // from the one above.
    EXPECT_EQ(GetParam().routine(drive.ui(), drive.platform(), "C:\\WINDOWS\\TORUMEK\\261130.LST",
                                 "C:\\WINDOWS\\TORUMEK\\NEW.LST", "C:\\WINDOWS\\TORUMEK\\L261220.chk", "261201",
                                 sj("追加 ="), sj("削除 ="), &failure),
              CompareOutcome::OpenFailed);
    // Both calls named this check file, so neither failure may leave one behind.
    EXPECT_FALSE(drive.storeHas("L261220.chk"));
}

INSTANTIATE_TEST_SUITE_P(Routines, FailingBase,
                         ::testing::Values(RoutineCase{"lines", CompareFiles},
                                           RoutineCase{"by_name", CompareFileListsByName}),
                         torumek::fixtures::rowName);

}  // namespace
}  // namespace torumek
