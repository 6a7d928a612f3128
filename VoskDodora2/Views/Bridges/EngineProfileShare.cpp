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

// A profile's share, its child: ended as the profile goes. A hidden page of
// the profile hands the engine its credential at once: it navigates to the
// proxy's own address, which the proxy asks the credential for and then
// refuses, reaching nothing.
class ProfileShare final : public QObject {
public:
    explicit ProfileShare(QWebEngineProfile* profile)
        : QObject(profile)
        , m_profile(profile)
        , m_proxy(EngineConnections::sharedProxy())
        , m_credential(EngineConnections::proxy().issueShare())
    {
        ofProfiles().insert(profile, this);
        handOver();
    }

    ~ProfileShare() override
    {
        ofProfiles().remove(m_profile);
        if (const std::shared_ptr<WebConnectionProxy> proxy = m_proxy.lock())
            proxy->endShare(m_credential.share);
    }

    const ProxyShares::Credential& credential() const { return m_credential; }
    bool isAnswered() const { return !m_handOver; }

    static ProfileShare& of(QWebEngineProfile* profile)
    {
        ProfileShare* share = ofProfiles().value(profile);
        return share ? *share : *new ProfileShare(profile);
    }

    // Runs `then` once answered, unless its page went first.
    void whenAnswered(QWebEnginePage& page, std::function<void()> then)
    {
        if (isAnswered())
            return then();
        m_waiting.push_back({QPointer<QWebEnginePage>(&page), std::move(then)});
    }

private:
    static QHash<const QWebEngineProfile*, ProfileShare*>& ofProfiles()
    {
        static QHash<const QWebEngineProfile*, ProfileShare*> shares;
        return shares;
    }

    void handOver()
    {
        m_handOver = new QWebEnginePage(m_profile, this);
        answerWith(*m_handOver, *this, m_credential);
        connect(m_handOver, &QWebEnginePage::loadFinished, this, [this] {
            m_handOver->deleteLater();
            m_handOver = nullptr;
            for (auto& [page, then] : std::exchange(m_waiting, {})) {
                if (page)
                    then();
            }
        });
        m_handOver->load(QUrl(QStringLiteral("http://%1:%2/").arg(proxyHost).arg(EngineConnections::proxy().port())));
    }

    QWebEngineProfile* m_profile;
    std::weak_ptr<WebConnectionProxy> m_proxy;
    ProxyShares::Credential m_credential;
    QWebEnginePage* m_handOver = nullptr;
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
