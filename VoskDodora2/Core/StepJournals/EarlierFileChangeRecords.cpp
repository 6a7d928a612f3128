/*
 * Translates two older forms of unfinished changes into FileSetChangeRecord changes and begins a
 * StepJournal of the given kind for each. The Xcode records are JSON files in the app directory,
 * the installs are journals of their own kind; for both, the fields and the step's name are mapped
 * separately. The new journal is begun before the old record goes, so a kill between them never
 * loses the change. FileSetChange's finishInterrupted calls carryOver before it lists the
 * unfinished journals, and so finishes the new ones in the same pass.
 */
#include "Core/StepJournals/EarlierFileChangeRecords.h"

#include "Configuration/Vidiv.h"
#include "Core/StepJournals/FileSetChangeRecord.h"
#include "Core/StepJournals/StepJournal.h"
#include "Foundation/Paths.h"
#include "Foundation/RegularFileItself.h"
#include "Foundation/UserFacingError.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace vosk::EarlierFileChangeRecords {

namespace {

namespace Record = FileSetChangeRecord;

// This name and the next must stay as the earlier versions wrote them, or their records are no
// longer found.
const QString xcodeRecordFolder = QStringLiteral("XcodeChanges");
const QString switchJournalKind = QStringLiteral("FileSwitches");

void logCarryOver(const QString& message, const QString& path, const QString& error)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, message,
        {{QStringLiteral("action"), QStringLiteral("file_set_change")}, {QStringLiteral("path"), path},
            {QStringLiteral("error"), error}});
}

// An absolute path as a part whose boundary is its folder.
Record::Part partBeside(const QString& path)
{
    // Callers add the last component themselves: "/p/App/A.swift" gives the boundary "/p/App", in
    // which the file is "A.swift".
    return Record::Part{duzudevi::Paths::parent(path), {}, {}, {}};
}

// The Xcode tools' record: absolute files, each with its temporary beside
// it, the folders the change made, and "writing" or "renaming". Its renames
// kept nothing aside.
Record::Change xcodeChange(const duzudevi::JsonObjectReader& record)
{
    Record::Change change;
    if (const std::optional<duzudevi::JsonValueReader> folders = record.optional("folders")) {
        for (const duzudevi::JsonValueReader& folder : folders->asArray()) {
            // A folder is named relative to its parent: "/p/App/New" becomes the new folder "New"
            // in a part bounded by "/p/App".
            Record::Part part = partBeside(folder.as<QString>());
            part.newFolders.append(duzudevi::Paths::lastComponent(folder.as<QString>()));
            change.parts.push_back(std::move(part));
        }
    }
    for (const duzudevi::JsonValueReader& file : record.required("files").asArray()) {
        const duzudevi::JsonObjectReader fields = file.asObject();
        const QString path = fields.get<QString>("path");
        Record::Part part = partBeside(path);
        // Only the temporary's last component is kept, which relies on it lying in the file's own
        // folder.
        part.puts.push_back({duzudevi::Paths::lastComponent(path),
            duzudevi::Paths::lastComponent(fields.get<QString>("temporary")), QString(), false});
        change.parts.push_back(std::move(part));
    }
    return change;
}

// True only once the new journal has begun; the callers remove the old record on nothing less.
bool carriedOver(const QString& journalKind, const Record::Change& change, const QString& step, const QString& from)
{
    try {
        StepJournal::begin(journalKind, change.toJson(), step);
        return true;
    } catch (const duzudevi::UserFacingError& error) {
        logCarryOver(QStringLiteral("An earlier version's unfinished change could not be carried over"), from,
            error.message());
        return false;
    }
}

void carryOverXcodeRecord(const QString& journalKind, const QString& path)
{
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(path);
    // Holds the read's failure, or below the parser's, so that both end in the one log entry at
    // the bottom.
    QString error = read.error;
    if (read.status == duzudevi::StateFile::ReadStatus::read) {
        try {
            const duzudevi::Json json = duzudevi::JsonText::parse(read.bytes);
            const duzudevi::JsonObjectReader record = duzudevi::JsonValueReader(json).asObject();
            // Any step but "renaming" counts as writing, which the engine takes back by removing
            // the temporaries.
            const QString step = record.get<QString>("step") == QStringLiteral("renaming") ? QStringLiteral("switching")
                                                                                          : QStringLiteral("writing");
            // The order of the conditions matters: the file is unlinked only after its journal has
            // begun. One that is already gone (ENOENT) counts as cleared.
            if (carriedOver(journalKind, xcodeChange(record), step, path) && ::unlink(QFile::encodeName(path).constData()) != 0
                && errno != ENOENT)
                logCarryOver(QStringLiteral("A finished Xcode change could not be cleared"), path, qt_error_string(errno));
            // Also reached when the carry-over failed, which carriedOver has logged already.
            return;
        } catch (const duzudevi::JsonDecodeError& failure) {
            error = failure.message();
        }
    }
    logCarryOver(QStringLiteral("An unfinished Xcode change could not be read"), path, error);
}

void carryOverXcodeRecords(const QString& journalKind)
{
    const std::optional<QString> app = duzudevi::Vidiv::appDirectory();
    if (!app)
        return;
    const QDir records(duzudevi::Paths::appending(*app, xcodeRecordFolder));
    if (!records.exists())
        return;
    // What a killed record's write left.
    for (const QString& name : records.entryList({QStringLiteral("*.new")}, QDir::Files | QDir::Hidden)) {
        if (duzudevi::isRegularFileItself(records.filePath(name)))
            ::unlink(QFile::encodeName(records.filePath(name)).constData());
    }
    // QDir::Time puts the newest first, so reversed it gives the oldest: journals are begun in the
    // order the records were last written.
    for (const QFileInfo& file : records.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Time | QDir::Reversed))
        carryOverXcodeRecord(journalKind, file.filePath());
}

QString hiddenBeside(const QString& relativePath, const QString& suffix)
{
    // Without a slash the index is -1, so the left part is empty and the right part the whole
    // name: "a.c" becomes ".a.c.installing", and "src/a.c" becomes "src/.a.c.installing".
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    return relativePath.left(slash + 1) + u'.' + relativePath.mid(slash + 1) + suffix;
}

// The repository installs' journal: the files, staged as ".<name>.installing",
// those that replaced one kept as ".<name>.replaced", the folders made, and
// "staging", "switching <file>" or "undoing".
Record::Change switchChange(const duzudevi::JsonObjectReader& record)
{
    // Unlike the Xcode records, one part holds all the files, as their paths are relative to the
    // repository.
    Record::Part part{record.get<QString>("repository"), record.get<QStringList>("folders"), {}, {}};
    const QStringList replaced = record.get<QStringList>("replaced");
    for (const QString& file : record.get<QStringList>("files"))
        part.puts.push_back({file, hiddenBeside(file, QStringLiteral(".installing")),
            hiddenBeside(file, QStringLiteral(".replaced")), replaced.contains(file)});
    return Record::Change{{part}, std::nullopt};
}

QString switchStep(const QString& earlier)
{
    if (earlier == QStringLiteral("staging"))
        return QStringLiteral("writing");
    if (earlier == QStringLiteral("undoing"))
        return earlier;
    return QStringLiteral("switching");
}

void carryOverSwitches(const QString& journalKind)
{
    for (StepJournal& journal : StepJournal::unfinished(switchJournalKind)) {
        try {
            const Record::Change change = switchChange(duzudevi::JsonValueReader(journal.current()).asObject());
            // Finished only when the new journal exists; otherwise the old one stays unfinished
            // and is met again at the next carry-over.
            if (carriedOver(journalKind, change, switchStep(journal.step()), switchJournalKind))
                journal.finish();
        } catch (const duzudevi::JsonDecodeError& error) {
            // The journal is left as it is, and the loop goes on to the next one.
            logCarryOver(QStringLiteral("An unfinished install of files could not be read"), switchJournalKind,
                error.message());
        }
    }
}

} // namespace

void carryOver(const QString& journalKind)
{
    carryOverXcodeRecords(journalKind);
    carryOverSwitches(journalKind);
}

} // namespace vosk::EarlierFileChangeRecords
