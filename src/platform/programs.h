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
    // Shows the program's own manual in the host's viewer, without waiting.
    // False when there is no manual or no viewer.
    virtual bool openManual() { return false; }
    // The host path of the manual openManual() shows; empty when none is installed.
    virtual std::string manualPath() const { return {}; }
};

}  // namespace torumek
