#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace vosk {

// Where "tarnwick:" links reach the running application: from the session
// bus (org.freedesktop.Application.Open, which the desktop uses for a
// DBusActivatable application and a second start uses to hand its link to
// the first) or from the command line. Every link is offered to the sign-ins
// waiting for their redirects first; only a link that no sign-in takes goes
// on to deep-link routing. Lives on the main thread.
class OpenURLChannel : public QObject {
    Q_OBJECT

public:
    // The application's id: its bus name and the name of its .desktop file.
    static inline const QString applicationID = QStringLiteral("app.tarnwick.Tarnwick");

    // True when the sign-in took the link.
    using SignInOffer = std::function<bool(const QUrl&)>;
    using DeepLinkHandler = std::function<void(const QUrl&)>;

    // The sign-in offer defaults to the pending browser sign-in of the
    // account (Apple, Google), then the GitHub browser sign-in.
    explicit OpenURLChannel(SignInOffer offerToSignIn = {}, QObject* parent = nullptr);

    // Links that arrive before routing is set up are kept and handed over
    // here, in order.
    void setDeepLinkHandler(DeepLinkHandler handler);

    // Longer links are refused: no link of the app comes near it.
    static constexpr qsizetype maximumLinkLength = 4096;

    // Routes one "tarnwick:" link; links of other schemes, invalid ones and
    // over-long ones are dropped.
    void open(const QUrl& link);
    // A request from the bus carries one link; a request with several is refused whole.
    void openRequested(const QStringList& uris);
    static bool isAcceptable(const QString& uri);

    // Serves org.freedesktop.Application for the id on the bus and takes its
    // name. False when the name is taken (another instance runs) or the
    // bus refused; nothing stays registered then.
    bool exportOn(QDBusConnection bus, const QString& id = applicationID);

    // What a second start does when exportOn found the name taken: hands its
    // links to the running application's Open. The call finishes once that
    // one has them.
    static QDBusPendingCall handOver(QDBusConnection bus, const QList<QUrl>& links, const QString& id = applicationID);

    // "/app/tarnwick/Tarnwick" for "app.tarnwick.Tarnwick".
    static QString objectPath(const QString& id);

signals:
    // The desktop asked the application to show itself.
    void activationRequested();

private:
    SignInOffer m_offerToSignIn;
    DeepLinkHandler m_deepLinkHandler;
    QList<QUrl> m_heldLinks;
};

} // namespace vosk
