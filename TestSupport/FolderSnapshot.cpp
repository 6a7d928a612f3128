/*
 * Describes each entry below a folder as a byte string keyed by its relative path, once at
 * construction and again in changes(), and reports where the two maps differ.
 */
#include "FolderSnapshot.h"

#include "FolderEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

namespace {

QByteArray contentOf(const QFileInfo& item)
{
    // Links are tested first because isDir() follows them: a link to a folder would otherwise read
    // as a plain folder, and a new target would go unnoticed.
    if (item.isSymLink())
        return "link to " + QFile::encodeName(item.symLinkTarget());
    if (item.isDir())
        return "folder";
    QFile file(item.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    // The prefix keeps a file that holds the text "folder" apart from a real folder.
    return "file " + file.readAll();
}

// Every name below the folder with what it holds; a link is not entered.
QMap<QString, QByteArray> contentsOf(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    QDirIterator walk(folder, everyEntry, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        contents.insert(QDir(folder).relativeFilePath(walk.filePath()), contentOf(walk.fileInfo()));
    }
    return contents;
}

} // namespace

// The walk reads m_folder, not the moved-from parameter, so m_folder must stay declared before
// m_contents.
FolderSnapshot::FolderSnapshot(QString folder)
    : m_folder(std::move(folder))
    , m_contents(contentsOf(m_folder))
{
}

QStringList FolderSnapshot::changes() const
{
    const QMap<QString, QByteArray> now = contentsOf(m_folder);
    QStringList changed;
    for (auto item = m_contents.cbegin(); item != m_contents.cend(); ++item) {
        if (!now.contains(item.key()))
            changed.append(item.key() + QStringLiteral(" is gone"));
        else if (now.value(item.key()) != item.value())
            changed.append(item.key() + QStringLiteral(" changed"));
    }
    for (auto item = now.cbegin(); item != now.cend(); ++item) {
        if (!m_contents.contains(item.key()))
            changed.append(item.key() + QStringLiteral(" is new"));
    }
    return changed;
}

} // namespace testsupport
