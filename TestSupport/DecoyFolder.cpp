#include "DecoyFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace testsupport {

namespace {

constexpr QDir::Filters everyEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

QByteArray contentOf(const QFileInfo& item)
{
    if (item.isSymLink())
        return "link to " + QFile::encodeName(item.symLinkTarget());
    if (item.isDir())
        return "folder";
    QFile file(item.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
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

void copyInto(const QString& from, const QString& to);

bool copyItem(const QFileInfo& item, const QString& target)
{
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

} // namespace

DecoyFolder::DecoyFolder(const QString& folder, const QString& decoy)
    : m_path(decoy)
{
    copyInto(folder, decoy);
    m_contents = contentsOf(decoy);
}

QStringList DecoyFolder::changes() const
{
    const QMap<QString, QByteArray> now = contentsOf(m_path);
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
