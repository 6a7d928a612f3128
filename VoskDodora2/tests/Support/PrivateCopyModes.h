#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <string>
#include <sys/stat.h>

namespace vosk::testing {

// Sets the process's umask for one test and puts the earlier one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_previous(::umask(mask)) { }
    ~ScopedUmask() { ::umask(m_previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_previous;
};

// Every item below the folder (not the folder itself) as "<relative path>
// <kind> <permission bits>", kinds "folder", "file" or "other", sorted; a
// link is listed as itself, never followed.
inline QStringList modesBelow(const QString& folder)
{
    QStringList items;
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        struct stat item {};
        if (::lstat(QFile::encodeName(path).constData(), &item) != 0)
            continue;
        const char* kind = S_ISDIR(item.st_mode) ? "folder" : S_ISREG(item.st_mode) ? "file" : "other";
        items.append(QStringLiteral("%1 %2 %3").arg(QDir(folder).relativeFilePath(path), QLatin1String(kind))
                         .arg(item.st_mode & 07777, 0, 8));
    }
    items.sort();
    return items;
}

// The items of such a list that are not this user's alone: anything but a
// folder of mode 0700 or a file of mode 0600.
inline QStringList notPrivate(const QStringList& items)
{
    QStringList open;
    for (const QString& item : items) {
        if (!item.endsWith(QStringLiteral(" folder 700")) && !item.endsWith(QStringLiteral(" file 600")))
            open.append(item);
    }
    return open;
}

inline QStringList notPrivateBelow(const QString& folder)
{
    return notPrivate(modesBelow(folder));
}

// A list as one line, for comparisons whose failures read well.
inline std::string listed(const QStringList& items)
{
    return items.join(QStringLiteral(", ")).toStdString();
}

} // namespace vosk::testing
