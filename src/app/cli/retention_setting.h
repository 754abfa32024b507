#pragma once
#include <optional>
#include <string>

#include "platform/error_line.h"
#include "platform/fs_error.h"

namespace torumek {

// The settings file: $XDG_CONFIG_HOME/torumek/torumek.conf, or
// ~/.config/torumek/torumek.conf; "" when neither can be named.
std::string settingsFilePath();

// The retention setting, a line "keep-days=N" of the settings file (in its
// [General] part, where the window keeps its own lines): nullopt when there
// is none (or no file). A line that gives no number of days is an error.
Result<std::optional<int>, ErrorLine> keepDaysSetting(const std::string& path);

}  // namespace torumek
