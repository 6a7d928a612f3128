#pragma once

#include "Foundation/FileDescriptor.h"

#include <QString>

#include <atomic>

namespace vosk {

// A new folder of the app's own for temporary copies of the person's files:
// <cache>/Tarnwick/<area>/<UUID>, where <cache> is $XDG_CACHE_HOME (~/.cache
// when the variable is unset or relative). Unlike the shared temporary
// folder, it is out of other users' reach and read-only in the agent's
// sandbox, so nobody else can read a copy, move it aside or put a link in
// its place. Every folder on the way below the cache is a real folder (a
// link fails), owned by this user and 0700 whatever the umask or an earlier
// run left; the files made in it are new (never through a link) and 0600.
//
// The folder and what it holds go with the value, unless kept; what a
// killed run left is removed at the next launch (removeLeftovers). Safe to
// use from any thread; one value is used by one thread at a time.
class PrivateCopyFolder {
public:
    enum class Area {
        // Documents picked for a chat's next prompt, kept until it is sent.
        chatAttachments,
        // Copies that last for one piece of work: picked photos, exported
        // videos, the video tools' output, upload bodies.
        temporaryCopies,
    };

    // Throws duzudevi::UserFacingError (a duzudevi::FileSystemError for a
    // failed system call) when a folder on the way is a link, belongs to
    // another user or cannot be made.
    explicit PrivateCopyFolder(Area area);
    ~PrivateCopyFolder();
    PrivateCopyFolder(PrivateCopyFolder&& other) noexcept;
    PrivateCopyFolder& operator=(PrivateCopyFolder&&) = delete;
    PrivateCopyFolder(const PrivateCopyFolder&) = delete;
    PrivateCopyFolder& operator=(const PrivateCopyFolder&) = delete;

    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const;

    // A new empty file of that name, 0600; answers its path. Throws
    // duzudevi::FileSystemError (EEXIST when the name is taken).
    QString createFile(const QString& name) const;
    // Copies what the open file gives into a new file of that name, 0600;
    // answers its path. A copy cut short is removed; a set flag stops the
    // copy between two blocks with a UserFacingError "cancelled".
    QString copyInto(int source, const QString& name, const std::atomic<bool>* cancelled = nullptr) const;

    // Gives the file the mode a new file of this user gets (0666 less the
    // umask), for a copy about to be moved out of the folder into the
    // person's own; it stays 0600 when the umask cannot be read.
    void release(const QString& name) const;

    // The folder stays when this value goes, until removed by its path or at
    // the next launch.
    void keep() { m_kept = true; }

    // Where the area's folders live, whether or not it exists.
    static QString areaPath(Area area);
    // Whether the path is a folder of the area: a UUID folder right below it.
    static bool isFolderOf(Area area, const QString& folder);
    // Removes every folder of every area: what the last run left behind. A
    // link on the way or inside is removed itself, never what it points to.
    static void removeLeftovers();

private:
    void remove();

    QString m_path;
    duzudevi::FileDescriptor m_folder;
    bool m_kept = false;
};

} // namespace vosk
