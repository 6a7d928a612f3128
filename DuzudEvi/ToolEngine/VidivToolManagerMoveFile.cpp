/*
 * Moves or copies one file or folder for the model and refuses a destination that already exists.
 * The call first settles where both paths lead and which rules forbid touching them, then looks at
 * the file system, and last hands the filled MoveRequest to carryOut. The work is done on the
 * acting paths through opened parent folders, while the resolved paths serve the scope-folder test
 * and the answer. A move that changes just the letter case is the one case where an existing
 * destination is accepted.
 */
#include "ToolEngine/VidivToolManager.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "ToolEngine/ToolFileTree.h"
#include "ToolEngine/ToolFileWrites.h"
#include "ToolEngine/ToolTargetPath.h"
#include "ToolEngine/ToolWriteReach.h"

#include <QFile>
#include <QUuid>

#include <sys/stat.h>

namespace duzudevi {

namespace {

const QString moveToolName = QStringLiteral("move_file");

ToolExecutionResult moveAnswer(bool success, const QString& message, std::optional<QString> affected = std::nullopt)
{
    return ToolExecutionResult::text(moveToolName, success, message, std::move(affected));
}

// lstat looks at a link itself, not at what it leads to: a link with no target still counts as
// existing, and a link to a folder is not a folder.
std::optional<struct stat> moveItemStatus(const QString& path)
{
    struct stat item {};
    if (::lstat(QFile::encodeName(path).constData(), &item) != 0)
        return std::nullopt;
    return item;
}

// Anything but a JSON true means a move: an absent value, null, 1 and "true" included.
bool isCopyRequested(const Json& parameters)
{
    if (!parameters.is_object())
        return false;
    const auto copy = parameters.find("copy");
    return copy != parameters.end() && copy->is_boolean() && copy->get<bool>();
}

// Only a case-insensitive file system finds the destination as the source itself.
bool isChangeOfLetterCase(const QString& source, const QString& destination, const struct stat& sourceItem,
                          const struct stat& destinationItem)
{
    // The paths must match apart from case and be the same item by device and inode. Notes.txt to
    // notes.txt passes where the lookup of notes.txt finds Notes.txt; two separate files do not.
    return source.compare(destination, Qt::CaseInsensitive) == 0 && sourceItem.st_dev == destinationItem.st_dev
        && sourceItem.st_ino == destinationItem.st_ino;
}

// Through a free name first, as the file system would take the new name for the
// old one; when the second step fails the item goes back to its old name.
std::optional<QString> renameLetterCase(int folder, const QByteArray& from, const QByteArray& to)
{
    // The random UUID makes a clash with a present name practically impossible, and the temporary
    // name lies in the same folder, so neither step leaves it.
    const QByteArray temporary = QFile::encodeName(QStringLiteral(".move-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (std::optional<QString> failure = ToolFileTree::moveItem(folder, from, folder, temporary))
        return failure;
    std::optional<QString> failure = ToolFileTree::moveItem(folder, temporary, folder, to);
    if (failure)
        ToolFileTree::moveItem(folder, temporary, folder, from);
    return failure;
}

struct MoveRequest {
    ToolTargetPath::Target source;
    ToolTargetPath::Target destination;
    bool copying = false;
    // Set late, once the destination has been found to exist; it stays false when nothing is
    // there.
    bool changesLetterCase = false;
};

// A move changes both sides, a copy only its destination.
std::optional<QString> moveRefusal(const MoveRequest& request, const QString& source, const QString& destination,
                                   const ToolWriteReach& reach)
{
    if (!request.copying) {
        if (std::optional<QString> refusal = reach.targetRefusal(request.source, source))
            return refusal;
    }
    return reach.targetRefusal(request.destination, destination);
}

// Each step returns its failure at once. The destination's parent is made before it is opened, and
// the items are then named by last component within the opened folders: for /p/new/a.txt the
// folder is /p/new and the name a.txt.
std::optional<QString> carryOut(const MoveRequest& request)
{
    if (std::optional<QString> failure = ToolFileWrites::makeFolders(Paths::parent(request.destination.acting)))
        return failure;
    // from and to own the descriptors that get() lends out, so they must live until the move or
    // copy has finished.
    const ToolFileWrites::OpenedFolder from = ToolFileWrites::openFolder(Paths::parent(request.source.acting));
    if (from.failure)
        return from.failure;
    const ToolFileWrites::OpenedFolder to = ToolFileWrites::openFolder(Paths::parent(request.destination.acting));
    if (to.failure)
        return to.failure;
    const QByteArray fromName = QFile::encodeName(Paths::lastComponent(request.source.acting));
    const QByteArray toName = QFile::encodeName(Paths::lastComponent(request.destination.acting));
    // moveFile never sets changesLetterCase together with copying, so the order of these two tests
    // does not matter.
    if (request.changesLetterCase)
        return renameLetterCase(from.descriptor.get(), fromName, toName);
    if (request.copying)
        return ToolFileTree::copyItem(from.descriptor.get(), fromName, to.descriptor.get(), toName);
    return ToolFileTree::moveItem(from.descriptor.get(), fromName, to.descriptor.get(), toName);
}

} // namespace

ToolExecutionResult VidivToolManager::moveFile(const Json& parameters, const AgentScope& scope,
                                               const QStringList& allowedFolders)
{
    const std::optional<QString> source = ToolTargetPath::stringArgument(parameters, "source_path");
    const std::optional<QString> destination = ToolTargetPath::stringArgument(parameters, "destination_path");
    if (!source || !destination || source->isEmpty() || destination->isEmpty())
        return moveAnswer(false, QStringLiteral("Missing required parameters: source_path and destination_path"));
    MoveRequest request;
    request.copying = isCopyRequested(parameters);
    const QString verb = request.copying ? QStringLiteral("copy") : QStringLiteral("move");

    const std::optional<ToolTargetPath::Target> sourceTarget = ToolTargetPath::withinReach(*source, scope);
    if (!sourceTarget)
        return moveAnswer(false, reachRefusal(*source, scope));
    const std::optional<ToolTargetPath::Target> destinationTarget = ToolTargetPath::withinReach(*destination, scope);
    if (!destinationTarget)
        return moveAnswer(false, reachRefusal(*destination, scope));
    request.source = *sourceTarget;
    request.destination = *destinationTarget;

    if (scope.isScopeFolder(request.source.resolved) || scope.isScopeFolder(request.destination.resolved))
        return moveAnswer(false, QStringLiteral("A project's folder or the scratchpad itself cannot be ")
                                     + (request.copying ? QStringLiteral("copied") : QStringLiteral("moved"))
                                     + QStringLiteral(" or replaced."));
    // A copy leaves its source in place, so this test is for moves. It goes further than the one
    // above: a folder that merely holds a project's folder is refused too.
    if (!request.copying && ToolTargetPath::holdsProtectedFolder(request.source.acting, scope))
        return moveAnswer(false, *source + QStringLiteral(" is or holds the home folder, a project's folder or the "
                                                          "scratchpad, so it cannot be moved."));
    // The write rules are settled before the items are looked up, so a path refused here is not
    // reported as present or missing.
    if (const std::optional<QString> refusal = moveRefusal(request, *source, *destination, ToolWriteReach(scope, allowedFolders)))
        return moveAnswer(false, *refusal);
    const std::optional<struct stat> sourceItem = moveItemStatus(request.source.acting);
    if (!sourceItem)
        return moveAnswer(false, QStringLiteral("Nothing to ") + verb + QStringLiteral(": ") + *source
                                     + QStringLiteral(" does not exist. Check the file tree for available paths."));
    // Has to precede the lookup of the destination: in a move, an identical path would pass
    // isChangeOfLetterCase and be renamed to itself by way of the temporary name.
    if (request.source.acting == request.destination.acting)
        return moveAnswer(false, *source + QStringLiteral(" and ") + *destination + QStringLiteral(" are the same path."));
    // The added slash keeps siblings apart: /p/lib2 does not count as inside /p/lib, but
    // /p/lib/old does.
    if (request.destination.acting.startsWith(request.source.acting + u'/'))
        return moveAnswer(false, QStringLiteral("Cannot ") + verb + u' ' + *source + QStringLiteral(" into itself."));
    if (const std::optional<struct stat> destinationItem = moveItemStatus(request.destination.acting)) {
        // A copy to a name that differs just in case finds its own source there on a
        // case-insensitive file system and gets the refusal below.
        request.changesLetterCase = !request.copying
            && isChangeOfLetterCase(request.source.acting, request.destination.acting, *sourceItem, *destinationItem);
        if (!request.changesLetterCase)
            return moveAnswer(false, *destination + QStringLiteral(" already exists. move_file does not overwrite; "
                                                                   "delete or move it first if it should be replaced."));
    }

    if (const std::optional<QString> failure = carryOut(request)) {
        Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("move_file tool failed"),
                             {{QStringLiteral("action"), QStringLiteral("tool_move_file")},
                              {QStringLiteral("tool"), moveToolName},
                              {QStringLiteral("error"), *failure},
                              {QStringLiteral("source_path"), *source},
                              {QStringLiteral("destination_path"), *destination},
                              {QStringLiteral("copy"), request.copying}});
        return moveAnswer(false, QStringLiteral("Failed to ") + verb + u' ' + *source + QStringLiteral(" to ")
                                     + *destination + QStringLiteral(": ") + *failure);
    }
    // Looked up at the destination, as the kind decides the wording. If the lookup finds nothing,
    // or finds a link, the answer says file.
    const std::optional<struct stat> moved = moveItemStatus(request.destination.acting);
    const bool isFolder = moved && S_ISDIR(moved->st_mode);
    return moveAnswer(true, (request.copying ? QStringLiteral("Copied ") : QStringLiteral("Moved "))
                                + (isFolder ? QStringLiteral("directory ") : QStringLiteral("file ")) + *source
                                + QStringLiteral(" to ") + *destination,
                      request.destination.resolved);
}

} // namespace duzudevi
