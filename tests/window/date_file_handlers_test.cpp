/*
 * Runs the initialise and restore handlers against a temporary drive and reads back the store
 * files, List1, Label9, the restore menu item and the messages. Initialise makes today's two INI
 * bases and the file list, then saves DATE.DAT as DATE.BAK, and writes today's stamps last. The
 * failure cases break that chain at different points and check that later steps did not happen.
 * Restore goes the other way: it copies DATE.BAK over DATE.DAT, then deletes the backup. Each
 * scenario builds its own InitDrive, so none depends on another.
 */
#include <gtest/gtest.h>

#include "app/window/form_handlers.h"
#include "platform/cp932.h"
#include "support/temp_drive.h"

using namespace torumek;
using torumek::fixtures::crlf;
using torumek::fixtures::TempDrive;

namespace {

// Six different stamps, so a line lost or moved on the way to DATE.BAK and back would show.
const std::string kOld = crlf({"261201", "261202", "261203", "261204", "261205", "261206"});
const std::string kToday = crlf({"261220", "261220", "261220", "261220", "261220", "261220"});

struct InitDrive : TempDrive {
    InitDrive() {
        writeStore("WIN.INI", "[windows]\r\n");
        writeStore("SYSTEM.INI", "[boot]\r\n");
        writeStore("DATE.DAT", kOld);
        // The first three check files carry today's stamp and must go; L261219.chk is from the day
        // before and must stay.
        for (const char* chk : {"S261220.chk", "W261220.chk", "L261220.chk", "L261219.chk"}) writeStore(chk, "x\r\n");
        // The entry already in the list shows that initialise appends to List1 rather than
        // refilling it.
        ui().addItem(ListId::List1, "earlier item");
        ui().setMenuEnabled(MenuId::odateback, false);
        write("WINDOWS/WIN.INI", "[windows]\r\n");
    }
};

// The host file system, except that no file list can be written.
class NoListWrites final : public FileSystem {
public:
    // The host is held by reference and must outlive this object. Apart from openWrite(), the
    // calls are passed on to it unchanged.
    explicit NoListWrites(FileSystem& host) : host_(host) {}
    Bytes currentDirectory() const override { return host_.currentDirectory(); }
    std::vector<Bytes> list(const Bytes& p, FsError* status) override { return host_.list(p, status); }
    std::vector<ListedFile> listWithTimes(const Bytes& p, FsError* status) override {
        return host_.listWithTimes(p, status);
    }
    bool canOpen(const Bytes& p) override { return host_.canOpen(p); }
    Result<std::uint64_t> fileLength(const Bytes& p) override { return host_.fileLength(p); }
    Result<Bytes> modificationText(const Bytes& p) override { return host_.modificationText(p); }
    Result<void> copy(const Bytes& from, const Bytes& to) override { return host_.copy(from, to); }
    Result<void> remove(const Bytes& p) override { return host_.remove(p); }
    std::unique_ptr<LineReader> openRead(const Bytes& p, FsError* status) override { return host_.openRead(p, status); }
    std::unique_ptr<LineWriter> openWrite(const Bytes& p, FsError* status) override {
        // The size is checked first: for a shorter path size() - 4 would wrap round and compare()
        // would throw. The match is case-sensitive, so a name ending in ".lst" would go through.
        if (p.size() >= 4 && p.compare(p.size() - 4, 4, ".LST") == 0) {
            // Callers may pass no status; the null writer then tells them by itself that the open
            // failed.
            if (status) *status = FsStatus::Failed;
            return nullptr;
        }
        return host_.openWrite(p, status);
    }
    Result<std::string> readBytes(const Bytes& p, std::uint64_t max) override { return host_.readBytes(p, max); }
    std::optional<HostPath> hostPath(const Bytes& p) override { return host_.hostPath(p); }

private:
    FileSystem& host_;
};

std::vector<Bytes> items(const Controls& ui) {
    std::vector<Bytes> v;
    for (int i = 0; i < ui.count(ListId::List1); ++i) v.push_back(ui.item(ListId::List1, i));
    return v;
}

}  // namespace

TEST(Initialise, MakesTodaysBasesAndKeepsTheOldDateFile) {
    InitDrive d;
    ONEWDATE_Click(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("W261220.INI"), "[windows]\r\n");
    EXPECT_EQ(d.readStore("S261220.INI"), "[boot]\r\n");
    // rfind() from position 0 is a starts-with test: the list must begin with the entry for
    // WIN.INI.
    EXPECT_EQ(d.readStore("261220.LST").rfind("WIN.INI ", 0), 0u) << d.readStore("261220.LST");
    for (const char* chk : {"S261220.chk", "W261220.chk", "L261220.chk"}) EXPECT_FALSE(d.storeHas(chk)) << chk;
    EXPECT_TRUE(d.storeHas("L261219.chk"));
    EXPECT_EQ(d.readStore("DATE.BAK"), kOld);
    EXPECT_EQ(d.readStore("DATE.DAT"), kToday);
    EXPECT_EQ(items(d.ui()), (std::vector<Bytes>{"earlier item", "W261220.INI", "S261220.INI", "261220.LST"}));
    EXPECT_TRUE(d.ui().menuEnabled(MenuId::odateback));
    EXPECT_FALSE(d.ui().busyPointer());
    EXPECT_EQ(d.ui().caption(LabelId::Label9), "");
    EXPECT_EQ(d.ui().textColor(LabelId::Label9), kMagenta);
    ASSERT_EQ(d.ui().messages().size(), 1u);
    EXPECT_EQ(d.ui().messages()[0], (RecordedMessage{sj("初期化しました。"), BoxStyle::Plain, "Torumek"}));

    // A second one the same day: DATE.BAK then holds today's six stamps, and
    // the list is made anew.
    d.writeStore("W261220.chk", "again\r\n");
    // A file added between the two runs must turn up in the second list, which shows that the
    // first was not simply kept.
    d.write("WINDOWS/SYSTEM/NEW.DRV", "x");
    ONEWDATE_Click(d.ui(), d.platform());
    EXPECT_EQ(d.readStore("DATE.BAK"), kToday);
    EXPECT_FALSE(d.storeHas("W261220.chk"));
    EXPECT_NE(d.readStore("261220.LST").find("SYSTEM\\NEW.DRV "), std::string::npos) << d.readStore("261220.LST");
}

TEST(Initialise, FailuresStopWhereTheyHappenWithoutAMessage) {
    {
        InitDrive d;
        // With the date file missing, the bases and the list are still made and the run stops at
        // the backup step.
        d.remove("WINDOWS/TORUMEK/DATE.DAT");
        d.writeStore("DATE.BAK", kOld);
        ONEWDATE_Click(d.ui(), d.platform());
        EXPECT_TRUE(d.storeHas("261220.LST"));
        // Nothing is deleted before its replacement is made: the earlier
        // backup of the date file survives a copy that could not be made.
        EXPECT_EQ(d.readStore("DATE.BAK"), kOld);
        EXPECT_FALSE(d.storeHas("DATE.DAT"));
        EXPECT_FALSE(d.ui().menuEnabled(MenuId::odateback));
        EXPECT_TRUE(d.ui().messages().empty());
        EXPECT_EQ(d.ui().caption(LabelId::Label9), sj("初期化中"));
        EXPECT_FALSE(d.ui().busyPointer());
    }
    {
        InitDrive d;
        d.writeStore("W261220.INI", "yesterday's\r\n");
        // Without the store's WIN.INI the first copy fails. The W base already there keeps its
        // text, and the S base, the list and the date file are not reached.
        d.remove("WINDOWS/TORUMEK/WIN.INI");
        ONEWDATE_Click(d.ui(), d.platform());
        EXPECT_EQ(d.readStore("W261220.INI"), "yesterday's\r\n");
        EXPECT_FALSE(d.storeHas("S261220.INI"));
        EXPECT_FALSE(d.storeHas("261220.LST"));
        EXPECT_EQ(d.readStore("DATE.DAT"), kOld);
        EXPECT_EQ(items(d.ui()), std::vector<Bytes>{"earlier item"});
        EXPECT_TRUE(d.ui().messages().empty());
    }
    {
        InitDrive d;
        NoListWrites fs(d.fs());
        // Stops between the bases and the date file: W261220.INI is made, but the check file of
        // the list and DATE.DAT stay as they were.
        Platform platform{fs, d.clock(), d.programs()};
        ONEWDATE_Click(d.ui(), platform);
        EXPECT_TRUE(d.storeHas("W261220.INI"));
        EXPECT_FALSE(d.storeHas("261220.LST"));
        EXPECT_EQ(d.readStore("DATE.DAT"), kOld);
        EXPECT_TRUE(d.storeHas("L261220.chk"));
        EXPECT_FALSE(d.ui().busyPointer());
    }
}

TEST(Restore, PutsTheBackupBackOrSaysItCannot) {
    {
        InitDrive d;
        ONEWDATE_Click(d.ui(), d.platform());
        d.ui().clearMessages();
        odateback_Click(d.ui(), d.platform());
        EXPECT_EQ(d.readStore("DATE.DAT"), kOld);
        EXPECT_FALSE(d.storeHas("DATE.BAK"));
        EXPECT_FALSE(d.ui().menuEnabled(MenuId::odateback));
        EXPECT_EQ(d.ui().messages().back(), (RecordedMessage{sj("設定を戻しました。"), BoxStyle::Plain, "Torumek"}));
    }
    {
        // DATE.BAK deleted by hand: the date file stays whole.
        InitDrive d;
        // InitDrive disables the item; it is enabled here to show that a failed restore leaves it
        // so.
        d.ui().setMenuEnabled(MenuId::odateback, true);
        odateback_Click(d.ui(), d.platform());
        EXPECT_EQ(d.readStore("DATE.DAT"), kOld);
        EXPECT_TRUE(d.ui().menuEnabled(MenuId::odateback));
        EXPECT_EQ(d.ui().messages().back(), (RecordedMessage{sj("戻せませんでした。"), BoxStyle::Stop, "Torumek"}));
    }
    {
        // Read-only DATE.BAK: copied back, yet it cannot be deleted.
        InitDrive d;
        d.writeStore("DATE.BAK", kToday);
        d.setReadOnly("WINDOWS/TORUMEK/DATE.BAK");
        d.ui().setMenuEnabled(MenuId::odateback, true);
        odateback_Click(d.ui(), d.platform());
        // The copy comes before the delete, so DATE.DAT already holds the backup's stamps when the
        // delete fails. The outcome is still reported as a failure.
        EXPECT_EQ(d.readStore("DATE.DAT"), kToday);
        EXPECT_TRUE(d.storeHas("DATE.BAK"));
        EXPECT_TRUE(d.ui().menuEnabled(MenuId::odateback));
        EXPECT_EQ(d.ui().messages().back().text, sj("戻せませんでした。"));
    }
}
