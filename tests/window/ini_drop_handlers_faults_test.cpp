// The drops on Label1 and Image3 when a step fails: a message, and the
// store as it was (the date file whole, no backup that looks made).
#include <gtest/gtest.h>

#include "app/window/form_handlers.h"
#include "platform/cp932.h"
#include "support/fault_steps.h"
#include "support/store_checks.h"
#include "support/table_rows.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::FsOp;
using fixtures::TempDrive;

// Six different lines, so a change to any one of them shows when the snapshots are compared.
const std::string kSix = crlf({"261201", "261202", "261203", "261204", "261205", "261206"});

// The given name is item 0 only because List1 starts empty here; the count of 1 checked after the
// drop rests on that too.
void storeWithSelected(TempDrive& d, const Bytes& name) {
    d.writeStore("WIN.INI", "[windows]\r\nload=\r\n");
    d.writeStore("W261215.INI", "[windows]\r\n");
    d.writeStore("DATE.DAT", kSix);
    d.ui().addItem(ListId::List1, name);
    d.ui().setSelectedIndex(ListId::List1, 0);
}

struct DropFault {
    const char* name;
    const char* selected;
    FsOp op;
    void (*drop)(Controls&, Platform&);
    const char* message;
};

class IniDropFault : public ::testing::TestWithParam<DropFault> {};

TEST_P(IniDropFault, SaysSoAndLeavesTheStoreAsItWas) {
    const DropFault& row = GetParam();
    std::map<std::string, std::string> before;
    // The setup lambda fills before by reference once the store is written, and the last lambda
    // compares against it, so it has to live outside both.
    fixtures::forEachFailingStep(
        row.op,
        [&](TempDrive& d) {
            storeWithSelected(d, row.selected);
            before = fixtures::storeSnapshot(d);
        },
        [&](TempDrive& d, Platform& p) { row.drop(d.ui(), p); },
        [&](TempDrive& d) {
            EXPECT_EQ(fixtures::storeSnapshot(d), before);
            // Stops this check before back() would read an empty message list.
            ASSERT_FALSE(d.ui().messages().empty());
            EXPECT_EQ(d.ui().messages().back(), (RecordedMessage{sj(row.message), BoxStyle::Stop, "Torumek"}));
            // A backup that succeeds adds its name to List1, so a count still at 1 means the
            // failed one was not listed.
            EXPECT_EQ(d.ui().count(ListId::List1), 1);
        });
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, IniDropFault,
    ::testing::Values(DropFault{"BackUpNowCopy", "WIN.INI", FsOp::Copy, Label1_DragDrop,
                                "バックアップ出来ませんでした。"},
                      DropFault{"SetBaseRead", "W261215.INI", FsOp::ReadLine, Image3_DragDrop, "設定出来ません。"},
                      DropFault{"SetBaseOpen", "W261215.INI", FsOp::OpenWrite, Image3_DragDrop, "設定出来ません。"},
                      DropFault{"SetBaseLine", "W261215.INI", FsOp::WriteLine, Image3_DragDrop, "設定出来ません。"},
                      DropFault{"SetBaseCommit", "W261215.INI", FsOp::Commit, Image3_DragDrop, "設定出来ません。"}),
    torumek::fixtures::rowName);

}  // namespace
}  // namespace torumek
