// What the changes view's put-back button offers, read from the store: a trace file names its INI files in
// its own text, and the store's files are anyone's, so a heading that names a file outside the Windows
// folder, or copies that are not both there, offer nothing to write; an INI file is written back only while
// it holds what the trace saw after COMMAND.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/put_back_plan.h"
#include "platform/cp932.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

// A trace file naming `heading` as its first INI file, with one line added and one deleted under it.
std::string traceFile(const std::string& heading) {
    return "trace of: x\r\ncommand exit status: 0\r\nINI file " + heading + "\r\n  [boot] " + sj("追加 =") +
           "shell=new.exe\r\n  [boot] " + sj("削除 =") + "shell=old.exe\r\nregistry\r\n";
}

struct HeadingCase {
    const char* label;
    std::string heading;  // below the drive's root
    bool before, after;   // which copies the store holds
    bool offered;
};

void PrintTo(const HeadingCase& c, std::ostream* os) { *os << c.label; }

class PutBackHeadings : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(PutBackHeadings, OfferOnlyAFileOfTheWindowsFolderWithBothCopies) {
    const HeadingCase& c = GetParam();
    TempDrive drive;
    drive.write("WINDOWS/SYSTEM.INI", "[boot]\r\nshell=new.exe\r\n");
    drive.write("TOP.INI", "[boot]\r\nshell=new.exe\r\n");
    drive.writeStore("T261220A.CHK", traceFile(drive.root() + "/" + c.heading));
    if (c.before) drive.writeStore("T261220A.B00", "[boot]\r\nshell=old.exe\r\n");
    if (c.after) drive.writeStore("T261220A.A00", "[boot]\r\nshell=new.exe\r\n");

    const PutBackPlan plan = putBackPlan(drive.fs(), "T261220A.CHK");
    EXPECT_FALSE(plan.registry);
    ASSERT_EQ(plan.ini.size(), c.offered ? 1u : 0u);
    EXPECT_EQ(plan.iniLeftOut.size(), c.offered ? 0u : 1u);
    if (!c.offered) return;
    EXPECT_EQ(plan.ini[0].dosPath, "C:\\WINDOWS\\SYSTEM.INI");
    EXPECT_EQ(plan.ini[0].returning, std::vector<std::string>{"[boot] shell=old.exe"});
    EXPECT_EQ(plan.ini[0].going, std::vector<std::string>{"[boot] shell=new.exe"});
}

INSTANTIATE_TEST_SUITE_P(PutBackPlans, PutBackHeadings,
                         ::testing::Values(HeadingCase{"in_the_windows_folder", "WINDOWS/SYSTEM.INI", true, true, true},
                                           HeadingCase{"outside_it", "TOP.INI", true, true, false},
                                           HeadingCase{"climbing_out", "WINDOWS/../TOP.INI", true, true, false},
                                           HeadingCase{"below_it", "WINDOWS/SYSTEM/SYSTEM.INI", true, true, false},
                                           HeadingCase{"no_copy_from_after", "WINDOWS/SYSTEM.INI", true, false, false},
                                           HeadingCase{"no_copy_from_before", "WINDOWS/SYSTEM.INI", false, true,
                                                       false}),
                         fixtures::rowLabel<HeadingCase>);

TEST(PutIniBack, WritesTheCopyOnlyWhileTheFileHoldsWhatTheTraceSawAfter) {
    TempDrive drive;
    drive.write("WINDOWS/SYSTEM.INI", "[boot]\r\nshell=new.exe\r\n");
    const IniPutBack ini{"C:\\WINDOWS\\SYSTEM.INI",     "SYSTEM.INI", "[boot]\r\nshell=old.exe\r\n",
                         "[boot]\r\nshell=new.exe\r\n", {},           {}};

    drive.write("WINDOWS/SYSTEM.INI", "[boot]\r\nshell=later.exe\r\n");
    EXPECT_EQ(putIniBack(drive.fs(), ini).result, IniPutBackResult::ChangedSince);
    EXPECT_EQ(drive.read("WINDOWS/SYSTEM.INI"), "[boot]\r\nshell=later.exe\r\n");

    drive.remove("WINDOWS/SYSTEM.INI");
    EXPECT_EQ(putIniBack(drive.fs(), ini).result, IniPutBackResult::ChangedSince);
    EXPECT_FALSE(drive.exists("WINDOWS/SYSTEM.INI"));

    drive.write("WINDOWS/SYSTEM.INI", ini.after);
    EXPECT_EQ(putIniBack(drive.fs(), ini).result, IniPutBackResult::Written);
    EXPECT_EQ(drive.read("WINDOWS/SYSTEM.INI"), ini.before);
}

// The undo file as the check writes it, UTF-16LE: what it writes and removes, and its "; not undone:" lines
// apart; characters beyond the BMP whole, a lone surrogate as U+FFFD.
TEST(PutBackPlans, ReadTheUndoFileOfARegistryCheckFile) {
    TempDrive drive;
    const std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n[-HKEY_CURRENT_USER\\Software\\A]\r\n"
        u"; not undone: [HKEY_CURRENT_USER\\\\Software\\\\B\\n]\r\n"
        u"[HKEY_CURRENT_USER\\Software\\C]\r\n\"\U0001F600\"=\"x\xD800y\"\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    drive.writeStore("U261220.REG", bytes);
    drive.writeStore("R261220.CHK", "x\r\n");

    const PutBackPlan plan = putBackPlan(drive.fs(), "R261220.CHK");
    ASSERT_TRUE(plan.registry);
    EXPECT_EQ(plan.registry->undoPath, "C:\\WINDOWS\\TORUMEK\\U261220.REG");
    EXPECT_EQ(plan.registry->lines,
              (std::vector<std::string>{"[-HKEY_CURRENT_USER\\Software\\A]", "[HKEY_CURRENT_USER\\Software\\C]",
                                        "\"\xF0\x9F\x98\x80\"=\"x\xEF\xBF\xBDy\""}));
    EXPECT_EQ(plan.registry->notUndone, std::vector<std::string>{"[HKEY_CURRENT_USER\\\\Software\\\\B\\n]"});
    EXPECT_TRUE(plan.ini.empty());
    // Another check file's undo file is not this one's; an INI check file has none.
    EXPECT_FALSE(putBackPlan(drive.fs(), "R261219.CHK").any());
    drive.writeStore("S261220.CHK", "x\r\n");
    EXPECT_FALSE(putBackPlan(drive.fs(), "S261220.CHK").any());
}

}  // namespace
}  // namespace torumek
