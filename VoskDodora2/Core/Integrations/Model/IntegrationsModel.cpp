/*
 * Keeps a published copy of the stored integrations, with health states, device access and refresh
 * marks beside it, and signals when these change. Writes go to the store under its lock and
 * republish then reads the list back, so the copy follows the store. At start the OAuth
 * integrations' tokens are looked up on a keychain queue, and the answers fill in only states that
 * nothing else has set meanwhile. The coroutines hold a QPointer to the model, because it can be
 * destroyed while they wait.
 */
#include "Core/Integrations/Model/IntegrationsModel.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Integrations/IntegrationAnalytics.h"
#include "Core/Integrations/Model/IntegrationsModelLog.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/NaturalOrder.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "Integrations/IntegrationSecretStore.h"
#include "Integrations/IntegrationStore.h"
#include "IntegrationConnections/MCPConnections.h"
#include "Keychain/KeychainManager.h"
#include "MCP/OAuth/MCPOAuthKeychain.h"
#include "MCP/OAuth/MCPTokenRefresher.h"
#include "Notifications/DuzudEviNotifications.h"

#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace vosk {

using duzudevi::DeviceIntegrationKind;
using duzudevi::Integration;
using duzudevi::IntegrationState;
using duzudevi::IntegrationStore;

namespace DeviceKinds = duzudevi::DeviceIntegrationKinds;

namespace {

// What the keychain said about one OAuth integration's tokens.
enum class TokensKept { yes, no, unknown };

} // namespace

// One answer on its way from the keychain queue back to applySignInReads; it holds the id, not the
// integration, which may change or go during the read.
struct IntegrationsModel::SignInRead {
    QString id;
    TokensKept kept;
};

namespace {

bool signsInWithOAuth(const Integration& integration)
{
    const duzudevi::MCPAuth* auth = integration.kind.auth();
    return auth && auth->oauthConfiguration();
}

// MCP servers first, web APIs second, device integrations last.
int displayKindRank(const Integration& integration)
{
    if (integration.kind.mcpServer())
        return 0;
    if (integration.kind.httpAPI())
        return 1;
    return 2;
}

// Returns copies in their stored order, so a result stays valid after republish replaces the list.
std::vector<Integration> integrationsWhere(const std::vector<Integration>& integrations,
                                  const std::function<bool(const Integration&)>& keep)
{
    std::vector<Integration> kept;
    std::copy_if(integrations.begin(), integrations.end(), std::back_inserter(kept), keep);
    return kept;
}

// Only a missing or undecodable item says the tokens are gone; a keychain
// that could not answer (locked, no Secret Service) says nothing.
TokensKept tokensKept(const QString& id)
{
    const auto stored = duzudevi::MCPOAuth::storedOAuthTokens(duzudevi::IntegrationSecretStore::oauthAccount(id));
    if (stored.isFound())
        return TokensKept::yes;
    // Unknown is kept apart from no so that a locked keychain does not ask the person to sign in
    // again; retryUnknownSignIns asks about those ids later.
    return stored.isAbsent() ? TokensKept::no : TokensKept::unknown;
}

} // namespace

// The order matters: the fallbacks come first because the calls below use them, and republish must
// fill m_integrations before oauthIntegrationIDs reads it. The chats and the token refresher may
// be null, but the store has no fallback here and is used at once.
IntegrationsModel::IntegrationsModel(IntegrationsModelServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_keychainQueue(QStringLiteral("IntegrationsModel keychain"), *QThreadPool::globalInstance())
{
    if (!m_services.capture)
        m_services.capture = [](AnalyticsEvent event, QVariantMap properties) {
            ProductAnalyticsManager::capture(event, properties);
        };
    if (!m_services.keychain)
        m_services.keychain = &duzudevi::KeychainManager::shared();
    if (!m_services.deviceAccess.current)
        m_services.deviceAccess = IntegrationsModelServices::DeviceAccessSource::system();
    republish();
    republishUnreadable();
    refreshDeviceAccess();
    // The ids are captured by value and readSignIns takes its own copy, so the list outlives this
    // lambda.
    duzudevi::launchTask(this, QStringLiteral("read_integration_sign_ins"),
                         [this, ids = oauthIntegrationIDs()]() { return readSignIns(ids); });
    QObject::connect(&duzudevi::DuzudEviNotifications::shared(),
                     &duzudevi::DuzudEviNotifications::integrationStoreDidChange, this,
                     &IntegrationsModel::storeDidChange);
    if (m_services.chats)
        QObject::connect(m_services.chats, &RunningChats::runningChatIDsChanged, this,
                         &IntegrationsModel::runningChatsDidChange);
    // Only relayed: isSignInUnsaved asks the refresher each time, so there is no copy here to
    // update.
    if (m_services.tokenRefresher)
        QObject::connect(m_services.tokenRefresher, &duzudevi::MCPTokenRefresher::unsavedChanged, this,
                         &IntegrationsModel::unsavedSignInsChanged);
}

IntegrationsModel::~IntegrationsModel() = default;

// MARK: - Reading

std::optional<Integration> IntegrationsModel::integration(const QString& id) const
{
    const auto found = std::find_if(m_integrations.begin(), m_integrations.end(),
                                    [&](const Integration& integration) { return integration.id == id; });
    if (found == m_integrations.end())
        return std::nullopt;
    return *found;
}

std::optional<duzudevi::IntegrationCatalog> IntegrationsModel::catalog(const Integration& integration) const
{
    return m_services.store->catalog(integration);
}

bool IntegrationsModel::isSignInUnsaved(const QString& id) const
{
    return m_services.tokenRefresher && m_services.tokenRefresher->isUnsaved(id);
}

std::optional<IntegrationState> IntegrationsModel::state(const QString& id) const
{
    // No entry can mean that the tokens were found, that they have not been read yet or that the
    // keychain could not answer; m_unknownSignIns marks the last case.
    const auto found = m_states.constFind(id);
    if (found == m_states.constEnd())
        return std::nullopt;
    return *found;
}

std::vector<Integration> IntegrationsModel::pendingSignIns() const
{
    return integrationsWhere(m_integrations, [this](const Integration& integration) {
        const std::optional<IntegrationState> current = state(integration.id);
        // An integration that is switched off is left out even when its state waits for the
        // person.
        return integration.isOn && current && current->waitsForPerson();
    });
}

std::vector<Integration> IntegrationsModel::mcpServers() const
{
    return integrationsWhere(m_integrations, [](const Integration& integration) { return integration.kind.mcpServer(); });
}

std::vector<Integration> IntegrationsModel::webAPIs() const
{
    return integrationsWhere(m_integrations, [](const Integration& integration) { return integration.kind.httpAPI(); });
}

std::vector<Integration> IntegrationsModel::activeIntegrations() const
{
    std::vector<Integration> active =
        integrationsWhere(m_integrations, [](const Integration& integration) { return integration.isOn; });
    // The kind outranks the name: an MCP server called "Zeta" (rank 0) comes before a web API
    // called "Alpha" (rank 1). Entries that tie on both keep their stored order.
    std::stable_sort(active.begin(), active.end(), [](const Integration& left, const Integration& right) {
        if (displayKindRank(left) != displayKindRank(right))
            return displayKindRank(left) < displayKindRank(right);
        return duzudevi::compareNaturally(left.name, right.name) < 0;
    });
    return active;
}

std::optional<Integration> IntegrationsModel::deviceIntegration(DeviceIntegrationKind kind) const
{
    // The kind's raw value is also the integration's id, as turnOnDevice stores it.
    return integration(DeviceKinds::rawValue(kind));
}

DeviceAccess IntegrationsModel::deviceAccess(DeviceIntegrationKind kind) const
{
    const auto kept = m_deviceAccess.find(kind);
    if (kept != m_deviceAccess.end())
        return kept->second;
    // Reached only for a kind that refreshDeviceAccess or setDeviceAccess has not recorded; the
    // answer is not kept.
    return m_services.deviceAccess.current(kind);
}

// MARK: - Health states

void IntegrationsModel::setState(std::optional<IntegrationState> newState, const QString& id)
{
    // The old state is read before the map changes, because the signals and analytics below depend
    // on the step from old to new.
    const std::optional<IntegrationState> old = state(id);
    if (old == newState)
        return;
    const bool oldWaits = old && old->waitsForPerson();
    const bool newWaits = newState && newState->waitsForPerson();
    if (newState)
        m_states.insert(id, *newState);
    else
        m_states.remove(id);
    // Whatever set this state knows more than the failed keychain read, so the id no longer needs
    // a retry.
    m_unknownSignIns.remove(id);
    emit statesChanged();
    // Only a change in whether the person is waited for counts; moving from one waiting state to
    // another emits statesChanged alone.
    if (oldWaits != newWaits)
        emit signInsDidChange();

    // Clearing a state, or setting one for an id that is not in the published list, reports no
    // analytics.
    const std::optional<Integration> changed = newState ? integration(id) : std::nullopt;
    if (!changed)
        return;
    QVariantMap properties = IntegrationAnalytics::analyticsProperties(*changed);
    const bool wasSignIn = old && old->kind == IntegrationState::Kind::needsSignIn;
    const bool wasKeyRefused = old && old->kind == IntegrationState::Kind::keyRefused;
    // Reported on entering the state only. A second needsSignIn with other scopes differs from the
    // first and emits statesChanged, but is not counted again.
    if (newState->kind == IntegrationState::Kind::needsSignIn && !wasSignIn) {
        // True when the state names at least one scope; absent and empty scopes both give false.
        properties.insert(QStringLiteral("step_up"), newState->scopes && !newState->scopes->isEmpty());
        capture(AnalyticsEvent::integrationSignInNeeded, properties);
    } else if (newState->kind == IntegrationState::Kind::keyRefused && !wasKeyRefused) {
        capture(AnalyticsEvent::integrationKeyRefused, properties);
    }
}

// The quieter sibling of setState: it emits statesChanged but neither signInsDidChange nor
// analytics. The unknown mark goes even when the state turns out to be equal.
void IntegrationsModel::putState(const QString& id, IntegrationState newState)
{
    m_unknownSignIns.remove(id);
    if (state(id) == newState)
        return;
    m_states.insert(id, std::move(newState));
    emit statesChanged();
}

// MARK: - Addresses

std::optional<QUrl> IntegrationsModel::normalizedAddress(const QString& text)
{
    // Strict parsing rejects malformed text instead of repairing it, so a space inside the address
    // gives none.
    QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0
        || url.host().isEmpty())
        return std::nullopt;
    // Scheme and host are case-insensitive, so lower-casing them lets two spellings of one server
    // compare equal. The path and query stay as typed, since there case can matter.
    url.setScheme(QStringLiteral("https"));
    url.setHost(url.host().toLower());
    // A null string removes the fragment altogether; an empty one that is not null would leave a
    // bare "#".
    url.setFragment(QString());
    // Checked again because the setters above can themselves leave a QUrl invalid.
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// MARK: - Always-allowed tools

void IntegrationsModel::setAlwaysAllowed(const QString& tool, const std::optional<QString>& value,
                                         const QString& integrationID)
{
    QString failure;
    const bool saved = updateStored(
        integrationID,
        [&](Integration& integration) {
            std::map<QString, QString> allowed = integration.alwaysAllowed.value_or(std::map<QString, QString>());
            if (value)
                allowed[tool] = *value;
            else
                allowed.erase(tool);
            // Removing the last tool stores none rather than an empty map: with only "search"
            // allowed, erasing it gives nullopt, the same as an integration that never allowed a
            // tool.
            integration.alwaysAllowed = allowed.empty() ? std::nullopt : std::optional(allowed);
        },
        &failure);
    // An update is announced by hand, unlike an addition, which the store announces itself.
    if (saved)
        IntegrationStore::notifyChange();
    else
        IntegrationsModelLog::failure(QStringLiteral("An always-allowed tool could not be saved"),
                   {{QStringLiteral("action"), QStringLiteral("set_always_allowed")},
                    {QStringLiteral("integration_id"), integrationID},
                    {QStringLiteral("error"), failure}});
    // Runs after a failure too, so the published list shows what the store really holds.
    republish();
}

// MARK: - Device integrations

void IntegrationsModel::refreshDeviceAccess()
{
    // All kinds are read before comparing, so several changes at once give a single signal.
    std::map<DeviceIntegrationKind, DeviceAccess> current;
    for (DeviceIntegrationKind kind : DeviceKinds::all())
        current[kind] = m_services.deviceAccess.current(kind);
    if (current == m_deviceAccess)
        return;
    m_deviceAccess = std::move(current);
    emit deviceAccessChanged();
}

// Asks the system only while access is undetermined, then switches the stored entry on or adds
// one. Without allowed or limited access nothing is stored and the answer is none. A store failure
// is logged, not thrown, and the answer is then whatever the list holds, which after a failed
// update is the entry as it was.
QCoro::Task<std::optional<Integration>> IntegrationsModel::turnOnDevice(DeviceIntegrationKind kind)
{
    QPointer<IntegrationsModel> self(this);
    DeviceAccess access = m_services.deviceAccess.current(kind);
    if (access == DeviceAccess::notDetermined) {
        access = co_await m_services.deviceAccess.request(kind);
        // The model may have gone while the system's question was open; no member may be touched
        // before this check.
        if (!self)
            co_return std::nullopt;
    }
    // Published before the refusal below, so that a denial shows as well.
    setDeviceAccess(kind, access);
    if (access != DeviceAccess::allowed && access != DeviceAccess::limited)
        co_return std::nullopt;

    const QString name = DeviceKinds::rawValue(kind);
    QString failure;
    if (deviceIntegration(kind)) {
        if (updateStored(name, [](Integration& integration) { integration.isOn = true; }, &failure))
            IntegrationStore::notifyChange();
    } else {
        try {
            // The store announces an addition itself.
            m_services.store->add(Integration{name, name, DeviceKinds::displayName(kind),
                                              duzudevi::IntegrationKind::device(kind), std::nullopt, m_services.now(),
                                              true, std::nullopt, true},
                                  std::nullopt, std::nullopt);
        } catch (const std::exception& error) {
            failure = duzudevi::UserFacingError::descriptionOf(error);
        }
    }
    if (!failure.isEmpty())
        IntegrationsModelLog::failure(QStringLiteral("A device integration could not be turned on"),
                   {{QStringLiteral("action"), QStringLiteral("turn_on_device_integration")},
                    {QStringLiteral("iphone"), name},
                    {QStringLiteral("error"), failure}});
    republish();
    // Looks in the published list, so republish has to come first for a newly added integration to
    // be found.
    co_return deviceIntegration(kind);
}

// The entry stays in the store with isOn false and keeps its addedAt, so turnOnDevice later flips
// it back instead of adding it anew.
void IntegrationsModel::turnOffDevice(DeviceIntegrationKind kind)
{
    const QString name = DeviceKinds::rawValue(kind);
    QString failure;
    if (updateStored(name, [](Integration& integration) { integration.isOn = false; }, &failure)) {
        IntegrationStore::notifyChange();
        // The list as published before this call: the store's announcement comes later.
        if (const std::optional<Integration> known = deviceIntegration(kind)) {
            QVariantMap properties = IntegrationAnalytics::analyticsProperties(*known);
            properties.insert(QStringLiteral("days_since_added"), daysSinceAdded(*known));
            capture(AnalyticsEvent::integrationRemoved, properties);
        }
    } else {
        IntegrationsModelLog::failure(QStringLiteral("A device integration could not be turned off"),
                   {{QStringLiteral("action"), QStringLiteral("turn_off_device_integration")},
                    {QStringLiteral("iphone"), name},
                    {QStringLiteral("error"), failure}});
    }
    republish();
}

// MARK: - The unreadable list

void IntegrationsModel::setAsideUnreadable()
{
    const IntegrationStore::SetAsideOutcome outcome =
        m_services.store->withLock([](IntegrationStore::Locked& locked) { return locked.setAside(); });
    republish();
    republishUnreadable();
    // Any outcome other than failed clears an earlier failure; only an actual setting aside raises
    // the second mark.
    setDidRetryFail(outcome == IntegrationStore::SetAsideOutcome::failed);
    if (outcome == IntegrationStore::SetAsideOutcome::setAside)
        setDidSetAsideIntegrations(true);
}

// MARK: - Following the store and the chats

void IntegrationsModel::storeDidChange()
{
    // Both reads come first, because the checks below use the list and the unreadable mark they
    // refresh.
    republish();
    republishUnreadable();
    if (!m_isStoreUnreadable)
        setDidRetryFail(false);
    // The note about integrations set aside lasts until the list holds something again.
    if (!m_integrations.empty())
        setDidSetAsideIntegrations(false);
}

void IntegrationsModel::runningChatsDidChange(const QSet<QString>& runningChatIDs)
{
    // Waits for the last chat to end, and acts only when a refresh was asked for. The flag is
    // cleared before the launch, so the next idle moment does not start another.
    if (!runningChatIDs.isEmpty() || !m_refreshWhenIdle)
        return;
    m_refreshWhenIdle = false;
    duzudevi::launchTask(this, QStringLiteral("refresh_stale_integrations"), [this]() { return refreshStale(); });
}

QCoro::Task<> IntegrationsModel::refreshStale()
{
    // One refresh at a time: a call made during a running one returns at once and is not queued.
    if (m_isRefreshingStale)
        co_return;
    QPointer<IntegrationsModel> self(this);
    m_isRefreshingStale = true;
    duzudevi::IntegrationStore* store = m_services.store;
    co_await m_services.connections->refreshStale(store);
    if (self)
        m_isRefreshingStale = false;
}

// MARK: - Sign-ins known at start

QStringList IntegrationsModel::oauthIntegrationIDs() const
{
    QStringList ids;
    for (const Integration& integration : m_integrations)
        if (signsInWithOAuth(integration))
            ids.append(integration.id);
    return ids;
}

void IntegrationsModel::retryUnknownSignIns()
{
    // A running read returns here without queuing another; the unknown ids stay in the set for a
    // later call.
    if (m_isReadingSignIns || m_unknownSignIns.isEmpty())
        return;
    duzudevi::launchTask(this, QStringLiteral("read_integration_sign_ins"),
                         [this, ids = QStringList(m_unknownSignIns.begin(), m_unknownSignIns.end())]() {
                             return readSignIns(ids);
                         });
}

QCoro::Task<> IntegrationsModel::readSignIns(QStringList ids)
{
    QPointer<IntegrationsModel> self(this);
    m_isReadingSignIns = true;
    // Runs on a pool thread, so it captures the ids by value and no model state; the results are
    // applied after the await.
    auto readAll = [ids]() {
        std::vector<SignInRead> reads;
        for (const QString& id : ids)
            reads.push_back(SignInRead{id, tokensKept(id)});
        return reads;
    };
    QCoro::Task<std::vector<SignInRead>> reading = m_keychainQueue.run(std::move(readAll));
    const std::vector<SignInRead> reads = co_await std::move(reading);
    if (!self)
        co_return;
    m_isReadingSignIns = false;
    applySignInReads(reads);
}

// Sorts the answers three ways. For reads of yes, no and unknown, the first leaves no state, the
// second becomes needsSignIn and the third joins m_unknownSignIns, with one statesChanged for the
// whole batch.
void IntegrationsModel::applySignInReads(const std::vector<SignInRead>& reads)
{
    bool changed = false;
    for (const SignInRead& read : reads) {
        // The integration is looked up afresh, since it may have been removed or given another
        // authentication during the read.
        const std::optional<Integration> stored = integration(read.id);
        // A state set meanwhile (a call that signed, a new sign-in) knows better.
        if (!stored || !signsInWithOAuth(*stored) || m_states.contains(read.id))
            continue;
        if (read.kept == TokensKept::unknown) {
            m_unknownSignIns.insert(read.id);
            continue;
        }
        m_unknownSignIns.remove(read.id);
        if (read.kept == TokensKept::no) {
            // Written straight into the map and not through setState, so finding missing tokens in
            // this read is not reported to analytics as a new sign-in need.
            m_states.insert(read.id, IntegrationState::needsSignIn(std::nullopt));
            changed = true;
        }
    }
    // Set before the signals, so their listeners already see it. signInsRead follows even when no
    // state changed or some ids stayed unknown.
    m_hasReadSignIns = true;
    if (changed)
        emit statesChanged();
    emit signInsRead();
}

// MARK: - Publishing

void IntegrationsModel::republish()
{
    std::vector<Integration> list =
        m_services.store->withLock([](IntegrationStore::Locked& locked) { return locked.integrations(); });
    // An equal list emits nothing, so calling this after a write and again on the store's
    // announcement gives one signal.
    if (list == m_integrations)
        return;
    m_integrations = std::move(list);
    emit integrationsChanged();
}

void IntegrationsModel::republishUnreadable()
{
    setStoreUnreadable(m_services.store->withLock([](IntegrationStore::Locked& locked) { return locked.unreadable(); }));
}

void IntegrationsModel::setRefreshing(const QString& id, bool refreshing)
{
    if (refreshing == m_refreshingIDs.contains(id))
        return;
    if (refreshing)
        m_refreshingIDs.insert(id);
    else
        m_refreshingIDs.remove(id);
    emit refreshingIDsChanged();
}

void IntegrationsModel::setDeviceAccess(DeviceIntegrationKind kind, DeviceAccess access)
{
    const auto kept = m_deviceAccess.find(kind);
    if (kept != m_deviceAccess.end() && kept->second == access)
        return;
    m_deviceAccess[kind] = access;
    emit deviceAccessChanged();
}

void IntegrationsModel::setStoreUnreadable(bool value)
{
    if (m_isStoreUnreadable == value)
        return;
    m_isStoreUnreadable = value;
    emit isStoreUnreadableChanged();
}

void IntegrationsModel::setDidSetAsideIntegrations(bool value)
{
    if (m_didSetAsideIntegrations == value)
        return;
    m_didSetAsideIntegrations = value;
    emit didSetAsideIntegrationsChanged();
}

void IntegrationsModel::setDidRetryFail(bool value)
{
    if (m_didRetryFail == value)
        return;
    m_didRetryFail = value;
    emit didRetryFailChanged();
}

void IntegrationsModel::capture(AnalyticsEvent event, QVariantMap properties) const
{
    m_services.capture(event, std::move(properties));
}

qint64 IntegrationsModel::daysSinceAdded(const Integration& integration) const
{
    // The cast drops the fraction: 129600 seconds is 1.5 days and gives 1.
    return static_cast<qint64>(m_services.now().secondsSince(integration.addedAt) / 86400.0);
}

// Runs the change while the store's lock is held, so the change should edit only the integration
// it is given. On an exception the reason goes to failure, which must not be null; on success it
// is left untouched, so callers start with an empty string and turnOnDevice can test it
// afterwards.
bool IntegrationsModel::updateStored(const QString& id, const std::function<void(Integration&)>& change,
                                     QString* failure)
{
    try {
        m_services.store->withLock([&](IntegrationStore::Locked& locked) { locked.update(id, change); });
        return true;
    } catch (const std::exception& error) {
        *failure = duzudevi::UserFacingError::descriptionOf(error);
        return false;
    }
}

} // namespace vosk
