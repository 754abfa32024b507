#pragma once
#include <ctime>

namespace torumek {

struct LocalDate {
    int year;   // four digits
    int month;  // 1..12
    int day;    // 1..31
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDate today() const = 0;
};

// The host's local date.
class SystemClock final : public Clock {
public:
    LocalDate today() const override;
};

// A clock that tests (and scripted runs) set by hand.
class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalDate d) : date_(d) {}
    LocalDate today() const override { return date_; }
    void set(LocalDate d) { date_ = d; }

private:
    LocalDate date_;
};

}  // namespace torumek
