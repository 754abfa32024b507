// The changes view of a real trace's file under a real display: the lines
// about the run in the user's language (Japanese under LANG=ja_JP.UTF-8,
// English under LANG=C) while the file keeps its English, and the undo file
// beside it summed up.
#include <QAction>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/shell/trace_heading.h"
#include "app/window/binding.h"
#include "app/window/changes_window.h"
#include "app/window/fonts.h"
#include "app/window/form1.h"
#include "counted_skip.h"
#include "platform/cp932.h"
#include "platform/message_catalogue.h"
#include "support/temp_prefix.h"
#include "window_harness.h"

using namespace torumek;
using fixtures::child;
using fixtures::qs;

// Checks which words of a trace's report are shown in the user's language and which stay as the
// file has them, first on single notes and then through the real window. initTestCase runs before
// the other slots and leaves them the locale directory, LOCPATH and japanese_. Qt Test calls each
// test once per row of its _data slot, and the test sets LANG and binds the catalogue anew, since
// the environment belongs to the whole process. Notes go straight into traceHeading; run lines
// come from a report that the program writes on a temporary prefix and the form then opens.
class ChangesWordsTest : public QObject {
    Q_OBJECT

    QTemporaryDir locales_;
    // Set once in initTestCase. Rows in a language other than C are skipped while it is false, so
    // a machine without localedef still runs the C rows.
    bool japanese_ = false;

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) TORUMEK_QSKIP("needs a display (Xvfb)");
        // The Japanese locale built for this test alone, found through LOCPATH.
        QProcess localedef;
        localedef.start(
            QStringLiteral("localedef"),
            {QStringLiteral("--no-archive"), QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("ja_JP"),
             QStringLiteral("-f"), QStringLiteral("UTF-8"), locales_.filePath(QStringLiteral("ja_JP.UTF-8"))});
        // The return value is not read; the LC_CTYPE file decides, so a localedef that could not
        // start leaves japanese_ false.
        localedef.waitForFinished(120000);
        japanese_ = QFile::exists(locales_.filePath(QStringLiteral("ja_JP.UTF-8/LC_CTYPE")));
        qputenv("LOCPATH", locales_.path().toLocal8Bit());
    }

    // The notes a trace file gives on what it left out, could not do or
    // could not compare: their words in the user's language, what comes from
    // the drive (a path, a rule, a reason) as the file has it.
    void notesInTheUsersWords_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char* name, const char* lang, const char* line, const char* shown) {
            QTest::newRow(name) << QByteArray(lang) << QString::fromUtf8(line) << QString::fromUtf8(shown);
        };
        row("not done, both known", "ja_JP.UTF-8",
            "not done: reading the registry ignore list: /p/REGSKIP.TXT: Is a directory (the registry is not compared)",
            "できなかったこと: レジストリの除外リストの読み込み: /p/REGSKIP.TXT: Is a directory "
            "(レジストリは比較していません)");
        row("not done, unknown step", "ja_JP.UTF-8", "not done: doing (x): y (z)",
            "できなかったこと: doing (x): y (z)");
        row("left out, built in", "ja_JP.UTF-8",
            "registry: 2 changes left out by the rule HKEY_CURRENT_USER\\Software\\Wine\\* (built in)",
            "レジストリ: 2 件の変更を除外しました。規則 HKEY_CURRENT_USER\\Software\\Wine\\* (組み込み)");
        row("left out, from the list", "ja_JP.UTF-8", "registry: 1 change left out by the rule A\\* (/p/REGSKIP.TXT)",
            "レジストリ: 1 件の変更を除外しました。規則 A\\* (/p/REGSKIP.TXT)");
        // The count has 23 digits, while an unsigned 64-bit number ends near 1.8e19, so the line
        // comes back whole in English even under Japanese.
        row("a count no number holds", "ja_JP.UTF-8",
            "registry: 99999999999999999999999 changes left out by the rule A",
            "registry: 99999999999999999999999 changes left out by the rule A");
        // The newline makes this two lines of the file; they must come back as one entry, the
        // second's indentation down to a single space.
        row("an INI file's note", "ja_JP.UTF-8", "INI file /p/win.ini\n  (comparison abandoned: more than 1499)",
            "INI ファイル /p/win.ini (比較を中止しました: more than 1499)");
        row("not done in C", "C", "not done: reading the registry ignore list: /p: e (the registry is not compared)",
            "not done: reading the registry ignore list: /p: e (the registry is not compared)");
        row("left out in C", "C", "registry: 2 changes left out by the rule A (built in)",
            "registry: 2 changes left out by the rule A (built in)");
    }

    void notesInTheUsersWords() {
        QFETCH(QByteArray, lang);
        QFETCH(QString, line);
        QFETCH(QString, shown);
        if (lang != "C" && !japanese_) TORUMEK_QSKIP("localedef could not build ja_JP.UTF-8");
        // gettext and the C library look at these before LANG, so one left set by the caller would
        // override the row's language.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) qunsetenv(name);
        qputenv("LANG", lang);
        bindShownCatalogue(TORUMEK_TEST_LOCALE_DIR);
        std::vector<Bytes> lines;
        for (const QString& l : line.split(QLatin1Char('\n'))) lines.push_back(l.toStdString());
        const std::vector<std::string> heading = traceHeading(lines);
        QCOMPARE(heading.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(heading[0]), shown);
    }

    void runLinesInTheUsersWords_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QStringList>("heading");
        // The entries are used by position: 0 opens the trace line, 1 and 2 stand around the
        // drive's path, and 3 is the whole exit status line.
        QTest::newRow("ja_JP.UTF-8") << QByteArray("ja_JP.UTF-8")
                                     << QStringList{qs("トレース: "), qs("ドライブ: "), qs(" (ドライブ全体)"),
                                                    qs("コマンドの終了ステータス: 3")};
        QTest::newRow("C") << QByteArray("C")
                           << QStringList{QStringLiteral("trace of: "), QStringLiteral("drive: "),
                                          QStringLiteral(" (whole drive)"), QStringLiteral("command exit status: 3")};
    }

    void runLinesInTheUsersWords() {
        QFETCH(QByteArray, lang);
        QFETCH(QStringList, heading);
        if (lang != "C" && !japanese_) TORUMEK_QSKIP("localedef could not build ja_JP.UTF-8");
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) qunsetenv(name);
        qputenv("LANG", lang);
        bindShownCatalogue(TORUMEK_TEST_LOCALE_DIR);

        fixtures::TempPrefix prefix;
        const std::string reg = fixtures::wineRegistry("REGISTRY\\\\Machine", "[Software\\\\Wine] 1797740845\n");
        prefix.write("system.reg", reg);
        prefix.write("drive_c/windows/win.ini", "[windows]\r\nload=\r\n");
        // after.reg is the registry with one more key. The traced command copies it over
        // system.reg, so the trace finds that key added, which is the one change the undo line
        // counts below.
        prefix.write("after.reg", reg + "\n[Software\\\\TmTrace] 1797749999\n\"Level\"=dword:00000007\n");
        prefix.open();
        // What an installer does: a file, an INI key's new value, a registry key; then it fails.
        const QString windows = QString::fromStdString(prefix.host("drive_c/windows"));
        // The two-argument arg() fills %1 and %2 in one pass, so a path that holds a percent sign
        // is not filled again. The exit stands after a semicolon and runs even if a step before it
        // failed; such a step shows only in the table and undo checks.
        const QString command = QStringLiteral(
                                    "cat '%1/after.reg' > '%1/system.reg' && echo x > '%2/new.txt' && "
                                    "printf '[windows]\\r\\nload=app.exe\\r\\n' > '%2/win.ini'; exit 3")
                                    .arg(QString::fromStdString(prefix.prefix()), windows);
        QProcess trace;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The report is written under C in both rows, so the Japanese seen later comes from the
        // view alone. LC_ALL and the others are already unset and cannot override this.
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        trace.setProcessEnvironment(env);
        trace.start(QStringLiteral(TORUMEK_PROGRAM),
                    {QStringLiteral("--root"), QString::fromStdString(prefix.prefix()), QStringLiteral("--trace"),
                     QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), command});
        QVERIFY(trace.waitForFinished(120000));
        // The program's own status is 1; the command's 3 is looked for in the report instead.
        QCOMPARE(trace.exitCode(), 1);

        Form1 form(prefix.platform(), standardBindings());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        child<QPushButton>(form, "Command6")->click();
        auto* list1 = child<QListView>(form, "List1");
        QCOMPARE(list1->model()->rowCount(), 1);
        const QString name = list1->model()->index(0, 0).data().toString();
        QVERIFY2(name.startsWith(QLatin1Char('T')) && name.endsWith(QStringLiteral(".CHK")), qPrintable(name));
        list1->setCurrentIndex(list1->model()->index(0, 0));
        child<QAction>(form, "CHGVIEW")->trigger();
        // The view may appear only after some turns of the event loop; QTRY_VERIFY runs it until
        // the window is there or the time limit passes.
        QTRY_VERIFY(form.findChild<ChangesWindow*>());
        ChangesWindow* view = form.findChild<ChangesWindow*>();

        const QStringList note = child<QLabel>(*view, "ChangesNote")->text().split(QLatin1Char('\n'));
        // Guards the indexes below: three run lines and at least one more for the undo file.
        QVERIFY2(note.size() >= 4, qPrintable(note.join(QLatin1Char('|'))));
        QVERIFY2(note[0].startsWith(heading[0] + QStringLiteral("/bin/sh -c ")), qPrintable(note[0]));
        QCOMPARE(note[1], heading[1] + QString::fromStdString(prefix.host("drive_c")) + heading[2]);
        QCOMPARE(note[2], heading[3]);
        // The undo file the trace wrote beside its report: the one key it added goes.
        QString undo = name;
        undo.replace(QStringLiteral(".CHK"), QStringLiteral(".REG"));
        // The undo line is expected in Japanese in both rows, the C row too, as is the 更新 in the
        // table below.
        QCOMPARE(note.last(), undo + qs(": 1 件の変更を元に戻します。"));
        // The file itself keeps the English the view's reader reads.
        const std::string file = prefix.readStore(name.toStdString());
        QVERIFY(file.find("command exit status: 3") != std::string::npos);

        // The INI key's old and new value side by side, its section named.
        auto* table = child<QTableView>(*view, "ChangesTable");
        // Rows of other kinds are passed over by column 4, so without this flag a table that has
        // no INI row would pass with nothing compared.
        bool found = false;
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            if (table->model()->index(r, 4).data().toString() != QStringLiteral("INI")) continue;
            found = true;
            QCOMPARE(table->model()->index(r, 0).data().toString(), qs("更新"));
            QCOMPARE(table->model()->index(r, 1).data().toString(),
                     windows + QStringLiteral("/win.ini [windows] load"));
            QCOMPARE(table->model()->index(r, 2).data().toString(), QStringLiteral("load="));
            QCOMPARE(table->model()->index(r, 3).data().toString(), QStringLiteral("load=app.exe"));
        }
        QVERIFY(found);
    }
};

int main(int argc, char** argv) {
    // QApplication needs a platform plugin that can start, so this has to come before it; with
    // offscreen the run gets as far as the skip in initTestCase.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    ChangesWordsTest test;
    return fixtures::countedSkipStatus(QTest::qExec(&test, argc, argv));
}

#include "changes_words_test.moc"
