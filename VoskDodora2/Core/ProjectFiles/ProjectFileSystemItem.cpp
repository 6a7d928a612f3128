/*
 * Derives an entry's name from url, so a link shows its own name, not its target's.
 */
#include "Core/ProjectFiles/ProjectFileSystemItem.h"

#include "Foundation/Paths.h"

namespace vosk {

QString ProjectFileSystemItem::name() const
{
    return duzudevi::Paths::lastComponent(url);
}

} // namespace vosk
