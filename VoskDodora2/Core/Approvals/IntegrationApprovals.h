#pragma once

#include <QSet>
#include <QString>

#include <map>
#include <mutex>
#include <optional>

namespace vosk {

// Each chat's own approvals: the integration tools' approvals and the
// permissions given with Allow ("network", "folder:" and a path, "command:"
// and a command). Kept in the chat's "integration-approvals.json" as
// {"allowed": [sorted strings]} and cached for the life of the app once a
// chat was read.
class IntegrationApprovals {
public:
    // Chats' folders under the given folder, or under the configured chats
    // folder with none.
    explicit IntegrationApprovals(std::optional<QString> chatsDirectory = std::nullopt);
    static IntegrationApprovals& shared();

    IntegrationApprovals(const IntegrationApprovals&) = delete;
    IntegrationApprovals& operator=(const IntegrationApprovals&) = delete;

    // "integration-approvals.json" in the chat's folder; none without a
    // chats folder or for an id that is not one plain path component.
    std::optional<QString> fileURL(const QString& chatID) const;
    // The chat's approvals, read once from its file; a missing or unreadable
    // file gives (and keeps) none. A file of an earlier app whose launch
    // approvals hold their variables' values is written again at that
    // reading with their digests instead (MacApprovals::Grant).
    QSet<QString> allowed(const QString& chatID);
    // Whether the approval is among the chat's approvals; reads the chat's
    // file at most once and makes none (it rewrites one as allowed does).
    bool isAllowed(const QString& approval, const QString& chatID);
    // Adds the approval; only a new one is written. A failed write is logged
    // and the approval still holds for the rest of the run.
    void allow(const QString& approval, const QString& chatID);

    // Drops the approvals of a removed integration's tools (the keys that
    // start with its slug and "__") from every chat, in the files and the
    // cache, so that a later integration given the same slug starts
    // unapproved. Files without such keys, and unreadable ones, are left as
    // they are.
    void removeIntegration(const QString& slug);

    // Forgets what was read, so the next use reads the files again; for tests.
    void resetForTesting();

private:
    std::optional<QString> chatsDirectory() const;
    QSet<QString> chatIDsWithApprovals() const;
    QSet<QString>& cachedSet(const QString& chatID);
    void write(const QString& chatID, const QSet<QString>& approvals) const;

    const std::optional<QString> m_chatsDirectory;
    std::mutex m_lock;
    std::map<QString, QSet<QString>> m_allowed;
};

} // namespace vosk
