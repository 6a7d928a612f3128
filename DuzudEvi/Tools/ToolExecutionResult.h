#pragma once

#include "Tools/ToolAttachment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace duzudevi {

// The answer to one tool call: what the model is told, and what it changed.
struct ToolExecutionResult {
    QString toolName;
    bool success = false;
    // The text handed to the model as the call's result.
    QString message;
    std::optional<QString> toolUseId;
    std::optional<QString> affectedFilePath;
    std::vector<ToolAttachment> attachments;
    // Tools the call loaded for the model on demand.
    QStringList loadedToolNames;

    // A result that is text alone, as most tools give.
    static ToolExecutionResult text(QString toolName, bool success, QString message,
                                    std::optional<QString> affectedFilePath = std::nullopt);

    // A result with at most one image (no caption) and no loaded tools.
    static ToolExecutionResult withImage(QString toolName, bool success, QString message,
                                         std::optional<QString> toolUseId = std::nullopt,
                                         std::optional<QString> affectedFilePath = std::nullopt,
                                         std::optional<QByteArray> image = std::nullopt);

    // The bytes of the first attachment, if there is one.
    std::optional<QByteArray> image() const;

    bool operator==(const ToolExecutionResult&) const = default;
};

} // namespace duzudevi
