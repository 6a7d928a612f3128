#pragma once

#include <QString>
#include <map>

namespace vosk {

// One key that has a value on the backend; the value itself never comes back.
struct WebsiteKey {
    QString name;

    bool operator==(const WebsiteKey&) const = default;
};

using WebsiteKeyMap = std::map<QString, WebsiteKey>;

// What is known of a website's key values on the backend.
struct WebsiteKeyValues {
    enum class Kind { known, signedOut, unreachable };

    Kind kind = Kind::unreachable;
    // For known: exactly the names that have a value.
    WebsiteKeyMap names;

    static WebsiteKeyValues known(WebsiteKeyMap names) { return {Kind::known, std::move(names)}; }
    static WebsiteKeyValues signedOut() { return {Kind::signedOut, {}}; }
    static WebsiteKeyValues unreachable() { return {Kind::unreachable, {}}; }

    bool operator==(const WebsiteKeyValues&) const = default;
};

} // namespace vosk
