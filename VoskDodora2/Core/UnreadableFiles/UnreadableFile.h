#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vosk {

// Moves a file that could not be read to a new name beside it,
// "<name>.unreadable-<yyyyMMdd-HHmmss UTC>.<extension>" (then "-2" to "-10"
// after the stamp when taken), so it is kept for inspection and a fresh file
// can take its place. Gives the new path, or none when all ten names are
// taken or the move fails; never replaces anything. Callers log the outcome.
std::optional<QString> setAsideUnreadableFile(const QString& path);

// The same for a file of a repository, its path relative to the repository,
// moved beneath the repository's folder without following a link on the way:
// a folder swapped for a link makes the move fail instead of renaming a file
// where the link leads. Gives the new path, relative as well.
std::optional<QString> setAsideUnreadableFileBeneath(const QString& repository, const QString& relativePath);

// The name the file of a repository would be set aside under, relative to
// the repository: the first of the names above that nothing holds yet;
// none when all ten are taken or a folder on the way is a link. For a file
// that must exist at every moment (a module that other files import),
// whose writer puts a copy there and the new file in its place as one
// change of files.
std::optional<QString> freeSetAsideNameBeneath(const QString& repository, const QString& relativePath);

} // namespace vosk
