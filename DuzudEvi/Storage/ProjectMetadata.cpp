/*
 * Builds project metadata from single values or from JSON and turns it back into JSON under the
 * same keys.
 */
#include "Storage/ProjectMetadata.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

ProjectMetadata ProjectMetadata::make(QString id, Date createdAt, std::optional<Date> lastEditedAt,
                                      QStringList usedProjectIDs)
{
    // The folder resolution starts out absent; a caller that knows it sets it afterwards.
    return {std::move(id), createdAt, lastEditedAt.value_or(createdAt), std::move(usedProjectIDs), std::nullopt};
}

ProjectMetadata ProjectMetadata::fromJson(const JsonObjectReader& reader)
{
    // Values follow the member order of the struct. A missing "usedProjectIDs" reads as an empty
    // list.
    return {reader.get<QString>("id"), reader.get<Date>("createdAt"), reader.get<Date>("lastEditedAt"),
            reader.getOr<QStringList>("usedProjectIDs", {}), reader.getOptional<FolderResolution>("folderResolution")};
}

Json ProjectMetadata::toJson() const
{
    // "usedProjectIDs" is written even when empty.
    return JsonObjectWriter()
        .put("id", id)
        .put("createdAt", createdAt)
        .put("lastEditedAt", lastEditedAt)
        .put("usedProjectIDs", usedProjectIDs)
        .putIfPresent("folderResolution", folderResolution)
        .take();
}

} // namespace duzudevi
