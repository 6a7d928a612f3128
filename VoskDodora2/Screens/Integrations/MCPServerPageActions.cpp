/*
 * Runs sign-in, removal and refresh as coroutines on the model and reports their outcome by
 * signals. Each run raises m_running at its start and lowers it in taskEnded(), and that count
 * together with m_isReleased decides when the object deletes itself.
 */
#include "Screens/Integrations/MCPServerPageActions.h"

#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Integrations/SignIn/MCPOAuthWebSession.h"
#include "Foundation/UserFacingError.h"

#include <exception>

namespace vosk {

MCPServerPageActions::MCPServerPageActions(IntegrationsModel& model) : QObject(&model), m_model(&model) { }

void MCPServerPageActions::signIn(duzudevi::Integration integration, std::shared_ptr<MCPOAuthWebSession> webSession)
{
    // A second click must not start a parallel sign-in, as both would write the same flag and
    // error.
    if (m_isSigningIn)
        return;
    m_isSigningIn = true;
    m_signInError.reset();
    emit signInChanged();
    runSignIn(std::move(integration), std::move(webSession));
}

void MCPServerPageActions::refresh(duzudevi::Integration integration)
{
    runRefresh(std::move(integration));
}

void MCPServerPageActions::remove(duzudevi::Integration integration)
{
    runRemoval(std::move(integration));
}

void MCPServerPageActions::release()
{
    m_isReleased = true;
    // With two tasks running, the count goes 2, 1, 0 and the second taskEnded() deletes the
    // object.
    if (m_running == 0)
        deleteLater();
}

QCoro::Task<> MCPServerPageActions::runSignIn(duzudevi::Integration integration,
                                              std::shared_ptr<MCPOAuthWebSession> webSession)
{
    // The model owns this object and may be destroyed during the await, so self is checked before
    // members are touched.
    QPointer<MCPServerPageActions> self(this);
    ++m_running;
    std::optional<QString> failure;
    try {
        QCoro::Task<bool> signingIn = m_model->signIn(std::move(integration), std::move(webSession), {});
        co_await std::move(signingIn);
    } catch (const std::exception& error) {
        failure = duzudevi::UserFacingError::descriptionOf(error);
    }
    if (!self)
        co_return;
    // Flag and error are set before the signal, because the page reads both while redrawing.
    m_isSigningIn = false;
    m_signInError = failure;
    emit signInChanged();
    taskEnded();
}

QCoro::Task<> MCPServerPageActions::runRemoval(duzudevi::Integration integration)
{
    QPointer<MCPServerPageActions> self(this);
    ++m_running;
    QCoro::Task<std::optional<QString>> removing = m_model->remove(std::move(integration), {});
    const std::optional<QString> refusal = co_await std::move(removing);
    if (!self)
        co_return;
    if (refusal)
        emit removalRefused(*refusal);
    else
        emit removed();
    // Comes after the signals, so a release() called from a slot still finds this run counted.
    taskEnded();
}

QCoro::Task<> MCPServerPageActions::runRefresh(duzudevi::Integration integration)
{
    QPointer<MCPServerPageActions> self(this);
    ++m_running;
    QCoro::Task<> refreshing = m_model->refreshCatalog(std::move(integration));
    co_await std::move(refreshing);
    if (!self)
        co_return;
    taskEnded();
}

void MCPServerPageActions::taskEnded()
{
    --m_running;
    if (m_isReleased && m_running == 0)
        deleteLater();
}

} // namespace vosk
