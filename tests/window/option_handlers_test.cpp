#include <gtest/gtest.h>

#include "app/window/startup_handlers.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

using fixtures::TempDrive;

void setMenu(Controls& ui, MenuId id, bool checked, bool enabled) {
    ui.setChecked(id, checked);
    ui.setMenuEnabled(id, enabled);
}

TEST(GosetClick, OnWritesOpenFromBackiconAndEnablesTheOthers) {
    for (bool backicon : {true, false}) {
        SCOPED_TRACE(backicon ? "backicon checked" : "backicon not checked");
        TempDrive d;
        setMenu(d.ui(), MenuId::GOSET, false, true);
        setMenu(d.ui(), MenuId::backicon, backicon, false);
        setMenu(d.ui(), MenuId::DIRSRECH, false, false);

        GOSET_Click(d.ui(), d.platform());

        EXPECT_TRUE(d.ui().checked(MenuId::GOSET));
        EXPECT_EQ(d.readStore("OPEN"), backicon ? "ICO\r\n" : "CHK\r\n");
        EXPECT_TRUE(d.ui().menuEnabled(MenuId::backicon));
        EXPECT_TRUE(d.ui().menuEnabled(MenuId::DIRSRECH));
        EXPECT_EQ(d.ui().checked(MenuId::backicon), backicon);
        EXPECT_FALSE(d.ui().checked(MenuId::DIRSRECH));
    }
}

TEST(GosetClick, OffDeletesOpenAndLeavesSrhAndMarks) {
    TempDrive d;
    d.writeStore("OPEN", "ICO\r\n");
    d.writeStore("SRH", "SRH\r\n");

    GOSET_Click(d.ui(), d.platform());

    EXPECT_FALSE(d.ui().checked(MenuId::GOSET));
    EXPECT_FALSE(d.storeHas("OPEN"));
    EXPECT_EQ(d.readStore("SRH"), "SRH\r\n");
    EXPECT_FALSE(d.ui().menuEnabled(MenuId::backicon));
    EXPECT_FALSE(d.ui().menuEnabled(MenuId::DIRSRECH));
    EXPECT_TRUE(d.ui().checked(MenuId::backicon));
    EXPECT_TRUE(d.ui().checked(MenuId::DIRSRECH));

    // The next start shows DIRSRECH checked but disabled.
    HeadlessControls next;
    Form1_Activate(next, d.platform(), [](int) { FAIL() << "no check without OPEN"; });
    EXPECT_FALSE(next.checked(MenuId::GOSET));
    EXPECT_TRUE(next.checked(MenuId::DIRSRECH));
    EXPECT_FALSE(next.menuEnabled(MenuId::DIRSRECH));
    EXPECT_TRUE(next.checked(MenuId::backicon));
    EXPECT_FALSE(next.menuEnabled(MenuId::backicon));

    // Turning it on again writes ICO, as backicon shows its design state.
    GOSET_Click(next, d.platform());
    EXPECT_EQ(d.readStore("OPEN"), "ICO\r\n");
}

TEST(GosetClick, AnEmptyOpenIsRewritten) {
    TempDrive d;
    d.writeStore("OPEN", "");
    Form1_Activate(d.ui(), d.platform(), [](int) {});
    ASSERT_FALSE(d.ui().checked(MenuId::GOSET));
    GOSET_Click(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("OPEN"), "ICO\r\n");
}

TEST(GosetClick, FailuresEndQuietlyAfterTheToggle) {
    {
        SCOPED_TRACE("cannot write OPEN: store missing");
        TempDrive d;
        d.remove("WINDOWS/TORUMEK");
        setMenu(d.ui(), MenuId::GOSET, false, true);
        setMenu(d.ui(), MenuId::backicon, true, false);
        setMenu(d.ui(), MenuId::DIRSRECH, false, false);
        GOSET_Click(d.ui(), d.platform());
        EXPECT_TRUE(d.ui().checked(MenuId::GOSET));
        EXPECT_FALSE(d.ui().menuEnabled(MenuId::backicon));
        EXPECT_FALSE(d.ui().menuEnabled(MenuId::DIRSRECH));
        EXPECT_FALSE(d.exists("WINDOWS/TORUMEK"));
        EXPECT_TRUE(d.ui().messages().empty());
    }
    {
        SCOPED_TRACE("cannot delete OPEN: read-only");
        TempDrive d;
        d.writeStore("OPEN", "ICO\r\n");
        d.setReadOnly("WINDOWS/TORUMEK/OPEN");
        GOSET_Click(d.ui(), d.platform());
        EXPECT_FALSE(d.ui().checked(MenuId::GOSET));
        EXPECT_EQ(d.readStore("OPEN"), "ICO\r\n");
        EXPECT_TRUE(d.ui().menuEnabled(MenuId::backicon));
        EXPECT_TRUE(d.ui().menuEnabled(MenuId::DIRSRECH));
        EXPECT_TRUE(d.ui().messages().empty());
    }
    {
        SCOPED_TRACE("cannot delete OPEN: already gone");
        TempDrive d;
        GOSET_Click(d.ui(), d.platform());
        EXPECT_FALSE(d.ui().checked(MenuId::GOSET));
        EXPECT_TRUE(d.ui().menuEnabled(MenuId::backicon));
        EXPECT_TRUE(d.ui().menuEnabled(MenuId::DIRSRECH));
        EXPECT_TRUE(d.ui().messages().empty());
    }
    {
        SCOPED_TRACE("cannot write OPEN: read-only");
        TempDrive d;
        d.writeStore("OPEN", "garbage\r\n");
        d.setReadOnly("WINDOWS/TORUMEK/OPEN");
        setMenu(d.ui(), MenuId::GOSET, false, true);
        setMenu(d.ui(), MenuId::backicon, true, false);
        GOSET_Click(d.ui(), d.platform());
        EXPECT_TRUE(d.ui().checked(MenuId::GOSET));
        EXPECT_EQ(d.readStore("OPEN"), "garbage\r\n");
        EXPECT_FALSE(d.ui().menuEnabled(MenuId::backicon));
    }
}

TEST(BackiconClick, TogglesAndRewritesOpen) {
    TempDrive d;
    d.writeStore("OPEN", "ICO\r\n");
    backicon_Click(d.ui(), d.platform());
    EXPECT_FALSE(d.ui().checked(MenuId::backicon));
    EXPECT_EQ(d.readStore("OPEN"), "CHK\r\n");
    backicon_Click(d.ui(), d.platform());
    EXPECT_TRUE(d.ui().checked(MenuId::backicon));
    EXPECT_EQ(d.readStore("OPEN"), "ICO\r\n");
    // It does not look at GOSET: OPEN is written even with GOSET off.
    d.ui().setChecked(MenuId::GOSET, false);
    d.remove("WINDOWS/TORUMEK/OPEN");
    backicon_Click(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("OPEN"), "CHK\r\n");
}

TEST(BackiconClick, FailuresLeaveTheFileAndKeepTheToggle) {
    {
        SCOPED_TRACE("read-only OPEN");
        TempDrive d;
        d.writeStore("OPEN", "ICO\r\n");
        d.setReadOnly("WINDOWS/TORUMEK/OPEN");
        backicon_Click(d.ui(), d.platform());
        EXPECT_FALSE(d.ui().checked(MenuId::backicon));
        EXPECT_EQ(d.readStore("OPEN"), "ICO\r\n");
        EXPECT_TRUE(d.ui().messages().empty());
    }
    {
        SCOPED_TRACE("store missing");
        TempDrive d;
        d.remove("WINDOWS/TORUMEK");
        backicon_Click(d.ui(), d.platform());
        EXPECT_FALSE(d.ui().checked(MenuId::backicon));
        EXPECT_FALSE(d.exists("WINDOWS/TORUMEK"));
        EXPECT_TRUE(d.ui().messages().empty());
    }
}

TEST(DirsrechClick, WritesAndDeletesSrh) {
    TempDrive d;
    d.writeStore("SRH", "SRH\r\n");
    DIRSRECH_Click(d.ui(), d.platform());
    EXPECT_FALSE(d.ui().checked(MenuId::DIRSRECH));
    EXPECT_FALSE(d.storeHas("SRH"));
    DIRSRECH_Click(d.ui(), d.platform());
    EXPECT_TRUE(d.ui().checked(MenuId::DIRSRECH));
    EXPECT_EQ(d.readStore("SRH"), "SRH\r\n");
}

TEST(DirsrechClick, FailuresEndQuietly) {
    {
        SCOPED_TRACE("store missing");
        TempDrive d;
        d.remove("WINDOWS/TORUMEK");
        d.ui().setChecked(MenuId::DIRSRECH, false);
        DIRSRECH_Click(d.ui(), d.platform());
        EXPECT_TRUE(d.ui().checked(MenuId::DIRSRECH));
        EXPECT_FALSE(d.exists("WINDOWS/TORUMEK"));
        EXPECT_TRUE(d.ui().messages().empty());
    }
    {
        SCOPED_TRACE("read-only SRH");
        TempDrive d;
        d.writeStore("SRH", "SRH\r\n");
        d.setReadOnly("WINDOWS/TORUMEK/SRH");
        DIRSRECH_Click(d.ui(), d.platform());
        EXPECT_FALSE(d.ui().checked(MenuId::DIRSRECH));
        EXPECT_EQ(d.readStore("SRH"), "SRH\r\n");
        EXPECT_TRUE(d.ui().messages().empty());
    }
}

TEST(OptionHandlers, FlagFilesFindTheirOtherCaseNames) {
    TempDrive d;
    d.writeStore("open", "ICO\r\n");
    d.writeStore("srh", "SRH\r\n");
    backicon_Click(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("open"), "CHK\r\n");
    DIRSRECH_Click(d.ui(), d.platform());
    EXPECT_FALSE(d.storeHas("srh"));
    GOSET_Click(d.ui(), d.platform());
    EXPECT_FALSE(d.storeHas("open"));
}

}  // namespace
}  // namespace torumek
