/*
 * Copies the bundled model runtime into a game and writes the JavaScript call that creates a model
 * there. installRuntime checks the resource folder, copies models.js and then walks the add-ons,
 * handing each regular file to copyIfChanged, which compares bytes before it writes. The first
 * failure throws and leaves the files copied so far in place; a second run passes over those that
 * already match.
 */
#include "Core/GameModels/GameModelRuntime.h"

#include "Configuration/Vidiv.h"
#include "Core/Application/AppResources.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Storage/StateFile.h"
#include "ToolEngine/RepositoryFileWrites.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace vosk::GameModelLibrary {
namespace RuntimeParts {
namespace {

using duzudevi::StateFile;
namespace RepositoryFileWrites = duzudevi::RepositoryFileWrites;

const QString resourceName = QStringLiteral("GameModels");

[[noreturn]] void throwFailure(const QString& message)
{
    throw duzudevi::UserFacingError(message, QStringLiteral("model_runtime"));
}

// A JavaScript single-quoted literal's content: names from a model file's
// clips may hold quotes or backslashes.
QString escapedForSingleQuotes(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        // The backslash needs escaping too, or a name ending in one would swallow the closing
        // quote. "Bob's run" becomes "Bob\'s run". Raw line breaks may not stand inside a quoted
        // JavaScript literal, so they are spelled out below.
        if (c == u'\\' || c == u'\'')
            escaped.append(u'\\');
        if (c == u'\n')
            escaped.append(QStringLiteral("\\n"));
        else if (c == u'\r')
            escaped.append(QStringLiteral("\\r"));
        else
            escaped.append(c);
    }
    return escaped;
}

} // namespace
} // namespace RuntimeParts

using namespace RuntimeParts;

void installRuntime(const QString& repositoryFolder)
{
    const QString resource = AppResources::path(resourceName);
    if (!QFileInfo(resource).isDir()) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error,
                                       QStringLiteral("The 3D model runtime is missing from the app bundle"),
                                       {{QStringLiteral("action"), QStringLiteral("install_model_runtime")}});
        throwFailure(QStringLiteral("The file doesn't exist."));
    }
    copyIfChanged(resource + QStringLiteral("/models.js"), repositoryFolder, QStringLiteral("src/models.js"));
    // Standardized the same way as each item below, so that cutting off the folder's length plus
    // one for the slash leaves the relative path: "/r/addons/loaders/A.js" gives "loaders/A.js".
    const QString addons = duzudevi::Paths::standardized(resource + QStringLiteral("/addons"));
    QDirIterator walk(addons, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString item = walk.next();
        const QFileInfo info = walk.fileInfo();
        // isFile() follows links, so a link to a file needs the second test. Folders are skipped
        // as entries, but the walk still goes into them and brings up their files.
        if (!info.isFile() || info.isSymLink())
            continue;
        const QString relative = duzudevi::Paths::standardized(item).mid(addons.size() + 1);
        copyIfChanged(item, repositoryFolder, QStringLiteral("vendor/three/addons/") + relative);
    }
}

void copyIfChanged(const QString& source, const QString& repositoryFolder, const QString& relativeDestination)
{
    const StateFile::ReadResult from = StateFile::read(source);
    if (from.status != StateFile::ReadStatus::read)
        throwFailure(QStringLiteral("The file ") + source + QStringLiteral(" could not be read."));
    const RepositoryFileWrites::Place destination = RepositoryFileWrites::placeOf(repositoryFolder, relativeDestination);
    if (destination.refusal)
        throwFailure(*destination.refusal + u'.');
    // Compared only where no link leads the read elsewhere; the write refuses one.
    if (duzudevi::Paths::canonical(destination.path) == destination.path) {
        const StateFile::ReadResult to = StateFile::read(destination.path);
        // A destination that is missing or cannot be read counts as different and goes on to the
        // write.
        if (to.status == StateFile::ReadStatus::read && to.bytes == from.bytes)
            return;
    }
    if (const std::optional<QString> error = RepositoryFileWrites::writeFile(repositoryFolder, relativeDestination, from.bytes))
        throwFailure(*error + u'.');
}

QString createModelSnippet(const QString& name, bool textured, const QStringList& animations)
{
    const QString quotedName = escapedForSingleQuotes(name);
    // Clips take precedence over texture, so an animated model gets no colour even when
    // untextured. For "fox" with the clips Walk and Run the result is createModel('fox', { height:
    // 1, animation: 'Walk' }).
    if (!animations.isEmpty())
        return QStringLiteral("createModel('") + quotedName + QStringLiteral("', { height: 1, animation: '")
            + escapedForSingleQuotes(animations.first()) + QStringLiteral("' })");
    if (textured)
        return QStringLiteral("createModel('") + quotedName + QStringLiteral("', { height: 1 })");
    return QStringLiteral("createModel('") + quotedName + QStringLiteral("', { height: 1, color: 0xd9d9d9 })");
}

} // namespace vosk::GameModelLibrary
