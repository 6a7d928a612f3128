#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

namespace testsupport {

// Every kind of entry a folder holds, hidden ones too, but "." and "..".
inline constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Every name in a folder, hidden ones too, sorted: a temporary file left behind shows here.
inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(everyEntry, QDir::Name);
}

} // namespace testsupport
