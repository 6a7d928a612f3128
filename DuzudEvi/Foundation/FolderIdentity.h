#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace duzudevi {

// What tells one folder from every other on this machine: its device and
// inode, and its birth time where the file system keeps one, since a folder
// removed and made again at the same path is often given the freed inode.
struct FolderIdentity {
    struct BirthTime {
        qint64 seconds = 0;
        quint32 nanoseconds = 0;
        bool operator==(const BirthTime&) const = default;
    };

    quint64 device = 0;
    quint64 inode = 0;
    std::optional<BirthTime> birthTime;

    bool operator==(const FolderIdentity&) const = default;

    // The same folder where the recorded identity says less than a fresh one
    // (a record of an earlier version without a birth time): device and inode
    // equal, and the birth times too where both have one.
    bool isSameFolderAs(const FolderIdentity& other) const;

    // The folder the descriptor holds; none when it is not a folder.
    static std::optional<FolderIdentity> ofDescriptor(int descriptor);
    enum class Links { follow, doNotFollow };
    static std::optional<FolderIdentity> ofPath(const QString& path, Links links);
};

} // namespace duzudevi
