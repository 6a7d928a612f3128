#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace simtest {

// The folders of this program's default name still in the temporary folder:
// QTemporaryDir names each after the application.
inline QStringList temporaryFoldersLeftByThisProgram()
{
    return QDir(QDir::tempPath()).entryList({QCoreApplication::applicationName() + QStringLiteral("-*")},
                                            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace simtest
