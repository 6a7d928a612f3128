#pragma once

#include "Json/JsonReader.h"
#include "Tools/ToolAttachment.h"
#include "Tools/ToolExecutionResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace duzudevi {

// One tool call of the pending round that had finished when a checkpoint was
// made; a resumed request answers the call from this record instead of
// running it again.
struct CompletedToolInvocation {
    QString invocationID;
    // The call's position (from 0) in the round's list of pending calls.
    qint64 toolIndex = 0;
    QString toolName;
    std::optional<QString> toolUseId;
    bool success = false;
    QString message;
    std::optional<QString> affectedFilePath;
    std::vector<ToolAttachment> attachments;
    QStringList loadedToolNames;

    // The older form: at most one image, no caption, no loaded tools.
    static CompletedToolInvocation withImage(QString invocationID, qint64 toolIndex, QString toolName,
                                             std::optional<QString> toolUseId, bool success, QString message,
                                             std::optional<QString> affectedFilePath,
                                             std::optional<QByteArray> image);

    // The bytes of the first attachment, if there is one.
    std::optional<QByteArray> image() const;
    // The result this record stands for.
    ToolExecutionResult executionResult() const;

    // Older records hold a single image under "image"; it is read but never
    // written, so such a record is written back in the new form.
    static CompletedToolInvocation fromJson(const JsonObjectReader& reader);
    Json toJson() const;

    bool operator==(const CompletedToolInvocation&) const = default;
};

} // namespace duzudevi
