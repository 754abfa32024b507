#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_table.h"
#include "platform/file_system.h"
#include "platform/programs.h"
#include "platform/wine_prefix.h"

namespace torumek {

// The host path of an executable for a bare program name, or nullopt.
using ProgramLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Searches the directories of the PATH environment variable (empty entries,
// which would mean the current directory, are skipped).
std::optional<std::string> findOnPath(const std::string& name);

// Programs on a POSIX host. On a drive inside a Wine prefix, with wine on
// PATH, the DOS command line runs under Wine as it stands. Otherwise the
// document tools (Notepad, Write, WinHelp) open their argument with the
// desktop's opener and every other program fails to start. Always an argv
// for posix_spawn, never a shell.
class HostPrograms final : public Programs {
public:
    HostPrograms(FileSystem& fs, DriveTable drives, ProgramLookup lookup = findOnPath);
    ~HostPrograms() override;
    HostPrograms(const HostPrograms&) = delete;
    HostPrograms& operator=(const HostPrograms&) = delete;

    std::optional<ProcessHandle> start(const CommandLine& command, int windowStyle) override;
    // This object's started processes of the same program file (the last
    // component of the program's path, without regard to case) that still run.
    int moduleUsage(ProcessHandle) override;
    // A pidfd of one still running process of that program file (its own
    // while it runs), -1 when none runs. It may differ from one call to the
    // next and is closed once that process has been reaped, so a wait asks
    // again on every turn.
    int exitDescriptor(ProcessHandle) override;
    // The started processes not yet seen to end; an ended one is reaped and
    // forgotten at the next call.
    std::size_t runningCount();
    // The installed manual (a host path); the desktop's opener shows it.
    void setManual(std::string hostPath) { manual_ = std::move(hostPath); }
    std::optional<ProcessHandle> openManual() override;
    std::string manualPath() const override { return manual_; }
    int endDescriptor(ProcessHandle) override;
    std::optional<int> endStatus(ProcessHandle) override;

    // How a process whose end is kept ended, shared with whoever reaps it.
    struct KeptEnd;

private:
    // A started process that has not been seen to end, or whose kept end
    // has not been asked for.
    struct Child {
        Bytes module;  // the program file, upper-cased
        int pid = -1;
        int pidfd = -1;
        std::shared_ptr<KeptEnd> kept;
        bool threadReaps = false;  // a thread of its own waits for a kept end
        bool ended() const;
    };
    struct HostCommand {
        std::string executable;
        std::vector<std::string> argv;
        std::optional<std::string> winePrefix;
    };
    std::optional<HostCommand> hostCommandFor(const CommandLine& command);
    // A DOS path under WINDOWS\SYSTEM on a prefix's drive, as Wine must be
    // given it: through the folder that stands for it. Other text as it is.
    Bytes asWineNamesIt(const Bytes& text);
    // A program named by its DOS path must be there and be one Wine can
    // run; a bare name is left to Wine's search.
    bool wineStartable(const Bytes& program);
    std::optional<std::string> documentHostPath(const Bytes& argument);
    std::optional<ProcessHandle> spawn(HostCommand host, std::string module, bool keepEnd = false);
    void reap();

    FileSystem& fs_;
    DriveTable drives_;
    ProgramLookup lookup_;
    std::string manual_;
    std::map<int, Child> children_;
    int nextId_ = 1;
};

}  // namespace torumek
