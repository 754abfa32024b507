#pragma once
// A drive in a temp directory that lives as long as the fuzzing process:
// WINDOWS/TORUMEK exists, files are written into it by host path.
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/headless_controls.h"
#include "platform/host_file_system.h"
#include "platform/no_programs.h"
#include "platform/platform.h"

namespace torumek::fuzz {

class FuzzDrive {
public:
    FuzzDrive();
    ~FuzzDrive();
    FuzzDrive(const FuzzDrive&) = delete;
    FuzzDrive& operator=(const FuzzDrive&) = delete;

    // Replaces the store file `name` with these bytes.
    void writeStore(const std::string& name, const std::string& bytes) const;
    void removeStore(const std::string& name) const;

    HeadlessControls& ui() { return ui_; }
    Platform& platform() { return platform_; }
    FileSystem& fs() { return *fs_; }

private:
    std::string root_;
    std::unique_ptr<HostFileSystem> fs_;
    FixedClock clock_{LocalDate{2026, 12, 20}};
    NoPrograms programs_;
    HeadlessControls ui_;
    Platform platform_;
};

// One drive per process: libFuzzer calls the target many times.
FuzzDrive& drive();

}  // namespace torumek::fuzz
