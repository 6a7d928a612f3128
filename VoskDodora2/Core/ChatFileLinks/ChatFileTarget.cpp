#include "Core/ChatFileLinks/ChatFileTarget.h"

#include "Core/ChatFileLinks/ChatFileLinkFailure.h"
#include "Foundation/Paths.h"
#include "Storage/FileSystemError.h"

#include <sys/stat.h>

#include <cerrno>

namespace vosk {

namespace {

using Failure = ChatFileLink::Failure;

std::optional<QString> canonicalOf(const QString& path)
{
    return duzudevi::Paths::canonical(duzudevi::Paths::standardized(path));
}

// The scope folder, canonical, whose canonical path holds the target.
std::optional<QString> containingFolder(const duzudevi::AgentScope& scope, const QString& canonicalTarget)
{
    for (const QString& folder : scope.searchRoots()) {
        const std::optional<QString> canonicalFolder = canonicalOf(folder);
        if (canonicalFolder && duzudevi::Paths::contains(*canonicalFolder, canonicalTarget))
            return canonicalFolder;
    }
    return std::nullopt;
}

} // namespace

ChatFileTarget ChatFileTarget::make(const QString& path, const duzudevi::AgentScope& scope)
{
    const std::optional<QString> resolved = scope.resolve(path);
    if (!resolved)
        throw Failure(Failure::Kind::outsideScope);
    // Checked and handed on as this one path, so nothing resolves it anew
    // between the check and the opening.
    const std::optional<QString> target = canonicalOf(*resolved);
    if (!target)
        throw Failure(Failure::Kind::outsideScope);
    const std::optional<QString> root = containingFolder(scope, *target);
    if (!root)
        throw Failure(Failure::Kind::outsideScope);

    // Not following a final link: one that appeared since the check is not opened.
    struct stat status {};
    if (::lstat(target->toUtf8().constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw Failure(Failure::Kind::missing);
        throw duzudevi::FileSystemError(QStringLiteral("read the kind of"), {*target}, errno);
    }
    if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode))
        throw Failure(Failure::Kind::missing);
    return {*root, *target, S_ISDIR(status.st_mode)};
}

} // namespace vosk
