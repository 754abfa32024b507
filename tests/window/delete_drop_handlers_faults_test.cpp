// The waste bin when a step fails: the file stays, its entry stays, and the
// message is the one for a file that is kept.
#include <gtest/gtest.h>

#include "app/window/drop_handlers.h"
#include "browser/browser_test_support.h"
#include "platform/cp932.h"
#include "support/fault_steps.h"
#include "support/store_checks.h"

namespace torumek::fixtures {
namespace {

const RecordedMessage kKept{sj("このファイルはDATA.DATで定義されています。"), BoxStyle::Stop, sj("ファイル削除")};

// An unprotected generation backup selected in List1.
void freeBackupSelected(TempDrive& d) {
    d.writeStore("DATE.DAT", crlf({"261201", "261202", "261203", "261204", "261205", "261206"}));
    d.writeStore("W261101.INI", "x\r\n");
    fillList(d.ui(), ListId::List1, {"W261101.INI"}, 0);
}

class DeleteFault : public ::testing::TestWithParam<FsOp> {};

TEST_P(DeleteFault, KeepsTheFileAndItsEntry) {
    std::map<std::string, std::string> before;
    forEachFailingStep(
        GetParam(),
        [&](TempDrive& d) {
            freeBackupSelected(d);
            before = storeSnapshot(d);
        },
        [](TempDrive& d, Platform& p) { Image2_DragDrop(d.ui(), p, ListId::List1); },
        [&](TempDrive& d) {
            EXPECT_EQ(storeSnapshot(d), before);
            EXPECT_EQ(items(d.ui(), ListId::List1), std::vector<Bytes>{"W261101.INI"});
            EXPECT_EQ(d.ui().messages(), std::vector<RecordedMessage>{kKept});
        });
}

INSTANTIATE_TEST_SUITE_P(EveryStep, DeleteFault, ::testing::Values(FsOp::Remove, FsOp::ReadLine),
                         [](const auto& row) { return std::string(fsOpName(row.param)); });

}  // namespace
}  // namespace torumek::fixtures
