/*
 * Connects the app to an update plug-in loaded at run time. Loading it, a changed account and a
 * changed switch lead to the same order of steps: the request headers are refreshed, the plug-in
 * is started or told of its channels, and the token renewal loop is restarted. Whether the headers
 * carry a token depends on followsInternalBuilds, worked out afresh at each use from the switch
 * and the current account. The coroutines watch this object through a QPointer, because it can be
 * destroyed while they wait.
 */
#include "Core/Updates/MacUpdates.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Backend/VoskAuth.h"
#include "Configuration/Vidiv.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Models/StaffAccount.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Settings/UserDefaults.h"
#include "Core/Updates/PluginFileTrust.h"
#include "Core/Updates/UpdaterPlugin.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

namespace vosk {
namespace {

const QString internalBuildsKey = QStringLiteral("mac.updates.internalBuilds");
const QString action = QStringLiteral("macUpdates");

} // namespace

MacUpdates::Environment MacUpdates::applicationEnvironment()
{
    Environment environment;
    environment.pluginPath = QStringLiteral(TARNWICK_UPDATER_PLUGIN_PATH);
    environment.currentAccount = [] { return VoskAuth::currentAccount(); };
    environment.accessToken = [](double minimumValidity) { return VoskAuth::validAccessToken(minimumValidity); };
    environment.sleep = [](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
        return duzudevi::sleepFor(duration, cancellation);
    };
    // Publishing runs and compactions hold background runs: a relaunch would cut them off too.
    environment.isBusy = [] {
        return !RunningChats::shared().runningChatIDs().isEmpty() || !AgentBackgroundTasks::shared().isEmpty();
    };
    return environment;
}

MacUpdates& MacUpdates::shared()
{
    static MacUpdates updates(applicationEnvironment());
    return updates;
}

MacUpdates::MacUpdates(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_internalBuilds(duzudevi::UserDefaults::shared()->boolean(internalBuildsKey).value_or(false))
{
}

MacUpdates::~MacUpdates()
{
    // The renewal loop holds this token and checks it before each round and after each sleep.
    if (m_tokenRenewal)
        m_tokenRenewal->cancel();
}

void MacUpdates::setInternalBuilds(bool internalBuilds)
{
    // Setting the same value again stores, announces and refreshes nothing.
    if (internalBuilds == m_internalBuilds)
        return;
    m_internalBuilds = internalBuilds;
    duzudevi::UserDefaults::shared()->setValue(internalBuildsKey, internalBuilds);
    emit changed();
    refreshChannels();
}

bool MacUpdates::followsInternalBuilds() const
{
    // Both are needed: the switch keeps its value when another account signs in, but has no effect
    // unless that account is staff.
    return m_internalBuilds && StaffAccount::isStaff(m_environment.currentAccount());
}

bool MacUpdates::canCheckForUpdates() const
{
    return m_updater && m_updater->canCheckForUpdates();
}

bool MacUpdates::busy() const
{
    // An environment without this function counts as not busy.
    return m_environment.isBusy && m_environment.isBusy();
}

void MacUpdates::loadPlugin()
{
    // Keeps the connections and the start to one time. After a failed load m_updater is still
    // null, so a later call tries again.
    if (m_updater)
        return;
    const QString path = m_environment.pluginPath;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // Must come before instance(), which loads the library and so already runs code from it.
    if (!PluginFileTrust::isTrusted(path)) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                       QStringLiteral("Update plug-in not loaded: others can change its file"),
                                       {{QStringLiteral("action"), action}, {QStringLiteral("path"), path}});
        return;
    }
    auto* loader = new QPluginLoader(path, this);
    QObject* instance = loader->instance();
    // Null both when the library did not load and when its root object does not implement the
    // interface; either way the app goes on without a plug-in.
    auto* updater = qobject_cast<UpdaterPlugin*>(instance);
    if (!updater) {
        delete loader;
        return;
    }
    m_loader = loader;
    // The same object twice: as a QObject for its signals and properties, and as the interface for
    // calls.
    m_updaterObject = instance;
    m_updater = updater;
    // By name: the host knows the plug-in only through its interface.
    connect(instance, SIGNAL(canCheckForUpdatesChanged()), this, SIGNAL(changed()));
    emit changed();
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this, &MacUpdates::accountChanged);
    duzudevi::launchTask(this, action, [this] { return startPlugin(); });
}

void MacUpdates::loadPluginForTesting(const QString& path)
{
    m_environment.pluginPath = path;
    loadPlugin();
}

QCoro::Task<> MacUpdates::startPlugin()
{
    QPointer<MacUpdates> self(this);
    // The headers go in before the start, so that the updater has them from its first request.
    co_await refreshRequestHeaders();
    if (!self)
        co_return;
    if (m_updater)
        m_updater->startWithHost(this);
    restartTokenRenewal();
}

void MacUpdates::accountChanged()
{
    // followsInternalBuilds depends on the account, so its readers must be told even though the
    // switch did not move.
    emit changed();
    refreshChannels();
}

void MacUpdates::refreshChannels()
{
    if (!m_updater)
        return;
    duzudevi::launchTask(this, action, [this] { return announceChannels(); });
}

QCoro::Task<> MacUpdates::announceChannels()
{
    QPointer<MacUpdates> self(this);
    // Refreshed before channelsChanged, so that a request the plug-in then makes carries the
    // headers of the new account or switch, not the previous ones.
    co_await refreshRequestHeaders();
    if (!self || !m_updater)
        co_return;
    m_updater->channelsChanged();
    restartTokenRenewal();
}

QCoro::Task<> MacUpdates::checkForUpdates()
{
    QPointer<MacUpdates> self(this);
    // Asks for a token anew rather than relying on the headers of the last renewal.
    co_await refreshRequestHeaders();
    if (self && m_updater)
        m_updater->checkForUpdates();
}

// Starts from an empty map and hands it over whole, so that an account which does not follow
// internal builds loses the Authorization header set earlier.
QCoro::Task<> MacUpdates::refreshRequestHeaders()
{
    QPointer<MacUpdates> self(this);
    QMap<QString, QString> headers;
    if (followsInternalBuilds()) {
        std::optional<QString> token;
        try {
            // The call and the await both lie in the try, so a throw from either leaves the token
            // empty. A token valid for 900 s and renewed after 300 s still has about 600 s left
            // when it is replaced.
            QCoro::Task<QString> request = m_environment.accessToken(tokenMinimumValidity);
            token = co_await std::move(request);
        } catch (...) {
            // No token: the headers are cleared rather than an old one kept.
        }
        if (!self)
            co_return;
        // Asked again because the account or the switch may have changed during the await; the
        // token is then left out.
        if (token && followsInternalBuilds())
            headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
    }
    if (m_updater)
        m_updater->setRequestHeaders(headers);
}

void MacUpdates::restartTokenRenewal()
{
    // The earlier loop is cancelled before its token is replaced, since afterwards nothing here
    // could reach it and two loops would renew side by side.
    if (m_tokenRenewal)
        m_tokenRenewal->cancel();
    if (!followsInternalBuilds())
        return;
    const duzudevi::CancellationToken cancellation;
    m_tokenRenewal = cancellation;
    duzudevi::launchTask(this, action, [this, cancellation] { return renewTokens(cancellation); });
}

QCoro::Task<> MacUpdates::renewTokens(duzudevi::CancellationToken cancellation)
{
    QPointer<MacUpdates> self(this);
    // Copied into the coroutine, so that the function outlives this object if that is destroyed
    // during a sleep.
    const Sleep sleep = m_environment.sleep;
    while (!cancellation.isCancelled()) {
        try {
            // The sleep comes first because startPlugin and announceChannels have refreshed the
            // headers just before starting the loop.
            QCoro::Task<> interval = sleep(tokenRenewalInterval, cancellation);
            co_await std::move(interval);
        } catch (...) {
            co_return;
        }
        // The object is tested first, as the other conditions read its members.
        if (!self || cancellation.isCancelled() || !followsInternalBuilds())
            co_return;
        co_await refreshRequestHeaders();
    }
}

} // namespace vosk
