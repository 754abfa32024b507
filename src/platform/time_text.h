#pragma once
#include <ctime>
#include <string>

#include "platform/bytes.h"

namespace torumek {

// A modification time as "YYYY/MM/DD HH:MM:SS" in local time.
Bytes modificationTimeText(const timespec& t);

// Now in local time as ISO 8601 with its offset: "2027-01-04T11:49:29+09:00".
std::string isoTimeNow();

// The same, for many files in a row: files of one installation share their
// times, so the text of the last time is kept.
class ModificationTimeTexts {
public:
    const Bytes& of(const timespec& t);

private:
    std::time_t last_ = 0;
    bool any_ = false;
    Bytes text_;
};

}  // namespace torumek
