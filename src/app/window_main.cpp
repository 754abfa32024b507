#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <string>
#include <vector>

#include "app/shell/command_line.h"
#include "app/window/binding.h"
#include "app/window/fonts.h"
#include "app/window/form1.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/host_file_system.h"
#include "platform/host_programs.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    using namespace torumek;
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = parseCommandLine(args, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // torumek runs the other modes itself and starts this program only for
    // the window.
    if (options->mode != CommandLineOptions::Mode::Window) {
        std::fprintf(stderr, "torumek-window: only the window; use torumek for the other modes\n");
        return 2;
    }

    const auto drives = driveTableFor(*options, error);
    if (!drives) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    HostFileSystem fs(*drives);
    SystemClock clock;
    HostPrograms programs(fs, *drives);
    Platform platform{fs, clock, programs};

    // Qt options such as -platform are ours to reject above, so Qt sees
    // only the program name.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    // Every text of the window goes through the converter.
    if (const auto fault = cp932ConverterFault()) {
        std::fprintf(stderr, "torumek: %s\n", fault->c_str());
        QMessageBox::critical(nullptr, QStringLiteral("Torumek"), QString::fromStdString(*fault));
        return 2;
    }
    installFontSubstitutions();
    Form1 form(platform, standardBindings());
    form.show();
    form.activateWindow();
    return app.exec();
}
