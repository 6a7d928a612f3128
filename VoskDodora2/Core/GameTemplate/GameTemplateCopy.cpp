/*
 * Puts the template's files into a repository as one change and makes the first commit as that
 * change's follow-up. place does both while the app runs; commitAtLaunch makes the commit later
 * from the data recorded with the change, which followUpData writes and the two readers below take
 * apart. An error before the commit begins goes to the caller, while one during it is logged,
 * since the files are then in place.
 */
#include "Core/GameTemplate/GameTemplateCopy.h"

#include "Configuration/Vidiv.h"
#include "Core/GameTemplate/GameTemplateFirstCommit.h"
#include "Core/StepJournals/FileSetChange.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Git/GitManagerIdentity.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QFileInfo>

namespace vosk::GameTemplateCopy {
namespace {

using duzudevi::Json;

void logTemplateCopy(const QString& message, const QString& repository, const QString& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message,
                                   {{QStringLiteral("action"), QStringLiteral("create_game")},
                                    {QStringLiteral("path"), repository},
                                    {QStringLiteral("error"), error}});
}

// Paths src/main.js, src/icons.js and index.html give src and index.html: the first component of
// each, once, in the order of the files.
QStringList topLevelEntriesOf(const QList<AppTemplateFile>& files)
{
    QStringList entries;
    for (const AppTemplateFile& file : files) {
        const QString entry = file.relativePath.section(u'/', 0, 0);
        if (!entries.contains(entry))
            entries.append(entry);
    }
    return entries;
}

// A name the template needs that a hidden file or folder of the repository
// (or a link there) has taken: the change would replace or enter it.
void refuseTakenNames(const QString& repository, const QList<AppTemplateFile>& files)
{
    for (const QString& entry : topLevelEntriesOf(files)) {
        // A refused place is reported with its own reason before its path is looked at. One taken
        // name stops the whole copy, and as this runs before the change is made, nothing has been
        // written by then.
        const duzudevi::RepositoryFileWrites::Place place = duzudevi::RepositoryFileWrites::placeOf(repository, entry);
        if (place.refusal)
            throw duzudevi::UserFacingError(*place.refusal, QStringLiteral("create_game"));
        if (duzudevi::Paths::existsWithoutFollowing(place.path))
            throw duzudevi::UserFacingError(entry + QStringLiteral(" is already in the repository"),
                                            QStringLiteral("create_game"));
    }
}

FileSetChange::Part templatePart(const QString& repository, const QList<AppTemplateFile>& files)
{
    FileSetChange::Part part{repository, {}, {}, {}};
    for (const AppTemplateFile& file : files) {
        part.puts.push_back({file.relativePath, file.contents});
        // Drops the last component: src/main.js gives src, vendor/a/b.js gives vendor/a, and
        // index.html gives an empty text, which is not listed. Only the direct parent is named, so
        // vendor alone is not added for vendor/a/b.js.
        const QString folder = file.relativePath.section(u'/', 0, -2);
        if (!folder.isEmpty() && !part.folders.contains(folder))
            part.folders.append(folder);
    }
    return part;
}

// A missing key or a value that is not a string gives an empty text, which commitAtLaunch takes as
// nothing to do.
QString repositoryNamedBy(const Json& data)
{
    const auto found = data.find("repository");
    return found != data.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// What the launch commits: the template's files alone, not what was written
// in the game after a commit that failed. The record of an earlier version
// names none, and its commit took the whole tree.
QStringList templateFilesNamedBy(const Json& data)
{
    QStringList files;
    const auto found = data.find("files");
    if (found == data.end() || !found->is_array())
        return files;
    for (const Json& file : *found) {
        if (file.is_string())
            files.append(QString::fromStdString(file.get<std::string>()));
    }
    return files;
}

// Only paths are recorded, not contents. The keys "repository" and "files" have to stay the ones
// the readers above look for, or a recorded commit would find no repository or no list.
Json followUpData(const QString& repository, const QList<AppTemplateFile>& files)
{
    Json paths = Json::array();
    for (const AppTemplateFile& file : files)
        paths.push_back(file.relativePath.toStdString());
    return Json{{"repository", repository.toStdString()}, {"files", std::move(paths)}};
}

} // namespace

bool place(const QString& repository, const QList<AppTemplateFile>& files, const duzudevi::CommitIdentity& identity)
{
    refuseTakenNames(repository, files);
    // Set as the follow-up's first act, so the handler below can tell an error in putting the
    // files from one in committing them.
    bool committing = false;
    bool committed = false;
    // The callback writes to this function's locals by reference, so it may run only while
    // FileSetChange::make does, not after place has returned.
    const FileSetChange::FollowUp firstCommit{firstCommitFollowUp, followUpData(repository, files),
                                              repository, [&](const Json&) {
                                                  committing = true;
                                                  committed = GameTemplateFirstCommit::commitWhenMissing(repository,
                                                                                                         identity);
                                              }};
    try {
        FileSetChange::make({templatePart(repository, files)}, firstCommit);
    } catch (const std::exception& error) {
        // Not yet committing means the change itself failed, and the caller has to hear of it;
        // swallowing it would report a template that was not placed.
        if (!committing)
            throw;
        // The files are in place; the launch makes the commit.
        logTemplateCopy(QStringLiteral("The game template's initial commit failed"), repository,
                        duzudevi::UserFacingError::descriptionOf(error));
    }
    return committed;
}

void commitAtLaunch(const Json& data)
{
    const QString repository = repositoryNamedBy(data);
    // A game removed since has nothing left to commit.
    if (repository.isEmpty() || !QFileInfo(repository).isDir())
        return;
    // The identity is read at this launch, as the recorded data does not hold one.
    GameTemplateFirstCommit::commitWhenMissing(repository, duzudevi::GitManager::commitIdentity(),
                                               templateFilesNamedBy(data));
}

} // namespace vosk::GameTemplateCopy
