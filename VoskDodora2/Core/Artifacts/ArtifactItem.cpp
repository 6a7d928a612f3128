/*
 * Joins a chat's details with one scratchpad file and derives the file's full path from both.
 */
#include "Core/Artifacts/ArtifactItem.h"

#include "Foundation/Paths.h"

namespace vosk {

ArtifactItem ArtifactItem::make(const ArtifactSource& source, const ScratchpadFile& file)
{
    return {source.chatID, source.chatTitle, file.path, source.scratchpad,
            duzudevi::Paths::appending(source.scratchpad, file.path), file.byteCount, file.modifiedAt};
}

} // namespace vosk
