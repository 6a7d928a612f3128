/*
 * Turns the backend's publishing replies into plain records. Each fromJson expects a reader whose
 * own keys are already in camel case; a nested record goes through snakeCased again, one level at
 * a time, from the creation reply down to its site, version, error and uploads. A required read
 * that fails throws out of the whole chain, so a caller gets no half-filled record.
 */
#include "Core/Publishing/PublishWire.h"

namespace vosk {

namespace {

using duzudevi::JsonObjectReader;
using duzudevi::JsonValueReader;

template<class T>
std::optional<T> optionalRecord(const JsonObjectReader& reader, std::string_view key)
{
    // An absent record is a normal nullopt, but one that is there must be complete: an error
    // without a code throws and takes the version with it.
    if (const std::optional<JsonValueReader> value = reader.optional(key))
        return PublishWire::snakeCased<T>(*value);
    return std::nullopt;
}

template<class T>
T requiredRecord(const JsonObjectReader& reader, std::string_view key)
{
    return PublishWire::snakeCased<T>(reader.required(key));
}

} // namespace

PublishFailure PublishFailure::fromJson(const JsonObjectReader& reader)
{
    PublishFailure failure;
    failure.stage = reader.getOptional<QString>("stage");
    failure.code = reader.get<QString>("code");
    failure.message = reader.get<QString>("message");
    failure.step = reader.getOptional<QString>("step");
    failure.errorLines = reader.getOptional<QStringList>("errorLines");
    failure.replacedBy = reader.getOptional<qint64>("replacedBy");
    return failure;
}

PublishSite PublishSite::fromJson(const JsonObjectReader& reader)
{
    PublishSite site;
    site.slug = reader.get<QString>("slug");
    site.url = reader.get<QString>("url");
    site.status = reader.get<QString>("status");
    site.liveVersion = reader.getOptional<qint64>("liveVersion");
    return site;
}

// Membership is exact, so "awaiting_upload", "ready" and a status not known here all count as not
// pending. The set is built on the first call and shared by reference afterwards.
const std::set<QString>& PublishVersion::pendingStatuses()
{
    static const std::set<QString> statuses{QStringLiteral("queued"), QStringLiteral("building"),
                                            QStringLiteral("deploying")};
    return statuses;
}

PublishVersion PublishVersion::fromJson(const JsonObjectReader& reader)
{
    PublishVersion version;
    version.number = reader.get<qint64>("number");
    version.status = reader.get<QString>("status");
    version.isLive = reader.get<bool>("isLive");
    version.url = reader.getOptional<QString>("url");
    version.isPreview = reader.getOptional<bool>("isPreview");
    version.previewUrl = reader.getOptional<QString>("previewUrl");
    version.directUrl = reader.getOptional<QString>("directUrl");
    version.error = optionalRecord<PublishFailure>(reader, "error");
    return version;
}

PublishUpload PublishUpload::fromJson(const JsonObjectReader& reader)
{
    PublishUpload upload;
    upload.sha256 = reader.get<QString>("sha256");
    upload.method = reader.get<QString>("method");
    upload.url = reader.get<QString>("url");
    // Header names are the storage's own: read as sent, never converted.
    const JsonObjectReader headers = reader.required("headers").asObject();
    // The names come from the unconverted map; a header such as x_custom_tag would otherwise turn
    // into xCustomTag. A value that is not a text makes the upload unreadable.
    for (const auto& [name, value] : reader.required("headers").json().items())
        upload.headers[QString::fromStdString(name)] = headers.get<QString>(name);
    return upload;
}

PublishCreated PublishCreated::fromJson(const JsonObjectReader& reader)
{
    PublishCreated created;
    created.site = requiredRecord<PublishSite>(reader, "site");
    created.version = requiredRecord<PublishVersion>(reader, "version");
    for (const JsonValueReader& upload : reader.required("uploads").asArray())
        created.uploads.push_back(PublishWire::snakeCased<PublishUpload>(upload));
    return created;
}

} // namespace vosk
