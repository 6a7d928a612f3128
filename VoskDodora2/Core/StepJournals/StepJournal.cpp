/*
 * Keeps one JSON file per multi-step change in a folder per kind, rewrites it ahead of every step
 * and deletes it when the change ends. begin() chooses the file and writes the first step,
 * record() overwrites it with each later one, and finish() removes it, so a file still there at
 * the next launch marks a change that was cut short; unfinished() reads those back. A write that
 * fails throws and so holds up the step, while failures in reading or clearing are logged and
 * passed over.
 */
#include "Core/StepJournals/StepJournal.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Storage/FolderSync.h"
#include "Storage/MissingFolders.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

namespace vosk {

namespace {

const QString fileSuffix = QStringLiteral(".json");

std::function<void(const QString&, const QString&)>& stepHook()
{
    static std::function<void(const QString&, const QString&)> hook;
    return hook;
}

// Empty when there is no app directory; begin() then leaves the path empty and unfinished()
// returns no journals.
std::optional<QString> journalFolder(const QString& kind)
{
    const std::optional<QString> app = duzudevi::Vidiv::appDirectory();
    if (!app)
        return std::nullopt;
    return duzudevi::Paths::appending(*app, kind);
}

void logJournal(const QString& message, const QString& path, const QString& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, message,
        {{QStringLiteral("action"), QStringLiteral("step_journal")}, {QStringLiteral("path"), path},
            {QStringLiteral("error"), error}});
}

std::optional<duzudevi::Json> readRecord(const QString& path)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(path);
    if (read.status != duzudevi::StateFile::ReadStatus::read) {
        logJournal(QStringLiteral("An unfinished change could not be read"), path, read.error);
        return std::nullopt;
    }
    try {
        duzudevi::Json record = duzudevi::JsonText::parse(read.bytes);
        // The object test comes first because the lookups after it need an object. A record let
        // through has a text "step", which step() reads back.
        if (record.is_object() && record.contains("step") && record["step"].is_string())
            return record;
        logJournal(QStringLiteral("An unfinished change could not be read"), path, QStringLiteral("no step"));
    } catch (const duzudevi::JsonDecodeError& error) {
        logJournal(QStringLiteral("An unfinished change could not be read"), path, error.message());
    }
    return std::nullopt;
}

} // namespace

void StepJournal::removeKilledWrites(const QString& folder)
{
    // QSaveFile's temporary files: "<name>.json." and six letters.
    static const QRegularExpression temporaryName(QStringLiteral(R"(^(.+\.json)\.[A-Za-z]{6}$)"));
    // For "A1.json.kXbQzT" the pattern captures "A1.json", and the clean-up is asked for by that
    // name. "A1.json" itself does not match, so a finished record is not taken for a leftover.
    for (const QString& entry : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = temporaryName.match(entry);
        if (match.hasMatch())
            duzudevi::StateFile::removeLeftoverTemporaryFiles(duzudevi::Paths::appending(folder, match.captured(1)));
    }
}

StepJournal::StepJournal(QString kind, QString path, duzudevi::Json record)
    : m_kind(std::move(kind))
    , m_path(std::move(path))
    , m_record(std::move(record))
{
}

StepJournal StepJournal::begin(const QString& kind, duzudevi::Json record, const QString& step)
{
    const std::optional<QString> folder = journalFolder(kind);
    QString path;
    if (folder) {
        if (!duzudevi::Paths::existsWithoutFollowing(*folder)) {
            duzudevi::makeMissingFolders(*folder);
            // The record written in it next relies on it.
            duzudevi::syncFolderHolding(*folder);
        }
        // A fresh UUID gives each change its own file, so two changes of one kind under way
        // together do not overwrite each other.
        path = duzudevi::Paths::appending(
            *folder, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + fileSuffix);
    }
    StepJournal journal(kind, path, std::move(record));
    // If this throws, the caller gets no journal and so has nothing to start its first step with.
    journal.record(step);
    return journal;
}

void StepJournal::record(const QString& step)
{
    m_record["step"] = step.toStdString();
    write();
}

QString StepJournal::step() const
{
    return QString::fromStdString(m_record.value("step", std::string()));
}

void StepJournal::write() const
{
    // The path is empty without an app folder and after finish(). The hook below still runs then,
    // and because it runs after the write, a test that ends the process there finds the step on
    // disk.
    if (!m_path.isEmpty()) {
        if (const std::optional<QString> error
            = duzudevi::StateFile::writeAtomically(m_path, duzudevi::JsonText::compact(m_record)))
            throw duzudevi::UserFacingError(
                QStringLiteral("The change could not be recorded before it was made: ") + *error,
                QStringLiteral("change_not_recorded"));
    }
    if (stepHook())
        stepHook()(m_kind, step());
}

void StepJournal::finish()
{
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    // A file already gone counts as cleared; one that is still there is logged, and the next
    // launch will find it.
    if (!file.remove() && file.exists())
        logJournal(QStringLiteral("A finished change could not be cleared"), m_path, file.errorString());
    // With the path emptied, a second finish() does nothing and a later record() cannot bring the
    // file back.
    m_path.clear();
}

std::vector<StepJournal> StepJournal::unfinished(const QString& kind)
{
    const std::optional<QString> folder = journalFolder(kind);
    if (!folder)
        return {};
    removeKilledWrites(*folder);
    std::vector<StepJournal> journals;
    // Time order is newest first, hence the reversal. It goes by the last write, not the
    // beginning: a change begun at 10:00 and last recorded at 10:05 comes after one last recorded
    // at 10:03.
    const QFileInfoList files = QDir(*folder).entryInfoList(
        {QStringLiteral("*") + fileSuffix}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : files) {
        if (std::optional<duzudevi::Json> record = readRecord(file.filePath()))
            journals.push_back(StepJournal(kind, file.filePath(), std::move(*record)));
    }
    return journals;
}

void StepJournal::setStepHookForTesting(std::function<void(const QString&, const QString&)> hook)
{
    stepHook() = std::move(hook);
}

} // namespace vosk
