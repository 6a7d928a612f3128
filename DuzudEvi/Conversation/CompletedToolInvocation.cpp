/*
 * Turns the record of a finished tool call into JSON, back again, and into the execution result it
 * stands for. A single image, whether passed to withImage or found in an older record, becomes a
 * one-element attachment list, so later code deals with the list alone.
 */
#include "Conversation/CompletedToolInvocation.h"

#include "Json/JsonObjectWriter.h"

namespace duzudevi {

namespace {

std::vector<ToolAttachment> attachmentsFromImage(std::optional<QByteArray> image)
{
    // No image gives an empty list, but an image that is present with zero bytes still gives one
    // attachment.
    std::vector<ToolAttachment> attachments;
    if (image)
        attachments.push_back(ToolAttachment::image(std::move(*image)));
    return attachments;
}

} // namespace

CompletedToolInvocation CompletedToolInvocation::withImage(QString invocationID, qint64 toolIndex, QString toolName,
                                                           std::optional<QString> toolUseId, bool success,
                                                           QString message, std::optional<QString> affectedFilePath,
                                                           std::optional<QByteArray> image)
{
    // The last, empty braces are loadedToolNames.
    return {std::move(invocationID), toolIndex, std::move(toolName), std::move(toolUseId), success,
            std::move(message), std::move(affectedFilePath), attachmentsFromImage(std::move(image)), {}};
}

std::optional<QByteArray> CompletedToolInvocation::image() const
{
    // front() on an empty vector is undefined, so this test has to come first.
    if (attachments.empty())
        return std::nullopt;
    return attachments.front().data;
}

ToolExecutionResult CompletedToolInvocation::executionResult() const
{
    // The invocation ID and tool index are left out: they place the call within its round and are
    // no part of its result.
    return {toolName, success, message, toolUseId, affectedFilePath, attachments, loadedToolNames};
}

CompletedToolInvocation CompletedToolInvocation::fromJson(const JsonObjectReader& reader)
{
    CompletedToolInvocation invocation;
    invocation.invocationID = reader.get<QString>("invocationID");
    invocation.toolIndex = reader.get<qint64>("toolIndex");
    invocation.toolName = reader.get<QString>("toolName");
    invocation.toolUseId = reader.getOptional<QString>("toolUseId");
    invocation.success = reader.get<bool>("success");
    invocation.message = reader.get<QString>("message");
    invocation.affectedFilePath = reader.getOptional<QString>("affectedFilePath");
    // "image" is looked at only when "attachments" is absent. Since toJson writes "attachments"
    // even for an empty list, a record saved once in the new form no longer depends on the old
    // key.
    if (auto attachments = reader.getOptional<std::vector<ToolAttachment>>("attachments"))
        invocation.attachments = std::move(*attachments);
    else
        invocation.attachments = attachmentsFromImage(reader.getOptional<QByteArray>("image"));
    invocation.loadedToolNames = reader.getOr<QStringList>("loadedToolNames", {});
    return invocation;
}

Json CompletedToolInvocation::toJson() const
{
    JsonObjectWriter writer;
    writer.put("invocationID", invocationID)
        .put("toolIndex", toolIndex)
        .put("toolName", toolName)
        .putIfPresent("toolUseId", toolUseId)
        .put("success", success)
        .put("message", message)
        .putIfPresent("affectedFilePath", affectedFilePath)
        .put("attachments", attachments);
    // An empty list is left out of the JSON, and fromJson fills in an empty list for the missing
    // key, so the record still compares equal after a round trip.
    if (!loadedToolNames.isEmpty())
        writer.put("loadedToolNames", loadedToolNames);
    return writer.take();
}

} // namespace duzudevi
