#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace duzudevi {

// Bookmark data that follows a project folder when it is renamed in place.
// The bytes are our own opaque, versioned form: the folder's path (symbolic
// links resolved) together with its device, inode number and birth time.
//
// Resolving finds the folder at its recorded path when it is still the same
// folder there, or else, renamed, among the entries of its old parent folder;
// a folder moved elsewhere is not found. Only a folder with the same device,
// inode and birth time counts, so an unrelated folder that happens to reuse
// the inode number is never taken for it.
class FolderBookmark {
public:
    struct Resolution {
        QString path;
        // The folder was found somewhere else; new bookmark data should be made.
        bool stale = false;
    };

    // Nothing when the path is not an existing folder.
    static std::optional<QByteArray> create(const QString& folderPath);
    // Nothing when the data is not a bookmark of ours or the folder cannot be found.
    static std::optional<Resolution> resolve(const QByteArray& bookmark);
};

} // namespace duzudevi
