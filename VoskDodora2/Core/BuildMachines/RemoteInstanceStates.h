#pragma once

#include <QString>

namespace vosk {

// A remote simulator a chat holds.
struct IOSInstanceState {
    QString instanceId;
    QString apiUrl;
    // Empty when the service named none.
    QString endpointWebSocketUrl;
    // Never empty; never logged.
    QString token;

    bool operator==(const IOSInstanceState&) const = default;
};

// The remote Xcode instance a project's build machine holds.
struct XcodeInstanceState {
    QString instanceId;
    QString apiUrl;
    // Never logged.
    QString token;

    bool operator==(const XcodeInstanceState&) const = default;
};

} // namespace vosk
