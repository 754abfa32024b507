// Initialise and restore when a step fails: they end as their failure rules
// say, and the date file stays whole and names only files that exist.
#include <gtest/gtest.h>

#include "app/window/form_handlers.h"
#include "platform/cp932.h"
#include "support/fault_steps.h"
#include "support/store_checks.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::FsOp;
using fixtures::TempDrive;

// The two differ in every line, so a date file mixed from both equals neither and the comparisons
// below would catch it.
const std::string kOld = crlf({"261201", "261201", "261201", "261201", "261201", "261201"});
const std::string kToday = crlf({"261220", "261220", "261220", "261220", "261220", "261220"});

// A store whose bases are all of the 1st, and today's check files.
void storeOfTheFirst(TempDrive& d) {
    d.write("WINDOWS/NOTEPAD.EXE", "MZ");
    d.write("WINDOWS/SYSTEM/VGA.DRV", "MZ");
    // These include the three dated bases that the six stamps of kOld name, so the store starts
    // out consistent.
    for (const char* f : {"WIN.INI", "SYSTEM.INI", "W261201.INI", "S261201.INI", "261201.LST"})
        d.writeStore(f, "x\r\n");
    for (const char* f : {"S261220.chk", "W261220.chk", "L261220.chk"}) d.writeStore(f, "x\r\n");
    d.writeStore("DATE.DAT", kOld);
}

void initialise(TempDrive& d, Platform& p) { ONEWDATE_Click(d.ui(), p); }

class InitialiseFault : public ::testing::TestWithParam<FsOp> {};

TEST_P(InitialiseFault, StopsWithoutAMessageAndKeepsTheDateFileSound) {
    fixtures::forEachFailingStep(GetParam(), storeOfTheFirst, initialise, [](TempDrive& d) {
        EXPECT_TRUE(d.ui().messages().empty());
        // The caption of the work in progress stays up after a stop; a run that succeeds empties
        // it.
        EXPECT_EQ(d.ui().caption(LabelId::Label9), sj("初期化中"));
        EXPECT_FALSE(d.ui().busyPointer());
        EXPECT_EQ(fixtures::dateFileFaults(d), std::vector<std::string>{});
        EXPECT_EQ(fixtures::leftTemporaryFiles(d), std::vector<std::string>{});
        const std::string date = d.readStore("DATE.DAT");
        // Replacing the date file is all or nothing: the old six stamps or today's, not a cut or
        // mixed file.
        EXPECT_TRUE(date == kOld || date == kToday);
        // The undo is there whenever the reset happened.
        if (date == kToday) {
            EXPECT_EQ(d.readStore("DATE.BAK"), kOld);
        }
    });
}

// One run per kind of file operation; the name of the kind ends the test's name.
INSTANTIATE_TEST_SUITE_P(EveryStep, InitialiseFault,
                         ::testing::Values(FsOp::Copy, FsOp::Remove, FsOp::OpenWrite, FsOp::WriteLine, FsOp::Commit,
                                           FsOp::List),
                         [](const auto& row) { return std::string(fixtures::fsOpName(row.param)); });

void initialised(TempDrive& d) {
    storeOfTheFirst(d);
    for (const char* f : {"W261220.INI", "S261220.INI", "261220.LST"}) d.writeStore(f, "x\r\n");
    d.writeStore("DATE.DAT", kToday);
    d.writeStore("DATE.BAK", kOld);
    d.ui().setMenuEnabled(MenuId::odateback, true);
}

class RestoreFault : public ::testing::TestWithParam<FsOp> {};

TEST_P(RestoreFault, SaysItCouldNotAndKeepsTheUndo) {
    fixtures::forEachFailingStep(
        GetParam(), initialised, [](TempDrive& d, Platform& p) { odateback_Click(d.ui(), p); },
        [](TempDrive& d) {
            // ASSERT, because the next line reads messages()[0].
            ASSERT_EQ(d.ui().messages().size(), 1u);
            EXPECT_EQ(d.ui().messages()[0], (RecordedMessage{sj("戻せませんでした。"), BoxStyle::Stop, "Torumek"}));
            EXPECT_TRUE(d.ui().menuEnabled(MenuId::odateback));
            const std::string date = d.readStore("DATE.DAT");
            // Both are allowed: a failed copy leaves today's stamps, while a backup that was
            // copied back but could not be deleted leaves the old ones.
            EXPECT_TRUE(date == kOld || date == kToday);
            EXPECT_EQ(fixtures::dateFileFaults(d), std::vector<std::string>{});
        });
}

INSTANTIATE_TEST_SUITE_P(EveryStep, RestoreFault, ::testing::Values(FsOp::Copy, FsOp::Remove),
                         [](const auto& row) { return std::string(fixtures::fsOpName(row.param)); });

}  // namespace
}  // namespace torumek
