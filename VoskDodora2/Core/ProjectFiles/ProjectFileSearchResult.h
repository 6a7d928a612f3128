#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace vosk {

// One entry of a folder tree's search index.
struct ProjectFileSearchResult {
    // Where the entry is: the searched folder's resolved path and relativePath.
    QString url;
    bool isDirectory = false;
    // The size the file system reports for a file; absent for a folder.
    std::optional<qint64> byteCount;
    // Where the walk found the entry below the searched folder, without a
    // leading "/".
    QString relativePath;
    // The entry's name, a space and relativePath, folded for search
    // (SearchTextFolding): what a query is matched against.
    QString normalizedSearchText;

    const QString& id() const { return url; }

    bool operator==(const ProjectFileSearchResult&) const = default;
};

inline size_t qHash(const ProjectFileSearchResult& result, size_t seed = 0)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, result.url);
    seed = combine(seed, result.isDirectory);
    seed = combine(seed, result.byteCount.value_or(-1));
    seed = combine(seed, result.relativePath);
    return combine(seed, result.normalizedSearchText);
}

} // namespace vosk
