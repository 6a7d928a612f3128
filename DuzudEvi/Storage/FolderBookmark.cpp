/*
 * Turns a folder into a byte record of its path and identity, and later turns that record back
 * into the folder's present path. Resolving decodes the bytes, tries the recorded path, and only
 * then lists the parent folder for an entry with the same identity. Encoding and decoding must
 * keep the same field order and stream version.
 */
#include "Storage/FolderBookmark.h"

#include "Foundation/FolderIdentity.h"
#include "Foundation/Paths.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>

namespace duzudevi {

namespace {

constexpr quint32 bookmarkMagic = 0x54574246; // "TWBF"
constexpr quint8 bookmarkVersion = 1;
// Pinned because QDataStream's default format follows the Qt release in use, and stored bookmarks
// must stay readable after an upgrade.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_4;

struct BookmarkContent {
    QString path;
    FolderIdentity identity;
};

QByteArray encode(const BookmarkContent& content)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    const FolderIdentity& identity = content.identity;
    // A missing birth time is written as a default value behind a false flag, so the record has
    // the same fields either way and the reader needs no branch.
    const FolderIdentity::BirthTime birthTime = identity.birthTime.value_or(FolderIdentity::BirthTime{});
    stream << bookmarkMagic << bookmarkVersion << content.path << identity.device << identity.inode
           << identity.birthTime.has_value() << birthTime.seconds << birthTime.nanoseconds;
    return bytes;
}

std::optional<BookmarkContent> decode(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(streamVersion);
    quint32 magic = 0;
    quint8 version = 0;
    stream >> magic >> version;
    // Checked before the rest is read, since the fields that follow are known for this version
    // alone.
    if (stream.status() != QDataStream::Ok || magic != bookmarkMagic || version != bookmarkVersion)
        return std::nullopt;
    BookmarkContent content;
    bool hasBirthTime = false;
    FolderIdentity::BirthTime birthTime;
    stream >> content.path >> content.identity.device >> content.identity.inode >> hasBirthTime
        >> birthTime.seconds >> birthTime.nanoseconds;
    // A failed read leaves the status set, so one check covers all six fields. Trailing bytes and
    // paths that are not absolute are refused too.
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || !content.path.startsWith(u'/'))
        return std::nullopt;
    if (hasBirthTime)
        content.identity.birthTime = birthTime;
    return content;
}

// A folder renamed in place: the entry of the old parent folder that is the
// very same folder. Without a birth time a reused inode number could not be
// told apart, so nothing is searched then.
std::optional<QString> findRenamedFolder(const BookmarkContent& content)
{
    if (!content.identity.birthTime)
        return std::nullopt;
    const QString parent = Paths::parent(content.path);
    const QStringList entries = QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : entries) {
        const QString candidate = Paths::appending(parent, name);
        // Links are not followed, so a link beside the folder is not mistaken for it. When
        // /work/old became /work/new, the listing of /work yields /work/new.
        if (FolderIdentity::ofPath(candidate, FolderIdentity::Links::doNotFollow) == content.identity)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> FolderBookmark::create(const QString& folderPath)
{
    // The folder itself, not a link to it, is what the bookmark follows.
    const QString path = Paths::resolved(folderPath);
    // Decoding refuses a path without a leading "/", so no bookmark is made from one.
    if (!path.startsWith(u'/'))
        return std::nullopt;
    const std::optional<FolderIdentity> identity = FolderIdentity::ofPath(path, FolderIdentity::Links::follow);
    if (!identity)
        return std::nullopt;
    return encode({path, *identity});
}

std::optional<FolderBookmark::Resolution> FolderBookmark::resolve(const QByteArray& bookmark)
{
    const std::optional<BookmarkContent> content = decode(bookmark);
    if (!content)
        return std::nullopt;
    // An identity that could not be read is an empty optional and equals no recorded one, so a
    // vanished folder goes on to the search.
    if (FolderIdentity::ofPath(content->path, FolderIdentity::Links::follow) == content->identity)
        return Resolution{content->path, false};
    if (std::optional<QString> renamed = findRenamedFolder(*content))
        return Resolution{*renamed, true};
    return std::nullopt;
}

} // namespace duzudevi
