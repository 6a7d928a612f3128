/*
 * Turns the backend's configuration into the two hosted-model endpoints that the provider settings
 * hold. Callers go through awaitConfigs, which takes the kept configuration, joins the running
 * fetch or queues one on the main thread; runFetch stores the result and then settles the future
 * they share. The mutex guards the kept configuration and the fetch, and it is released before any
 * await. Sign-in is checked before a configuration is asked for and, in prepare, again after a
 * failure, since the account may have gone meanwhile.
 */
#include "Core/Models/VoskProxy.h"

#include "Core/RemoteConfigs/VoskAPIConfigs.h"
#include "Core/Backend/VoskAPIError.h"
#include "Core/Backend/VoskAPIErrorBody.h"
#include "Core/Backend/VoskAuth.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Configuration/Vidiv.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"

#include <QCoreApplication>
#include <QCoroFuture>

namespace vosk {

namespace {

using duzudevi::AIProvider;
using duzudevi::HostedModelEndpoint;
namespace AIProviderSettings = duzudevi::AIProviderSettings;

const QString modeHeaderName = QStringLiteral("x-vosk-mode");

HostedModels::ModeMap modesOfTier(bool premium)
{
    return HostedModels::modeHeaders(premium ? HostedModels::Tier::premium : HostedModels::Tier::free);
}

// The endpoint's refresh keeps the proxy that made it.
QCoro::Task<HostedModelEndpoint> refreshThrough(std::shared_ptr<VoskProxy> proxy, bool premium)
{
    // The proxy is a parameter, so this coroutine's own frame holds it. Captures of a coroutine
    // lambda would live in the lambda object, which may be gone before the coroutine resumes.
    co_return co_await proxy->refreshedEndpoint(premium);
}

void logPreparationFailure(duzudevi::LogFields fields, const QString& errorLogText)
{
    fields.insert(QStringLiteral("action"), QStringLiteral("vosk_proxy_prepare"));
    fields.insert(QStringLiteral("error"), errorLogText);
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("Free Models endpoint could not be prepared"), fields);
}

} // namespace

VoskProxy::VoskProxy(duzudevi::BootClock::Source clock)
    : m_clock(std::move(clock))
{
}

VoskProxy& VoskProxy::shared()
{
    // Held as a shared_ptr although a reference is returned, because the methods call
    // shared_from_this.
    static const std::shared_ptr<VoskProxy> proxy = make();
    return *proxy;
}

std::shared_ptr<VoskProxy> VoskProxy::make(duzudevi::BootClock::Source clock)
{
    // The constructor is private, which std::make_shared cannot reach. Without a shared owner,
    // shared_from_this would throw std::bad_weak_ptr.
    return std::shared_ptr<VoskProxy>(new VoskProxy(std::move(clock)));
}

bool VoskProxy::isYoung(const VoskConfigs& configs) const
{
    // The limit itself is already too old: an age of 2099 seconds is young, 2100 is not. runFetch
    // passes this same clock to the fetch, so both times share one time base.
    return m_clock() - configs.fetchedAt < configurationLifetime;
}

QFuture<VoskConfigs> VoskProxy::loadConfigs(bool force)
{
    // Forcing passes over the kept configuration only; a fetch already under way is still joined
    // below.
    if (!force && m_configs && isYoung(*m_configs))
        return QtFuture::makeReadyFuture(*m_configs);
    if (m_fetch)
        return m_fetch->future();
    m_fetch = std::make_shared<duzudevi::FirstOutcome<VoskConfigs>>();
    // Queued, so the fetch never starts under the lock it ends by taking;
    // on the main thread, where backend requests belong. The call holds the
    // proxy weakly and owns no future: a call still queued when the
    // application object goes is destroyed while Qt holds its event queue's
    // lock, and settling a watched future there would post to that queue
    // and hang the quit.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [proxy = weak_from_this()] {
            // Nothing is fetched when the proxy has gone before the queued call runs.
            if (std::shared_ptr<VoskProxy> alive = proxy.lock())
                runFetch(std::move(alive));
        },
        Qt::QueuedConnection);
    return m_fetch->future();
}

QCoro::Task<> VoskProxy::runFetch(std::shared_ptr<VoskProxy> proxy)
{
    // Kept here because m_fetch is cleared before the waiters are settled.
    std::shared_ptr<duzudevi::FirstOutcome<VoskConfigs>> outcome;
    {
        std::scoped_lock lock(proxy->m_mutex);
        outcome = proxy->m_fetch;
    }
    std::optional<VoskConfigs> configs;
    std::exception_ptr error;
    try {
        configs = co_await VoskAPI::fetchConfigs(proxy->m_clock);
    } catch (...) {
        // Kept for later, so that a failure also passes through the clearing of m_fetch. Otherwise
        // later callers would go on joining a fetch that had ended.
        error = std::current_exception();
    }
    if (configs) {
        std::scoped_lock lock(proxy->m_mutex);
        proxy->m_configs = *configs;
    }
    {
        // Apart from storing: a caller in between finds the new configuration
        // young, or joins this finished fetch when it forces one.
        std::scoped_lock lock(proxy->m_mutex);
        // Cleared before settling, so a waiter that asks again at once gets a new fetch and not
        // the finished one.
        proxy->m_fetch.reset();
    }
    // Settled with the lock released, since a waiter that resumes from here may take m_mutex
    // itself.
    if (configs)
        outcome->settle(*configs);
    else
        outcome->fail(error);
}

QCoro::Task<VoskConfigs> VoskProxy::awaitConfigs(bool force)
{
    // The lock covers only the choice of future. Held across the await, it would block other
    // callers for the whole fetch and might be released on a different thread.
    QFuture<VoskConfigs> task;
    {
        std::scoped_lock lock(m_mutex);
        task = loadConfigs(force);
    }
    co_return co_await task;
}

void VoskProxy::forgetConfigs()
{
    std::scoped_lock lock(m_mutex);
    m_configs.reset();
}

void VoskProxy::removeEndpoints()
{
    AIProviderSettings::setFreeModelsEndpoint(std::nullopt);
    AIProviderSettings::setPremiumModelsEndpoint(std::nullopt);
}

void VoskProxy::installEndpoints(const VoskConfigs& configs)
{
    AIProviderSettings::setFreeModelsEndpoint(makeEndpoint(configs, false));
    AIProviderSettings::setPremiumModelsEndpoint(makeEndpoint(configs, true));
}

QCoro::Task<VoskProxy::Readiness> VoskProxy::prepare(bool newToken)
{
    // Keeps the proxy alive while the coroutine is suspended.
    const std::shared_ptr<VoskProxy> self = shared_from_this();
    if (!VoskAuth::currentAccount()) {
        forgetConfigs();
        removeEndpoints();
        co_return Readiness{Readiness::State::signedOut, nullptr};
    }
    std::optional<VoskConfigs> configs;
    Failure failure;
    try {
        // Only makes sure the session is valid, refreshing it when needed.
        co_await VoskAuth::validAccessToken(60, std::nullopt);
        // A new token forces a fetch, even if the kept configuration is still young.
        configs = co_await awaitConfigs(newToken);
    } catch (const std::exception& error) {
        failure = {std::current_exception(), VoskAPI::errorLogText(error)};
    } catch (...) {
        failure = {std::current_exception(), QStringLiteral("unknown error")};
    }
    // Reached with no configuration when either the session check or the fetch threw.
    if (!configs)
        co_return afterFailure(failure, newToken);
    installEndpoints(*configs);
    co_return Readiness{Readiness::State::ready, nullptr};
}

VoskProxy::Readiness VoskProxy::afterFailure(const Failure& failure, bool newToken)
{
    if (!VoskAuth::currentAccount()) {
        forgetConfigs();
        removeEndpoints();
        logPreparationFailure({{QStringLiteral("reason"), QStringLiteral("signed_out")}}, failure.logText);
        return {Readiness::State::signedOut, nullptr};
    }
    // Only the free endpoint is looked at. If it is still installed, the chat may go on with it
    // and the failure shows in the log alone.
    const bool keptEndpoint = AIProviderSettings::freeModelsEndpoint().has_value();
    logPreparationFailure({{QStringLiteral("reason"), QStringLiteral("unreachable")},
                           {QStringLiteral("kept_endpoint"), keptEndpoint},
                           {QStringLiteral("new_token"), newToken}},
                          failure.logText);
    if (keptEndpoint)
        return {Readiness::State::ready, nullptr};
    return {Readiness::State::unreachable, failure.error};
}

QCoro::Task<VoskProxy::Gateway> VoskProxy::currentConfigs()
{
    const std::shared_ptr<VoskProxy> self = shared_from_this();
    if (!VoskAuth::currentAccount())
        throw VoskAPIError::signedOut();
    const VoskConfigs configs = co_await awaitConfigs(false);
    co_return Gateway{configs.proxyBaseURL, configs.proxyToken};
}

HostedModelEndpoint VoskProxy::makeEndpoint(const VoskConfigs& configs, bool premium)
{
    HostedModelEndpoint endpoint;
    endpoint.baseURL = configs.proxyBaseURL;
    endpoint.apiKey = configs.proxyToken;
    const HostedModels::ModeMap modes = modesOfTier(premium);
    // Gives each model of the tier its own header: the model id is the key, and its mode is the
    // value sent under "x-vosk-mode".
    for (auto mode = modes.cbegin(); mode != modes.cend(); ++mode)
        endpoint.modelHeaders.insert(mode.key(), {{modeHeaderName, mode.value()}});
    // The tier is captured too, so a refreshed endpoint belongs to the same tier as the one it
    // replaces.
    endpoint.refresh = [proxy = shared_from_this(), premium] { return refreshThrough(proxy, premium); };
    return endpoint;
}

QCoro::Task<HostedModelEndpoint> VoskProxy::refreshedEndpoint(bool premium)
{
    const std::shared_ptr<VoskProxy> self = shared_from_this();
    const VoskConfigs configs = co_await awaitConfigs(true);
    co_return makeEndpoint(configs, premium);
}

std::optional<QString> VoskProxy::modeHeaderValue(const QString& chatID)
{
    const duzudevi::ModelChoice pick = ChatModelPicks::snapshotPick(chatID);
    if (pick.provider == AIProvider::openAI)
        return std::nullopt;
    // Any provider that is neither OpenAI nor premium is looked up in the free tier.
    const bool premium = pick.provider == AIProvider::premiumModels;
    // The modes are keyed by model id, so the chat's pick is resolved first.
    const QString model = AIProviderSettings::resolvedModel(pick.provider, pick.model);
    const HostedModels::ModeMap modes = modesOfTier(premium);
    const auto mode = modes.constFind(model);
    if (mode == modes.constEnd())
        return std::nullopt;
    return *mode;
}

} // namespace vosk
