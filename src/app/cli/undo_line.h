#pragma once
#include <string>

#include "app/cli/locale_text.h"
#include "platform/bytes.h"

namespace torumek {

// The report's line that names a registry undo file with the command that applies it, in the locale's
// character set and ending in a newline: Wine's regedit takes the file's DOS path on the prefix's own drive.
std::string undoFileLine(const std::string& undoHostPath, const std::string& prefixHostPath, const Bytes& undoDosPath,
                         const LocaleText& text);

}  // namespace torumek
