#pragma once
#include <ctime>
#include <memory>
#include <string>

#include "demo_days.h"
#include "demo_drive.h"
#include "host_tree.h"
#include "platform/host_file_system.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {

// A demo drive generated into "demo/" of a temp directory for an
// installation on 2026-12-20 at 10:00, so the bases are of 2026-12-06.
struct GeneratedDrive : TempDrive {
    static constexpr LocalDate kToday{2026, 12, 20};
    static constexpr LocalDate kEarlier{2026, 12, 6};

    GeneratedDrive() : days(demo::demoDaysFor(demo::localTime(kToday, 10, 0, 0))) {}

    demo::DemoResult generate(bool force = false) { return demo::makeDemoDrive(host("demo"), days, force); }

    // Below the generated drive's root.
    std::string file(const std::string& rel) const { return read("demo/" + rel); }
    bool has(const std::string& rel) const { return exists("demo/" + rel); }
    LocalDate dayOf(const std::string& rel) const { return demo::localDateOf(mtime("demo/" + rel)); }

    // The platform over the generated drive, its clock on `day`.
    struct OnDrive {
        HostFileSystem fs;
        FixedClock clock;
        HeadlessControls ui;
        RecordingPrograms programs;
        Platform platform{fs, clock, programs};
        OnDrive(const std::string& root, LocalDate day) : fs(driveTableForRoot(root)), clock(day) {}
    };
    std::unique_ptr<OnDrive> onDrive(LocalDate day) const { return std::make_unique<OnDrive>(host("demo"), day); }

    demo::DemoDays days;
};

inline bool sameDay(LocalDate a, LocalDate b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

}  // namespace torumek::fixtures
