/*
 * Turns times into local-time text, with fixed columns for file times and an offset for the
 * current time. A small cache in front of the file-time formatter skips the time zone conversion
 * while the second stays the same.
 */
#include "platform/time_text.h"

#include <cstdio>
#include <string_view>

namespace torumek {

namespace {

// Fills from the right and writes no terminator: 7 in 2 digits gives "07", while digits that do
// not fit are dropped.
void putDigits(char* at, int value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

Bytes modificationTimeText(const timespec& t) {
    std::tm local{};
    const std::time_t s = t.tv_sec;
    ::localtime_r(&s, &local);
    const int year = local.tm_year + 1900;
    // Four columns cannot hold such a year: putDigits would turn 10000 into "0000".
    if (year < 0 || year > 9999) {
        char buf[96];
        (void)std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", year, local.tm_mon + 1, local.tm_mday,
                            local.tm_hour, local.tm_min, local.tm_sec);
        return buf;
    }
    char buf[] = "0000/00/00 00:00:00";
    putDigits(buf, year, 4);
    putDigits(buf + 5, local.tm_mon + 1, 2);
    putDigits(buf + 8, local.tm_mday, 2);
    putDigits(buf + 11, local.tm_hour, 2);
    putDigits(buf + 14, local.tm_min, 2);
    putDigits(buf + 17, local.tm_sec, 2);
    return Bytes(buf, sizeof buf - 1);
}

std::string isoTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buf[40];
    if (std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return "1970-01-01T00:00:00+00:00";
    // strftime's offset is "+0900"; ISO 8601's extended form wants "+09:00".
    const std::string_view text = buf;
    return std::string(text.substr(0, text.size() - 2)) + ":" + std::string(text.substr(text.size() - 2));
}

const Bytes& ModificationTimeTexts::of(const timespec& t) {
    // Nanoseconds are not compared because the text does not show them; any_ is needed because 0
    // is itself a valid time.
    if (!any_ || t.tv_sec != last_) {
        text_ = modificationTimeText(t);
        last_ = t.tv_sec;
        any_ = true;
    }
    return text_;
}

}  // namespace torumek
