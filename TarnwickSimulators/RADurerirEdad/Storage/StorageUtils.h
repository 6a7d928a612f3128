#pragma once

#include "RADurerirEdad/Bundles/BundleDescriptor.h"

#include "Foundation/UserFacingError.h"

#include <QStringList>
#include <map>
#include <set>

namespace radureriredad {

class StorageUtilsError : public duzudevi::UserFacingError {
public:
    static StorageUtilsError notExactlyOneFileWithExtension(qsizetype count, const QString& extension, const QString& folder);
    static StorageUtilsError notExactlyOneFile(const QStringList& found);
    static StorageUtilsError directoryListFailed(const QString& folder);

private:
    using UserFacingError::UserFacingError;
};

// Finding files in a folder: by extension, as its only item, or as the
// application bundle it holds. Paths in, paths out.
namespace StorageUtils {

// Every requested extension has a key, matched or not; case-sensitive.
std::map<QString, std::set<QString>> bucketFiles(const std::set<QString>& extensions, const QString& folder);
QString findFile(const QString& extension, const QString& folder);
std::set<QString> findFiles(const QString& extension, const QString& folder);
QString findUniqueFile(const QString& folder);
QStringList files(const QString& folder);
// The single item of each sub-folder.
QStringList filesInSubdirectories(const QString& folder);
BundleDescriptor bundle(const QString& folder);

} // namespace StorageUtils

} // namespace radureriredad
