/*
 * Carries an add from the bar's request to an answer for the offer. start() marks the offer as
 * running, stops its timeout and launches one of two coroutines owned by the store: runRemote,
 * which connects and, if needed, signs in through connectStep, or runDevice. An outcome is
 * recorded for analytics, then given to the store, and last goes through report(), which frees the
 * offer and signals the bar. Run holds its objects by weak pointer because they may be destroyed
 * while a coroutine is suspended.
 */
#include "Screens/Integrations/IntegrationOfferAddition.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Integrations/IntegrationFailureReason.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/Offers/IntegrationOfferStore.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/TaskLauncher.h"
#include "MCP/IntegrationErrorDetail.h"
#include "MCP/OAuth/MCPOAuthError.h"
#include "Core/Integrations/IntegrationFailureMessage.h"
#include "Screens/Integrations/IntegrationOfferBarState.h"
#include "Screens/Integrations/KeyRefusal.h"

namespace vosk {

namespace {

using duzudevi::Integration;

// The start of a remote add: its properties go to analytics at once.
IntegrationAddAttempt remoteAttempt(const IntegrationOfferAddition::Request& request)
{
    const bool isServer = std::holds_alternative<CustomMCPServerRequest>(request.target);
    QVariantMap properties{{QStringLiteral("kind"), isServer ? QStringLiteral("mcp_server") : QStringLiteral("http_api")},
                           {QStringLiteral("source"), QStringLiteral("offer")}};
    std::optional<QUrl> host;
    if (isServer) {
        const auto& server = std::get<CustomMCPServerRequest>(request.target);
        properties.insert(QStringLiteral("credentials"), IntegrationOfferBarState::credentialsName(server.authentication));
        host = server.url;
    } else {
        const auto& api = std::get<HTTPAPIRequest>(request.target);
        properties.insert(QStringLiteral("credentials"), IntegrationOfferBarState::credentialsName(api.authentication));
        host = api.baseURL ? api.baseURL : api.documentURL;
    }
    // A web API without a base address falls back to its document's address above. With neither,
    // or with an address that has no host, the property is left out.
    if (host && !host->host().isEmpty())
        properties.insert(QStringLiteral("host"), host->host());
    ProductAnalyticsManager::capture(AnalyticsEvent::integrationAddStarted, properties);
    return IntegrationAddAttempt{duzudevi::Date::now(), properties};
}

bool isAuthorizationDenied(const std::exception& error)
{
    const auto* oauth = dynamic_cast<const duzudevi::MCPOAuthError*>(&error);
    return oauth && oauth->kind() == duzudevi::MCPOAuthError::Kind::authorizationDenied;
}

} // namespace

IntegrationOfferAddition::IntegrationOfferAddition(IntegrationsModel& model, IntegrationOfferStore& store,
                                                   QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_store(store)
{
}

void IntegrationOfferAddition::start(Request request, std::shared_ptr<MCPOAuthWebSession> webSession)
{
    // A second start is dropped before it can build another attempt, which for a remote target
    // would send the started event again.
    if (m_running.contains(request.offer.id))
        return;
    m_running.insert(request.offer.id);
    // From here nothing times the offer out, so an ending that leaves it open has to renew the
    // timeout.
    m_store.stopTimeout(request.offer);
    const auto* device = std::get_if<duzudevi::DeviceIntegrationKind>(&request.target);
    IntegrationAddAttempt attempt =
        device ? IntegrationAddAttempt::device(*device, true) : remoteAttempt(request);
    Run run{this, &m_model, &m_store, std::move(request), std::move(attempt)};
    // The store owns the work: it ends by answering the store even once the
    // bar and this addition are gone.
    std::function<QCoro::Task<>()> work;
    if (device)
        work = [run, kind = *device]() { return runDevice(run, kind); };
    else
        work = [run, webSession]() { return runRemote(run, webSession); };
    duzudevi::launchTask(&m_store, QStringLiteral("integration_offer_add"), std::move(work));
}

QCoro::Task<> IntegrationOfferAddition::runRemote(Run run, std::shared_ptr<MCPOAuthWebSession> webSession)
{
    Step step;
    std::exception_ptr thrown;
    try {
        QCoro::Task<Step> connecting = connectStep(run, webSession);
        step = co_await std::move(connecting);
    } catch (...) {
        // The error is kept rather than handled here so that the store check below covers success
        // and failure alike.
        thrown = std::current_exception();
    }
    if (!run.store)
        co_return;
    const IntegrationOffer& offer = run.request.offer;
    if (!thrown && step.integration) {
        IntegrationAddAttempt::succeeded(*step.integration, run.attempt,
                                         run.model ? run.model->catalog(*step.integration) : std::nullopt);
        run.store->finish(offer, IntegrationOfferStore::Outcome::added(*step.integration));
        report(run, {End::Kind::finished, {}});
        co_return;
    }
    // No integration and no error, for example an abandoned sign-in or a missing key, both already
    // recorded by connectStep. The offer stays open with a fresh timeout.
    if (!thrown) {
        run.store->renewTimeout(offer);
        report(run, {step.otherwise, {}});
        co_return;
    }
    try {
        std::rethrow_exception(thrown);
    } catch (const duzudevi::CancelledError&) {
        // This also covers a model that went away, which connectStep turns into a cancellation.
        IntegrationAddAttempt::failed(run.attempt, QStringLiteral("cancelled"), std::nullopt);
        run.store->renewTimeout(offer);
        report(run, {End::Kind::unchanged, {}});
    } catch (const std::exception& error) {
        const End end = failure(run, error);
        // Finished closes the offer with the message; any other end keeps it open for another try.
        if (end.kind == End::Kind::finished)
            run.store->finish(offer, IntegrationOfferStore::Outcome::failed(end.message));
        else
            run.store->renewTimeout(offer);
        report(run, end);
    }
}

QCoro::Task<IntegrationOfferAddition::Step> IntegrationOfferAddition::connectStep(
    Run run, std::shared_ptr<MCPOAuthWebSession> webSession)
{
    if (!run.model)
        throw duzudevi::CancelledError();
    // Nothing here cancels this token, so closing the bar does not stop the add.
    const duzudevi::CancellationToken never;
    const auto* server = std::get_if<CustomMCPServerRequest>(&run.request.target);
    const auto* api = std::get_if<HTTPAPIRequest>(&run.request.target);
    CustomMCPConnectResult result;
    if (server) {
        QCoro::Task<CustomMCPConnectResult> connecting = run.model->connect(*server, never);
        result = co_await std::move(connecting);
    } else {
        QCoro::Task<CustomMCPConnectResult> connecting = run.model->connectHTTPAPI(*api, never);
        result = co_await std::move(connecting);
    }
    // The model may have been destroyed while the connection was awaited, and the sign-in below
    // calls it again.
    if (!run.model)
        throw duzudevi::CancelledError();
    switch (result.kind) {
    case CustomMCPConnectResult::Kind::connected:
        co_return Step{result.integration, End::Kind::unchanged};
    case CustomMCPConnectResult::Kind::needsSignIn: {
        // Sign-in relies on the discovery that comes with this kind. An empty answer means the
        // sign-in was not completed; it goes back as unchanged, not as an error.
        std::optional<Integration> signedIn;
        if (server) {
            QCoro::Task<std::optional<Integration>> authorizing =
                run.model->authorize(*server, *result.discovery, webSession, never);
            signedIn = co_await std::move(authorizing);
        } else {
            QCoro::Task<std::optional<Integration>> authorizing =
                run.model->authorizeHTTPAPI(*api, *result.discovery, webSession, never);
            signedIn = co_await std::move(authorizing);
        }
        if (!signedIn)
            IntegrationAddAttempt::failed(run.attempt, QStringLiteral("sign_in_cancelled"), std::nullopt);
        co_return Step{signedIn, End::Kind::unchanged};
    }
    case CustomMCPConnectResult::Kind::needsKey:
        IntegrationAddAttempt::failed(run.attempt, QStringLiteral("needs_key"), std::nullopt);
        co_return Step{std::nullopt, End::Kind::needsKey};
    }
    co_return Step{};
}

// Sorts an error by whether the bar can still help. A refused key counts only when credentials
// were sent; that and a denied sign-in keep the bar open. For example, a connection error at the
// offered address gives finished, while the same error at another address gives failedInBar, since
// the person can correct what they typed.
IntegrationOfferAddition::End IntegrationOfferAddition::failure(const Run& run, const std::exception& error)
{
    const Request& request = run.request;
    IntegrationAddAttempt::failed(run.attempt, IntegrationFailureReason::reason(error, request.sendsCredentials),
                                  duzudevi::integrationErrorDetail(error));
    const bool refusedKey = request.sendsCredentials && isKeyRefusal(error);
    const bool fixableInBar = refusedKey || isAuthorizationDenied(error);
    if (request.usesOfferedAddress && !fixableInBar)
        return {End::Kind::finished, integrationFailureMessage(error, request.displayName)};
    if (refusedKey)
        return {End::Kind::failedInBar, request.displayName + QStringLiteral(" did not accept the key.")};
    return {End::Kind::failedInBar, integrationFailureMessage(error, request.displayName)};
}

QCoro::Task<> IntegrationOfferAddition::runDevice(Run run, duzudevi::DeviceIntegrationKind kind)
{
    if (!run.model)
        co_return;
    QCoro::Task<std::optional<Integration>> turningOn = run.model->turnOnDevice(kind);
    const std::optional<Integration> integration = co_await std::move(turningOn);
    if (!run.store || !run.model)
        co_return;
    const IntegrationOffer& offer = run.request.offer;
    if (integration) {
        IntegrationAddAttempt::succeeded(*integration, run.attempt, run.model->catalog(*integration));
        run.store->finish(offer, IntegrationOfferStore::Outcome::added(*integration));
    } else {
        // An empty result does not say why, so the current access is read: allowed or limited
        // means the kind was permitted but not kept. This changes only the analytics reason; the
        // store gets notAllowed either way.
        const DeviceAccess access = run.model->deviceAccess(kind);
        const bool given = access == DeviceAccess::allowed || access == DeviceAccess::limited;
        IntegrationAddAttempt::failed(run.attempt, given ? QStringLiteral("not_saved") : QStringLiteral("not_allowed"),
                                      std::nullopt);
        run.store->finish(offer, IntegrationOfferStore::Outcome::of(IntegrationOfferOutcome::Kind::notAllowed));
    }
    report(run, {End::Kind::finished, {}});
}

void IntegrationOfferAddition::report(const Run& run, End end)
{
    if (!run.addition)
        return;
    // Cleared before the signal, so a slot that calls isAdding or start finds the offer free. By
    // now the store has its answer, so nothing is lost when the addition is gone and the report is
    // dropped.
    run.addition->m_running.remove(run.request.offer.id);
    emit run.addition->ended(run.request.offer.id, end);
}

} // namespace vosk
