/*
 * Builds tool results with or without an image and reads the first image back.
 */
#include "Tools/ToolExecutionResult.h"

namespace duzudevi {

ToolExecutionResult ToolExecutionResult::withImage(QString toolName, bool success, QString message,
                                                   std::optional<QString> toolUseId,
                                                   std::optional<QString> affectedFilePath,
                                                   std::optional<QByteArray> image)
{
    // An absent image leaves the list empty, while a present one of zero bytes still becomes an
    // attachment.
    std::vector<ToolAttachment> attachments;
    if (image)
        attachments.push_back(ToolAttachment::image(std::move(*image)));
    // Positional values in the order of the struct's fields; the last {} is the empty
    // loadedToolNames.
    return {std::move(toolName), success, std::move(message), std::move(toolUseId), std::move(affectedFilePath),
            std::move(attachments), {}};
}

ToolExecutionResult ToolExecutionResult::text(QString toolName, bool success, QString message,
                                              std::optional<QString> affectedFilePath)
{
    // Fields not assigned below keep their defaults: no toolUseId, no attachments, no loaded
    // tools.
    ToolExecutionResult result;
    result.toolName = std::move(toolName);
    result.success = success;
    result.message = std::move(message);
    result.affectedFilePath = std::move(affectedFilePath);
    return result;
}

std::optional<QByteArray> ToolExecutionResult::image() const
{
    // front() on an empty vector is undefined, so this check must come first.
    if (attachments.empty())
        return std::nullopt;
    return attachments.front().data;
}

} // namespace duzudevi
