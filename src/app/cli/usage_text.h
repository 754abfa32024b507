#pragma once
#include <string>

namespace torumek {

std::string usageText();
std::string versionText();
// The line that follows a usage error.
std::string usageHint();

}  // namespace torumek
