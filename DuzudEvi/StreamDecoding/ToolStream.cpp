/*
 * Counts one tool call's argument bytes as they stream, picks two string values from the JSON text
 * so far, and reports both as new or overwritten progress.
 */
#include "StreamDecoding/ToolStream.h"

#include "Json/StreamJson.h"

namespace duzudevi {

namespace {

void copyUnlessShared(QString& target, const QString& source)
{
    // Compares storage, not characters: an equal text stored apart is assigned once and shared
    // from then on.
    if (!target.isSharedWith(source))
        target = source;
}

void copyUnlessShared(std::optional<QString>& target, const std::optional<QString>& source)
{
    // If either side is empty, plain assignment fills or clears the target.
    if (target && source)
        copyUnlessShared(*target, *source);
    else
        target = source;
}

} // namespace

void ToolStream::addArgumentPiece(std::string_view piece, std::string_view argumentText)
{
    bytes += qint64(piece.size());
    // The count above goes on past the limit: at 2048 bytes the search still runs, at 2049 it
    // stops and found values stay.
    if (bytes > partialValueSearchLimit || qint64(argumentText.size()) > partialValueSearchLimit)
        return;
    if (!filePath)
        filePath = StreamJson::partialStringValue("file_path", argumentText);
    if (!pattern)
        pattern = StreamJson::partialStringValue("pattern", argumentText);
}

AgentToolStreamProgress ToolStream::progress(qint64 blockIndex) const
{
    return AgentToolStreamProgress{blockIndex, name, filePath, pattern, bytes, isComplete};
}

void ToolStream::writeProgress(qint64 blockIndex, std::optional<AgentToolStreamProgress>& progress) const
{
    if (!progress) {
        progress = this->progress(blockIndex);
        return;
    }
    progress->blockIndex = blockIndex;
    copyUnlessShared(progress->toolName, name);
    copyUnlessShared(progress->filePath, filePath);
    copyUnlessShared(progress->pattern, pattern);
    progress->bytes = bytes;
    progress->isComplete = isComplete;
}

} // namespace duzudevi
