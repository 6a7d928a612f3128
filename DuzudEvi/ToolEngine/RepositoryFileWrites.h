#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The app's own writes into a repository (a model it installs, a template it
// sets up, a project file it saves), as opposed to the file tools' writes of
// the agent's choosing. Each call resolves the folders above the repository
// once to their canonical form, refuses a path below it that is absolute or
// climbs out with "..", and then acts through the file tools' checked writes,
// which open every folder on the way without following a symbolic link: a
// link in the repository, or one swapped in between the check and the write,
// makes the write fail instead of landing elsewhere. The repository's own
// folder is entered the same way, since it may lie inside a project folder,
// where the agent's commands can swap it for a link: a repository folder that
// is a link is refused. Failures are plain sentences without a full stop;
// success is nothing.
namespace duzudevi::RepositoryFileWrites {

// Where a path inside the repository is acted on: the repository folder
// below its canonical parent, with the relative path appended, or the refusal.
struct Place {
    QString path;
    std::optional<QString> refusal;
};
Place placeOf(const QString& repository, const QString& relativePath);

// Makes the folder and every missing one above it.
std::optional<QString> makeFolders(const QString& repository, const QString& relativeFolder);

// Writes the file atomically, making its missing folders: a new file is made,
// an existing regular file replaced. A symbolic link at the name is refused,
// never written through.
std::optional<QString> writeFile(const QString& repository, const QString& relativePath, const QByteArray& bytes);

// Removes the file or link at the path (a link's target stays); a missing one is no failure.
std::optional<QString> removeFile(const QString& repository, const QString& relativePath);

// Removes the folder when it is empty; a missing one is no failure, and a
// link at its name is neither followed nor removed.
std::optional<QString> removeEmptyFolder(const QString& repository, const QString& relativeFolder);

// Removes whatever is at the path, a folder with everything in it; a link at
// any depth goes as a link, and a folder swapped for one midway fails the
// removal instead of emptying the link's target. A missing one is no failure.
std::optional<QString> removeTree(const QString& repository, const QString& relativePath);

// Renames an item to another name inside the same repository. With
// replacing, whatever had the new name goes (a link there is replaced, not
// followed); without, the rename fails when the name is taken.
std::optional<QString> rename(const QString& repository, const QString& from, const QString& to, bool replacing);

} // namespace duzudevi::RepositoryFileWrites
