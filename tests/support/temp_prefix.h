#pragma once
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/headless_controls.h"
#include "platform/host_file_system.h"
#include "platform/platform.h"
#include "support/temp_drive.h"

namespace torumek::fixtures {

// A Wine prefix as wineboot leaves it, in a fresh temp directory: system.reg,
// user.reg and userdef.reg beside drive_c, drive_c/windows with system32
// and the store drive_c/windows/torumek. Lay out more files, then open() the
// drive: the prefix's system directory is chosen when the drive is opened.
// Removed again when the fixture ends.
class TempPrefix {
public:
    TempPrefix();
    ~TempPrefix();
    TempPrefix(const TempPrefix&) = delete;
    TempPrefix& operator=(const TempPrefix&) = delete;

    const std::string& prefix() const { return prefix_; }
    // Host path below the prefix folder: "drive_c/windows/system32/a.dll".
    std::string host(const std::string& rel) const { return prefix_ + "/" + rel; }
    void write(const std::string& rel, const std::string& bytes) const { writeHostFile(host(rel), bytes); }
    std::string read(const std::string& rel) const { return readHostFile(host(rel)); }
    bool exists(const std::string& rel) const;
    void mkdir(const std::string& rel) const;
    void setMtime(const std::string& rel, std::time_t t) const;
    std::string readStore(const std::string& name) const { return read("drive_c/windows/torumek/" + name); }
    bool storeHas(const std::string& name) const { return exists("drive_c/windows/torumek/" + name); }

    // Opens the drive through `root` (the prefix folder or its drive_c).
    void open(const std::string& root);
    void open() { open(prefix_ + "/drive_c"); }

    HostFileSystem& fs() { return *fs_; }
    FixedClock& clock() { return clock_; }
    HeadlessControls& ui() { return ui_; }
    Platform& platform() { return *platform_; }

private:
    std::string prefix_;
    std::unique_ptr<HostFileSystem> fs_;
    FixedClock clock_;
    HeadlessControls ui_;
    RecordingPrograms programs_;
    std::unique_ptr<Platform> platform_;
};

// A registry file as Wine writes it, with these lines after its header.
std::string wineRegistry(const std::string& relativeTo, const std::string& body);

}  // namespace torumek::fixtures
