#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// How the Xcode tools replace the files of one change (the project file, the
// Info.plist that goes with it, a new extension's folder and files) so that a
// process killed at any moment leaves all of them old or all of them new.
// The folders the change makes are made first, then each file is written
// whole beside its own (".<name>.tarnwick-" and six letters); then all are
// renamed into place. A record in the app folder, written before the first
// folder or temporary file and again before the first rename, tells the
// next launch to remove the temporary files and new folders of a change
// killed before its renames, or to finish the renames of one killed while
// renaming.
namespace vosk::XcodeFileChange {

struct File {
    QString path;
    QByteArray bytes;
};

// Replaces the files, a file's mode kept; a new file is made. Each must lie
// beneath the boundary (a repository, or the folder that holds a project's
// bundle), and is reached through no symbolic link. The folders given (and
// the missing ones above them beneath the boundary) are made as part of the
// change, and go again when it is undone; a file in any other missing
// folder fails the change. Removes first
// what killed saves of the same files left beside them, this version's and
// the earlier ones' (QSaveFile's owner-only "<name>." and six letters of
// both cases). Throws
// XcodeProjectError::writeFailed; a failure before the renames leaves every
// file as it was.
void write(const std::vector<File>& files, const QString& boundary, const QStringList& newFolders = {});

// Completes or undoes each change an earlier process left unfinished. The
// launch runs it before anything reads a project; never throws, and what
// cannot be finished is logged and tried again next time.
void finishInterrupted();

// Called at each moment a kill leaves something different behind: once the
// record is written ("recorded"), once the temporary files are ("written"),
// once the renames are recorded ("renaming"), and after each rename
// ("renamed"). A test ends the process there.
void setStepHookForTesting(std::function<void(const QString& step)> hook);

} // namespace vosk::XcodeFileChange
