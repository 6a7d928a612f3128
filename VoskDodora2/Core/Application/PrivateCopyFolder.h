#pragma once

#include "Foundation/FileDescriptor.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace vosk {

// A new folder of the app's own for temporary copies of the person's files:
// <cache>/Tarnwick/<area>/<UUID>, out of other users' reach and out of the
// agent's commands' reach, so that nobody else can read a copy, and neither
// anybody else nor a command can change it, move it aside or put a link in
// its place.
//
// <cache> is $XDG_CACHE_HOME (~/.cache when the variable is unset or
// relative), unless agent commands may write there: the sandbox binds whole
// folders writable for them (Core/Shell/SandboxRoots), and runs them as this
// user, so modes do not keep them out. It may write in the temporary roots
// ("/tmp", $TMPDIR) and the chats' folders: their projects and used projects
// (registered in ProjectLocations, or made below the user projects folder)
// and their scratchpads (below the chats folder); never in "/", the home or
// a folder holding it (SandboxReach). A Tarnwick folder at or below one of
// them, or holding one, as written or with links resolved, is refused, and
// ~/.cache is taken instead, checked the same way; when both are refused,
// making a folder fails. The choice is made anew for each folder (and by
// areaPath, isFolderOf and removeLeftovers), as registered projects change.
//
// Every folder on the way below the cache is a real folder (a link fails),
// owned by this user and 0700 whatever the umask or an earlier run left; the
// files made in it are new (never through a link) and 0600. Paths given out
// name the cache folder with its links resolved.
//
// The folder and what it holds go with the value, unless kept; what a
// killed run left is removed at the next launch (removeLeftovers) from the
// place chosen then. Safe to use from any thread; one value is used by one
// thread at a time.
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
    // failed system call) when agent commands may write in both cache
    // folders ("private_copies_unprotected"), or when a folder on the way is
    // a link, belongs to another user or cannot be made.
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

    // Where the area's folders live now, whether or not it exists; empty
    // when no cache folder is out of the commands' reach.
    static QString areaPath(Area area);
    // Whether the path is a folder of the area: a UUID folder right below it.
    static bool isFolderOf(Area area, const QString& folder);
    // Removes every folder of every area where they live now: what the last
    // run left behind. A link on the way or inside is removed itself, never
    // what it points to. A refused cache folder is left alone: removing by
    // path where commands may write could be led elsewhere.
    static void removeLeftovers();

    // For test programs, whose every folder is a temporary one: the roots
    // counted instead of SandboxReach::temporaryRoots(), or those again when
    // none. Answers what was counted before.
    static std::optional<QStringList> setTemporaryRootsForTesting(std::optional<QStringList> roots);

private:
    void remove();

    QString m_path;
    duzudevi::FileDescriptor m_folder;
    bool m_kept = false;
};

} // namespace vosk
