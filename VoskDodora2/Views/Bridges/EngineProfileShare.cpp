#include "Views/Bridges/EngineProfileShare.h"

#include "Core/WebProxy/EngineConnections.h"
#include "Core/WebProxy/WebConnectionProxy.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>
#include <utility>
#include <vector>

namespace vosk::EngineProfileShare {

namespace {

// The engine's only proxy, by the address its switches give.
const QString proxyHost = QStringLiteral("127.0.0.1");

void answerWith(QWebEnginePage& page, const QObject& context, const ProxyShares::Credential& credential)
{
    QObject::connect(&page, &QWebEnginePage::proxyAuthenticationRequired, &context,
        [credential](const QUrl&, QAuthenticator* authenticator, const QString& host) {
            // The credential goes to the app's proxy only.
            if (host != proxyHost)
                return;
            authenticator->setUser(credential.user);
            authenticator->setPassword(credential.password);
        });
}

// A profile's share, its child: ended as the profile goes. The engine gets
// its credential from a hidden page of the profile, which navigates to the
// proxy's own address: the proxy asks for the credential, then refuses the
// request, reaching nothing. The hidden page is the child of the page that
// waits for it, since a profile's pages go before it.
class ProfileShare final : public QObject {
public:
    explicit ProfileShare(QWebEngineProfile* profile)
        : QObject(profile)
        , m_profile(profile)
        , m_proxy(EngineConnections::sharedProxy())
        , m_credential(EngineConnections::proxy().issueShare())
        // With no proxy listening, no page reaches anything to wait for.
        , m_isAnswered(EngineConnections::proxy().port() == 0)
    {
        ofProfiles().insert(profile, this);
    }

    ~ProfileShare() override
    {
        ofProfiles().remove(m_profile);
        if (const std::shared_ptr<WebConnectionProxy> proxy = m_proxy.lock())
            proxy->endShare(m_credential.share);
    }

    const ProxyShares::Credential& credential() const { return m_credential; }

    // Runs `then` once answered, unless its page went first.
    void whenAnswered(QWebEnginePage& page, std::function<void()> then)
    {
        if (m_isAnswered)
            return then();
        m_waiting.push_back({QPointer<QWebEnginePage>(&page), std::move(then)});
        if (!m_handOver)
            handOverBeside(page);
    }

    static ProfileShare& of(QWebEngineProfile* profile)
    {
        ProfileShare* share = ofProfiles().value(profile);
        return share ? *share : *new ProfileShare(profile);
    }

private:
    static QHash<const QWebEngineProfile*, ProfileShare*>& ofProfiles()
    {
        static QHash<const QWebEngineProfile*, ProfileShare*> shares;
        return shares;
    }

    void handOverBeside(QWebEnginePage& waiting)
    {
        m_handOver = new QWebEnginePage(m_profile, &waiting);
        answerWith(*m_handOver, *this, m_credential);
        connect(m_handOver, &QWebEnginePage::loadFinished, this, &ProfileShare::answered);
        // Gone with its page before it finished: another waiting page takes it on.
        connect(m_handOver, &QObject::destroyed, this, [this] {
            std::erase_if(m_waiting, [](const auto& entry) { return !entry.first; });
            if (!m_isAnswered && !m_waiting.empty())
                handOverBeside(*m_waiting.front().first);
        });
        m_handOver->load(QUrl(QStringLiteral("http://%1:%2/").arg(proxyHost).arg(EngineConnections::proxy().port())));
    }

    void answered()
    {
        m_isAnswered = true;
        m_handOver->deleteLater();
        for (auto& [page, then] : std::exchange(m_waiting, {})) {
            if (page)
                then();
        }
    }

    QWebEngineProfile* m_profile;
    std::weak_ptr<WebConnectionProxy> m_proxy;
    ProxyShares::Credential m_credential;
    bool m_isAnswered;
    QPointer<QWebEnginePage> m_handOver;
    std::vector<std::pair<QPointer<QWebEnginePage>, std::function<void()>>> m_waiting;
};

} // namespace

void answerProxyFor(QWebEnginePage& page)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    const ProfileShare& share = ProfileShare::of(page.profile());
    answerWith(page, share, share.credential());
}

void whenAnswered(QWebEnginePage& page, std::function<void()> then)
{
    ProfileShare::of(page.profile()).whenAnswered(page, std::move(then));
}

} // namespace vosk::EngineProfileShare
