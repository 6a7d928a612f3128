// The switches of an integration's page, its removal, the catalog
// refreshes and the keychain and address helpers of the add operations.

#include "Core/Integrations/Model/IntegrationsModel.h"

#include "Core/Integrations/IntegrationAnalytics.h"
#include "Core/Approvals/IntegrationApprovals.h"
#include "Core/Integrations/Model/IntegrationConnectError.h"
#include "Core/Integrations/Model/IntegrationsModelLog.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationStore.h"
#include "Integrations/KeychainIntegrationSecretStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "Keychain/KeychainManager.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/MCPOAuthRegistrationChoosing.h"
#include "MCP/OAuth/MCPOAuthRevocation.h"
#include "MCP/OAuth/MCPTokenRefresher.h"

#include <QPointer>

namespace vosk {

using duzudevi::Integration;
using duzudevi::IntegrationSecretStore;
using duzudevi::IntegrationStore;

namespace {

// The "kind" of a removal's failure record.
QString removalKindName(const Integration& integration)
{
    // The order does not matter between the first two; a kind that is neither falls through to the
    // last name.
    if (integration.kind.mcpServer())
        return QStringLiteral("mcp_server");
    if (integration.kind.httpAPI())
        return QStringLiteral("http_api");
    return QStringLiteral("iphone");
}

} // namespace

// MARK: - Switches

void IntegrationsModel::setEnabled(bool isOn, const QString& id)
{
    // The store is written first and the list republished on both paths, so what is shown follows
    // the store even when the write was refused.
    QString failure;
    if (updateStored(id, [isOn](Integration& integration) { integration.isOn = isOn; }, &failure)) {
        IntegrationStore::notifyChange();
        // Read again after the write, so the event describes the integration as stored. If it has
        // gone meanwhile, no event is sent.
        if (const std::optional<Integration> stored = m_services.store->integration(id)) {
            QVariantMap properties = IntegrationAnalytics::analyticsProperties(*stored);
            properties.insert(QStringLiteral("is_on"), isOn);
            capture(AnalyticsEvent::integrationSwitched, properties);
        }
    } else {
        IntegrationsModelLog::failure(QStringLiteral("Enabled could not be saved"),
                   {{QStringLiteral("action"), QStringLiteral("set_integration_enabled")},
                    {QStringLiteral("integration_id"), id},
                    {QStringLiteral("error"), failure}});
    }
    republish();
}

// Follows the same steps as setEnabled(), but sends no analytics event.
void IntegrationsModel::setAsksBeforeChanges(bool value, const QString& id)
{
    QString failure;
    if (updateStored(id, [value](Integration& integration) { integration.asksBeforeChanges = value; }, &failure))
        IntegrationStore::notifyChange();
    else
        IntegrationsModelLog::failure(QStringLiteral("Ask Before Changes could not be saved"),
                   {{QStringLiteral("action"), QStringLiteral("set_asks_before_changes")},
                    {QStringLiteral("integration_id"), id},
                    {QStringLiteral("error"), failure}});
    republish();
}

// MARK: - Removal

QCoro::Task<std::optional<QString>> IntegrationsModel::remove(Integration integration,
                                                              duzudevi::CancellationToken cancellation)
{
    // Secrets the keyring keeps locked could be neither revoked nor deleted:
    // the integration stays whole until the keyring is unlocked.
    if (duzudevi::KeychainIntegrationSecretStore().isAnyLocked(integration)) {
        // The returned text is the reason for a refusal, meant for the caller; nullopt means that
        // the removal went through. Nothing has been changed yet at this point.
        const QString locked = duzudevi::KeychainChange{duzudevi::KeychainChange::Outcome::locked}.failureSentence();
        IntegrationsModelLog::failure(QStringLiteral("An integration could not be removed"),
                   {{QStringLiteral("action"), QStringLiteral("remove_integration")},
                    {QStringLiteral("kind"), removalKindName(integration)},
                    {QStringLiteral("error"), locked}});
        co_return locked;
    }
    // The store goes first: while it refuses (an unreadable list), the
    // integration keeps its connection, tokens and keys and still works.
    try {
        m_services.store->remove(integration.id);
    } catch (const std::exception& error) {
        // Nothing but the store has been touched so far, so returning here leaves the connection,
        // approvals and secrets as they were.
        const QString reason = duzudevi::UserFacingError::descriptionOf(error);
        IntegrationsModelLog::failure(QStringLiteral("An integration could not be removed"),
                   {{QStringLiteral("action"), QStringLiteral("remove_integration")},
                    {QStringLiteral("kind"), removalKindName(integration)},
                    {QStringLiteral("error"), reason}});
        republish();
        co_return reason;
    }
    // From here on the copy passed in is the source of every detail, since the store no longer has
    // the entry.
    QVariantMap properties = IntegrationAnalytics::analyticsProperties(integration);
    properties.insert(QStringLiteral("days_since_added"), daysSinceAdded(integration));
    capture(AnalyticsEvent::integrationRemoved, properties);
    republish();
    // An empty state clears the one published for this id.
    setState(std::nullopt, integration.id);
    // Approvals are filed under the slug, not the id; left behind, they would apply to a later
    // integration that gets the same slug.
    if (m_services.approvals)
        m_services.approvals->removeIntegration(integration.slug);

    // The live session goes before its tokens are revoked, so it is not left running on tokens the
    // server no longer accepts.
    if (integration.kind.mcpServer())
        m_services.connections->remove(integration.id);
    // The tokens must be read before forget() below drops them, as the revocation has to send
    // them. An integration without tokens skips the request and its wait.
    const std::optional<duzudevi::OAuthTokens> tokens = storedTokens(integration.id);
    if (tokens) {
        QPointer<IntegrationsModel> self(this);
        duzudevi::HttpClient* session = m_services.session;
        co_await duzudevi::MCPOAuth::revoke(*tokens, session, cancellation);
        // The revocation is a network wait; m_services belongs to the model and must not be read
        // once the model is gone.
        if (!self)
            co_return std::nullopt;
    }
    // Comes after the revocation, which still needed the tokens.
    if (m_services.tokenRefresher)
        m_services.tokenRefresher->forget(integration.id);
    // Works from the integration passed in, whose contents tell which secrets belong to it.
    duzudevi::KeychainIntegrationSecretStore().removeAll(integration);
    co_return std::nullopt;
}

std::optional<duzudevi::OAuthTokens> IntegrationsModel::storedTokens(const QString& id) const
{
    // The refresher may hold refreshed tokens the keychain did not take yet.
    if (m_services.tokenRefresher)
        return m_services.tokenRefresher->storedTokens(id);
    // Without a refresher the keychain is read directly.
    return duzudevi::MCPOAuth::storedOAuthTokens(IntegrationSecretStore::oauthAccount(id)).record;
}

// MARK: - Refreshes

QCoro::Task<> IntegrationsModel::refreshCatalog(Integration integration)
{
    // Device integrations have no catalog to fetch from a server. The second condition drops a
    // request for an integration already being refreshed; no wait lies between this check and the
    // mark below, so two calls on the same thread cannot both get through.
    if (integration.kind.deviceKind() || m_refreshingIDs.contains(integration.id))
        co_return;
    QPointer<IntegrationsModel> self(this);
    // Copied before the integration is moved into the call below; the id is needed again
    // afterwards.
    const QString id = integration.id;
    setRefreshing(id, true);
    try {
        duzudevi::IntegrationStore* store = m_services.store;
        co_await m_services.connections->refreshCatalog(std::move(integration), store);
    } catch (...) {
        // The refresh publishes the state its failure means; the page only
        // shows that the check ended.
    }
    // Reached after success and failure alike, because the handler swallows the exception. A mark
    // left standing would make later refreshes of this integration return at once.
    if (self)
        setRefreshing(id, false);
}

// Device access and unknown sign-ins are looked at on every activation. The catalog refresh
// additionally needs at least one MCP server and no running chat.
void IntegrationsModel::refreshOnActivation()
{
    refreshDeviceAccess();
    retryUnknownSignIns();
    if (mcpServers().empty())
        return;
    // Without a chats object nothing holds the refresh back. With a running chat the flag records
    // that a refresh is due, and none is started now.
    if (m_services.chats && !m_services.chats->runningChatIDs().isEmpty()) {
        m_refreshWhenIdle = true;
        return;
    }
    // The task is launched with the model as its context, and the lambda uses that same model
    // through this.
    duzudevi::launchTask(this, QStringLiteral("refresh_stale_integrations"), [this]() { return refreshStale(); });
}

// MARK: - Keychain helpers

void IntegrationsModel::saveHeaderValues(const HeaderValues& values, const QString& id)
{
    const duzudevi::KeychainManager& keychain = *m_services.keychain;
    // Stops at the first value that cannot be saved. With three headers and a failure at the
    // second, the first is already written; deletion is then asked for all three names and the
    // exception ends the loop before the third is tried.
    for (const auto& [name, value] : values) {
        if (keychain.save(IntegrationSecretStore::service, IntegrationSecretStore::headerAccount(id, name), value, true))
            continue;
        // All or nothing: no partial set of keys is left to sign with.
        forgetHeaderValues(values, id);
        throw IntegrationConnectError::keyNotSaved();
    }
}

// Shared end of a new sign-in that did not succeed. It rethrows the failure, throws for a
// cancelled token, or returns normally, which the callers turn into nullopt.
void IntegrationsModel::abandonNewSignIn(const QString& id, std::exception_ptr failure,
                                         const duzudevi::CancellationToken& cancellation)
{
    // Must come first, since both steps below may throw and would skip the cleanup.
    forgetSignIn(id);
    if (failure)
        std::rethrow_exception(failure);
    // A sign-in given up through the token is a cancellation, not the person's Cancel.
    cancellation.throwIfCancelled();
}

void IntegrationsModel::storeSignedIn(const duzudevi::Integration& integration,
                                      const duzudevi::IntegrationCatalog& catalog,
                                      const std::optional<QByteArray>& icon)
{
    // By now the tokens are already kept under the new id. If the store refuses the integration,
    // no entry would refer to them, so they are dropped before the exception goes on to the
    // caller.
    try {
        m_services.store->add(integration, catalog, icon);
    } catch (...) {
        forgetSignIn(integration.id);
        throw;
    }
    // Published after the store has accepted the entry, so neither the list nor the ready state
    // mentions an integration that was refused.
    republish();
    putState(integration.id, duzudevi::IntegrationState::ready());
}

void IntegrationsModel::forgetHeaderValues(const HeaderValues& values, const QString& id)
{
    // Results are not checked: a name that was not saved simply has nothing to delete, as after a
    // partial saveHeaderValues().
    for (const auto& [name, value] : values)
        m_services.keychain->deleteItem(IntegrationSecretStore::service, IntegrationSecretStore::headerAccount(id, name));
}

void IntegrationsModel::forgetSignIn(const QString& id)
{
    // With a refresher the tokens must be dropped there, because it also keeps them in memory and
    // may hold newer ones than the keychain. Without one, storing nullopt clears the keychain
    // account.
    if (m_services.tokenRefresher)
        m_services.tokenRefresher->forget(id);
    else
        duzudevi::MCPOAuth::storeTokens(std::nullopt, IntegrationSecretStore::oauthAccount(id));
    // The client secret has an account of its own, so dropping the tokens does not cover it.
    m_services.keychain->deleteItem(IntegrationSecretStore::service, IntegrationSecretStore::clientSecretAccount(id));
}

// MARK: - Addresses and registration

std::optional<QUrl> IntegrationsModel::normalizedURL(const QUrl& url)
{
    // Goes through the percent-encoded text, so an address given as a QUrl passes the same check
    // as one given as text.
    return normalizedAddress(url.toString(QUrl::FullyEncoded));
}

// The throwing form of normalizedURL(), for callers that cannot go on without an address.
QUrl IntegrationsModel::validatedURL(const QUrl& url)
{
    const std::optional<QUrl> normalized = normalizedURL(url);
    if (!normalized)
        throw IntegrationConnectError::invalidAddress();
    return *normalized;
}

// Asks for the choice with no client ID entered. If the answer is that one is needed, the person
// has to supply it; any other choice lets the sign-in go ahead without.
bool IntegrationsModel::canRegisterClient(const duzudevi::MCPOAuthDiscovery& discovery)
{
    const duzudevi::MCPOAuthRegistrationChoice choice =
        duzudevi::MCPOAuth::registrationChoice(discovery.server, std::nullopt);
    return !std::holds_alternative<duzudevi::MCPOAuthRegistrationChoice::NeedsClientID>(choice.value);
}

} // namespace vosk
