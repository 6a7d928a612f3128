#pragma once

#include "Foundation/FileDescriptor.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// The records of the file tools' temporaries (ToolWriteTemporaryName). Each
// process that writes keeps one in the app folder, locked for as long as it
// lives, with an entry (RecordedTemporary) for each temporary before it is
// made. The tool engine writes them and clears what killed processes left
// (ToolWriteTemporaries); git reads them, so that it leaves out exactly the
// temporaries recorded, never a person's file that merely looks like one.
namespace duzudevi::ToolWriteRecords {

// A folder name may hold any byte but NUL, so each entry in a record ends with one.
inline constexpr char entryEnd = '\0';

// The folder of the records; nothing while no app folder is configured.
std::optional<QString> folder();
// That folder, opened without following a link; invalid where there is none.
FileDescriptor openFolder();
// The record, unless a live process holds it, locked as asked (LOCK_SH to
// read it, LOCK_EX to clear it); invalid otherwise.
FileDescriptor openUnheld(int recordsFolder, const QByteArray& name, int lock);
// A fresh record's file name.
QString newRecordName();
// The names of the records in the open records folder.
QList<QByteArray> recordNames(int recordsFolder);

// The entries of a record one by one, read in pieces of bounded size; a last
// one cut short by a kill is left out, since no temporary was made before its
// end was on disk.
class RecordEntries {
public:
    explicit RecordEntries(int record);

    // The next whole entry; nothing at the record's end.
    std::optional<QByteArray> next();

private:
    bool readMore();

    int m_record;
    QByteArray m_pending;
    bool m_skippingOverlong = false;
};

// This process is about to make the temporary of that name, and then it is
// gone again: given its final name, or removed.
void noteMaking(const QByteArray& name);
void noteGone(const QByteArray& name);

// The names of the recorded temporaries that are there now: this process's
// still being written, and those the records that no live process holds name
// (a killed process's, until the next launch removes them).
QSet<QByteArray> presentNames();

} // namespace duzudevi::ToolWriteRecords
