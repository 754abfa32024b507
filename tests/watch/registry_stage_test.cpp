#include "watch/registry_stage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/cp932.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"
#include "watch/change_check.h"

namespace torumek {
namespace {

using testing::TempDrive;
using testing::TempPrefix;
using testing::wineRegistry;

const std::string kMachine = "REGISTRY\\\\Machine";

std::string systemReg(const std::string& version, const std::string& extra = "") {
    return wineRegistry(
        kMachine, "[Software\\\\Wine] 1797740845\n#time=1dd9040cf29fa70\n\"Version\"=\"" + version + "\"\n" + extra);
}

Bytes header(const std::string& stamp) {
    Bytes fill;
    for (int i = 0; i < 16; ++i) fill += sj("　");
    Bytes text = stamp + sj("～の編集内容");
    text.append(14 - text.size() % 14, ' ');
    return text + fill;
}

Bytes updatedLine(const std::string& line) {
    Bytes text = sj("更新 =") + line;
    text.append(14 - text.size() % 14, ' ');
    return text + sj("　");
}

std::string crlfOf(const std::vector<Bytes>& lines) {
    std::string out;
    for (const Bytes& l : lines) out += l + "\r\n";
    return out;
}

std::vector<Bytes> checkFileNames(const RunResult& r) {
    std::vector<Bytes> names;
    for (const WrittenCheckFile& f : r.checkFiles) names.push_back(f.path.substr(f.path.rfind('\\') + 1));
    return names;
}

class RegistryStageTest : public ::testing::Test {
protected:
    RunResult check() { return ChangeCheck(p.ui(), p.platform(), CheckMode::OnDemand); }
    TempPrefix p;
};

TEST_F(RegistryStageTest, FirstCheckMakesTodaysBasesAndReportsNothing) {
    p.open();
    const RunResult r = check();
    EXPECT_TRUE(checkFileNames(r).empty());
    for (const char* base : {"RS261220.REG", "RU261220.REG", "RD261220.REG"}) EXPECT_TRUE(p.storeHas(base)) << base;
    EXPECT_EQ(p.readStore("RS261220.REG"), p.read("system.reg"));
    EXPECT_FALSE(p.storeHas("R261220.CHK"));
}

TEST_F(RegistryStageTest, AChangeIsReportedOnceAndTheNextCheckFindsNone) {
    p.write("system.reg", systemReg("8.0"));
    p.open();
    check();
    p.write("system.reg", systemReg("9.0", "\n[Software\\\\Vendor\\\\App] 1797749999\n\"Path\"=\"C:\\\\App\"\n"));
    const RunResult changed = check();
    EXPECT_EQ(checkFileNames(changed), std::vector<Bytes>{"R261220.CHK"});
    EXPECT_EQ(changed.outcome(), RunResult::Outcome::Changed);
    const std::string key = "[HKEY_LOCAL_MACHINE\\\\Software\\\\Wine]";
    const std::string app = "[HKEY_LOCAL_MACHINE\\\\Software\\\\Vendor\\\\App]";
    EXPECT_EQ(p.readStore("R261220.CHK"),
              crlfOf({header("261220"), updatedLine(key + " \"Version\"=\"9.0\""), sj("追加 =") + app,
                      sj("追加 =") + app + " \"Path\"=\"C:\\\\App\"", sj("削除 =") + key + " \"Version\"=\"8.0\""}));
    EXPECT_EQ(p.readStore("RS261220.REG"), p.read("system.reg"));

    // Wine saving the same registry again moves only its times.
    std::string resaved = p.read("system.reg");
    resaved.replace(resaved.find("1797740845"), 10, "1797759999");
    resaved.replace(resaved.find("#time=1dd9040cf29fa70"), 21, "#time=1dd9999999999ff");
    p.write("system.reg", resaved);
    const RunResult again = check();
    EXPECT_TRUE(checkFileNames(again).empty());
}

TEST_F(RegistryStageTest, ASecondRunOnTheSameDayReportsAgainstTheDaysEarlierBase) {
    p.write("drive_c/windows/torumek/RS261201.REG", systemReg("7.0"));
    p.write("drive_c/windows/torumek/RU261201.REG", p.read("user.reg"));
    p.write("drive_c/windows/torumek/RD261201.REG", p.read("userdef.reg"));
    p.write("system.reg", systemReg("8.0"));
    p.open();
    check();
    p.write("system.reg", systemReg("9.0"));
    check();
    // Both changes of the day against the base of 261201, which stays.
    const std::string key = "[HKEY_LOCAL_MACHINE\\\\Software\\\\Wine]";
    EXPECT_EQ(p.readStore("R261220.CHK"), crlfOf({header("261201"), updatedLine(key + " \"Version\"=\"9.0\""),
                                                  sj("削除 =") + key + " \"Version\"=\"7.0\""}));
    EXPECT_TRUE(p.storeHas("RS261201.REG"));
    EXPECT_EQ(p.readStore("RS261220.REG"), systemReg("9.0"));
    EXPECT_FALSE(p.storeHas("RU261220.REG"));  // unchanged files keep their base
}

// A later check of the day with the change still there reports it again,
// and leaves today's base, which already holds the live file, as it is.
TEST_F(RegistryStageTest, TodaysBaseThatHoldsTheLiveFileIsNotWrittenAgain) {
    p.write("drive_c/windows/torumek/RS261201.REG", systemReg("7.0"));
    p.write("system.reg", systemReg("8.0"));
    p.open();
    check();
    struct stat before {};
    ASSERT_EQ(::stat(p.host("drive_c/windows/torumek/RS261220.REG").c_str(), &before), 0);
    const RunResult again = check();
    EXPECT_EQ(checkFileNames(again), std::vector<Bytes>{"R261220.CHK"});
    struct stat after {};
    ASSERT_EQ(::stat(p.host("drive_c/windows/torumek/RS261220.REG").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(p.readStore("RS261220.REG"), systemReg("8.0"));
}

TEST_F(RegistryStageTest, AMissingRegistryFileIsPassedOver) {
    std::remove(p.host("userdef.reg").c_str());
    p.open();
    check();
    p.write("user.reg", wineRegistry("REGISTRY\\\\User", "[Environment] 1\n\"PATH\"=\"x\"\n"));
    const RunResult r = check();
    EXPECT_FALSE(r.failure);
    EXPECT_EQ(checkFileNames(r), std::vector<Bytes>{"R261220.CHK"});
    EXPECT_FALSE(p.storeHas("RD261220.REG"));
}

TEST_F(RegistryStageTest, ACheckFileThatCannotBeWrittenEndsTheRunEarlyAndKeepsTheBase) {
    p.open();
    check();
    const std::string base = p.readStore("RS261220.REG");
    p.write("system.reg", systemReg("9.0"));
    p.mkdir("drive_c/windows/torumek/R261220.CHK");  // a folder where the check file goes
    const RunResult r = check();
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(r.failure->step, "writing the check file");
    EXPECT_EQ(p.readStore("RS261220.REG"), base);
}

TEST(RegistryStage, ADriveThatIsNoWinePrefixHasNoRegistryStage) {
    TempDrive d;
    d.write("system.reg", systemReg("8.0"));
    ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand);
    ChangeCheck(d.ui(), d.platform(), CheckMode::OnDemand);
    for (const char* name : {"RS261220.REG", "R261220.CHK"}) EXPECT_FALSE(d.storeHas(name)) << name;
}

}  // namespace
}  // namespace torumek
