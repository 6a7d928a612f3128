#pragma once

#include "Foundation/SharedOutcome.h"
#include "MCP/OAuth/MCPOAuthClock.h"
#include "MCP/OAuth/OAuthTokens.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <map>
#include <optional>

namespace duzudevi {

class HttpClient;

// Keeps the OAuth tokens of the app's integrations usable: reads the kept
// tokens of an integration, refreshes them once they have expired or a
// server refused them, and runs at most one refresh per integration at a
// time. One instance, made at launch and handed to whoever signs or stores
// tokens; it and all its callers live on the thread that made it.
//
// It remembers the tokens it read or kept, so signing a request does not ask
// the keychain each time. Tokens reach the keychain only through it (keep,
// forget, its own refreshes), which keeps the memory copy true. Refreshed
// tokens the keychain would not take stay in memory, preferred over the
// keychain's older copy, and are written again on the next use until a write
// succeeds, or until saveHeldTokens finds the keyring unlocked. Only the
// first of those writes may show the keyring's unlock prompt; the later ones
// happen only once the keyring is unlocked.
class MCPTokenRefresher : public QObject {
    Q_OBJECT

public:
    explicit MCPTokenRefresher(MCPOAuthClock now = Date::now, QObject* parent = nullptr);
    ~MCPTokenRefresher() override = default;

    // The integration's tokens to sign with, or none. A refresh already
    // running for it is joined, whatever force says. Otherwise expired
    // tokens (expiry at or before now), or any tokens when forced, are
    // refreshed through the session first: a refused refresh forgets them
    // (none); a failed one gives none when forced and the unchanged tokens
    // otherwise. Never throws. The session must outlive the call.
    QCoro::Task<std::optional<OAuthTokens>> tokens(QString integrationID, HttpClient* session, bool force);

    // The tokens kept now, without refreshing: the memory copy, else the
    // keychain's. None also when the keychain cannot be read. For the
    // renewal check and for revoking before a removal.
    std::optional<OAuthTokens> storedTokens(const QString& integrationID);

    // Keeps the tokens of a new sign-in under "oauth.<id>" and in memory.
    // False when the keychain would not take them; then nothing is kept and
    // the older tokens, if any, stay as they were.
    bool keep(const QString& integrationID, const OAuthTokens& tokens);
    // Forgets the integration's tokens: deletes the keychain item and the
    // memory copy. A refresh still running for it then stores nothing.
    // Returns whether the keychain item is gone.
    bool forget(const QString& integrationID);

    // Whether a refresh runs for the integration now.
    bool isRefreshing(const QString& integrationID) const;
    // Whether the integration's refreshed tokens are held only in memory,
    // since the keychain would not take them: they go with a quit.
    bool isUnsaved(const QString& integrationID) const;
    // Saves the tokens held only in memory where the keychain takes them
    // without a prompt; for when something unlocked the keyring.
    void saveHeldTokens();

    Date now() const;

signals:
    // The integration's tokens came to be held only in memory, or stopped
    // being so (saved, replaced by a sign-in, or forgotten).
    void unsavedChanged(const QString& integrationID);

private:
    struct Kept {
        OAuthTokens tokens;
        // Refreshed tokens the keychain has not taken yet.
        bool unsaved = false;
    };
    using Refresh = SharedOutcome<std::optional<OAuthTokens>>;

    QCoro::Task<std::optional<OAuthTokens>> refreshOnce(QString integrationID, OAuthTokens current,
                                                        HttpClient* session, bool force);
    // Each change of the memory copy goes through these, so unsavedChanged
    // tells every change of isUnsaved.
    void holdInMemory(const QString& integrationID, const OAuthTokens& tokens, bool unsaved);
    void dropFromMemory(const QString& integrationID);
    void saveIfUnlocked(const QString& integrationID, Kept& kept);
    quint64 changesOf(const QString& integrationID) const;

    MCPOAuthClock m_now;
    std::map<QString, Kept> m_kept;
    std::map<QString, Refresh> m_refreshing;
    // Counts keeps and forgets per integration, so a refresh that started
    // before one of them does not write over it.
    std::map<QString, quint64> m_changes;
};

} // namespace duzudevi
