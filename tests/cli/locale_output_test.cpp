// The report in the locale's character set, under locales the test builds
// itself; and the command itself, which must not load the window libraries.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/cli/locale_text.h"
#include "cli/program_run.h"
#include "support/table_rows.h"
#include "support/temp_drive.h"
#include "support/temp_prefix.h"
#include "watch/change_check.h"

namespace torumek {
namespace {

using fixtures::crlf;
using fixtures::ProgramRun;
using fixtures::runProgram;
using fixtures::runTorumek;
using fixtures::TempDrive;

// UTF-8 to `charset` by iconv directly, as the expectation.
std::string convert(const std::string& utf8, const char* charset) {
    // iconv_open names the target charset first and the source second, so this converts from
    // UTF-8.
    iconv_t cd = ::iconv_open(charset, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));  // NOLINT(performance-no-int-to-ptr): iconv's error value
    // Four bytes of room for each UTF-8 byte is more than EUC-JP needs: あ is three bytes in UTF-8,
    // gets twelve here and fills two.
    std::string out(utf8.size() * 4, '\0');
    // iconv wants a non-const pointer because it moves it along; it does not write to the input,
    // so the caller's string stays as it was.
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    // -1 stands for a broken sequence, a character the charset lacks or a full buffer, so an
    // expectation that cannot be converted fails here and not later as a puzzling mismatch with
    // the report.
    EXPECT_NE(::iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<std::size_t>(-1));
    ::iconv_close(cd);
    // iconv counted outLeft down as it wrote, so the difference is the converted length: 12 - 10 =
    // 2 for あ. EUC-JP has no shift state, so no closing iconv call is needed to complete the text.
    out.resize(out.size() - outLeft);
    return out;
}

// Locales built into a temp dir, found through LOCPATH.
class BuiltLocales : public ::testing::Test {
protected:
    // gtest calls this once, before the suite's first test, so the tests share one set of locales.
    // It records what went wrong in missing_ and ok_ and leaves the verdict to SetUp.
    static void SetUpTestSuite() {
        dir_ = new TempDrive;
        dir_->mkdir("locales");
        // Starts true and is only ever cleared below, so one locale that fails to build is enough
        // to fail the suite's tests.
        ok_ = true;
        for (const auto& [source, charset] :
             {std::pair{"ja_JP", "EUC-JP"}, std::pair{"en_US", "ISO-8859-1"}, std::pair{"ja_JP", "UTF-8"}}) {
            // The folder's name, such as ja_JP.EUC-JP, is what LANG must say for the C library to
            // find the locale below LOCPATH.
            const std::string name = std::string(source) + "." + charset;
            const ProgramRun r = runProgram(
                {"localedef", "--no-archive", "-c", "-i", source, "-f", charset, dir_->root() + "/locales/" + name},
                {"PATH=/usr/bin:/bin"});
            // 127 is the status the child ends with when localedef is in none of the folders that
            // runProgram searches.
            if (r.status == 127) missing_ = true;
            // The result is judged by the file and not by the exit status, since localedef with -c
            // may write a usable locale and still report warnings through its status.
            if (!std::filesystem::exists(dir_->root() + "/locales/" + name + "/LC_CTYPE")) ok_ = false;
        }
    }
    // Runs after the suite's last test; until then the commands still need the locales through
    // LOCPATH.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // missing_ has to be asked first: without localedef no LC_CTYPE is written either, so ok_ is
    // false as well and the tests would fail instead of being skipped. Either outcome here keeps
    // the test body from running.
    void SetUp() override {
        if (missing_) GTEST_SKIP() << "localedef is not installed";
        ASSERT_TRUE(ok_) << "localedef could not build the test locales";
    }
    // The child gets this list in place of the test's own environment. No LC_ALL or LC_CTYPE from
    // outside can therefore override LANG, which decides both the charset and the language of the
    // messages.
    static std::vector<std::string> env(const std::string& lang) {
        return {"PATH=/usr/bin:/bin", "LOCPATH=" + dir_->root() + "/locales", "LANG=" + lang};
    }

    // Static, as SetUpTestSuite and TearDownTestSuite are, because gtest makes a new fixture
    // object for each test.
    static TempDrive* dir_;
    static bool ok_;
    static bool missing_;
};
TempDrive* BuiltLocales::dir_ = nullptr;
bool BuiltLocales::ok_ = false;
bool BuiltLocales::missing_ = false;

// A drive with both INI files on which one check has already run in the test's own process. The
// commands run on it later have something to compare with: an untouched drive ends with status 0,
// a changed WIN.INI with 1.
struct IniDrive : TempDrive {
    IniDrive() {
        write("WINDOWS/WIN.INI", crlf({"[windows]", "load="}));
        write("WINDOWS/SYSTEM.INI", crlf({"[boot]", "shell=progman.exe"}));
        // Set before the check, so that it runs under a fixed date and not under the day of the
        // test.
        clock().set(LocalDate{2001, 1, 1});
        ChangeCheck(ui(), platform(), CheckMode::OnDemand);
    }
};

TEST_F(BuiltLocales, JapaneseLocaleGetsTheReportInItsOwnCharset) {
    IniDrive d;
    // Half-width kana, as CP932 holds them, in the live file.
    d.write("WINDOWS/WIN.INI", "[windows]\r\nload=\xb6\xc5.exe\r\n");
    // Status 1 says that a change was found: load= has become load=ｶﾅ.exe since the check in
    // IniDrive.
    const ProgramRun run = runTorumek({"--root", d.root(), "--check", "--no-dirs"}, env("ja_JP.EUC-JP"));
    ASSERT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find(convert("SYSTEM.INIに変更はありませんでした。\n", "EUC-JP")), std::string::npos) << run.out;
    // The kana pass through two conversions: B6 C5 in the CP932 file is ｶﾅ, which EUC-JP writes as
    // 8E B6 8E C5, two bytes for each character.
    EXPECT_NE(run.out.find(convert("  [windows] 追加 =load=ｶﾅ.exe\n", "EUC-JP")), std::string::npos) << run.out;
    // E3 is the first byte of hiragana and katakana in UTF-8, so finding it here would mean that
    // some of the report's text missed the conversion.
    EXPECT_EQ(run.out.find('\xe3'), std::string::npos) << "UTF-8 left in the output";
}

// ISO-8859-1 has no Japanese, so に (E3 81 AB) and 変 (E5 A4 89) must come out as six escapes, while
// the ASCII name before them stays readable. The escapes do not affect the exit status.
TEST_F(BuiltLocales, LatinLocaleEscapesTheBytesOfEachCharacterItCannotShow) {
    IniDrive d;
    const ProgramRun run = runTorumek({"--root", d.root(), "--check", "--no-dirs"}, env("en_US.ISO-8859-1"));
    ASSERT_EQ(run.status, 0) << run.err;
    // に変更は… in UTF-8, every byte escaped.
    EXPECT_NE(run.out.find("SYSTEM.INI\\xe3\\x81\\xab\\xe5\\xa4\\x89"), std::string::npos) << run.out;
}

TEST_F(BuiltLocales, HostPathsAreConvertedToo) {
    IniDrive d;
    // The runs below use this folder as their drive, so the INI files that IniDrive wrote one
    // level up play no part in them.
    const std::string root = d.root() + "/ドライブ";
    std::filesystem::create_directories(root + "/WINDOWS/TORUMEK");
    d.write("ドライブ/WINDOWS/WIN.INI", crlf({"[windows]"}));
    d.write("ドライブ/WINDOWS/SYSTEM.INI", crlf({"[boot]"}));
    // The first run on this root has no earlier state to compare with and ends with 0. It leaves
    // the state against which the second run finds the added run= line.
    const ProgramRun run = runTorumek({"--root", root, "--check"}, env("ja_JP.EUC-JP"));
    ASSERT_EQ(run.status, 0) << run.err;
    d.write("ドライブ/WINDOWS/WIN.INI", crlf({"[windows]", "run="}));
    const ProgramRun changed = runTorumek({"--root", root, "--check"}, env("ja_JP.EUC-JP"));
    ASSERT_EQ(changed.status, 1) << changed.err;
    // The report's own words are translated and converted like the rest.
    EXPECT_NE(changed.out.find(convert("チェックファイル " + root, "EUC-JP") + "/WINDOWS/TORUMEK/W"), std::string::npos)
        << changed.out;
}

// The report's own words in the user's language around the system's own texts, which stay as they are;
// the C locale reads the English words.
TEST_F(BuiltLocales, ReportWordsFollowTheMessagesLocale) {
    IniDrive d;
    d.write("WINDOWS/WIN.INI", crlf({"[windows]", "load=x.exe"}));
    const ProgramRun ja = runTorumek({"--root", d.root(), "--check", "--no-dirs"}, env("ja_JP.UTF-8"));
    ASSERT_EQ(ja.status, 1) << ja.err;
    EXPECT_NE(ja.out.find("SYSTEM.INIに変更はありませんでした。\n"), std::string::npos) << ja.out;
    EXPECT_NE(ja.out.find("\nチェックファイル " + d.root() + "/WINDOWS/TORUMEK/W"), std::string::npos) << ja.out;
    EXPECT_NE(ja.out.find("  [windows] 追加 =load=x.exe\n"), std::string::npos) << ja.out;
    EXPECT_EQ(ja.out.find("check file"), std::string::npos) << ja.out;

    // Another change, so that the C run has a difference to report whatever the run before it kept
    // as its state.
    d.write("WINDOWS/WIN.INI", crlf({"[windows]", "load=y.exe"}));
    const ProgramRun c = runTorumek({"--root", d.root(), "--check", "--no-dirs"}, env("C"));
    ASSERT_EQ(c.status, 1) << c.err;
    // The system's sentence stays Japanese under the C locale too, and as plain UTF-8 without
    // escapes; just the report's own words switch to English.
    EXPECT_NE(c.out.find("SYSTEM.INIに変更はありませんでした。\n"), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("\ncheck file " + d.root() + "/WINDOWS/TORUMEK/W"), std::string::npos) << c.out;

    const ProgramRun usage = runTorumek({"--root"}, env("ja_JP.UTF-8"));
    EXPECT_EQ(usage.status, 2);
    // Compared whole, so the message and the hint must be all that reaches standard error.
    EXPECT_EQ(usage.err,
              "torumek: オプション '--root' には引数が必要です\n詳しくは 'torumek --help' を実行してください。\n");
    const ProgramRun english = runTorumek({"--root"}, env("C"));
    EXPECT_EQ(english.err,
              "torumek: option '--root' requires an argument\nTry 'torumek --help' for more information.\n");
    // A program reads a JSON run: its words stay English in any locale.
    const ProgramRun json = runTorumek({"--json", "--bogus"}, env("ja_JP.UTF-8"));
    // The wrong option is reported as JSON on standard output, and standard error must not carry
    // the translated word for it either.
    EXPECT_EQ(json.err.find("オプション"), std::string::npos) << json.err;
    EXPECT_NE(json.out.find("unrecognized option '--bogus'"), std::string::npos) << json.out;
}

// A trace's report speaks the user's language; the trace file it keeps, read back by the window and
// by people on other desktops, keeps the English words.
TEST_F(BuiltLocales, TraceReportIsTranslatedButNotItsFile) {
    IniDrive d;
    // The last argument makes the drive's root the working folder, so the relative path in the
    // shell command lands inside the watched drive.
    const ProgramRun run =
        runTorumek({"--root", d.root(), "--trace", "--", "/bin/sh", "-c", "echo x > WINDOWS/NEW.TXT"},
                   env("ja_JP.UTF-8"), d.root());
    // Status 1 stands for the changes found; the traced command's own status, 0, appears in the
    // report's text instead.
    ASSERT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find("\nトレース: /bin/sh -c echo x > WINDOWS/NEW.TXT\nドライブ: " + d.root() +
                           " (見張るフォルダ)\nコマンドの終了ステータス: 0\n追加 ="),
              std::string::npos)
        << run.out;
    // The report must open with the line that names the trace file. The cut below counts on that:
    // at is 0, so the first line break ends this line, and the name is what lies between label and
    // break.
    const std::size_t at = run.out.find("トレースファイル ");
    ASSERT_EQ(at, 0u) << run.out;
    const std::string file = run.out.substr(at + std::string("トレースファイル ").size(),
                                            run.out.find('\n') - at - std::string("トレースファイル ").size());
    // The report gives the host's full path while read() takes one below the root, so the root and
    // the slash after it are dropped.
    const std::string kept = d.read(file.substr(d.root().size() + 1));
    // rfind with position 0 can match at the very start alone, which makes this a test of how the
    // file begins. The file ends its lines with CR LF where the report has LF.
    EXPECT_EQ(kept.rfind("trace of: /bin/sh -c echo x > WINDOWS/NEW.TXT\r\ndrive: " + d.root() +
                             " (watched folders)\r\ncommand exit status: 0\r\n",
                         0),
              0u)
        << kept;
}

// The trace report's notes, what it left out and what it could not do, and the step of the error line,
// in the user's language; the C locale and the trace file keep the English.
TEST_F(BuiltLocales, TraceNotesAndFailedStepsFollowTheMessagesLocale) {
    // The key as system.reg spells it, with each backslash doubled; the literal doubles them once
    // more for C++.
    const std::string displayClass =
        "System\\\\CurrentControlSet\\\\Control\\\\Class\\\\{4D36E968-E325-11CE-BFC1-08002BE10318}\\\\0000";
    // The same key as the report prints it, with single backslashes and the root key's full name.
    const std::string rule =
        "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\{4D36E968-E325-11CE-BFC1-08002BE10318}\\0000] "
        "\"DriverDateData\"";
    struct Words {
        std::string lang, leftOut, unread, notDone, error;
    };
    // In both languages the reason for the unread file, "over the 4 MB limit", is expected in
    // English. The trace files are compared with English literals below and not with this table.
    const Words kWords[] = {
        {"ja_JP.UTF-8", "\nレジストリ: 1 件の変更を除外しました。規則 " + rule + " (組み込み)\n",
         "\n  (読めません: after: over the 4 MB limit。行ごとには比較していません)\n",
         "\nできなかったこと: レジストリの除外リストの読み込み: ", "torumek: レジストリの除外リストの読み込み: "},
        {"C", "\nregistry: 1 change left out by the rule " + rule + " (built in)\n",
         "\n  (cannot be read after: over the 4 MB limit; not compared line by line)\n",
         "\nnot done: reading the registry ignore list: ", "torumek: reading the registry ignore list: "},
    };
    for (const Words& w : kWords) {
        SCOPED_TRACE(w.lang);
        // A new prefix in each round, so the second language starts from the original registry
        // value and without the REGSKIP.TXT folder the first round made.
        fixtures::TempPrefix prefix;
        prefix.write("system.reg",
                     fixtures::wineRegistry("REGISTRY\\\\Machine",
                                            "[" + displayClass + "] 1797740845\n\"DriverDateData\"=hex:01,02\n"));
        prefix.write("drive_c/windows/win.ini", "[windows]\r\n");
        std::vector<std::string> e = env(w.lang);
        e.emplace_back("HOME=/nonexistent");
        // One command causes both notes. sed changes DriverDateData, which the built-in rule
        // leaves out, and five million x's take win.ini past the 4 MB limit, so it can be read
        // before the command but not after it.
        const ProgramRun changed =
            runTorumek({"--root", prefix.prefix(), "--trace", "--", "sh", "-c",
                        "sed -i s/hex:01,02/hex:03,04/ " + prefix.host("system.reg") +
                            "; head -c 5000000 /dev/zero | tr '\\0' x >> " + prefix.host("drive_c/windows/win.ini")},
                       e);
        ASSERT_EQ(changed.status, 1) << changed.err;
        EXPECT_NE(changed.out.find(w.leftOut), std::string::npos) << changed.out;
        EXPECT_NE(changed.out.find(w.unread), std::string::npos) << changed.out;
        const std::size_t name = changed.out.find(prefix.host("drive_c/windows/torumek/T"));
        ASSERT_NE(name, std::string::npos) << changed.out;
        const std::string kept = fixtures::readHostFile(changed.out.substr(name, changed.out.find('\n') - name));
        // The CR LF at both ends pins a whole line of the file, in English in the Japanese round
        // as well.
        EXPECT_NE(kept.find("\r\nregistry: 1 change left out by the rule " + rule + " (built in)\r\n"),
                  std::string::npos)
            << kept;
        EXPECT_NE(kept.find("\r\n  (cannot be read after: over the 4 MB limit; not compared line by line)\r\n"),
                  std::string::npos)
            << kept;

        // A folder where the list of registry changes to leave out belongs: the registry is not compared.
        prefix.mkdir("drive_c/windows/torumek/REGSKIP.TXT");
        // The command true changes nothing and succeeds, so status 3 comes from the ignore list
        // that could not be read.
        const ProgramRun ended = runTorumek({"--root", prefix.prefix(), "--trace", "--", "true"}, e);
        ASSERT_EQ(ended.status, 3) << ended.err;
        EXPECT_NE(ended.out.find(w.notDone + prefix.host("drive_c/windows/torumek/REGSKIP.TXT") + ": "),
                  std::string::npos)
            << ended.out;
        // The error line must come first on standard error. What follows the path is left open.
        EXPECT_EQ(ended.err.rfind(w.error + prefix.host("drive_c/windows/torumek/REGSKIP.TXT") + ": ", 0), 0u)
            << ended.err;
        const std::size_t kept2 = ended.out.find(prefix.host("drive_c/windows/torumek/T"));
        ASSERT_NE(kept2, std::string::npos) << ended.out;
        const std::string file = fixtures::readHostFile(ended.out.substr(kept2, ended.out.find('\n') - kept2));
        EXPECT_NE(file.find("\r\nnot done: reading the registry ignore list: "), std::string::npos) << file;
    }
}

// The step of a check's failure line, as a person reads it, and its JSON, which a program reads.
TEST_F(BuiltLocales, FailedStepOfACheckFollowsTheMessagesLocale) {
    IniDrive d;
    // A folder in the date file's place cannot be read as a file even by root, whom permission
    // bits would not stop. It stays there for all three runs, so each one fails at the same step.
    d.remove("WINDOWS/TORUMEK/date.dat");
    d.mkdir("WINDOWS/TORUMEK/date.dat");
    const std::string dateFile = d.root() + "/WINDOWS/TORUMEK/date.dat";
    const ProgramRun ja = runTorumek({"--root", d.root(), "--check", "--no-dirs"}, env("ja_JP.UTF-8"));
    EXPECT_EQ(ja.status, 3);
    EXPECT_EQ(ja.err.rfind("torumek: 日付ファイルの読み込み: " + dateFile, 0), 0u) << ja.err;
    const ProgramRun c = runTorumek({"--root", d.root(), "--check", "--no-dirs"}, env("C"));
    EXPECT_EQ(c.err.rfind("torumek: reading the date file: " + dateFile, 0), 0u) << c.err;
    const ProgramRun json = runTorumek({"--root", d.root(), "--check", "--no-dirs", "--json"}, env("ja_JP.UTF-8"));
    // The quotes are part of the match, so the English step must be a complete JSON string.
    EXPECT_NE(json.out.find("\"reading the date file\""), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find("日付"), std::string::npos) << json.out;
    EXPECT_EQ(json.err.find("日付"), std::string::npos) << json.err;
}

// With neither LANG nor an LC_ variable set the C library falls back to the C locale, yet the
// Japanese sentence must come out as UTF-8 and unescaped.
TEST(LocaleText, NoLocaleMeansUtf8) {
    IniDrive d;
    const ProgramRun run = runTorumek({"--root", d.root(), "--check", "--no-dirs"}, {"PATH=/usr/bin:/bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("SYSTEM.INIに変更はありませんでした。\n"), std::string::npos) << run.out;
}

TEST(LocaleText, BadBytesAndWhatTheCharsetLacksAreEscapedByteForByte) {
    // The literal is split because a hex escape takes in all the hex digits that follow, and b is
    // one.
    EXPECT_EQ(LocaleText("").fromUtf8("a\xff"
                                      "b"),
              "a\\xffb");
    // é exists in ISO-8859-1 and becomes the single byte E9; 日本 does not, so its six UTF-8 bytes
    // are written as escapes.
    EXPECT_EQ(LocaleText("ISO-8859-1").fromUtf8("é日本"), "\xe9\\xe6\\x97\\xa5\\xe6\\x9c\\xac");
    // A charset that does not exist is no error: ASCII still passes, and the rest is escaped.
    EXPECT_EQ(LocaleText("NO-SUCH-CHARSET").fromUtf8("x日"), "x\\xe6\\x97\\xa5");
    EXPECT_EQ(LocaleText("").fromCp932("\x83\x65\x83\x58\x83\x67"), "テスト");
    // FF is no character in CP932, so the raw byte itself is escaped.
    EXPECT_EQ(LocaleText("").fromCp932("\xff"), "\\xff");
}

// A UTF-8 terminal: lines that need nothing stand as they are, the rest are
// mended and escaped, whichever way the line goes through.
struct Utf8Line {
    const char* name;
    std::string in;
    std::string shown;
};

class Utf8Lines : public ::testing::TestWithParam<Utf8Line> {};

// An empty charset name and "UTF-8" must give the same result for each row.
TEST_P(Utf8Lines, AreShownAsTheTerminalMustSeeThem) {
    EXPECT_EQ(LocaleText("").fromUtf8(GetParam().in), GetParam().shown);
    EXPECT_EQ(LocaleText("UTF-8").fromUtf8(GetParam().in), GetParam().shown);
}

// The rows sit at the edges of what a terminal obeys. C2 80 to C2 9F are the C1 controls, and C2
// 9B among them acts like ESC [, so it is escaped; C2 A0 lies just past them and stays. E6 97
// lacks its third byte, so both bytes are escaped and the x after them is kept. Tab and line feed
// are escaped as well.
INSTANTIATE_TEST_SUITE_P(LocaleText, Utf8Lines,
                         ::testing::Values(Utf8Line{"PrintableAscii", "[HKEY\\Software] \"a\" = REG_SZ \"x\"",
                                                    "[HKEY\\Software] \"a\" = REG_SZ \"x\""},
                                           Utf8Line{"TabEscaped", "a\tb", "a\\x09b"},
                                           Utf8Line{"Japanese", "更新 =[日本]", "更新 =[日本]"},
                                           Utf8Line{"Empty", "", ""},
                                           Utf8Line{"EscapeAndNewLine", "a\x1b[2Jb\n", "a\\x1b[2Jb\\x0a"},
                                           Utf8Line{"Delete", "a\x7f", "a\\x7f"},
                                           Utf8Line{"C1AfterText",
                                                    "日\xc2\x9b"
                                                    "1m",
                                                    "日\\xc2\\x9b"
                                                    "1m"},
                                           Utf8Line{"NoBreakSpaceIsNoC1",
                                                    "a\xc2\xa0"
                                                    "b",
                                                    "a\xc2\xa0"
                                                    "b"},
                                           Utf8Line{"LeadByteAtTheEnd", "ab\xc2", "ab\\xc2"},
                                           Utf8Line{"BrokenSequence",
                                                    "\xe6\x97"
                                                    "x",
                                                    "\\xe6\\x97x"},
                                           Utf8Line{"StrayContinuation",
                                                    "\x80"
                                                    "a",
                                                    "\\x80a"}),
                         fixtures::rowName);

// ldd lists the libraries the program is linked to, directly or through others.
TEST(Command, LoadsNoWindowLibraries) {
    const ProgramRun ldd = runProgram({"ldd", TORUMEK_PROGRAM}, {"PATH=/usr/bin:/bin"});
    if (ldd.status == 127) GTEST_SKIP() << "ldd is not installed";
    ASSERT_EQ(ldd.status, 0) << ldd.err;
    // Guards the next check: output that listed no libraries at all would otherwise pass as free
    // of Qt.
    EXPECT_NE(ldd.out.find("libc.so"), std::string::npos) << ldd.out;
    EXPECT_EQ(ldd.out.find("libQt"), std::string::npos) << ldd.out;
}

}  // namespace
}  // namespace torumek
