// The window under a display while a long check runs: the status that the
// check sets is on the screen before the check ends, and a click made
// meanwhile reaches its button only afterwards.
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>
#include <functional>

#include "app/window/check_labels.h"
#include "app/window/fonts.h"
#include "counted_skip.h"
#include "platform/file_system.h"
#include "watch/change_check.h"
#include "window_harness.h"

using namespace torumek;
using namespace torumek::fixtures;

namespace {

// The drive's file system, with a call-back on its first use once armed: the
// moment the check is at work with its first status set.
class FirstUseFileSystem final : public FileSystem {
public:
    explicit FirstUseFileSystem(FileSystem& inner) : inner_(inner) {}
    mutable std::function<void()> onFirstUse;

    Bytes currentDirectory() const override { return touch(), inner_.currentDirectory(); }
    std::optional<char> winePrefixDrive() const override { return inner_.winePrefixDrive(); }
    std::vector<Bytes> list(const Bytes& p, FsError* s) override { return touch(), inner_.list(p, s); }
    std::vector<ListedFile> listWithTimes(const Bytes& p, FsError* s) override {
        return touch(), inner_.listWithTimes(p, s);
    }
    bool forEachWithTime(const Bytes& p, const std::function<bool(const ListedFile&)>& visit, FsError* s) override {
        return touch(), inner_.forEachWithTime(p, visit, s);
    }
    bool canOpen(const Bytes& p) override { return touch(), inner_.canOpen(p); }
    Result<std::uint64_t> fileLength(const Bytes& p) override { return touch(), inner_.fileLength(p); }
    Result<Bytes> modificationText(const Bytes& p) override { return touch(), inner_.modificationText(p); }
    Result<void> copy(const Bytes& a, const Bytes& b) override { return touch(), inner_.copy(a, b); }
    Result<void> remove(const Bytes& p) override { return touch(), inner_.remove(p); }
    std::unique_ptr<LineReader> openRead(const Bytes& p, FsError* s) override { return touch(), inner_.openRead(p, s); }
    std::unique_ptr<LineWriter> openWrite(const Bytes& p, FsError* s) override {
        return touch(), inner_.openWrite(p, s);
    }
    Result<std::string> readBytes(const Bytes& p, std::uint64_t m) override { return touch(), inner_.readBytes(p, m); }
    std::optional<HostPath> hostPath(const Bytes& p) override { return touch(), inner_.hostPath(p); }

private:
    void touch() const {
        if (!onFirstUse) return;
        std::function<void()> once = std::move(onFirstUse);
        onFirstUse = nullptr;
        once();
    }
    FileSystem& inner_;
};

// Pixels of magenta text on the grey window, anti-aliased edges included.
int magentaPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += qRed(p) > qGreen(p) + 40 && qBlue(p) > qGreen(p) + 40;
        }
    }
    return n;
}

}  // namespace

class ProgressPaintTest : public QObject {
    Q_OBJECT

private slots:
    void theStatusIsOnScreenWhileTheCheckRuns() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) TORUMEK_QSKIP("needs a display (Xvfb)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) TORUMEK_QSKIP("needs xdotool");
        TempDrive drive;
        drive.write("WINDOWS/WIN.INI", "[windows]\r\n");
        drive.write("WINDOWS/SYSTEM.INI", "[boot]\r\n");
        FirstUseFileSystem fs(drive.fs());
        Platform platform{fs, drive.clock(), drive.programs()};

        BindingTable bindings = standardBindings();
        bool checking = false;
        int clicksDuringCheck = 0;
        int clicks = 0;
        bindings.handlers[FormEvent::Command7_Click] = [&checking](Controls& ui, Platform& p) {
            checking = true;
            changeCheckOnLabels(ui, p, CheckMode::OnDemand);
            checking = false;
        };
        bindings.handlers[FormEvent::Command1_Click] = [&](Controls&, Platform&) {
            ++clicks;
            if (checking) ++clicksDuringCheck;
        };
        Form1 form(platform, std::move(bindings));
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The start-up settings have run once Label5 carries its caption.
        auto* label5 = child<QLabel>(form, "Label5");
        QTRY_COMPARE(label5->text(), qs("結果"));
        QTest::qWait(200);

        auto* label9 = child<QLabel>(form, "Label9");
        auto* command1 = child<QPushButton>(form, "Command1");
        QImage onScreen;
        QImage asDrawn;
        QString captionThen;
        fs.onFirstUse = [&] {
            captionThen = label9->text();
            const QPoint at = label9->mapToGlobal(QPoint(0, 0));
            onScreen = form.screen()->grabWindow(0, at.x(), at.y(), label9->width(), label9->height()).toImage();
            asDrawn = label9->grab().toImage();
            // A real click on another button while the check is at work.
            const QPoint c = command1->mapToGlobal(command1->rect().center());
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QString::number(c.x()), QString::number(c.y()),
                               QStringLiteral("click"), QStringLiteral("1")});
        };
        child<QPushButton>(form, "Command7")->click();

        QCOMPARE(captionThen, qs("ﾘｽﾄ作成中"));
        QVERIFY(!onScreen.isNull());
        // Magenta text, as the label draws itself, on the screen itself.
        QVERIFY2(magentaPixels(onScreen) > 50, "no magenta status text on the screen");
        QCOMPARE(onScreen.convertToFormat(QImage::Format_RGB32), asDrawn.convertToFormat(QImage::Format_RGB32));
        // The click waited for the check and then reached its button.
        QTRY_COMPARE(clicks, 1);
        QCOMPARE(clicksDuringCheck, 0);
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    ProgressPaintTest test;
    return countedSkipStatus(QTest::qExec(&test, argc, argv));
}

#include "progress_paint_test.moc"
