#include "Core/Approvals/MacApprovalsGrant.h"

namespace vosk::MacApprovals {

namespace {

const QString networkApproval = QStringLiteral("network");
const QString folderPrefix = QStringLiteral("folder:");
const QString commandPrefix = QStringLiteral("command:");
const QString runCommandPrefix = QStringLiteral("run:");

} // namespace

std::optional<Grant> Grant::fromApproval(const QString& approval)
{
    if (approval == networkApproval)
        return network();
    if (approval.startsWith(folderPrefix))
        return folder(approval.mid(folderPrefix.size()));
    if (approval.startsWith(commandPrefix))
        return command(approval.mid(commandPrefix.size()));
    if (approval.startsWith(runCommandPrefix))
        return runCommand(approval.mid(runCommandPrefix.size()));
    return std::nullopt;
}

QString Grant::approval() const
{
    switch (kind) {
    case Kind::folder:
        return folderPrefix + payload;
    case Kind::command:
        return commandPrefix + payload;
    case Kind::runCommand:
        return runCommandPrefix + payload;
    case Kind::network:
        break;
    }
    return networkApproval;
}

} // namespace vosk::MacApprovals
