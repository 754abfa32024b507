#pragma once
// Plain host-file helpers for building a drive tree: the generator lays the
// files down itself, with the times an old PC would show.
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace torumek::demo {

// Local time of a day and a clock time; seconds since the epoch.
std::time_t localTime(LocalDate day, int hour, int minute, int second);
// The local date that `t` falls on.
LocalDate localDateOf(std::time_t t);
// `day` moved by `days` (negative: back).
LocalDate addDays(LocalDate day, int days);

// Writes `bytes` to `path` (creating its directories) and sets its
// modification time. False on any failure.
bool writeHostFile(const std::string& path, const std::string& bytes, std::time_t mtime);
bool setHostMtime(const std::string& path, std::time_t mtime);
std::time_t hostMtime(const std::string& path);  // 0 when it cannot be read

}  // namespace torumek::demo
