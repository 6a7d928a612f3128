#pragma once

#include <QDir>
#include <QStringList>

namespace vosk::tests {

// Every name in a folder, hidden ones too, sorted.
inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace vosk::tests
