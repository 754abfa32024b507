#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/headless_controls.h"
#include "platform/host_file_system.h"
#include "platform/platform.h"
#include "platform/programs.h"

namespace torumek::fixtures {

// Records what would have been started; starts nothing.
class RecordingPrograms final : public Programs {
public:
    std::optional<ProcessHandle> start(const CommandLine& command, int windowStyle) override;
    int moduleUsage(ProcessHandle) override { return 0; }
    int exitDescriptor(ProcessHandle) override { return -1; }
    std::optional<ProcessHandle> openManual() override {
        ++manualRequests;
        if (!manualOpens) return std::nullopt;
        return ProcessHandle{1, "XDG-OPEN"};
    }

    std::vector<CommandLine> started;
    int manualRequests = 0;
    bool manualOpens = false;
    std::vector<int> styles;
    // Every start asked for, also those that failStarts refused.
    std::vector<CommandLine> attempted;
    bool failStarts = false;
};

// A small drive in a fresh temp directory: WINDOWS, WINDOWS/SYSTEM and the
// store WINDOWS/TORUMEK, with a host file system rooted there as drive C:,
// a fixed clock (2026-12-20 unless set) and headless controls. Removed again
// when the fixture ends.
class TempDrive {
public:
    TempDrive();
    ~TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    const std::string& root() const { return root_; }
    // Host path below the root, "/" separated: "WINDOWS/TORUMEK/DATE.DAT".
    std::string host(const std::string& rel) const { return root_ + "/" + rel; }

    void write(const std::string& rel, const std::string& bytes) const;
    std::string read(const std::string& rel) const;  // "" when missing
    bool exists(const std::string& rel) const;
    void remove(const std::string& rel) const;
    void mkdir(const std::string& rel) const;
    void setMtime(const std::string& rel, std::time_t t) const;
    std::time_t mtime(const std::string& rel) const;
    void setReadOnly(const std::string& rel, bool readOnly = true) const;

    // Store files: "WINDOWS/TORUMEK/" + name.
    void writeStore(const std::string& name, const std::string& bytes) const {
        write("WINDOWS/TORUMEK/" + name, bytes);
    }
    std::string readStore(const std::string& name) const { return read("WINDOWS/TORUMEK/" + name); }
    bool storeHas(const std::string& name) const { return exists("WINDOWS/TORUMEK/" + name); }

    HostFileSystem& fs() { return *fs_; }
    FixedClock& clock() { return clock_; }
    HeadlessControls& ui() { return ui_; }
    RecordingPrograms& programs() { return programs_; }
    Platform& platform() { return platform_; }

private:
    std::string root_;
    std::unique_ptr<HostFileSystem> fs_;
    FixedClock clock_;
    HeadlessControls ui_;
    RecordingPrograms programs_;
    Platform platform_;
};

// Whole host files by host path: "" for a file that cannot be read; writing
// makes the parent folders and throws when it cannot write.
std::string readHostFile(const std::string& path);
void writeHostFile(const std::string& path, const std::string& bytes);

// Lines joined with CR LF, each ended by it.
std::string crlf(std::initializer_list<std::string> lines);

}  // namespace torumek::fixtures
