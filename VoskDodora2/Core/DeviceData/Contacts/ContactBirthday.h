#pragma once

#include <QString>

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

    // From a vCard BDAY value: 1990-05-21 or 19900521 (a time after a "T" is
    // ignored), and without a year --05-21 or --0521. None for other text.
    static std::optional<ContactBirthday> fromVCardValue(const QString& value);
    // The BDAY value: 1990-05-21, or --0521 without a year.
    QString vcardValue() const;
};

} // namespace vosk
