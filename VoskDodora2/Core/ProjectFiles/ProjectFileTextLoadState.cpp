/*
 * Builds each state with just the field its kind uses filled in and the others empty or zero, so
 * readers must look at kind first.
 */
#include "Core/ProjectFiles/ProjectFileTextLoadState.h"

#include <utility>

namespace vosk {

ProjectFileTextLoadState ProjectFileTextLoadState::loaded(ProjectLoadedTextFile file)
{
    return {Kind::loaded, std::move(file), 0, {}};
}

ProjectFileTextLoadState ProjectFileTextLoadState::notText(qint64 byteCount)
{
    return {Kind::notText, std::nullopt, byteCount, {}};
}

ProjectFileTextLoadState ProjectFileTextLoadState::failed(QString message)
{
    return {Kind::failed, std::nullopt, 0, std::move(message)};
}

} // namespace vosk
