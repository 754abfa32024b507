#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_table.h"

namespace torumek {

struct CommandLineOptions {
    enum class Mode { Window, Startup, Check, Help };
    Mode mode = Mode::Window;
    std::optional<std::string> root;  // --root DIR
    bool noDirs = false;              // --no-dirs, with --check
};

// nullopt and a message in `error` for arguments we do not know.
std::optional<CommandLineOptions> parseCommandLine(const std::vector<std::string>& args, std::string& error);

std::string usageText();

// The drive the options name, store or not: --root DIR, or the nearest
// ancestor of the current directory that holds WINDOWS. nullopt with a
// one-line message naming the host path when there is none.
std::optional<DriveTable> findDrive(const CommandLineOptions& options, std::string& error);

// The drive the options name: --root DIR, or the nearest ancestor of the
// current directory that holds WINDOWS. nullopt with a one-line message
// naming the host path when there is no such drive or it has no store.
std::optional<DriveTable> driveTableFor(const CommandLineOptions& options, std::string& error);

// Runs a headless mode (--startup, --check, --help): prints to stdout and
// stderr, returns the exit code. 2 when the drive root or the store is missing.
int runHeadless(const CommandLineOptions& options);

}  // namespace torumek
