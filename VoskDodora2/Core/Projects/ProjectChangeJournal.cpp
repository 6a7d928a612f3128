/*
 * Stores the current record of a project change as one JSON file under ProjectChanges in the app
 * folder. begin picks the file and writes the first step, record overwrites that file with each
 * later step, and finish deletes it. unfinished turns the files left there back into journals that
 * keep their path, so they can be recorded and finished like new ones. encoded and decoded form a
 * pair and must agree on keys and on the names of Kind.
 */
#include "Core/Projects/ProjectChangeJournal.h"

#include "Configuration/Vidiv.h"
#include "Core/StepJournals/StepJournal.h"
#include "Foundation/EnumStrings.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Storage/FileSystemError.h"
#include "Storage/MissingFolders.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace duzudevi {
// These strings are what the files on disk hold, so changing one cuts off records already written
// with it. The specialization has to stand before encoded and decoded, which use it.
template<>
struct EnumStrings<vosk::ProjectChangeJournal::Kind> {
    static constexpr std::array values{
        std::pair{vosk::ProjectChangeJournal::Kind::folderConversion, std::string_view("folder_conversion")},
        std::pair{vosk::ProjectChangeJournal::Kind::clone, std::string_view("clone")},
    };
};
} // namespace duzudevi

namespace vosk {

namespace {

const QString folderName = QStringLiteral("ProjectChanges");
const QString fileSuffix = QStringLiteral(".json");

// The function-local static is built at the first call, and the reference lets
// setStepHookForTesting replace the very hook that write calls.
std::function<void(const ProjectChangeJournal::Record&)>& stepHook()
{
    static std::function<void(const ProjectChangeJournal::Record&)> hook;
    return hook;
}

std::optional<QString> journalFolder()
{
    const std::optional<QString> app = duzudevi::Vidiv::appDirectory();
    if (!app)
        return std::nullopt;
    return duzudevi::Paths::appending(*app, folderName);
}

void logJournal(duzudevi::VidivLogLevel level, const QString& message, const QString& path, const QString& error)
{
    duzudevi::Vidiv::logger()->log(level, message,
        {{QStringLiteral("action"), QStringLiteral("project_change_journal")}, {QStringLiteral("path"), path},
            {QStringLiteral("error"), error}});
}

duzudevi::Json encoded(const ProjectChangeJournal::Record& record)
{
    return duzudevi::Json{{"kind", duzudevi::enumToString(record.kind)}, {"step", record.step},
        {"folder", record.folder}, {"hiddenFolder", record.hiddenFolder}, {"name", record.name},
        {"newProject", record.newProject}};
}

// Reads back the keys that encoded writes; a JsonDecodeError thrown on the way is handled in
// readRecord.
ProjectChangeJournal::Record decoded(const duzudevi::JsonObjectReader& object)
{
    ProjectChangeJournal::Record record;
    record.kind = object.get<ProjectChangeJournal::Kind>("kind");
    record.step = object.get<QString>("step");
    record.folder = object.get<QString>("folder");
    record.hiddenFolder = object.get<QString>("hiddenFolder");
    record.name = object.get<QString>("name");
    record.newProject = object.get<bool>("newProject");
    return record;
}

std::optional<ProjectChangeJournal::Record> readRecord(const QString& path)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(path);
    if (read.status != duzudevi::StateFile::ReadStatus::read) {
        logJournal(duzudevi::VidivLogLevel::error, QStringLiteral("An unfinished project change could not be read"),
            path, read.error);
        return std::nullopt;
    }
    // Parsing and decoding share this block, so broken JSON and a record that does not decode end
    // alike: logged, with nothing returned, and the other files are still read.
    try {
        return decoded(duzudevi::JsonValueReader(duzudevi::JsonText::parse(read.bytes)).asObject());
    } catch (const duzudevi::JsonDecodeError& error) {
        logJournal(duzudevi::VidivLogLevel::error, QStringLiteral("An unfinished project change could not be read"),
            path, error.message());
        return std::nullopt;
    }
}

} // namespace

ProjectChangeJournal::ProjectChangeJournal(QString path, Record record)
    : m_path(std::move(path))
    , m_record(std::move(record))
{
}

ProjectChangeJournal ProjectChangeJournal::begin(Record record)
{
    const std::optional<QString> folder = journalFolder();
    QString path;
    if (folder) {
        duzudevi::makeMissingFolders(*folder);
        // A fresh UUID names the file, so two changes under way at once do not overwrite each
        // other's record.
        path = duzudevi::Paths::appending(
            *folder, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + fileSuffix);
    }
    ProjectChangeJournal journal(path, std::move(record));
    // When this throws, the caller gets no journal and so has no step to go on from.
    journal.write();
    return journal;
}

void ProjectChangeJournal::record(const QString& step)
{
    // Set before the write because write encodes m_record; after a failed write current()
    // therefore already gives the new step.
    m_record.step = step;
    write();
}

void ProjectChangeJournal::write() const
{
    if (!m_path.isEmpty()) {
        if (const std::optional<QString> error
            = duzudevi::StateFile::writeAtomically(m_path, duzudevi::JsonText::compact(encoded(m_record))))
            throw duzudevi::UserFacingError(
                QStringLiteral("The change could not be recorded before it was made: ") + *error,
                QStringLiteral("project_change_not_recorded"));
    }
    // Runs after the file is written, and also when the path is empty, so a test sees the steps
    // even without an app folder.
    if (stepHook())
        stepHook()(m_record);
}

void ProjectChangeJournal::finish()
{
    // An empty path means that nothing was written or that finish already ran, so a second call
    // does nothing.
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    // A file that is already gone counts as cleared; an error is logged only if it still exists.
    if (!file.remove() && file.exists())
        logJournal(duzudevi::VidivLogLevel::error, QStringLiteral("A finished project change could not be cleared"),
            m_path, file.errorString());
    // Cleared even when the removal failed, so a later record call on this journal writes no file.
    m_path.clear();
}

std::vector<ProjectChangeJournal> ProjectChangeJournal::unfinished()
{
    const std::optional<QString> folder = journalFolder();
    if (!folder)
        return {};
    StepJournal::removeKilledWrites(*folder);
    std::vector<ProjectChangeJournal> journals;
    // Time alone sorts newest first, and Reversed turns that round. The time is that of the last
    // write, not of begin: a change begun at 10:00 and last recorded at 10:05 comes after one
    // written once at 10:02.
    const QFileInfoList files = QDir(*folder).entryInfoList(
        {QStringLiteral("*") + fileSuffix}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : files) {
        if (std::optional<Record> record = readRecord(file.filePath()))
            journals.push_back(ProjectChangeJournal(file.filePath(), std::move(*record)));
    }
    return journals;
}

// Passing an empty function removes the hook, since write tests it before calling.
void ProjectChangeJournal::setStepHookForTesting(std::function<void(const Record&)> hook)
{
    stepHook() = std::move(hook);
}

} // namespace vosk
