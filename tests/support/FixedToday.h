// Today held at one date for the object's lifetime, so that what a form shows for today can be
// compared with fixed texts.
#pragma once

#include "shared/Dates.h"

#include <utility>

namespace testing_support {

class FixedToday {
public:
    explicit FixedToday(QDate date) : previous_(helpers::setToday([date] { return date; })) {}
    ~FixedToday() { helpers::setToday(std::move(previous_)); }
    FixedToday(const FixedToday &) = delete;
    FixedToday &operator=(const FixedToday &) = delete;

private:
    helpers::TodaySource previous_;
};

} // namespace testing_support
