/*
 * Runs chooseDrive against a temporary folder tree and checks which drive it picks, from which
 * place, with what error line, and how often it called its two callbacks. ChoiceFolders builds the
 * tree, points HOME into it and puts the environment back afterwards, and both parameterized
 * suites derive from it. A test turns its table row into environment variables and a
 * DriveChoiceInputs, calls chooseDrive once and compares the result with the row. The first suite
 * covers the order of the places, the second the values WINEPREFIX can hold. The variables must be
 * set before the call, because the inputs carry no prefix of their own.
 */
#include "app/shell/drive_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/shell/store_setup.h"
#include "support/table_rows.h"
#include "support/temp_dir.h"
#include "support/temp_drive.h"

namespace torumek {
namespace {

namespace fs = std::filesystem;
using fixtures::TempDir;

// None leaves the root input unset, so the later places get their turn. File and Missing must end
// the choice with an error, even where a later place holds a drive.
enum class Root { None, Drive, PrefixFolder, File, Missing };
// InDrive starts in work/WINDOWS/SYSTEM, two levels below the expected root "work", so the search
// has to climb. Elsewhere is a folder with no windows folder in it.
enum class Current { InDrive, Elsewhere };
// Gone is a remembered folder that still exists but holds no windows folder, so it must be passed
// over like NoneKept.
enum class Remembered { NoneKept, Drive, Gone };
enum class Chooser { NoChooser, Answers, Cancels };

struct ChoiceCase {
    const char* name;
    Root root;
    Current current;
    Remembered remembered;                // what the window kept from its last run
    bool prefix;                          // $WINEPREFIX names a prefix with a drive_c; else unset
    Chooser chooser;                      // NoChooser: the command line, which keeps no drive either
    std::optional<DriveSource> expected;  // nullopt: no drive
    const char* drive;                    // the expected drive root, below the fixture's folder
    const char* error;                    // a part of the one line, "" when none is said
    bool asksRemembered;                  // whether the remembered drive was looked up
    bool asksChooser;                     // whether the chooser was shown
};

// Folders of their own for every place a drive can come from, and an empty
// home, so that ~/.wine of the machine never answers.
class ChoiceFolders : public ::testing::Test {
protected:
    // Order matters here: the folders come before the files written into them, and both variables
    // are saved before HOME is overwritten. WINEPREFIX is only saved; each test sets or unsets it
    // by its row.
    void SetUp() override {
        // The windows folder is spelled in upper, lower and mixed case across these places, so the
        // rows together need a lookup that disregards case. The folders "elsewhere" and "home" are
        // left without one.
        for (const char* drive : {"work/WINDOWS/SYSTEM", "rootdrive/WINDOWS", "kept/windows", "chosen/Windows",
                                  "prefix/drive_c/windows", "elsewhere", "home"})
            fs::create_directories(dir_.path() / drive);
        fixtures::writeHostFile((dir_.path() / "prefix/system.reg").string(), "WINE REGISTRY Version 2\n");
        fixtures::writeHostFile((dir_.path() / "plain-file").string(), "not a folder");
        save("WINEPREFIX");
        save("HOME");
        ::setenv("HOME", (dir_.path() / "home").c_str(), 1);
    }
    // The environment belongs to the whole process, so a value left behind would reach the tests
    // that run after this one. TearDown also runs when an ASSERT has ended the test body early.
    void TearDown() override {
        restore("WINEPREFIX", savedPrefix_);
        restore("HOME", savedHome_);
    }

    // Only joins the names without looking at the disk, so it serves for missing folders too and
    // leaves "..", and doubled slashes, as they are written.
    std::string at(const char* rel) const { return (dir_.path() / rel).string(); }

    // The window's chooser, counting its questions: the folder "chosen", or
    // nullopt as when the user cancels.
    std::function<std::optional<std::string>()> chooser(int& asked, bool answers) const {
        // Holds the counter by reference and the fixture by pointer, so both must outlive the
        // inputs that store this function. The count goes up before the answer is chosen, so a
        // cancelled question counts as well.
        return [&asked, answers, this]() -> std::optional<std::string> {
            ++asked;
            if (!answers) return std::nullopt;
            return driveRootOfChoice(at("chosen"));
        };
    }

    // A drive found where `source` looks, whose root is `drive` below the fixture's folder.
    void expectFound(const DriveChoice& choice, DriveSource source, const char* drive) const {
        // An ASSERT here leaves only this helper, not the test that called it. It guards the reads
        // through choice.drives below; callers go on afterwards and must not rely on drives being
        // set.
        ASSERT_TRUE(choice.drives) << choice.error;
        EXPECT_EQ(choice.source, source);
        EXPECT_EQ(choice.drives->roots.at(choice.drives->currentDrive).str(), at(drive));
        EXPECT_EQ(choice.error, "");
    }

    TempDir dir_;

private:
    // HOME has its own slot and any other name lands in savedPrefix_, so a third variable would
    // need a slot of its own. The value is copied into a string because a later setenv may
    // invalidate the pointer from getenv.
    void save(const char* name) {
        const char* value = std::getenv(name);
        (std::string(name) == "HOME" ? savedHome_ : savedPrefix_) =
            value ? std::optional<std::string>(value) : std::nullopt;
    }
    // Keeps "unset" apart from "set but empty": nullopt removes the variable, while an empty
    // string sets it to "".
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::optional<std::string> savedPrefix_;
    std::optional<std::string> savedHome_;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one ChoiceFolders already has.
class DriveChoiceOrder : public ChoiceFolders, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DriveChoiceOrder, TakesTheFirstPlaceThatHoldsADrive) {
    const ChoiceCase& c = GetParam();
    // Without the unset, a WINEPREFIX of the machine running the tests could answer in the rows
    // that expect no prefix.
    if (c.prefix)
        ::setenv("WINEPREFIX", at("prefix").c_str(), 1);
    else
        ::unsetenv("WINEPREFIX");

    DriveChoiceInputs in;
    switch (c.root) {
        case Root::None: break;
        case Root::Drive: in.root = at("rootdrive"); break;
        case Root::PrefixFolder: in.root = at("prefix"); break;
        case Root::File: in.root = at("plain-file"); break;
        case Root::Missing: in.root = at("no-such-folder"); break;
    }
    in.currentFolder = at(c.current == Current::InDrive ? "work/WINDOWS/SYSTEM" : "elsewhere");
    int rememberedAsked = 0;
    int chooserAsked = 0;
    // For the command line both callbacks stay empty and both counters stay 0, which is why its
    // rows expect false, false at the end.
    if (c.chooser != Chooser::NoChooser) {
        // The window keeps the drive's folder and asks again whether it is one.
        const std::string kept = c.remembered == Remembered::Drive  ? at("kept")
                                 : c.remembered == Remembered::Gone ? at("elsewhere")
                                                                    : std::string();
        // "kept" is captured by copy because it goes out of scope at the end of this block, before
        // chooseDrive runs. The counter lives in the test body and can be held by reference.
        in.remembered = [&rememberedAsked, kept]() -> std::optional<std::string> {
            ++rememberedAsked;
            // Counting comes first, so a window with nothing kept still counts as having been
            // asked: WindowPrefixBeforeTheChooser has NoneKept and expects asksRemembered true.
            if (kept.empty()) return std::nullopt;
            return driveRootOfChoice(kept);
        };
        in.choose = chooser(chooserAsked, c.chooser == Chooser::Answers);
    }

    const DriveChoice choice = chooseDrive(in);

    // With a drive expected, the error must be empty. Without one, an empty c.error demands
    // silence, as after a cancelled chooser, and other text is searched for as a part, since the
    // full line also holds the temporary folder's path.
    if (c.expected) {
        expectFound(choice, *c.expected, c.drive);
    } else {
        EXPECT_FALSE(choice.drives);
        if (*c.error == '\0')
            EXPECT_EQ(choice.error, "");
        else
            EXPECT_NE(choice.error.find(c.error), std::string::npos) << choice.error;
    }
    // Nothing later in the order is asked once a drive is found.
    EXPECT_EQ(rememberedAsked, c.asksRemembered ? 1 : 0);
    // The count must be exactly 1 or 0, so asking the user twice fails just as not asking does.
    EXPECT_EQ(chooserAsked, c.asksChooser ? 1 : 0);
}

constexpr bool kPrefix = true;
constexpr bool kNoPrefix = false;

// Rows put a usable later place behind the one under test, so that a wrong order shows.
// WindowRememberedFolderNoLongerADrive has no root, starts in "elsewhere", and its remembered
// folder yields nothing, so the answer is prefix/drive_c and the chooser stays unasked.
// CommandRootThatIsAFile has both a current drive and a prefix to fall back on, and must use
// neither.
INSTANTIATE_TEST_SUITE_P(
    Rows, DriveChoiceOrder,
    ::testing::Values(
        // The command line: --root, the current folder, the Wine prefix.
        ChoiceCase{"CommandRootBeforeTheCurrentFolder", Root::Drive, Current::InDrive, Remembered::NoneKept, kPrefix,
                   Chooser::NoChooser, DriveSource::Root, "rootdrive", "", false, false},
        ChoiceCase{"CommandRootAPrefixFolderGivesItsDriveC", Root::PrefixFolder, Current::Elsewhere,
                   Remembered::NoneKept, kNoPrefix, Chooser::NoChooser, DriveSource::Root, "prefix/drive_c", "", false,
                   false},
        ChoiceCase{"CommandRootThatIsAFile", Root::File, Current::InDrive, Remembered::NoneKept, kPrefix,
                   Chooser::NoChooser, std::nullopt, "", "plain-file: not a directory", false, false},
        ChoiceCase{"CommandRootThatIsMissing", Root::Missing, Current::InDrive, Remembered::NoneKept, kPrefix,
                   Chooser::NoChooser, std::nullopt, "", "no-such-folder: not found", false, false},
        ChoiceCase{"CommandCurrentFolderBeforeThePrefix", Root::None, Current::InDrive, Remembered::NoneKept, kPrefix,
                   Chooser::NoChooser, DriveSource::CurrentFolder, "work", "", false, false},
        ChoiceCase{"CommandPrefixOutsideEveryDrive", Root::None, Current::Elsewhere, Remembered::NoneKept, kPrefix,
                   Chooser::NoChooser, DriveSource::WinePrefix, "prefix/drive_c", "", false, false},
        ChoiceCase{"CommandNothingAnywhere", Root::None, Current::Elsewhere, Remembered::NoneKept, kNoPrefix,
                   Chooser::NoChooser, std::nullopt, "", "no drive root (a folder holding WINDOWS) at or above ", false,
                   false},
        // The window: --root, the current folder, the remembered drive, the
        // Wine prefix, the chooser.
        ChoiceCase{"WindowRootIsNeverSecondGuessed", Root::Drive, Current::Elsewhere, Remembered::Drive, kPrefix,
                   Chooser::Answers, DriveSource::Root, "rootdrive", "", false, false},
        ChoiceCase{"WindowRootThatIsMissingAsksNobody", Root::Missing, Current::Elsewhere, Remembered::Drive, kPrefix,
                   Chooser::Answers, std::nullopt, "", "no-such-folder: not found", false, false},
        ChoiceCase{"WindowCurrentFolderBeforeTheRememberedDrive", Root::None, Current::InDrive, Remembered::Drive,
                   kPrefix, Chooser::Answers, DriveSource::CurrentFolder, "work", "", false, false},
        ChoiceCase{"WindowRememberedDriveBeforeThePrefix", Root::None, Current::Elsewhere, Remembered::Drive, kPrefix,
                   Chooser::Answers, DriveSource::Remembered, "kept", "", true, false},
        ChoiceCase{"WindowRememberedFolderNoLongerADrive", Root::None, Current::Elsewhere, Remembered::Gone, kPrefix,
                   Chooser::Answers, DriveSource::WinePrefix, "prefix/drive_c", "", true, false},
        ChoiceCase{"WindowPrefixBeforeTheChooser", Root::None, Current::Elsewhere, Remembered::NoneKept, kPrefix,
                   Chooser::Answers, DriveSource::WinePrefix, "prefix/drive_c", "", true, false},
        ChoiceCase{"WindowChooserLast", Root::None, Current::Elsewhere, Remembered::NoneKept, kNoPrefix,
                   Chooser::Answers, DriveSource::Chooser, "chosen", "", true, true},
        ChoiceCase{"WindowChooserCancelledSaysNothing", Root::None, Current::Elsewhere, Remembered::Gone, kNoPrefix,
                   Chooser::Cancels, std::nullopt, "", "", true, true}),
    fixtures::rowName);

enum class Variable { Unset, Empty, Prefix, PrefixAsTyped, Missing, FolderWithoutDriveC, File };

// One value of WINEPREFIX with its surroundings. When expected is nullopt the row's error must be
// the whole rest of the line, not a part of it as in ChoiceCase.
struct VariableCase {
    const char* name;
    Variable variable;
    bool homeWine;  // ~/.wine holds a drive_c
    Current current;
    bool window;  // the window's choice, with its chooser (which answers)
    std::optional<DriveSource> expected;
    const char* drive;  // the expected drive root, below the fixture's folder
    // Differs from drive when the variable is typed loosely: "elsewhere/../prefix/" followed by
    // "/drive_c" gives "elsewhere/../prefix//drive_c" here, while drive is "prefix/drive_c".
    const char* given;  // how the drive was named, below the fixture's folder
    const char* error;  // the whole line after the fixture's folder, or ""
};

class WinePrefixVariable : public ChoiceFolders, public ::testing::WithParamInterface<VariableCase> {};

TEST_P(WinePrefixVariable, NamesThePrefixOrStopsTheChoice) {
    const VariableCase& c = GetParam();
    // This folder holds a windows folder, so it looks like a drive root, but it has no drive_c.
    // Named by WINEPREFIX it must still be refused.
    fs::create_directories(dir_.path() / "noprefix/windows");
    // HOME already points at "home" from SetUp, so creating this folder is enough to make ~/.wine
    // answer.
    if (c.homeWine) fs::create_directories(dir_.path() / "home/.wine/drive_c/windows");
    switch (c.variable) {
        case Variable::Unset: ::unsetenv("WINEPREFIX"); break;
        // Set to an empty string, which the environment tells apart from unset, yet the rows
        // expect both to lead on to ~/.wine.
        case Variable::Empty: ::setenv("WINEPREFIX", "", 1); break;
        case Variable::Prefix: ::setenv("WINEPREFIX", at("prefix").c_str(), 1); break;
        case Variable::PrefixAsTyped: ::setenv("WINEPREFIX", (at("elsewhere") + "/../prefix/").c_str(), 1); break;
        case Variable::Missing: ::setenv("WINEPREFIX", at("no-such-prefix").c_str(), 1); break;
        case Variable::FolderWithoutDriveC: ::setenv("WINEPREFIX", at("noprefix").c_str(), 1); break;
        case Variable::File: ::setenv("WINEPREFIX", at("plain-file").c_str(), 1); break;
    }
    DriveChoiceInputs in;
    in.currentFolder = at(c.current == Current::InDrive ? "work/WINDOWS/SYSTEM" : "elsewhere");
    int chooserAsked = 0;
    if (c.window) {
        // A window that remembers nothing, so the choice moves on to the prefix and then the
        // chooser.
        in.remembered = [] { return std::optional<std::string>(); };
        in.choose = chooser(chooserAsked, true);
    }

    const DriveChoice choice = chooseDrive(in);

    if (c.expected) {
        expectFound(choice, *c.expected, c.drive);
        EXPECT_EQ(choice.given, at(c.given));
    } else {
        EXPECT_FALSE(choice.drives);
        // The source names the place that stopped the choice even though no drive was found.
        EXPECT_EQ(choice.source, DriveSource::WinePrefix);
        EXPECT_EQ(choice.error, "torumek: WINEPREFIX " + dir_.path().string() + "/" + c.error);
    }
    // A WINEPREFIX that names no prefix is never passed over for the chooser.
    EXPECT_EQ(chooserAsked, c.expected == DriveSource::Chooser ? 1 : 0);
}

// Broken values are paired with a usable ~/.wine or an answering chooser, so a silent fallback
// would turn up as a found drive. The last row has a broken variable too, but the current folder
// answers first and no error is said.
INSTANTIATE_TEST_SUITE_P(
    Rows, WinePrefixVariable,
    ::testing::Values(VariableCase{"SetAndNamesAPrefixBeforeHome", Variable::Prefix, true, Current::Elsewhere, false,
                                   DriveSource::WinePrefix, "prefix/drive_c", "prefix/drive_c", ""},
                      VariableCase{"SetAsTypedIsTheGivenName", Variable::PrefixAsTyped, false, Current::Elsewhere, true,
                                   DriveSource::WinePrefix, "prefix/drive_c", "elsewhere/../prefix//drive_c", ""},
                      VariableCase{"EmptyIsUnsetAndTakesHome", Variable::Empty, true, Current::Elsewhere, false,
                                   DriveSource::WinePrefix, "home/.wine/drive_c", "home/.wine/drive_c", ""},
                      VariableCase{"EmptyWithoutHomeLeavesTheChooser", Variable::Empty, false, Current::Elsewhere, true,
                                   DriveSource::Chooser, "chosen", "chosen", ""},
                      VariableCase{"UnsetTakesHome", Variable::Unset, true, Current::Elsewhere, true,
                                   DriveSource::WinePrefix, "home/.wine/drive_c", "home/.wine/drive_c", ""},
                      VariableCase{"MissingFolderIsNotPassedOverForHome", Variable::Missing, true, Current::Elsewhere,
                                   false, std::nullopt, "", "", "no-such-prefix names no Wine prefix: not found"},
                      VariableCase{"MissingFolderAsksNoChooser", Variable::Missing, false, Current::Elsewhere, true,
                                   std::nullopt, "", "", "no-such-prefix names no Wine prefix: not found"},
                      VariableCase{"FolderThatIsNoPrefix", Variable::FolderWithoutDriveC, true, Current::Elsewhere,
                                   true, std::nullopt, "", "",
                                   "noprefix names no Wine prefix: it holds no drive_c folder"},
                      VariableCase{"FileThatIsNoPrefix", Variable::File, true, Current::Elsewhere, false, std::nullopt,
                                   "", "", "plain-file names no Wine prefix: not a directory"},
                      // The variable is not looked at while an earlier place holds a drive.
                      VariableCase{"CurrentFolderBeforeABrokenVariable", Variable::Missing, true, Current::InDrive,
                                   false, DriveSource::CurrentFolder, "work", "work/WINDOWS/SYSTEM", ""}),
    fixtures::rowName);

}  // namespace
}  // namespace torumek
