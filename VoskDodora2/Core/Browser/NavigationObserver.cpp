/*
 * Connects an engine's navigation signals to a single pending wait and a change callback. Each
 * wait is a shared outcome that the awaiting coroutine and the observer both hold; finish, failure
 * and process end go through finishWait, which settles it and then reports the change.
 */
#include "Core/Browser/NavigationObserver.h"

#include "Core/Browser/WebPageEngine.h"
#include "Core/Browser/WebPageFailure.h"
#include "Foundation/CancellationToken.h"

#include <QCoroFuture>

namespace vosk {

namespace {

const QString processEndedMessage = QStringLiteral("The web content process ended.");

} // namespace

NavigationObserver::NavigationObserver(WebPageEngine& engine)
{
    m_connections << QObject::connect(&engine, &WebPageEngine::navigationStarted, &engine, [this] {
        if (m_onChange)
            m_onChange();
    });
    m_connections << QObject::connect(&engine, &WebPageEngine::navigationFinished, &engine, [this] { finishWait(); });
    m_connections << QObject::connect(&engine, &WebPageEngine::navigationFailed, &engine, [this](const QString& description) {
        finishWait(std::make_exception_ptr(WebPageFailure::loadFailed(description)));
    });
    m_connections << QObject::connect(&engine, &WebPageEngine::renderProcessEnded, &engine, [this] {
        finishWait(std::make_exception_ptr(WebPageFailure::loadFailed(processEndedMessage)));
    });
}

NavigationObserver::~NavigationObserver()
{
    // The slots capture this while their context is the engine, which may live longer, so they
    // have to be cut here.
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    cancelWait();
}

std::shared_ptr<NavigationObserver::Wait> NavigationObserver::beginWait()
{
    cancelWait();
    m_wait = std::make_shared<Wait>();
    return m_wait;
}

// Takes the wait by value and touches no member: the coroutine keeps the outcome alive after
// m_wait has let go of it.
QCoro::Task<> NavigationObserver::finished(std::shared_ptr<Wait> wait)
{
    const QFuture<void> outcome = wait->future();
    co_await outcome;
}

QCoro::Task<> NavigationObserver::awaitLoad(std::function<void()> start)
{
    // The wait exists before the load starts, so a signal sent from within start() still finds it.
    const std::shared_ptr<Wait> wait = beginWait();
    start();
    co_await finished(wait);
}

QCoro::Task<> NavigationObserver::awaitCurrentLoad(std::function<bool()> isLoading)
{
    const std::shared_ptr<Wait> wait = beginWait();
    if (!isLoading())
        finishWait();
    co_await finished(wait);
}

void NavigationObserver::finishWait(std::exception_ptr error)
{
    // m_wait is emptied before the outcome is set, so whatever runs in response sees no pending
    // wait and may begin another. With none pending, only the callback runs.
    if (const std::shared_ptr<Wait> wait = std::exchange(m_wait, nullptr)) {
        if (error)
            wait->fail(error);
        else
            wait->settle();
    }
    if (m_onChange)
        m_onChange();
}

void NavigationObserver::cancelWait()
{
    if (const std::shared_ptr<Wait> wait = std::exchange(m_wait, nullptr))
        wait->fail(std::make_exception_ptr(duzudevi::CancelledError()));
}

} // namespace vosk
