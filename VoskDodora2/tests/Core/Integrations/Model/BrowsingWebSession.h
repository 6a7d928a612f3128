#pragma once

#include "Core/Integrations/SignIn/MCPOAuthWebSession.h"
#include "Core/SignIn/BrowserSignIn.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace vosk::testing {

// The person's browser and the sign-in's waiting window. Signing in, it
// loads the page and follows its redirects as a browser does; a "tarnwick:"
// address it hands to the app the way the desktop's link hand-off does.
// Giving up, it closes the waiting window.
class BrowsingWebSession final : public MCPOAuthWebSession {
public:
    enum class Person { signsIn, givesUp };

    explicit BrowsingWebSession(Person person) : m_person(person) { }

    bool start(const QUrl& page, EndHandler onEnd) override
    {
        ++starts;
        if (onStart)
            onStart();
        if (m_person == Person::givesUp)
            QTimer::singleShot(0, &m_network, std::move(onEnd));
        else
            load(page, maximumHops);
        return true;
    }

    void cancel() override { }

    int starts = 0;
    // Runs as the page opens.
    std::function<void()> onStart;

private:
    static constexpr int maximumHops = 10;

    void load(const QUrl& url, int hopsLeft)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = m_network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, &m_network, [this, reply, hopsLeft] {
            reply->deleteLater();
            const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            if (location.isEmpty() || hopsLeft == 0)
                return;
            const QUrl next = reply->url().resolved(location);
            if (next.scheme() == QStringLiteral("tarnwick"))
                BrowserSignIn::offer(next);
            else
                load(next, hopsLeft - 1);
        });
    }

    Person m_person;
    QNetworkAccessManager m_network;
};

} // namespace vosk::testing
