#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vosk {

// The backend's configuration answer: the model gateway's key and address,
// the application's switches and the client's address as the backend sees
// it. Every key is optional and read in camel or snake case.
struct ConfigsResponse {
    std::optional<QString> apiKey;
    std::optional<QString> baseUrl;
    std::optional<QString> clientIP;
    std::optional<bool> adsEnabled;
    std::optional<bool> ratingPromptEnabled;
    std::optional<qint64> maxToolRounds;

    bool operator==(const ConfigsResponse&) const = default;

    // An empty body reads as {}. The key and the address must be texts when
    // present, else the whole answer fails (JsonDecodeError, naming the key
    // or the byte, never quoting the body); the other fields read leniently
    // and give none for anything they cannot use.
    static ConfigsResponse decode(const QByteArray& body);
};

} // namespace vosk
