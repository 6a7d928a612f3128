#pragma once

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace vosk::tests {

// Every file under the folder, at any depth and hidden ones too (a git
// repository's own folder left out), whose name is that of a temporary a
// killed write leaves: the file tools' ".tarnwick-write-" and hexadecimal
// digits, or a state file's save, "<name>.<extension>." and six letters.
// Paths relative to the folder, sorted.
inline QStringList leftoverTemporariesIn(const QString& folder)
{
    static const QRegularExpression temporary(QStringLiteral(R"(^(\.tarnwick-write-[0-9a-f]+|.+\..+\.[A-Za-z]{6})$)"));
    QStringList found;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = QDir(folder).relativeFilePath(walk.next());
        if (!path.startsWith(QStringLiteral(".git/")) && temporary.match(walk.fileName()).hasMatch())
            found.append(path);
    }
    found.sort();
    return found;
}

} // namespace vosk::tests
