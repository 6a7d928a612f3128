#include "Core/StepJournals/RepositoryFileSwitch.h"

#include "Configuration/Vidiv.h"
#include "Core/StepJournals/StepJournal.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace vosk::RepositoryFileSwitch {
namespace {

using duzudevi::Json;
namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;

const QString journalKind = QStringLiteral("FileSwitches");
const QString stagingStep = QStringLiteral("staging");
// Each file's switch is its own step, "switching <path>", so that a failing
// one is known for what it is.
const QString switchingStep = QStringLiteral("switching");
const QString switchingPrefix = switchingStep + u' ';
const QString undoingStep = QStringLiteral("undoing");
const QString stagedSuffix = QStringLiteral(".installing");
const QString asideSuffix = QStringLiteral(".replaced");

// What a journal holds: the repository, the files, whose new bytes wait
// under their hidden names, those of them that replace a file (kept aside
// under another hidden name until the switch ends), and the folders the
// install makes for them.
struct Switch {
    QString repository;
    QStringList files;
    QStringList replacedFiles;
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
            {"replaced", textsJson(change.replacedFiles)}, {"folders", textsJson(change.newFolders)}};
}

std::optional<Switch> decoded(const Json& record)
{
    const auto repository = record.find("repository");
    const std::optional<QStringList> files = textsAt(record, "files");
    const std::optional<QStringList> replaced = textsAt(record, "replaced");
    const std::optional<QStringList> folders = textsAt(record, "folders");
    if (repository == record.end() || !repository->is_string() || !files || !replaced || !folders)
        return std::nullopt;
    return Switch{QString::fromStdString(repository->get<std::string>()), *files, *replaced, *folders};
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

// ".<name><suffix>" in the file's own folder.
QString hiddenName(const QString& relativePath, const QString& suffix)
{
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    return relativePath.left(slash + 1) + u'.' + relativePath.mid(slash + 1) + suffix;
}

// Where a file's new bytes wait for the switch.
QString stagedName(const QString& relativePath)
{
    return hiddenName(relativePath, stagedSuffix);
}

// Where what a file replaces waits until the switch ends.
QString asideName(const QString& relativePath)
{
    return hiddenName(relativePath, asideSuffix);
}

bool existsInRepository(const QString& repository, const QString& relativePath)
{
    const RepositoryFileWrites::Place place = RepositoryFileWrites::placeOf(repository, relativePath);
    return !place.refusal && duzudevi::Paths::existsWithoutFollowing(place.path);
}

QStringList filesThatExist(const QString& repository, const std::vector<File>& files)
{
    QStringList existing;
    for (const File& file : files) {
        if (existsInRepository(repository, file.relativePath))
            existing.append(file.relativePath);
    }
    return existing;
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

// Puts one staged file in place, what it replaces moved aside first. A file
// no longer staged was switched before; one whose original is aside already
// was moved by a process that ended before its rename. Each step is
// recorded before it is taken, so a failure is known.
std::optional<QString> switchOne(const Switch& change, const QString& file, const std::function<void(const QString&)>& recordStep)
{
    if (!existsInRepository(change.repository, stagedName(file)))
        return std::nullopt;
    recordStep(switchingPrefix + file);
    if (change.replacedFiles.contains(file) && !existsInRepository(change.repository, asideName(file))
        && existsInRepository(change.repository, file)) {
        if (std::optional<QString> error = RepositoryFileWrites::rename(change.repository, file, asideName(file), false))
            return error;
    }
    return RepositoryFileWrites::rename(change.repository, stagedName(file), file, true);
}

// Renames every staged file that is still staged into place; the first
// failure's text. What they replaced stays aside.
std::optional<QString> switchStaged(const Switch& change, const std::function<void(const QString&)>& recordStep)
{
    for (const QString& file : change.files) {
        if (std::optional<QString> error = switchOne(change, file, recordStep))
            return error;
    }
    return std::nullopt;
}

// The switch is whole: what the files replaced goes.
void removeAside(const Switch& change)
{
    for (const QString& file : change.replacedFiles)
        RepositoryFileWrites::removeFile(change.repository, asideName(file));
}

// Takes back a switch that failed midway, again safe to repeat: each file
// that replaced another gets it back, each new one that took its place goes,
// and what was staged goes. The first failure's text.
std::optional<QString> undoSwitch(const Switch& change)
{
    std::optional<QString> failure;
    for (const QString& file : change.files) {
        std::optional<QString> error;
        if (change.replacedFiles.contains(file)) {
            if (existsInRepository(change.repository, asideName(file)))
                error = RepositoryFileWrites::rename(change.repository, asideName(file), file, true);
        } else if (!existsInRepository(change.repository, stagedName(file))) {
            error = RepositoryFileWrites::removeFile(change.repository, file);
        }
        if (!failure)
            failure = error;
    }
    if (failure)
        return failure;
    removeStaged(change);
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

// Completes a switch a process left midway, or undoes it when a step fails.
// Throws UserFacingError when a step cannot be recorded.
std::optional<QString> completeOrUndo(const Switch& change, StepJournal& journal)
{
    if (!switchStaged(change, [&journal](const QString& next) { journal.record(next); })) {
        removeAside(change);
        return std::nullopt;
    }
    journal.record(undoingStep);
    return undoSwitch(change);
}

// Ends a change a process left midway: what was staged goes, a switch is
// completed (or undone when it cannot be), an undo is finished.
void finishOne(StepJournal journal)
{
    const std::optional<Switch> change = decoded(journal.current());
    // A record without files, or one whose repository was removed since, has nothing left to finish.
    if (!change || !QFileInfo(change->repository).isDir()) {
        journal.finish();
        return;
    }
    std::optional<QString> failure;
    try {
        const QString step = journal.step();
        if (step == stagingStep)
            removeStaged(*change);
        else if (step == undoingStep)
            failure = undoSwitch(*change);
        else
            failure = completeOrUndo(*change, journal);
    } catch (const duzudevi::UserFacingError& error) {
        failure = error.message();
    }
    if (failure) {
        logSwitch(QStringLiteral("An unfinished install of files could not be completed"), change->repository, *failure);
        return;
    }
    journal.finish();
}

} // namespace

std::optional<QString> put(const QString& repository, const std::vector<File>& files)
{
    Switch change{repository, {}, filesThatExist(repository, files), missingFolders(repository, files)};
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
    // From here the launch completes the switch if this process ends first;
    // a step that fails is undone here, so that a failure changed nothing.
    try {
        failure = switchStaged(change, [&journal](const QString& next) { journal->record(next); });
    } catch (const duzudevi::UserFacingError& error) {
        failure = error.message();
    }
    if (!failure) {
        removeAside(change);
        journal->finish();
        return std::nullopt;
    }
    // Unrecorded, the undo is still taken: a launch after a kill then
    // completes the switch instead.
    recordStep(*journal, undoingStep);
    if (const std::optional<QString> undoFailure = undoSwitch(change)) {
        logSwitch(QStringLiteral("A failed install of files could not be undone"), repository, *undoFailure);
        return failure;
    }
    journal->finish();
    return failure;
}

void finishInterrupted()
{
    for (StepJournal& journal : StepJournal::unfinished(journalKind))
        finishOne(std::move(journal));
}

} // namespace vosk::RepositoryFileSwitch
