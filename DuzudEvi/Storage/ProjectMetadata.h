#pragma once

#include "Foundation/Date.h"
#include "Json/JsonReader.h"
#include "Storage/FolderResolution.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace duzudevi {

// The content of a project's "project.json".
struct ProjectMetadata {
    QString id;
    Date createdAt;
    Date lastEditedAt;
    // Ids of the other projects this one uses.
    QStringList usedProjectIDs;
    // Where the project's folder led when it became a project; none in files
    // written before it was kept.
    std::optional<FolderResolution> folderResolution;

    // An absent last-edit date means the creation date.
    static ProjectMetadata make(QString id, Date createdAt, std::optional<Date> lastEditedAt = std::nullopt,
                                QStringList usedProjectIDs = {});

    static ProjectMetadata fromJson(const JsonObjectReader& reader);
    Json toJson() const;
    bool operator==(const ProjectMetadata&) const = default;
};

} // namespace duzudevi
