#include <unistd.h>
#include <QApplication>
#include <QMessageBox>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/command_line.h"
#include "app/shell/control_escapes.h"
#include "app/shell/drive_choice.h"
#include "app/shell/exit_codes.h"
#include "app/shell/store_setup.h"
#include "app/window/binding.h"
#include "app/window/drive_prompt.h"
#include "app/window/fonts.h"
#include "app/window/form1.h"
#include "app/window/install_layout.h"
#include "app/window/qt_translation.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/host_file_system.h"
#include "platform/host_programs.h"
#include "platform/message_catalogue.h"
#include "platform/platform.h"

namespace {

// A line on standard error; its words may come from argv or the drive.
void sayOnStderr(const std::string& line) {
    (void)std::fprintf(stderr, "%s\n", torumek::escapeControlCharacters(line).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace torumek;
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = parseCommandLine(args, error);
    if (!options) {
        sayOnStderr(error);
        return kExitCannotStart;
    }
    // torumek runs the other modes itself and starts this program only for
    // the window.
    if (options->mode != CommandLineOptions::Mode::Window) {
        (void)std::fprintf(stderr, "torumek-window: only the window; use torumek for the other modes\n");
        return kExitCannotStart;
    }

    // Qt options such as -platform are ours to reject above, so Qt sees
    // only the program name.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // Every text of the window goes through the converter.
    if (const auto fault = cp932ConverterFault()) {
        (void)std::fprintf(stderr, "torumek: %s\n", fault->c_str());
        QMessageBox::critical(nullptr, QStringLiteral("Torumek"), QString::fromStdString(*fault));
        return kExitCannotStart;
    }
    installFontSubstitutions();
    if (!installJapaneseQtTranslation(app))
        (void)std::fprintf(stderr, "torumek: Qt's Japanese translation is not installed (qt6-translations-l10n)\n");
    QGuiApplication::setDesktopFileName(QStringLiteral("torumek"));
    // $XDG_CONFIG_HOME/torumek/torumek.conf
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("torumek"),
                       QStringLiteral("torumek"));

    // Started from the desktop menu, the current directory is rarely on a
    // drive: the drive of the last run comes before the Wine prefix the
    // command line would take, and without either the user picks one.
    // --root is never second-guessed.
    DriveChoiceInputs where;
    where.root = options->root;
    where.currentFolder = currentHostDirectory();
    DriveChoice choice = chooseWindowDrive(where, settings);
    if (!choice.drives) {
        if (!choice.error.empty()) sayOnStderr(choice.error);
        return kExitCannotStart;
    }
    std::optional<DriveTable>& drives = choice.drives;
    // Root over a drive another user owns goes on as that user; the window
    // is already connected to its display.
    const uid_t before = ::geteuid();
    if (std::optional<std::string> refused = takeDriveOwnersIdentity(*drives, choice.given, options->asRoot)) {
        sayOnStderr(*refused);
        QMessageBox::critical(nullptr, QStringLiteral("Torumek"), QString::fromStdString(*refused));
        return kExitCannotStart;
    }
    if (!hasStore(*drives) && !offerToCreateStore(*drives)) return kExitCannotStart;
    if (::geteuid() == before) {
        rememberDriveRoot(settings, drives->roots.at(drives->currentDrive).str());
    } else if (const char* home = std::getenv("HOME")) {
        // The user's own settings, not root's.
        QSettings own(QString::fromLocal8Bit(home) + QStringLiteral("/.config/torumek/torumek.conf"),
                      QSettings::IniFormat);
        rememberDriveRoot(own, drives->roots.at(drives->currentDrive).str());
    }

    HostFileSystem fs(*drives);
    SystemClock clock;
    HostPrograms programs(fs, *drives);
    if (std::optional<std::string> manual = installedManual()) programs.setManual(*manual);
    // A trace file's words shown in the user's language; the window's own stay as they are.
    if (std::optional<std::string> locale = installedLocaleDirectory()) bindShownCatalogue(*locale);
    Platform platform{fs, clock, programs};

    Form1 form(platform, standardBindings());
    form.show();
    form.activateWindow();
    return app.exec();
}
