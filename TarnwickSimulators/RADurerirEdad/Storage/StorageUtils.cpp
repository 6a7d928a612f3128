/*
 * Lists the direct entries of a folder and picks from them, either by extension or by demanding
 * that there be exactly one. Everything rests on listing, which returns nothing when the folder
 * cannot be read, and its two callers turn that into different errors. findFile goes through
 * bucketFiles, while bundle and filesInSubdirectories go through findUniqueFile and files.
 */
#include "RADurerirEdad/Storage/StorageUtils.h"

#include "RADurerirEdad/IO/PosixError.h"
#include "RADurerirEdad/Storage/TemporaryDirectory.h"
#include "RADurerirEdad/Text/CollectionInformation.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace radureriredad {

StorageUtilsError StorageUtilsError::notExactlyOneFileWithExtension(qsizetype count, const QString& extension, const QString& folder)
{
    return StorageUtilsError(QStringLiteral("%1 files with extension .").arg(count) + extension + QStringLiteral(" in ")
                                 + TemporaryDirectory::urlDescription(folder),
                             QStringLiteral("not_exactly_one_file_with_extension"));
}

StorageUtilsError StorageUtilsError::notExactlyOneFile(const QStringList& found)
{
    QStringList urls;
    for (const QString& path : found)
        urls.append(TemporaryDirectory::urlDescription(path));
    return StorageUtilsError(QStringLiteral("Expected one top level file, found %1: ").arg(found.size())
                                 + CollectionInformation::oneLineDescription(urls),
                             QStringLiteral("not_exactly_one_file"));
}

StorageUtilsError StorageUtilsError::directoryListFailed(const QString& folder)
{
    return StorageUtilsError(QStringLiteral("Failed to list files in directory ") + TemporaryDirectory::urlDescription(folder),
                             QStringLiteral("directory_list_failed"));
}

namespace StorageUtils {

namespace {

std::optional<QStringList> listing(const QString& folder)
{
    const QDir directory(folder);
    // Checked first because entryList returns an empty list for an unreadable folder too, which
    // would look like an empty one.
    if (!QFileInfo(folder).isDir() || !directory.isReadable())
        return std::nullopt;
    QStringList paths;
    // Hidden entries and subfolders are included, so a dotfile beside the expected file makes
    // findUniqueFile fail. Sorting by name keeps the order repeatable.
    for (const QString& name : directory.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name))
        paths.append(folder + u'/' + name);
    return paths;
}

} // namespace

QStringList files(const QString& folder)
{
    const std::optional<QStringList> paths = listing(folder);
    if (!paths)
        throw StorageUtilsError::directoryListFailed(folder);
    return *paths;
}

std::map<QString, std::set<QString>> bucketFiles(const std::set<QString>& extensions, const QString& folder)
{
    std::map<QString, std::set<QString>> buckets;
    // Indexing creates an empty bucket, so each requested extension is in the result even when
    // nothing matches.
    for (const QString& extension : extensions)
        buckets[extension];
    const std::optional<QStringList> paths = listing(folder);
    // Callers of the extension searches must expect a PosixError here, not the StorageUtilsError
    // that files throws.
    if (!paths)
        throw PosixError(ENOENT);
    for (const QString& path : *paths) {
        const QString name = QFileInfo(path).fileName();
        // Only the part after the last dot counts: "a.tar.gz" goes into the bucket "gz", and
        // extensions are passed without a dot.
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
        const auto bucket = buckets.find(extension);
        if (bucket != buckets.end())
            bucket->second.insert(path);
    }
    return buckets;
}

std::set<QString> findFiles(const QString& extension, const QString& folder) { return bucketFiles({extension}, folder)[extension]; }

QString findFile(const QString& extension, const QString& folder)
{
    const std::set<QString> found = findFiles(extension, folder);
    // None and several raise the same error; the count in its message tells them apart.
    if (found.size() != 1)
        throw StorageUtilsError::notExactlyOneFileWithExtension(qsizetype(found.size()), extension, folder);
    return *found.begin();
}

QString findUniqueFile(const QString& folder)
{
    const QStringList found = files(folder);
    if (found.size() != 1)
        throw StorageUtilsError::notExactlyOneFile(found);
    return found.front();
}

QStringList filesInSubdirectories(const QString& folder)
{
    QStringList items;
    // Each entry must itself be a folder holding exactly one entry. A plain file here makes the
    // inner listing throw, and no partial result is returned.
    for (const QString& entry : files(folder))
        items.append(findUniqueFile(entry));
    return items;
}

// The search throws before anything is read if the folder does not hold exactly one entry.
BundleDescriptor bundle(const QString& folder) { return BundleDescriptor::read(findUniqueFile(folder), false); }

} // namespace StorageUtils

} // namespace radureriredad
