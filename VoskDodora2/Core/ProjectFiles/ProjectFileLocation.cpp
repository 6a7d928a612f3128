/*
 * Answers questions of place by resolving both paths first and comparing only the results. If
 * either side resolves to nothing, the yes-or-no questions answer false, so even a dangling link
 * compared with itself is not the same place.
 */
#include "Core/ProjectFiles/ProjectFileLocation.h"

#include "Foundation/Paths.h"

namespace vosk::ProjectFileLocation {

std::optional<QString> resolved(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    return duzudevi::Paths::canonical(duzudevi::Paths::standardized(path));
}

bool isInside(const QString& path, const QString& root)
{
    const std::optional<QString> place = resolved(path);
    const std::optional<QString> folder = resolved(root);
    return place && folder && duzudevi::Paths::contains(*folder, *place);
}

bool isSame(const QString& first, const QString& second)
{
    const std::optional<QString> one = resolved(first);
    const std::optional<QString> other = resolved(second);
    return one && other && *one == *other;
}

QString relativePath(const QString& path, const QString& root)
{
    const std::optional<QString> place = resolved(path);
    const std::optional<QString> folder = resolved(root);
    if (place && folder && *place != *folder) {
        if (const std::optional<QString> below = duzudevi::Paths::relativeInside(*folder, *place))
            return *below;
    }
    // Taken from path as given, not from its resolved place, so a link that leads elsewhere keeps
    // its own name.
    return duzudevi::Paths::lastComponent(path);
}

} // namespace vosk::ProjectFileLocation
