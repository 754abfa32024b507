/*
 * Turns the command line into one call of makeDemoDrive and its result into a message and an exit
 * code. Success goes to out, errors to err with the program name in front, and the time comes in
 * as an argument.
 */
#include "demo_command.h"

#include <ostream>

#include "demo_drive.h"

namespace torumek::demo {

std::string demoUsageText() {
    return "usage: torumek-demo-drive [--force] DIR\n"
           "Makes in DIR a small Windows 3.1 drive with a Torumek store: the bases were\n"
           "taken 14 days ago, and a setup program has changed the drive since, today.\n"
           "A complete demo drive in DIR is left as it is, unless --force is given.\n"
           "A folder that is not a demo drive is never touched.\n";
}

int runDemoDriveCommand(const std::vector<std::string>& args, std::time_t now, std::ostream& out, std::ostream& err) {
    bool force = false;
    std::vector<std::string> dirs;
    for (const auto& a : args) {
        if (a == "--force") {
            force = true;
        } else if (a == "--help" || a == "-h") {
            out << demoUsageText();
            // Arguments are taken in order, so help ends the run unless an unknown option came
            // earlier.
            return 0;
        } else if (a.size() > 1 && a[0] == '-') {
            err << "torumek-demo-drive: unknown option " << a << "\n" << demoUsageText();
            return 2;
        } else {
            // A lone "-" lands here too, as a folder name.
            dirs.push_back(a);
        }
    }
    if (dirs.size() != 1) {
        err << demoUsageText();
        return 2;
    }
    // With now at 10:05 the installation time is 09:55; at 00:04 it is 00:00 of the same day.
    const DemoResult result = makeDemoDrive(dirs.front(), demoDaysFor(installTimeBefore(now)), force);
    const bool ok = result.outcome == DemoOutcome::Made || result.outcome == DemoOutcome::AlreadyComplete;
    (ok ? out : err) << (ok ? "" : "torumek-demo-drive: ") << result.message << "\n";
    return ok ? 0 : 1;
}

}  // namespace torumek::demo
