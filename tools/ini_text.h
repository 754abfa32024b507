#pragma once
// Line-level edits of INI and batch texts, the way a setup program leaves
// them: entries go at the end of their section, new sections at the end.
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace torumek::demo {

using Lines = std::vector<Bytes>;

// The lines joined, each ended by CR LF.
std::string joinCrlf(const Lines& lines);
// The text split at CR LF (or LF) ends; a last line without one still counts.
Lines splitLines(const std::string& text);

// Inserts `entry` after the last non-empty line of `section` (matched
// without regard to case, "[Extensions]"). False when there is no such
// section.
bool addToSection(Lines& lines, const Bytes& section, const Bytes& entry);

// Replaces the first line that begins with `prefix` (without regard to
// case). False when none does.
bool replaceLineStarting(Lines& lines, const Bytes& prefix, const Bytes& replacement);

// Appends a blank line, then the section's lines.
void appendSection(Lines& lines, const Lines& section);

}  // namespace torumek::demo
