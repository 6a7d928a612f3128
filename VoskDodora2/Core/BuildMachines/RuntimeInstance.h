#pragma once

#include <QString>

#include <optional>

namespace duzudevi {
class JsonObjectReader;
}

namespace vosk {

// A remote instance as the runtime service describes it (keys read after
// their snake case is converted).
struct RuntimeInstance {
    QString instanceId;
    // The instance's own HTTP address.
    QString apiUrl;
    // What the instance's own endpoints expect; never logged.
    QString token;
    std::optional<QString> createdAt;
    // The screen stream of a simulator.
    std::optional<QString> endpointWebSocketUrl;

    static RuntimeInstance fromJson(const duzudevi::JsonObjectReader& reader);
    bool operator==(const RuntimeInstance&) const = default;
};

// Where a build's result is uploaded.
struct RuntimeAsset {
    QString signedUploadUrl;
    std::optional<QString> md5;

    static RuntimeAsset fromJson(const duzudevi::JsonObjectReader& reader);
    bool operator==(const RuntimeAsset&) const = default;
};

} // namespace vosk
