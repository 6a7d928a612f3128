#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

namespace testsupport {

// Every name in a folder, hidden ones too, sorted: a temporary file left behind shows here.
inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace testsupport
