#include "Core/StepJournals/RepositoryFileSwitch.h"

#include "Configuration/Vidiv.h"
#include "Core/StepJournals/StepJournal.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace vosk::RepositoryFileSwitch {
namespace {

using duzudevi::Json;
namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;

const QString journalKind = QStringLiteral("FileSwitches");
const QString stagingStep = QStringLiteral("staging");
const QString switchingStep = QStringLiteral("switching");
const QString stagedSuffix = QStringLiteral(".installing");

// What a journal holds: the repository, the files, whose new bytes wait
// under their hidden names, and the folders the install makes for them.
struct Switch {
    QString repository;
    QStringList files;
    QStringList newFolders;
};

Json textsJson(const QStringList& texts)
{
    Json array = Json::array();
    for (const QString& text : texts)
        array.push_back(text.toStdString());
    return array;
}

std::optional<QStringList> textsAt(const Json& record, const char* key)
{
    const auto found = record.find(key);
    if (found == record.end() || !found->is_array())
        return std::nullopt;
    QStringList texts;
    for (const Json& text : *found) {
        if (!text.is_string())
            return std::nullopt;
        texts.append(QString::fromStdString(text.get<std::string>()));
    }
    return texts;
}

Json encoded(const Switch& change)
{
    return {{"repository", change.repository.toStdString()}, {"files", textsJson(change.files)},
            {"folders", textsJson(change.newFolders)}};
}

std::optional<Switch> decoded(const Json& record)
{
    const auto repository = record.find("repository");
    const std::optional<QStringList> files = textsAt(record, "files");
    const std::optional<QStringList> folders = textsAt(record, "folders");
    if (repository == record.end() || !repository->is_string() || !files || !folders)
        return std::nullopt;
    return Switch{QString::fromStdString(repository->get<std::string>()), *files, *folders};
}

QString parentOf(const QString& relativePath)
{
    return relativePath.left(std::max<qsizetype>(relativePath.lastIndexOf(u'/'), 0));
}

// The folders above the files that are not there yet, outermost first.
QStringList missingFolders(const QString& repository, const std::vector<File>& files)
{
    QStringList missing;
    for (const File& file : files) {
        QStringList above;
        for (QString folder = parentOf(file.relativePath); !folder.isEmpty(); folder = parentOf(folder)) {
            const RepositoryFileWrites::Place place = RepositoryFileWrites::placeOf(repository, folder);
            if (place.refusal || duzudevi::Paths::existsWithoutFollowing(place.path))
                break;
            above.prepend(folder);
        }
        for (const QString& folder : above) {
            if (!missing.contains(folder))
                missing.append(folder);
        }
    }
    return missing;
}

// ".<name>.installing" in the file's own folder.
QString stagedName(const QString& relativePath)
{
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    return relativePath.left(slash + 1) + u'.' + relativePath.mid(slash + 1) + stagedSuffix;
}

void logSwitch(const QString& message, const QString& repository, const QString& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, message,
                                   {{QStringLiteral("action"), QStringLiteral("repository_file_switch")},
                                    {QStringLiteral("path"), repository},
                                    {QStringLiteral("error"), error}});
}

// A link at a file's name is refused, as the repository's writes refuse it;
// one swapped in later is replaced by the rename, never followed.
std::optional<QString> refusalOf(const QString& repository, const std::vector<File>& files)
{
    for (const File& file : files) {
        const RepositoryFileWrites::Place place = RepositoryFileWrites::placeOf(repository, file.relativePath);
        if (place.refusal)
            return place.refusal;
        if (QFileInfo(place.path).isSymLink())
            return place.path + QStringLiteral(" is a symbolic link, which is not written through");
    }
    return std::nullopt;
}

std::optional<QString> stage(const QString& repository, const std::vector<File>& files)
{
    for (const File& file : files) {
        if (std::optional<QString> error = RepositoryFileWrites::writeFile(repository, stagedName(file.relativePath), file.bytes))
            return error;
    }
    return std::nullopt;
}

// Takes back what the staging wrote: the staged files, then the folders it
// made with all in them, which are the staging's own (a write killed
// midway leaves its temporary there too).
void removeStaged(const Switch& change)
{
    for (const QString& file : change.files)
        RepositoryFileWrites::removeFile(change.repository, stagedName(file));
    for (const QString& folder : change.newFolders)
        RepositoryFileWrites::removeTree(change.repository, folder);
}

// Renames every staged file that is still staged into place; one gone was
// switched before the process ended. The first failure's text.
std::optional<QString> switchStaged(const Switch& change)
{
    for (const QString& file : change.files) {
        const RepositoryFileWrites::Place staged = RepositoryFileWrites::placeOf(change.repository, stagedName(file));
        if (staged.refusal)
            return staged.refusal;
        if (!duzudevi::Paths::existsWithoutFollowing(staged.path))
            continue;
        if (std::optional<QString> error = RepositoryFileWrites::rename(change.repository, stagedName(file), file, true))
            return error;
    }
    return std::nullopt;
}

std::optional<QString> recordStep(StepJournal& journal, const QString& step)
{
    try {
        journal.record(step);
    } catch (const duzudevi::UserFacingError& error) {
        return error.message();
    }
    return std::nullopt;
}

void finishOne(StepJournal journal)
{
    const std::optional<Switch> change = decoded(journal.current());
    // A record without files, or one whose repository was removed since, has nothing left to finish.
    if (!change || !QFileInfo(change->repository).isDir()) {
        journal.finish();
        return;
    }
    if (journal.step() == switchingStep) {
        if (const std::optional<QString> error = switchStaged(*change)) {
            logSwitch(QStringLiteral("An unfinished install of files could not be completed"), change->repository, *error);
            return;
        }
    } else {
        removeStaged(*change);
    }
    journal.finish();
}

} // namespace

std::optional<QString> put(const QString& repository, const std::vector<File>& files)
{
    Switch change{repository, {}, missingFolders(repository, files)};
    for (const File& file : files)
        change.files.append(file.relativePath);
    if (std::optional<QString> refusal = refusalOf(repository, files))
        return refusal;
    std::optional<StepJournal> journal;
    try {
        journal.emplace(StepJournal::begin(journalKind, encoded(change), stagingStep));
    } catch (const duzudevi::UserFacingError& error) {
        return error.message();
    }
    std::optional<QString> failure = stage(repository, files);
    if (!failure)
        failure = recordStep(*journal, switchingStep);
    if (failure) {
        removeStaged(change);
        journal->finish();
        return failure;
    }
    // From here the launch completes the switch if this process ends first.
    if (std::optional<QString> error = switchStaged(change))
        return error;
    journal->finish();
    return std::nullopt;
}

void finishInterrupted()
{
    for (StepJournal& journal : StepJournal::unfinished(journalKind))
        finishOne(std::move(journal));
}

} // namespace vosk::RepositoryFileSwitch
