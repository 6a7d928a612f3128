#pragma once

#include "Json/Json.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// One device of the app's device set as `simctl list devices -j` gives it.
struct ListedDevice {
    QString udid;
    QString name;
    bool isBooted = false;

    // None unless "udid" and "name" are texts; booted only for the state "Booted".
    static std::optional<ListedDevice> fromJson(const duzudevi::Json& object);
    // Every runtime's devices in one list; none for output that is no listing.
    static std::vector<ListedDevice> parseListing(QByteArrayView output);

    bool operator==(const ListedDevice&) const = default;
};

} // namespace vosk
