#pragma once

#include "Core/Backend/SnakeCaseKeys.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

// What the backend's publishing routes send back. Member names arrive in
// snake case and are read under their camel-case names; unknown members are
// ignored, and a required member that is missing, null or of another type
// makes the whole reply unreadable.
namespace vosk {

// Why a version, or a publishing step, failed. The app makes these too, with
// codes of its own and only the code and the message set.
struct PublishFailure {
    std::optional<QString> stage;
    QString code;
    QString message;
    std::optional<QString> step;
    std::optional<QStringList> errorLines;
    // The version that superseded this one.
    std::optional<qint64> replacedBy;

    static PublishFailure fromJson(const duzudevi::JsonObjectReader& reader);
    bool operator==(const PublishFailure&) const = default;
};

// The site of a server project.
struct PublishSite {
    QString slug;
    QString url;
    QString status;
    std::optional<qint64> liveVersion;

    static PublishSite fromJson(const duzudevi::JsonObjectReader& reader);
    bool operator==(const PublishSite&) const = default;
};

// One version of a site.
struct PublishVersion {
    qint64 number = 0;
    // "awaiting_upload", "queued", "building", "deploying", "ready",
    // "failed", "expired", "canceled", or whatever else the backend says.
    QString status;
    bool isLive = false;
    std::optional<QString> url;
    std::optional<bool> isPreview;
    std::optional<QString> previewUrl;
    std::optional<QString> directUrl;
    std::optional<PublishFailure> error;

    // The statuses of a version still on its way: "queued", "building",
    // "deploying".
    static const std::set<QString>& pendingStatuses();

    static PublishVersion fromJson(const duzudevi::JsonObjectReader& reader);
    bool operator==(const PublishVersion&) const = default;
};

// Where the content of one file is to be sent.
struct PublishUpload {
    // Lower-case hexadecimal SHA-256 of the content the slot wants.
    QString sha256;
    QString method;
    QString url;
    // Sent exactly as given.
    std::map<QString, QString> headers;

    static PublishUpload fromJson(const duzudevi::JsonObjectReader& reader);
    bool operator==(const PublishUpload&) const = default;
};

// The reply to the creation of a version.
struct PublishCreated {
    PublishSite site;
    PublishVersion version;
    // In the backend's order; possibly empty.
    std::vector<PublishUpload> uploads;

    static PublishCreated fromJson(const duzudevi::JsonObjectReader& reader);
    bool operator==(const PublishCreated&) const = default;
};

namespace PublishWire {

// A value whose object keys are read in camel case; nested records convert
// their own keys, so that a map such as the upload headers keeps its names.
template<class T>
T snakeCased(const duzudevi::JsonValueReader& value)
{
    const duzudevi::Json converted = SnakeCaseKeys::converted(value.json());
    return duzudevi::JsonValueReader(converted, value.path()).as<T>();
}

// A whole reply body; an empty body reads as "{}".
template<class T>
T decodeReply(const QByteArray& body)
{
    const duzudevi::Json parsed = body.isEmpty() ? duzudevi::Json::object() : duzudevi::JsonText::parse(body);
    return snakeCased<T>(duzudevi::JsonValueReader(parsed));
}

} // namespace PublishWire

} // namespace vosk
