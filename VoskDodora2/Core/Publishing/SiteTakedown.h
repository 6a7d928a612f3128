#pragma once

#include "Json/Json.h"

#include <QHashFunctions>
#include <QString>

namespace duzudevi {
class JsonObjectReader;
}

namespace vosk {

// One site to take offline: the backend account that published it and its
// server project id.
struct SiteTakedown {
    QString accountID;
    QString projectID;

    // "accountID" and "projectID", both required texts.
    static SiteTakedown fromJson(const duzudevi::JsonObjectReader& reader);
    duzudevi::Json toJson() const;

    bool operator==(const SiteTakedown&) const = default;
    // By account id, then by server project id, in plain string order.
    bool operator<(const SiteTakedown& other) const;
};

size_t qHash(const SiteTakedown& takedown, size_t seed = 0);

} // namespace vosk
