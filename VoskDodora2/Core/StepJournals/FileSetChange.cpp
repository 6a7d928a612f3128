#include "Core/StepJournals/FileSetChange.h"

#include "Configuration/Vidiv.h"
#include "Core/StepJournals/EarlierFileChangeRecords.h"
#include "Core/StepJournals/EntryFolder.h"
#include "Core/StepJournals/FileSetChangeRecord.h"
#include "Core/StepJournals/FileSetChangeSteps.h"
#include "Core/StepJournals/GitCommitLocks.h"
#include "Core/StepJournals/StepJournal.h"
#include "Foundation/FileDescriptor.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonDecodeError.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vosk::FileSetChange {

namespace {

namespace Record = FileSetChangeRecord;

const QString journalKind = QStringLiteral("FileChanges");
const QString writingStep = QStringLiteral("writing");
const QString switchingStep = QStringLiteral("switching");
const QString clearingStep = QStringLiteral("clearing");
const QString undoingStep = QStringLiteral("undoing");
const QString followingUpStep = QStringLiteral("following-up");
// The hidden names beside a file: its new bytes, what it replaces, and a
// removed entry. The first is the one killed saves of earlier versions used.
const QString temporaryMark = QStringLiteral(".tarnwick-");
const QString asideMark = QStringLiteral(".tarnwick-aside-");
const QString removedMark = QStringLiteral(".tarnwick-removed-");
constexpr int hiddenSuffixLength = 6;

// One change at a time in a process, so that neither a change's look at
// the unfinished ones of its files nor the launch's recovery meets a change
// of this process in progress.
std::mutex& changeMutex()
{
    static std::mutex mutex;
    return mutex;
}

[[noreturn]] void fail(const QString& message)
{
    throw duzudevi::UserFacingError(message, QStringLiteral("file_change_failed"));
}

void logChange(const QString& message, const QString& detail, const QString& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, message,
        {{QStringLiteral("action"), QStringLiteral("file_set_change")}, {QStringLiteral("path"), detail},
            {QStringLiteral("error"), error}});
}

QString randomLetters()
{
    QString letters;
    for (int letter = 0; letter < hiddenSuffixLength; ++letter) {
        const quint32 pick = QRandomGenerator::global()->bounded(52);
        letters += QChar(char16_t(pick < 26 ? u'a' + pick : u'A' + (pick - 26)));
    }
    return letters;
}

QString parentInside(const QString& relativePath)
{
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    return slash < 0 ? QString() : relativePath.left(slash);
}

// ".<name><mark>" and six letters beside the path, a name nothing holds in
// the folder yet (a folder the change makes holds nothing).
QString hiddenNameBeside(const EntryFolder* folder, const QString& relativePath, const QString& mark)
{
    const QString parent = parentInside(relativePath);
    const QString start = (parent.isEmpty() ? QString() : parent + u'/') + u'.'
        + duzudevi::Paths::lastComponent(relativePath) + mark;
    while (true) {
        const QString candidate = start + randomLetters();
        if (!folder || !folder->holds(candidate))
            return candidate;
    }
}

// The folders and their missing parents beneath the boundary, outermost first.
QStringList missingFolders(const QString& boundary, const QStringList& folders)
{
    QStringList missing;
    for (const QString& folder : folders) {
        QStringList above;
        for (QString current = folder; !current.isEmpty(); current = parentInside(current)) {
            const duzudevi::RepositoryFileWrites::Place place = duzudevi::RepositoryFileWrites::placeOf(boundary, current);
            if (place.refusal)
                fail(*place.refusal);
            if (duzudevi::Paths::existsWithoutFollowing(place.path))
                break;
            above.prepend(current);
        }
        for (const QString& made : above) {
            if (!missing.contains(made))
                missing.append(made);
        }
    }
    return missing;
}

Record::Removal plannedRemoval(const QString& boundary, const QString& path, bool& present)
{
    const EntryFolder folder(boundary, path);
    present = !folder.missing() && folder.holds(path);
    if (folder.failure() && !folder.missing())
        fail("The item " + folder.path() + " could not be removed: " + *folder.failure());
    return {path, present ? hiddenNameBeside(&folder, path, removedMark) : QString()};
}

Record::Put plannedPut(const QString& boundary, const Put& put, const QStringList& newFolders)
{
    // A folder the change makes holds nothing to look at yet.
    if (newFolders.contains(parentInside(put.path))) {
        const duzudevi::RepositoryFileWrites::Place place = duzudevi::RepositoryFileWrites::placeOf(boundary, put.path);
        if (place.refusal)
            fail(*place.refusal);
        return {put.path, hiddenNameBeside(nullptr, put.path, temporaryMark), hiddenNameBeside(nullptr, put.path, asideMark), false};
    }
    const EntryFolder folder(boundary, put.path);
    if (folder.failure())
        fail("The file " + folder.path() + " could not be written: " + *folder.failure());
    const std::optional<struct stat> status = folder.statusOf(put.path);
    if (status && S_ISLNK(status->st_mode))
        fail(folder.path() + " is a symbolic link, which is not written through");
    if (status && !S_ISREG(status->st_mode))
        fail("The file " + folder.path() + " could not be written: something other than a file is at its place");
    return {put.path, hiddenNameBeside(&folder, put.path, temporaryMark), hiddenNameBeside(&folder, put.path, asideMark),
        status.has_value()};
}

// Every name the part will use, looked at and chosen before anything is written.
Record::Part plannedPart(const Part& part)
{
    Record::Part planned;
    planned.boundary = duzudevi::Paths::standardized(part.boundary);
    planned.newFolders = missingFolders(planned.boundary, part.folders);
    for (const QString& removal : part.removals) {
        bool present = false;
        Record::Removal removed = plannedRemoval(planned.boundary, removal, present);
        if (present)
            planned.removals.push_back(std::move(removed));
    }
    for (const Put& put : part.puts)
        planned.puts.push_back(plannedPut(planned.boundary, put, planned.newFolders));
    return planned;
}

// Records the step; false, logged, when it cannot be: the journal's earlier
// step then tells the launch what to do.
bool recordedOrLogged(StepJournal& journal, const QString& step)
{
    try {
        journal.record(step);
        return true;
    } catch (const duzudevi::UserFacingError& error) {
        logChange(QStringLiteral("A step of a change of files could not be recorded"), step, error.message());
        return false;
    }
}

void writeAll(const Record::Change& change, const std::vector<Part>& parts, StepJournal& journal)
{
    for (size_t index = 0; index < change.parts.size(); ++index) {
        std::vector<QByteArray> bytes;
        for (const Put& put : parts[index].puts)
            bytes.push_back(put.bytes);
        if (const std::optional<QString> failure = FileSetChangeSteps::write(change.parts[index], bytes)) {
            FileSetChangeSteps::removeWritten(change);
            journal.finish();
            fail(*failure);
        }
    }
    try {
        journal.record(switchingStep);
    } catch (const duzudevi::UserFacingError&) {
        FileSetChangeSteps::removeWritten(change);
        journal.finish();
        throw;
    }
}

// Takes back a switch that failed here; what cannot be is left to the launch.
[[noreturn]] void undoFailedSwitch(const Record::Change& change, StepJournal& journal, const QString& failure)
{
    // Unrecorded, the undo is still taken: only a kill during it would
    // leave the launch to complete the switch instead.
    recordedOrLogged(journal, undoingStep);
    if (const std::optional<QString> undoFailure = FileSetChangeSteps::undo(change))
        logChange(QStringLiteral("A failed change of files could not be undone"), failure, *undoFailure);
    else
        journal.finish();
    fail(failure);
}

// What git wrote for a follow-up (libgit2 syncs none of it) reaches the
// disk before the journal that would run it again goes: the whole file
// system of the repository, where git's objects, refs and index lie.
void syncFollowUpRepository(const Record::FollowUp& followUp)
{
    if (!followUp.gitRepository)
        return;
    const duzudevi::FileDescriptor repository(
        ::open(QFile::encodeName(*followUp.gitRepository).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (repository.isValid())
        ::syncfs(repository.get());
}

void clearAndFollowUp(const Record::Change& change, StepJournal& journal, const std::function<void(const duzudevi::Json&)>& run)
{
    if (!recordedOrLogged(journal, clearingStep))
        return;
    if (const std::optional<QString> failure = FileSetChangeSteps::clear(change)) {
        logChange(QStringLiteral("What a change of files replaced could not be removed"), QString(), *failure);
        return;
    }
    if (change.followUp) {
        if (!recordedOrLogged(journal, followingUpStep))
            return;
        if (run)
            run(change.followUp->data);
        syncFollowUpRepository(*change.followUp);
    }
    journal.finish();
}

// The follow-up of a change the launch finishes: git's locks a killed run
// left go first.
bool ranFollowUp(const Record::FollowUp& followUp, bool ranBefore, const FollowUpRuns& runs)
{
    const auto found = runs.find(followUp.name);
    if (found == runs.end()) {
        logChange(QStringLiteral("The follow-up of a change of files is not known"), followUp.name, QString());
        return false;
    }
    if (ranBefore && followUp.gitRepository)
        removeKilledCommitLocks(*followUp.gitRepository);
    try {
        found->second(followUp.data);
        syncFollowUpRepository(followUp);
        return true;
    } catch (const std::exception& error) {
        logChange(QStringLiteral("The follow-up of a change of files failed"), followUp.name,
            duzudevi::UserFacingError::descriptionOf(error));
        return false;
    }
}

// Takes the steps on the files from the one recorded on: those of writing
// and undoing end the change, a switch goes on to clearing. The failure
// when one fails.
std::optional<QString> filesFinishedFrom(const Record::Change& change, StepJournal& journal)
{
    const QString step = journal.step();
    if (step == writingStep) {
        FileSetChangeSteps::removeWritten(change);
        return std::nullopt;
    }
    if (step == undoingStep)
        return FileSetChangeSteps::undo(change);
    if (step == switchingStep) {
        if (std::optional<QString> failure = FileSetChangeSteps::switchIn(change))
            return failure;
        journal.record(clearingStep);
    } else if (step != clearingStep && step != followingUpStep) {
        return QStringLiteral("The step ") + step + QStringLiteral(" is not known");
    }
    if (journal.step() == clearingStep)
        return FileSetChangeSteps::clear(change);
    return std::nullopt;
}

bool isUndone(const QString& step)
{
    return step == writingStep || step == undoingStep;
}

// Takes each step from the one recorded on; false when one fails.
bool finishedFrom(const Record::Change& change, StepJournal& journal, const FollowUpRuns& runs)
{
    const QString step = journal.step();
    if (const std::optional<QString> failure = filesFinishedFrom(change, journal)) {
        logChange(QStringLiteral("An unfinished change of files could not be finished"), journal.step(), *failure);
        return false;
    }
    if (isUndone(step) || !change.followUp)
        return true;
    const bool ranBefore = step == followingUpStep;
    if (!ranBefore)
        journal.record(followingUpStep);
    return ranFollowUp(*change.followUp, ranBefore, runs);
}

std::optional<Record::Change> changeOf(const StepJournal& journal)
{
    try {
        return Record::Change::fromJson(duzudevi::JsonValueReader(journal.current()).asObject());
    } catch (const duzudevi::JsonDecodeError& error) {
        logChange(QStringLiteral("An unfinished change of files could not be read"), journal.step(), error.message());
        return std::nullopt;
    }
}

bool isSameOrInside(const QString& folder, const QString& other)
{
    return folder == other || folder.startsWith(other + u'/');
}

bool sharesABoundary(const Record::Change& change, const QStringList& boundaries)
{
    for (const Record::Part& part : change.parts) {
        for (const QString& boundary : boundaries) {
            if (isSameOrInside(part.boundary, boundary) || isSameOrInside(boundary, part.boundary))
                return true;
        }
    }
    return false;
}

// A change never starts over an unfinished one beneath its boundaries (a
// switch whose undo failed, or one the launch could not end): that one's
// steps, taken later, would put an aside back over a file this one saves.
// Its file steps are taken first; a follow-up left to run is the launch's.
void finishEarlierChangesBeneath(const QStringList& boundaries)
{
    for (StepJournal& journal : StepJournal::unfinished(journalKind)) {
        const std::optional<Record::Change> earlier = changeOf(journal);
        if (!earlier || !sharesABoundary(*earlier, boundaries) || journal.step() == followingUpStep)
            continue;
        const QString step = journal.step();
        std::optional<QString> failure;
        try {
            failure = filesFinishedFrom(*earlier, journal);
        } catch (const duzudevi::UserFacingError& error) {
            failure = error.message();
        }
        if (failure) {
            logChange(QStringLiteral("An unfinished change of files could not be finished"), step, *failure);
            fail(QStringLiteral("An earlier change of these files could not be finished, so nothing was changed: ")
                + *failure);
        }
        if (isUndone(step) || !earlier->followUp)
            journal.finish();
    }
}

void finishOne(StepJournal journal, const FollowUpRuns& runs)
{
    const std::optional<Record::Change> change = changeOf(journal);
    if (!change)
        return;
    try {
        if (finishedFrom(*change, journal, runs))
            journal.finish();
    } catch (const duzudevi::UserFacingError& error) {
        logChange(QStringLiteral("An unfinished change of files could not be finished"), journal.step(), error.message());
    }
}

} // namespace

void make(const std::vector<Part>& parts, const std::optional<FollowUp>& followUp)
{
    const std::lock_guard lock(changeMutex());
    QStringList boundaries;
    for (const Part& part : parts)
        boundaries.append(duzudevi::Paths::standardized(part.boundary));
    finishEarlierChangesBeneath(boundaries);
    Record::Change change;
    for (const Part& part : parts)
        change.parts.push_back(plannedPart(part));
    if (followUp)
        change.followUp = Record::FollowUp{followUp->name, followUp->data, followUp->gitRepository};
    StepJournal journal = StepJournal::begin(journalKind, change.toJson(), writingStep);
    writeAll(change, parts, journal);
    // From here the launch completes the change if this process ends first;
    // a step that fails here is undone here, so that a failure changed nothing.
    if (const std::optional<QString> failure = FileSetChangeSteps::switchIn(change))
        undoFailedSwitch(change, journal, *failure);
    clearAndFollowUp(change, journal, followUp ? followUp->run : std::function<void(const duzudevi::Json&)>());
}

std::optional<QString> putIntoRepository(const QString& repository, const std::vector<Put>& puts)
{
    Part part{repository, puts, {}, {}};
    for (const Put& put : puts) {
        if (const QString folder = parentInside(put.path); !folder.isEmpty())
            part.folders.append(folder);
    }
    try {
        make({part});
    } catch (const duzudevi::UserFacingError& error) {
        return error.message();
    }
    return std::nullopt;
}

void finishInterrupted(const FollowUpRuns& followUps)
{
    const std::lock_guard lock(changeMutex());
    EarlierFileChangeRecords::carryOver(journalKind);
    for (StepJournal& journal : StepJournal::unfinished(journalKind))
        finishOne(std::move(journal), followUps);
}

} // namespace vosk::FileSetChange
