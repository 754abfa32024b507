#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/temp_drive.h"

namespace torumek::fixtures {

// The lines of a text whose lines end in CR LF; a last line without an end
// counts as well, an end after the last line adds no empty one.
std::vector<std::string> splitCrlf(const std::string& text);

// Every file of the store (hidden ones too) by host name, with its bytes.
std::map<std::string, std::string> storeSnapshot(const TempDrive& drive);

// What is wrong with the date file as the next run would meet it: each
// line naming a file that does not exist ("S261220.INI" for a line 1 or 3,
// "W…" for 2 or 4, "….LST" for 5 or 6), or a file that is not six lines.
// Empty when there is no date file or when every file it names is there.
std::vector<std::string> dateFileFaults(const TempDrive& drive);

// The date file's lines, whatever case the host file has; empty without one.
std::vector<std::string> dateFileLines(const TempDrive& drive);

// Store names ending in ".torumek-" temporary files.
std::vector<std::string> leftTemporaryFiles(const TempDrive& drive);

}  // namespace torumek::fixtures
