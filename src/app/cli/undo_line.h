#pragma once
#include <string>
#include <vector>

#include "app/cli/locale_text.h"
#include "platform/bytes.h"

namespace torumek {

// The report's line that names a registry undo file with the command that applies it, in the locale's
// character set and ending in a newline: Wine's regedit takes the file's DOS path on the prefix's own drive.
std::string undoFileLine(const std::string& undoHostPath, const std::string& prefixHostPath, const Bytes& undoDosPath,
                         const LocaleText& text);

// "the undo file leaves N changes out:" and a line for each change as a person reads it, from the check-file
// lines of the changes the undo file cannot carry; "" when there are none.
std::string notUndoneText(const std::vector<Bytes>& notUndone, const LocaleText& text);

}  // namespace torumek
