#pragma once

#include "Core/DeviceData/DeviceAccess.h"
#include "Core/Integrations/Model/CustomMCPConnectResult.h"
#include "Core/Integrations/Model/CustomMCPServerRequest.h"
#include "Core/Integrations/Model/HTTPAPIRequest.h"
#include "Core/Integrations/Model/IntegrationsModelServices.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/PooledSerialQueue.h"
#include "Integrations/DeviceIntegrationKind.h"
#include "Integrations/HTTPAPI.h"
#include "Integrations/Integration.h"
#include "Integrations/IntegrationCatalog.h"
#include "Integrations/IntegrationState.h"
#include "Integrations/MCPAuth.h"
#include "MCP/OAuth/MCPOAuthDiscovery.h"
#include "MCP/OAuth/OAuthTokens.h"
#include "OpenAPI/OpenAPIDocument.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace duzudevi {
class MCPCredentials;
} // namespace duzudevi

namespace vosk {

class MCPOAuthWebSession;

// The one model behind every integration screen, the agent's integration
// tools and the notifications: the connected integrations as the store
// holds them, each one's health, the store's readability and the device
// permissions; and the operations that add, sign in, change and remove
// integrations. It keeps no integrations of its own: it reads the store
// again after every change it makes and whenever the store announces one.
//
// One instance, made at launch on the GUI thread and handed down; every
// member runs on the GUI thread. Asynchronous operations suspend while
// network or browser work runs, and other calls may run meanwhile.
class IntegrationsModel : public QObject {
    Q_OBJECT

public:
    using HeaderValues = std::map<QString, QString>;
    // The web API a preparation settled, with its document when one was read.
    using PreparedHTTPAPI = std::pair<duzudevi::HTTPAPI, std::optional<duzudevi::OpenAPIDocument>>;

    // Reads the store, the device permissions and, off the GUI thread, which
    // OAuth integrations have no tokens; then follows the store and the
    // running chats.
    explicit IntegrationsModel(IntegrationsModelServices services, QObject* parent = nullptr);
    ~IntegrationsModel() override;

    // MARK: - Published fields

    // The store's list as last read, in file order.
    const std::vector<duzudevi::Integration>& integrations() const { return m_integrations; }
    // The store's file exists but could not be read.
    bool isStoreUnreadable() const { return m_isStoreUnreadable; }
    // The unreadable file was moved aside and a fresh list began.
    bool didSetAsideIntegrations() const { return m_didSetAsideIntegrations; }
    // The last setAsideUnreadable could not move the file.
    bool didRetryFail() const { return m_didRetryFail; }
    // Known health by integration id; an id without entry has no known problem.
    const QHash<QString, duzudevi::IntegrationState>& states() const { return m_states; }
    // Integrations whose catalog is being read again.
    const QSet<QString>& refreshingIDs() const { return m_refreshingIDs; }
    // The last permission state seen for each device kind.
    const std::map<duzudevi::DeviceIntegrationKind, DeviceAccess>& deviceAccesses() const { return m_deviceAccess; }
    // Whether the start-up's keychain reads have ended (they run off the GUI thread).
    bool hasReadSignIns() const { return m_hasReadSignIns; }
    // The store the model mirrors (for the integrations' own files).
    duzudevi::IntegrationStore* store() const { return m_services.store; }

    // MARK: - Reading

    std::optional<duzudevi::Integration> integration(const QString& id) const;
    // A device kind's fixed catalog, else the stored one; none when none is stored.
    std::optional<duzudevi::IntegrationCatalog> catalog(const duzudevi::Integration& integration) const;
    std::optional<duzudevi::IntegrationState> state(const QString& id) const;
    // Whether its sign-in, renewed while the keyring was locked, is held
    // only in memory and would go with a quit.
    bool isSignInUnsaved(const QString& id) const;
    // Those that are on and wait for a sign-in or a new key, in list order.
    std::vector<duzudevi::Integration> pendingSignIns() const;
    // MCP servers, on or off, in list order.
    std::vector<duzudevi::Integration> mcpServers() const;
    // Web APIs, on or off, in list order.
    std::vector<duzudevi::Integration> webAPIs() const;
    // Those that are on: MCP servers, then web APIs, then device
    // integrations, each by name as people sort (digits by value).
    std::vector<duzudevi::Integration> activeIntegrations() const;
    std::optional<duzudevi::Integration> deviceIntegration(duzudevi::DeviceIntegrationKind kind) const;
    // The kept permission state, else the system's read now.
    DeviceAccess deviceAccess(duzudevi::DeviceIntegrationKind kind) const;

    // MARK: - Health states

    // Sets or (with none) removes an id's state. Entering or leaving a state
    // that waits for the person emits signInsDidChange; entering needsSignIn
    // or keyRefused is reported to analytics.
    void setState(std::optional<duzudevi::IntegrationState> state, const QString& id);

    // MARK: - Addresses

    // Trimmed; https (any case) with a host, else none. The scheme becomes
    // "https", the host lower case, the fragment goes; the rest stays.
    static std::optional<QUrl> normalizedAddress(const QString& text);
    // normalizedAddress of the URL's text.
    static std::optional<QUrl> normalizedURL(const QUrl& url);
    // normalizedURL, or throws IntegrationConnectError::invalidAddress.
    static QUrl validatedURL(const QUrl& url);
    // Whether a client can be had without the person: the server takes client
    // metadata documents and the app has one, or it registers clients itself.
    static bool canRegisterClient(const duzudevi::MCPOAuthDiscovery& discovery);

    // MARK: - Always-allowed tools and device integrations

    // Sets (or with none removes) a standing grant of the integration's
    // tool. Failures are logged, never thrown.
    void setAlwaysAllowed(const QString& tool, const std::optional<QString>& value, const QString& integrationID);
    // Publishes the five kinds' permission states when one changed.
    void refreshDeviceAccess();
    // Asks for permission when undecided, then adds the integration or
    // switches it on. The integration afterwards, or none; never throws.
    QCoro::Task<std::optional<duzudevi::Integration>> turnOnDevice(duzudevi::DeviceIntegrationKind kind);
    // Switches it off, keeping it stored; failures are logged.
    void turnOffDevice(duzudevi::DeviceIntegrationKind kind);
    // Try Again for an unreadable list: moves the file aside when it still
    // cannot be read.
    void setAsideUnreadable();
    // The person closed the notice that the list was set aside.
    void closeSetAsideNotice() { setDidSetAsideIntegrations(false); }

    // MARK: - Connecting an MCP server

    // Stores a server that answers with the entered credentials (or none),
    // or says it needs a sign-in or a key. Throws IntegrationConnectError,
    // the probe's MCPError, MCPOAuthError of the discovery, the store's
    // errors, and CancelledError once the token is cancelled.
    QCoro::Task<CustomMCPConnectResult> connect(CustomMCPServerRequest request,
                                                duzudevi::CancellationToken cancellation);

    // MARK: - Signing in

    // Signs a new server in through the browser, reads its catalog with the
    // new tokens and stores it. None when the person cancelled; nothing of
    // the new id is left behind on any failure.
    QCoro::Task<std::optional<duzudevi::Integration>> authorize(CustomMCPServerRequest request,
                                                                duzudevi::MCPOAuthDiscovery discovery,
                                                                std::shared_ptr<MCPOAuthWebSession> webSession,
                                                                duzudevi::CancellationToken cancellation);
    // Signs an existing server or web API in again. True when a new sign-in
    // was stored; false for a device integration or when the person cancelled.
    QCoro::Task<bool> signIn(duzudevi::Integration integration, std::shared_ptr<MCPOAuthWebSession> webSession,
                             duzudevi::CancellationToken cancellation);
    // The challenge's scopes followed by every earlier scope not among them;
    // the challenge's as they are when there are no earlier ones.
    static std::optional<QStringList> mergedScopes(const std::optional<QStringList>& challenged,
                                                   const QStringList& earlier);

    // MARK: - Keys and web APIs

    // Keeps new header values for the integration (all or none), then
    // checks them at once by reading its catalog again.
    QCoro::Task<> replaceKey(HeaderValues values, duzudevi::Integration integration,
                             duzudevi::CancellationToken cancellation);
    // Checks the addresses, reads the OpenAPI document (with the credentials
    // only on the base address's origin), settles the base address and
    // refuses a web API already added. Stores nothing.
    QCoro::Task<PreparedHTTPAPI> addHTTPAPI(HTTPAPIRequest request, duzudevi::MCPAuth auth,
                                            std::shared_ptr<duzudevi::MCPCredentials> credentials,
                                            bool allowsSignIn, duzudevi::CancellationToken cancellation);
    // Stores a web API with the entered key or headers (or none for an open
    // one), or says it needs a sign-in or a key.
    QCoro::Task<CustomMCPConnectResult> connectHTTPAPI(HTTPAPIRequest request,
                                                       duzudevi::CancellationToken cancellation);
    // Signs a new web API in through the browser, reads its document with
    // the new tokens and stores it. None when the person cancelled.
    QCoro::Task<std::optional<duzudevi::Integration>> authorizeHTTPAPI(HTTPAPIRequest request,
                                                                       duzudevi::MCPOAuthDiscovery discovery,
                                                                       std::shared_ptr<MCPOAuthWebSession> webSession,
                                                                       duzudevi::CancellationToken cancellation);

    // MARK: - Switches, removal and refreshes

    // The integration's on/off switch; failures are logged and the stored
    // value shown again.
    void setEnabled(bool isOn, const QString& id);
    // Its "Ask Before Changes" switch; failures are logged.
    void setAsksBeforeChanges(bool value, const QString& id);
    // Takes the integration out of the store first (and stops, with nothing
    // lost, when that fails), then closes its connection, revokes its tokens
    // and deletes its secrets. While the keyring keeps any of its secrets
    // locked it changes nothing and logs that the keyring is locked. Answers
    // why nothing was removed, for the person; none once it is. Never throws.
    QCoro::Task<std::optional<QString>> remove(duzudevi::Integration integration,
                                               duzudevi::CancellationToken cancellation);
    // Reads one integration's catalog again, one at a time per integration.
    // Never throws.
    QCoro::Task<> refreshCatalog(duzudevi::Integration integration);
    // The app became active: device permissions again, and the stale
    // catalogs' refresh now or once no chat runs.
    void refreshOnActivation();
    // Reads again the stale catalogs of the MCP servers that are on; a
    // second call while one runs returns at once.
    QCoro::Task<> refreshStale();

    // MARK: - Keychain helpers of the add and sign-in operations

    // Keeps each value under "header.<id>.<name in lower case>"; on the
    // first failure deletes every one of the map's items and throws
    // IntegrationConnectError::keyNotSaved.
    void saveHeaderValues(const HeaderValues& values, const QString& id);
    // Deletes the items saveHeaderValues keeps for the map's names.
    void forgetHeaderValues(const HeaderValues& values, const QString& id);
    // Deletes the integration's tokens (also from the refresher's memory) and
    // its client secret; results are ignored.
    void forgetSignIn(const QString& id);
    // A sign-in of a new integration that ended without one: nothing of the
    // id stays. Rethrows the failure, if any; throws CancelledError when the
    // token was cancelled (the person's Cancel returns normally).
    void abandonNewSignIn(const QString& id, std::exception_ptr failure,
                          const duzudevi::CancellationToken& cancellation);
    // Stores a newly signed-in integration and marks it ready; when the store
    // refuses, its sign-in is forgotten and the store's error thrown.
    void storeSignedIn(const duzudevi::Integration& integration, const duzudevi::IntegrationCatalog& catalog,
                       const std::optional<QByteArray>& icon);

signals:
    // "IntegrationsModelSignInsDidChange": an integration began or stopped
    // waiting for the person (a sign-in or a new key).
    void signInsDidChange();

    void integrationsChanged();
    void isStoreUnreadableChanged();
    void didSetAsideIntegrationsChanged();
    void didRetryFailChanged();
    void statesChanged();
    void refreshingIDsChanged();
    // Some integration's sign-in came to be held only in memory, or was saved.
    void unsavedSignInsChanged();
    void deviceAccessChanged();
    // The start-up's keychain reads (or an activation's retry of those the
    // keychain could not answer) have ended and their states are set.
    void signInsRead();

private:
    struct SignInRead;

    // The store's list, read under its lock, published.
    void republish();
    // The store's unreadable flag, read under its lock, published.
    void republishUnreadable();
    // Writes a state without the sign-in signal or analytics (an addition's
    // ready; the start-up's needsSignIn).
    void putState(const QString& id, duzudevi::IntegrationState state);
    // Adds or removes an id of refreshingIDs.
    void setRefreshing(const QString& id, bool refreshing);
    void setDeviceAccess(duzudevi::DeviceIntegrationKind kind, DeviceAccess access);
    void setStoreUnreadable(bool value);
    void setDidSetAsideIntegrations(bool value);
    void setDidRetryFail(bool value);
    void capture(AnalyticsEvent event, QVariantMap properties) const;

    // Subscription handlers.
    void storeDidChange();
    void runningChatsDidChange(const QSet<QString>& runningChatIDs);

    // Reads, off the GUI thread, whether the OAuth integrations among the
    // ids have tokens; marks those known to have none as needing sign-in.
    QCoro::Task<> readSignIns(QStringList ids);
    void applySignInReads(const std::vector<SignInRead>& reads);
    // The ids of the stored MCP servers and web APIs that sign in with OAuth.
    QStringList oauthIntegrationIDs() const;
    // Reads again the tokens the keychain could not read before.
    void retryUnknownSignIns();
    // The integration's tokens as kept now, for revoking them.
    std::optional<duzudevi::OAuthTokens> storedTokens(const QString& id) const;
    // Whole days from the integration's addition to now.
    qint64 daysSinceAdded(const duzudevi::Integration& integration) const;
    // Runs an update of one integration under the store's lock; false (and
    // the failure's sentence) when the store refused.
    bool updateStored(const QString& id, const std::function<void(duzudevi::Integration&)>& change,
                      QString* failure);

    IntegrationsModelServices m_services;
    std::vector<duzudevi::Integration> m_integrations;
    bool m_isStoreUnreadable = false;
    bool m_didSetAsideIntegrations = false;
    bool m_didRetryFail = false;
    QHash<QString, duzudevi::IntegrationState> m_states;
    QSet<QString> m_refreshingIDs;
    std::map<duzudevi::DeviceIntegrationKind, DeviceAccess> m_deviceAccess;
    bool m_refreshWhenIdle = false;
    bool m_isRefreshingStale = false;
    bool m_hasReadSignIns = false;
    // OAuth integrations whose tokens the keychain could not read (locked,
    // or no Secret Service): their state stays unknown until a read answers.
    QSet<QString> m_unknownSignIns;
    bool m_isReadingSignIns = false;
    // Keychain reads block, so they run here, one after another.
    duzudevi::PooledSerialQueue m_keychainQueue;
};

} // namespace vosk
