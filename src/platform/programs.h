#pragma once
#include <optional>
#include <string>

#include "platform/bytes.h"

namespace torumek {

// A command line as handlers build it: a program name and at most one
// argument, joined by one blank ("Notepad " + path, "REGEDIT.EXE ").
// Kept apart so that no name can be split or re-read as something else.
struct CommandLine {
    Bytes program;
    Bytes argument;
    Bytes text() const { return program + " " + argument; }
};

struct ProcessHandle {
    int id = 0;
    // The started program's module as the platform names it: the handle
    // still answers for its module once the process itself is forgotten.
    Bytes module;
};

// Starts programs outside the system, never through a shell.
class Programs {
public:
    virtual ~Programs() = default;
    // Window style 1: normal and activated. nullopt when nothing could start.
    virtual std::optional<ProcessHandle> start(const CommandLine& command, int windowStyle) = 0;
    // Running instances of the started program's module; 0 once the last
    // one has ended.
    virtual int moduleUsage(ProcessHandle) = 0;
    // A descriptor that becomes readable when the process ends (-1: none),
    // so a wait can sleep in the event loop instead of spinning.
    virtual int exitDescriptor(ProcessHandle) = 0;
    // Shows the program's own manual in the host's viewer, without waiting:
    // the viewer's handle, whose end is kept (endDescriptor, endStatus);
    // nullopt when there is no manual or no viewer.
    virtual std::optional<ProcessHandle> openManual() { return std::nullopt; }
    // For a process whose end is kept: a descriptor that becomes readable
    // once it has ended, open until endStatus() has given the status; -1
    // for any other process or where its end cannot be watched.
    virtual int endDescriptor(ProcessHandle) { return -1; }
    // The exit status of a process whose end is kept, once it has ended
    // (128 + the signal's number for one a signal ended), given once;
    // nullopt while it runs, or when nothing is kept for it.
    virtual std::optional<int> endStatus(ProcessHandle) { return std::nullopt; }
    // The host path of the manual openManual() shows; empty when none is installed.
    virtual std::string manualPath() const { return {}; }
};

}  // namespace torumek
