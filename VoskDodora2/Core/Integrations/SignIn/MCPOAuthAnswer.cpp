#include "Core/Integrations/SignIn/MCPOAuthAnswer.h"

#include "Core/SignIn/BrowserSignIn.h"
#include "Core/SignIn/BrowserSignInError.h"

#include "ChatGPTAuth/LoopbackCallbackServer.h"
#include "Foundation/HttpAddress.h"
#include "MCP/OAuth/OAuthRedirect.h"

#include <QCoreApplication>
#include <QPointer>

namespace vosk::MCPOAuthAnswer {

namespace {

// Closes the page when the wait ends, whichever way it ends.
class ShownPage {
public:
    explicit ShownPage(std::shared_ptr<MCPOAuthWebSession> session)
        : m_session(std::move(session))
    {
    }
    ~ShownPage() { m_session->cancel(); }
    ShownPage(const ShownPage&) = delete;
    ShownPage& operator=(const ShownPage&) = delete;

private:
    std::shared_ptr<MCPOAuthWebSession> m_session;
};

void endWithoutAnswer(const QUuid& wait)
{
    BrowserSignIn::finish(wait, std::optional<QUrl>());
}

} // namespace

bool isSchemeAnswer(const QUrl& link, const QString& state)
{
    const QUrl redirect(duzudevi::OAuthRedirect::customSchemeURI);
    return link.scheme() == redirect.scheme() && link.host() == redirect.host()
        && (link.path().isEmpty() || link.path() == u'/')
        && duzudevi::HttpAddress::firstQueryValue(link, QStringLiteral("state")) == state;
}

QCoro::Task<std::optional<QUrl>> fromLink(QUrl page, QString state, std::shared_ptr<MCPOAuthWebSession> session,
                                          duzudevi::CancellationToken cancellation)
{
    const ShownPage shown(session);
    auto wait = std::make_shared<QUuid>();
    BrowserSignIn::AnswerTest answersThisRequest = [state](const QUrl& link) { return isSchemeAnswer(link, state); };
    BrowserSignIn::WaitStarted noteWait = [wait](const QUuid& id) { *wait = id; };
    // The wait's id is known before the page opens: the opener runs later,
    // from the event loop.
    duzudevi::BrowserOpener openPage = [session, wait](const QUrl& url) {
        return session->start(url, [id = *wait] { endWithoutAnswer(id); });
    };
    QCoro::Task<std::optional<QUrl>> answered =
        BrowserSignIn::open(page, std::move(answersThisRequest), std::move(openPage), std::move(noteWait));
    // The token may be cancelled on any thread; the wait ends on this one.
    const duzudevi::CancellationRegistration onCancel(cancellation, [id = *wait] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [id] { endWithoutAnswer(id); }, Qt::QueuedConnection);
    });
    co_return co_await std::move(answered);
}

QCoro::Task<std::optional<QUrl>> fromListener(QUrl page, QString state, duzudevi::LoopbackCallbackServer* listener,
                                              std::shared_ptr<MCPOAuthWebSession> session,
                                              duzudevi::CancellationToken cancellation)
{
    // Any page can send the browser to the listener; only this request's state counts.
    listener->expectState(state);
    const QPointer<duzudevi::LoopbackCallbackServer> waiting(listener);
    MCPOAuthWebSession::EndHandler gaveUp = [waiting] {
        if (waiting)
            waiting->cancelWaiting();
    };
    if (!session->start(page, std::move(gaveUp)))
        throw BrowserSignInError::pageNotOpened();
    const ShownPage shown(session);

    std::optional<QUrl> answer;
    try {
        answer = co_await listener->waitForCallback(cancellation);
    } catch (const duzudevi::CancelledError&) {
        // The person gave up, or the sign-in was cancelled: no answer.
    }
    co_return answer;
}

} // namespace vosk::MCPOAuthAnswer
