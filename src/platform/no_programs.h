#pragma once
#include "platform/programs.h"

namespace torumek {

// For runs without a window (the command line, scripts): nothing there may
// start a program, so every start fails.
class NoPrograms final : public Programs {
public:
    std::optional<ProcessHandle> start(const CommandLine&, int) override { return std::nullopt; }
    int moduleUsage(ProcessHandle) override { return 0; }
    int exitDescriptor(ProcessHandle) override { return -1; }
};

}  // namespace torumek
