/*
 * Copies a folder tree entry by entry and hands the path of the copy to a FolderSnapshot, which
 * later tells what changed there. The copying runs inside the snapshot's initializer, so it is
 * complete before the snapshot is built; a step that fails throws, and no DecoyFolder comes about.
 */
#include "DecoyFolder.h"

#include "FolderEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace testsupport {

namespace {

void copyInto(const QString& from, const QString& to);

bool copyItem(const QFileInfo& item, const QString& target)
{
    // Asked before isDir(), which follows links: a link to a folder would otherwise be copied as a
    // folder with contents.
    if (item.isSymLink())
        return QFile::link(item.symLinkTarget(), target);
    if (item.isDir()) {
        copyInto(item.filePath(), target);
        return true;
    }
    return QFile::copy(item.filePath(), target);
}

void copyInto(const QString& from, const QString& to)
{
    if (!QDir().mkdir(to))
        throw std::runtime_error("could not make the decoy " + to.toStdString());
    for (const QFileInfo& item : QDir(from).entryInfoList(everyEntry)) {
        if (!copyItem(item, to + u'/' + item.fileName()))
            throw std::runtime_error("could not copy " + item.filePath().toStdString());
    }
}

QString copiedTo(const QString& folder, const QString& decoy)
{
    copyInto(folder, decoy);
    return decoy;
}

} // namespace

DecoyFolder::DecoyFolder(const QString& folder, const QString& decoy)
    : m_snapshot(copiedTo(folder, decoy))
{
}

QStringList DecoyFolder::changes() const
{
    return m_snapshot.changes();
}

} // namespace testsupport
