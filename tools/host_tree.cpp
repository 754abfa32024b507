/*
 * Converts between local dates and epoch seconds and writes host files with a chosen modification
 * time. The dates go through the C library's local time zone, while moving by days is pure
 * calendar arithmetic.
 */
#include "host_tree.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace torumek::demo {

std::time_t localTime(LocalDate day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = day.year - 1900;
    tm.tm_mon = day.month - 1;
    tm.tm_mday = day.day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime work out whether summer time holds on that day.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

LocalDate localDateOf(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

LocalDate addDays(LocalDate day, int days) {
    using namespace std::chrono;
    const year_month_day from{year{day.year}, month{static_cast<unsigned>(day.month)},
                              std::chrono::day{static_cast<unsigned>(day.day)}};
    // Counting in days carries over months and leap years: 2024/03/05 moved by -14 gives
    // 2024/02/20.
    const year_month_day to{sys_days{from} + std::chrono::days{days}};
    return {static_cast<int>(to.year()), static_cast<int>(static_cast<unsigned>(to.month())),
            static_cast<int>(static_cast<unsigned>(to.day()))};
}

bool writeHostFile(const std::string& path, const std::string& bytes, std::time_t mtime) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) return false;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the check, so that a failed flush is noticed, and before the time is set,
        // since a later write would change it again. A failed open shows up in the same check.
        out.close();
        if (!out) return false;
    }
    return setHostMtime(path, mtime);
}

bool setHostMtime(const std::string& path, std::time_t mtime) {
    // The first entry is the access time, the second the modification time; both get whole
    // seconds.
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::time_t hostMtime(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mtime;
}

}  // namespace torumek::demo
