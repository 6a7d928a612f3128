#pragma once

#include "Json/Json.h"

#include <QString>

namespace duzudevi {
class JsonObjectReader;
}

namespace vosk {

// One server project that device installs of a repository use: within a
// repository's list there is at most one per account and identity.
struct DeviceInstallEntry {
    QString accountID;
    // The Xcode project's path inside the repository, "/", and the app target's name.
    QString identity;
    QString projectID;

    // All three members are required strings.
    static DeviceInstallEntry fromJson(const duzudevi::JsonObjectReader& reader);
    duzudevi::Json toJson() const;
    bool operator==(const DeviceInstallEntry&) const = default;
};

} // namespace vosk
