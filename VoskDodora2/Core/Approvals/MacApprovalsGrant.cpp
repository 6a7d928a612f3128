/*
 * Turns grants into per-chat approval strings and back. Both directions share the prefixes below,
 * and the strings are kept in files, so a changed prefix would leave strings already written
 * without a meaning. A launch command with variables carries a JSON object after its prefix; the
 * other kinds with a payload carry it as it stands.
 */
#include "Core/Approvals/MacApprovalsGrant.h"

#include "Core/Approvals/RunCommandJson.h"
#include "Core/Approvals/VariablesDigest.h"
#include "Json/JsonText.h"

namespace vosk::MacApprovals {

namespace {

const QString networkApproval = QStringLiteral("network");
const QString folderPrefix = QStringLiteral("folder:");
const QString commandPrefix = QStringLiteral("command:");
const QString runCommandPrefix = QStringLiteral("run:");
const QString runCommandWithVariablesPrefix = QStringLiteral("run-with-variables:");

std::optional<Grant> runCommandWithVariables(const QString& encoded)
{
    const std::optional<duzudevi::Json> object = duzudevi::JsonText::parseObject(encoded.toUtf8());
    return object ? RunCommandJson::decode(*object) : std::nullopt;
}

} // namespace

Grant Grant::runCommand(QString text, const QMap<QString, QString>& variables)
{
    if (variables.isEmpty())
        return runCommandWithDigest(std::move(text), {}, {});
    // Keys and digest both follow the map's name order, so the same variables give equal grants in
    // whatever order they were inserted.
    return runCommandWithDigest(std::move(text), variables.keys(), VariablesDigest::of(variables));
}

std::optional<Grant> Grant::fromApproval(const QString& approval)
{
    if (approval == networkApproval)
        return network();
    if (approval.startsWith(folderPrefix))
        return folder(approval.mid(folderPrefix.size()));
    // Only the leading prefix is cut off, so the payload may hold colons itself: "command:echo
    // a:b" gives "echo a:b".
    if (approval.startsWith(commandPrefix))
        return command(approval.mid(commandPrefix.size()));
    // "run:" does not match the longer prefix tested below, whose fourth character is "-", so
    // neither test can take the other's strings.
    if (approval.startsWith(runCommandPrefix))
        return runCommand(approval.mid(runCommandPrefix.size()));
    if (approval.startsWith(runCommandWithVariablesPrefix))
        return runCommandWithVariables(approval.mid(runCommandWithVariablesPrefix.size()));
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
        if (hasVariables()) {
            const QByteArray encoded = duzudevi::JsonText::compact(RunCommandJson::encode(*this));
            return runCommandWithVariablesPrefix + QString::fromUtf8(encoded);
        }
        return runCommandPrefix + payload;
    case Kind::network:
        break;
    }
    return networkApproval;
}

QString Grant::approvalWithoutValues(const QString& approval)
{
    if (!approval.startsWith(runCommandWithVariablesPrefix))
        return approval;
    const std::optional<duzudevi::Json> object
        = duzudevi::JsonText::parseObject(approval.mid(runCommandWithVariablesPrefix.size()).toUtf8());
    if (!object || !RunCommandJson::holdsValues(*object))
        return approval;
    // Decoding digests the values, and approval() then writes the digest form. An object that does
    // not decode keeps its string unchanged.
    const std::optional<Grant> grant = RunCommandJson::decode(*object);
    return grant ? grant->approval() : approval;
}

} // namespace vosk::MacApprovals
