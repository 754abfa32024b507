#pragma once
#include <optional>
#include <string>

namespace torumek {

// The window needs a display: nullopt when the environment names one that
// can be opened (or names a Qt platform of its own, such as offscreen), else
// the one line to print.
std::optional<std::string> noDisplayMessage();

}  // namespace torumek
