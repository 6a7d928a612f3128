/*
 * Gives callers the entry points for gathering a web app's files: a cheap check for something to
 * publish, and the full collection, which hands PublishFileWalk::collectNow to a background
 * worker.
 */
#include "Core/PublishFiles/PublishFile.h"

#include "Core/PublishFiles/PublishFileWalk.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"

#include <QFileInfo>

#include <functional>

namespace vosk {

const std::vector<QString>& PublishFile::skippedFolderNames()
{
    static const std::vector<QString> names = {QStringLiteral(".git"), QStringLiteral("node_modules"),
                                               QStringLiteral(".build"), QStringLiteral("DerivedData"),
                                               QStringLiteral(".tarnwick")};
    return names;
}

QCoro::Task<std::vector<PublishFile>> PublishFile::collect(QString folder, std::optional<bool> isContainer)
{
    // The closure owns its copy of the folder path, so the work does not depend on the caller's
    // string.
    std::function<std::vector<PublishFile>()> work = [folder = std::move(folder), isContainer] {
        return PublishFileWalk::collectNow(folder, isContainer);
    };
    co_return co_await duzudevi::runInBackground(std::move(work));
}

// Looks at the disk without ignore rules, so it can be true where collect still finds no entry
// page, as with an ignored "index.html".
bool PublishFile::hasSiteEntry(const QString& folder)
{
    return QFileInfo::exists(duzudevi::Paths::appending(folder, QStringLiteral("index.html")))
        || QFileInfo::exists(duzudevi::Paths::appending(folder, QStringLiteral("Dockerfile")));
}

} // namespace vosk
