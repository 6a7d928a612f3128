#pragma once

#include <optional>

namespace vosk {

// A birthday as calendar date components: month and day, with or without a
// year. No calendar and no time zone belong to it. A birthday read from an
// address book may lack a month or a day; one read from a tool has both.
struct ContactBirthday {
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;

    bool operator==(const ContactBirthday&) const = default;
};

} // namespace vosk
