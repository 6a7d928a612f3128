/*
 * Decides whether a grant is covered, and reads, changes and writes the standing grants. A
 * question goes first to the chat's own approval strings, turned back into grants, and then to the
 * file of the chat's project; a match in either is enough. Standing grants are not cached here:
 * allowAlways and remove read the file, change the list and write it back whole, so two such
 * changes must not overlap. Reading can itself write, when the file still holds variable values.
 */
#include "Core/Approvals/MacApprovals.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Approvals/AlwaysAllowedFile.h"
#include "Core/UnreadableFiles/UnreadableFileReplacement.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Core/Approvals/IntegrationApprovals.h"
#include "Storage/InvalidStateFolderNameError.h"
#include "Storage/ProjectStateStore.h"
#include "Storage/StateFile.h"

#include <QDir>

#include <algorithm>

namespace vosk::MacApprovals {

namespace {

const QString fileName = QStringLiteral("always-allowed.json");
const QString saveAction = QStringLiteral("save_always_allowed");

// The order of the tests matters: the one pair of different kinds that can match is handled before
// kinds are compared. A held command "npm start" covers an asked run of "npm start" without
// variables, while a held run of it does not cover the asked command.
bool matches(const Grant& held, const Grant& asked)
{
    // Leave to run a command outside the sandbox covers starting it inside,
    // as runs are, but only as it stands: it says nothing of variables.
    // Never the other way round.
    if (held.kind == Grant::Kind::command && asked.kind == Grant::Kind::runCommand)
        return held.payload == asked.payload && !asked.hasVariables();
    if (held.kind != asked.kind)
        return false;
    switch (asked.kind) {
    case Grant::Kind::network:
        return true;
    case Grant::Kind::command:
        return held.payload == asked.payload;
    case Grant::Kind::runCommand:
        // The digest is taken over names as well as values, so the names need no test of their
        // own. It is empty without variables: "npm start" allowed bare does not cover "npm start"
        // with NODE_ENV set, nor the other way round.
        return held.payload == asked.payload && held.variablesDigest == asked.variablesDigest;
    case Grant::Kind::folder:
        return covers(held.payload, asked.payload);
    }
    // Reached only by a kind outside the enum, which then counts as not covered.
    return false;
}

bool anyMatches(const QList<Grant>& held, const Grant& asked)
{
    return std::any_of(held.begin(), held.end(), [&asked](const Grant& grant) { return matches(grant, asked); });
}

QList<Grant> chatApprovals(const QString& chatID)
{
    QList<Grant> grants;
    // The set also holds approvals of integration tools, so strings that stand for no grant are
    // expected here and passed over.
    for (const QString& approval : IntegrationApprovals::shared().allowed(chatID)) {
        if (const std::optional<Grant> grant = Grant::fromApproval(approval))
            grants.append(*grant);
    }
    return grants;
}

// Why the grants could not be written, or none.
std::optional<QString> writeFile(const QString& path, const QList<Grant>& grants)
{
    if (!QDir().mkpath(duzudevi::Paths::parent(path)))
        return QStringLiteral("The folder of the file could not be made.");
    // A file counts as readable by the same decoding load uses. This comes before the write
    // because load gives no grants for an undecodable file, and a save after that would otherwise
    // replace its contents with a list that lacks them.
    const auto decodes = [](const QByteArray& bytes) { return AlwaysAllowedFile::decode(bytes).has_value(); };
    if (!makeWayForNewFile(path, decodes, saveAction))
        return QStringLiteral("The unreadable file there could not be set aside.");
    return duzudevi::StateFile::writeAtomically(path, AlwaysAllowedFile::encode(grants));
}

// Goes through writeFile rather than save, so no change is announced: the grants stay the same and
// only their stored form differs. After a failure the caller still has its grants, and the next
// load finds the values and tries again.
void rewriteWithDigests(const QString& path, const QList<Grant>& grants)
{
    if (const std::optional<QString> error = writeFile(path, grants))
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("Always Allowed could not be written without its variable values"),
                                       {{QStringLiteral("action"), saveAction}, {QStringLiteral("error"), *error}});
}

} // namespace

bool isAllowed(const Grant& grant, const QString& chatID)
{
    // The chat's approvals are cached after their first reading, so a match here spares reading
    // the project's file.
    if (anyMatches(chatApprovals(chatID), grant))
        return true;
    return anyMatches(load(ChatLookup::projectFolder(chatID)), grant);
}

void allowAlways(const Grant& grant, const QString& chatID)
{
    const std::optional<QString> projectFolder = ChatLookup::projectFolder(chatID);
    QList<Grant> grants = load(projectFolder);
    // Looks for an equal grant, not a covering one: "/a/Code/src" is added even when "/a/Code" is
    // there already.
    if (grants.contains(grant))
        return;
    grants.append(grant);
    save(grants, projectFolder);
}

QList<Grant> load(const std::optional<QString>& projectFolder)
{
    const std::optional<QString> path = fileURL(projectFolder);
    if (!path)
        return {};
    const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(*path);
    if (read.status != duzudevi::StateFile::ReadStatus::read)
        return {};
    const std::optional<QList<Grant>> grants = AlwaysAllowedFile::decode(read.bytes);
    if (!grants)
        return {};
    // An earlier app kept launch files' variable values here: they go at once.
    if (AlwaysAllowedFile::holdsVariableValues(read.bytes))
        rewriteWithDigests(*path, *grants);
    return *grants;
}

void save(const QList<Grant>& grants, const std::optional<QString>& projectFolder)
{
    const std::optional<QString> path = fileURL(projectFolder);
    if (!path)
        return;
    if (const std::optional<QString> error = writeFile(*path, grants)) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("Always Allowed could not be saved"),
                                       {{QStringLiteral("action"), saveAction},
                                        {QStringLiteral("in_project"), projectFolder.has_value()},
                                        {QStringLiteral("error"), *error}});
    }
    AppNotifications::shared().postMacApprovalsDidChange();
}

void remove(const Grant& grant, const std::optional<QString>& projectFolder)
{
    QList<Grant> grants = load(projectFolder);
    // Goes by equality too: after "/a/Code/src" is removed, a grant for "/a/Code" remains and
    // still covers that folder.
    grants.removeAll(grant);
    save(grants, projectFolder);
}

std::optional<QString> fileURL(const std::optional<QString>& projectFolder)
{
    const std::optional<QString> meta = duzudevi::Vidiv::metaDirectory();
    if (!meta)
        return std::nullopt;
    if (!projectFolder)
        return duzudevi::Paths::appending(*meta, fileName);
    try {
        return duzudevi::Paths::appending(duzudevi::ProjectStateStore::stateDirectory(*projectFolder, meta), fileName);
    } catch (const duzudevi::InvalidStateFolderNameError&) {
        // A folder such as "/" has no state folder, so no grants either.
        return std::nullopt;
    }
}

} // namespace vosk::MacApprovals
