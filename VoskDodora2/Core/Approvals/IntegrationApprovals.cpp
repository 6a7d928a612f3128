/*
 * Remembers, chat by chat, which integration approvals were given, in memory and in a JSON file in
 * the chat's folder. Calls that read or change the sets take the lock, then work on the set that
 * cachedSet reads from disk at first use and keeps. A change goes into that set first and is then
 * written out as a whole file. Removing an integration also visits chats not read yet, found by
 * their files. The helpers behind these calls take no lock themselves and rely on their callers to
 * hold it.
 */
#include "Core/Approvals/IntegrationApprovals.h"

#include "Core/Approvals/MacApprovalsGrant.h"
#include "Core/UnreadableFiles/UnreadableFileReplacement.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Json/JsonText.h"
#include "Storage/PathComponent.h"
#include "Storage/StateFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vosk {

namespace {

using duzudevi::Json;

const QString fileName = QStringLiteral("integration-approvals.json");
const QString saveAction = QStringLiteral("save_integration_approvals");

// Also used by write to judge whether a file already there can be read. An object without an
// "allowed" array, or with one item that is not text, gives none.
std::optional<QSet<QString>> decodeApprovals(const QByteArray& bytes)
{
    const std::optional<Json> parsed = duzudevi::JsonText::parseObject(bytes);
    if (!parsed)
        return std::nullopt;
    const Json& top = *parsed;
    const auto allowed = top.find("allowed");
    if (allowed == top.end() || !allowed->is_array())
        return std::nullopt;
    QSet<QString> approvals;
    for (const Json& item : *allowed) {
        if (!item.is_string())
            return std::nullopt;
        approvals.insert(QString::fromStdString(item.get<std::string>()));
    }
    return approvals;
}

// Whether an approval changed: an earlier app kept launch files' variable
// values in its run approvals, which become their digests.
bool dropVariableValues(QSet<QString>& approvals)
{
    QSet<QString> current;
    for (const QString& approval : approvals)
        current.insert(MacApprovals::Grant::approvalWithoutValues(approval));
    // The sets are compared, not their sizes: a changed approval may leave the size as it was, and
    // two approvals that become equal merge into one.
    if (current == approvals)
        return false;
    approvals = std::move(current);
    return true;
}

QByteArray encodeApprovals(const QSet<QString>& approvals)
{
    QStringList sorted(approvals.begin(), approvals.end());
    // A QSet has no fixed order, so sorting makes equal sets give the same bytes.
    std::sort(sorted.begin(), sorted.end());
    Json allowed = Json::array();
    for (const QString& approval : sorted)
        allowed.push_back(approval.toStdString());
    return duzudevi::JsonText::pretty(Json{{"allowed", allowed}});
}

} // namespace

IntegrationApprovals::IntegrationApprovals(std::optional<QString> chatsDirectory)
    : m_chatsDirectory(std::move(chatsDirectory))
{
}

IntegrationApprovals& IntegrationApprovals::shared()
{
    static IntegrationApprovals approvals;
    return approvals;
}

std::optional<QString> IntegrationApprovals::chatsDirectory() const
{
    return m_chatsDirectory ? m_chatsDirectory : duzudevi::Vidiv::chatsDirectory();
}

std::optional<QString> IntegrationApprovals::fileURL(const QString& chatID) const
{
    const std::optional<QString> chats = chatsDirectory();
    // The ID becomes a folder name in the path; one that does not pass has no file, and its
    // approvals live in memory only.
    if (!chats || !duzudevi::PathComponent::isSafe(chatID))
        return std::nullopt;
    return duzudevi::Paths::appending(duzudevi::Paths::appending(*chats, chatID), fileName);
}

QSet<QString> IntegrationApprovals::allowed(const QString& chatID)
{
    std::scoped_lock lock(m_lock);
    return cachedSet(chatID);
}

bool IntegrationApprovals::isAllowed(const QString& approval, const QString& chatID)
{
    std::scoped_lock lock(m_lock);
    return cachedSet(chatID).contains(approval);
}

void IntegrationApprovals::allow(const QString& approval, const QString& chatID)
{
    std::scoped_lock lock(m_lock);
    QSet<QString>& approvals = cachedSet(chatID);
    if (approvals.contains(approval))
        return;
    approvals.insert(approval);
    write(chatID, approvals);
}

void IntegrationApprovals::removeIntegration(const QString& slug)
{
    // The separator ends the slug: "git" removes "git__push" but leaves "github__push".
    const QString prefix = slug + QStringLiteral("__");
    std::scoped_lock lock(m_lock);
    // The IDs are collected into a set of their own first, because cachedSet may add to m_allowed
    // during the loop.
    for (const QString& chatID : chatIDsWithApprovals()) {
        QSet<QString>& approvals = cachedSet(chatID);
        const qsizetype before = approvals.size();
        approvals.removeIf([&prefix](const QString& approval) { return approval.startsWith(prefix); });
        // A chat that lost nothing is not written again.
        if (approvals.size() != before)
            write(chatID, approvals);
    }
}

void IntegrationApprovals::resetForTesting()
{
    std::scoped_lock lock(m_lock);
    m_allowed.clear();
}

// The chats read so far and those with an approvals file on disk.
QSet<QString> IntegrationApprovals::chatIDsWithApprovals() const
{
    QSet<QString> chatIDs;
    for (const auto& [chatID, approvals] : m_allowed)
        chatIDs.insert(chatID);
    const std::optional<QString> chats = chatsDirectory();
    if (!chats)
        return chatIDs;
    for (const QString& chatID : QDir(*chats).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFileInfo::exists(duzudevi::Paths::appending(duzudevi::Paths::appending(*chats, chatID), fileName)))
            chatIDs.insert(chatID);
    }
    return chatIDs;
}

QSet<QString>& IntegrationApprovals::cachedSet(const QString& chatID)
{
    const auto cached = m_allowed.find(chatID);
    if (cached != m_allowed.end())
        return cached->second;
    QSet<QString> approvals;
    if (const std::optional<QString> path = fileURL(chatID)) {
        const duzudevi::StateFile::ReadResult read = duzudevi::StateFile::read(*path);
        // A file that cannot be read or decoded counts as no approvals, and that empty set is
        // cached, so later calls for this chat do not read the file again.
        if (read.status == duzudevi::StateFile::ReadStatus::read)
            approvals = decodeApprovals(read.bytes).value_or(QSet<QString>());
    }
    // The values go at the first reading, not at the chat's next approval.
    if (dropVariableValues(approvals))
        write(chatID, approvals);
    return m_allowed.insert_or_assign(chatID, std::move(approvals)).first->second;
}

void IntegrationApprovals::write(const QString& chatID, const QSet<QString>& approvals) const
{
    const std::optional<QString> path = fileURL(chatID);
    if (!path)
        return;
    std::optional<QString> error;
    const auto decodes = [](const QByteArray& bytes) { return decodeApprovals(bytes).has_value(); };
    // The order matters: the folder must exist before the file is written, and a file that does
    // not decode has to be out of the way before a new one takes its place. A failed step skips
    // those after it.
    if (!QDir().mkpath(duzudevi::Paths::parent(*path)))
        error = QStringLiteral("The chat's folder could not be made.");
    else if (!makeWayForNewFile(*path, decodes, saveAction))
        error = QStringLiteral("The unreadable file there could not be set aside.");
    else
        error = duzudevi::StateFile::writeAtomically(*path, encodeApprovals(approvals));
    if (!error)
        return;
    // A failed save is only logged: the changed set stays in force in memory, but is lost when the
    // process ends unless a later write succeeds.
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("A chat's integration approvals could not be saved"),
                                   {{QStringLiteral("action"), saveAction},
                                    {QStringLiteral("chat_id"), chatID},
                                    {QStringLiteral("error"), *error}});
}

} // namespace vosk
