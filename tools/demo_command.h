#pragma once
#include <ctime>
#include <iosfwd>
#include <string>
#include <vector>

namespace torumek::demo {

std::string demoUsageText();

// torumek-demo-drive [--force] DIR. `now` is the moment the run stands for.
// Exit code 0 when the drive is made or already complete, 1 when it cannot
// be made, 2 for bad arguments.
int runDemoDriveCommand(const std::vector<std::string>& args, std::time_t now, std::ostream& out, std::ostream& err);

}  // namespace torumek::demo
