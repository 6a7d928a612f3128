#include "StreamDecoding/ToolStream.h"

#include "Json/StreamJson.h"

namespace duzudevi {

void ToolStream::addArgumentPiece(std::string_view piece, std::string_view argumentText)
{
    bytes += qint64(piece.size());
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

} // namespace duzudevi
