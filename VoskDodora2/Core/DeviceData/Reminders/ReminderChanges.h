#pragma once

#include "Core/DeviceData/DeviceDates.h"

#include <QString>

#include <optional>

namespace vosk {

// What to write into a reminder. An unset field keeps what the reminder has;
// the doubly optional fields set to an empty optional remove the value.
struct ReminderChanges {
    std::optional<QString> title;
    // Move into the list of that id.
    std::optional<QString> listID;
    std::optional<std::optional<DeviceDates::Parsed>> due;
    std::optional<int> priority;
    std::optional<std::optional<QString>> notes;
    std::optional<std::optional<QString>> url;

    bool operator==(const ReminderChanges&) const = default;
};

} // namespace vosk
