#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <functional>
#include <optional>

namespace vosk::testing {

// A remote instance's signalling endpoint on loopback over TLS, as the
// stream page speaks to it: the viewer ("/stream") authenticates with the
// token, hears which relays to use and offers, the sender page ("/sender")
// answers; the fake relays between them and answers remote commands itself.
// GUI thread.
class StreamSignallingFake final : public QObject {
    Q_OBJECT

public:
    // The relays it names to the viewer once the token is taken.
    explicit StreamSignallingFake(QString token, QJsonArray iceServers = {});

    // As the runtime service gives it: https, which the client rewrites.
    QUrl viewerAddress() const;
    QUrl senderAddress() const;

    // Whether it names its relays once the token is taken; an instance that
    // never does leaves the viewer waiting.
    bool saysReady = true;

    // The answer to a command's arguments: a "commandResult" or
    // "commandError" body without its id, or none to never answer.
    std::function<std::optional<QJsonObject>(const QStringList&)> commandAnswer;

    const QStringList& tokensSeen() const { return m_tokensSeen; }
    const QList<QStringList>& commands() const { return m_commands; }
    bool hasViewer() const { return !m_viewer.isNull(); }
    // Ends the viewer's connection, as a lost instance would.
    void dropViewer();

private:
    void accept();
    void viewerMessage(const QString& text);
    void senderMessage(const QString& text);

    QString m_token;
    QJsonArray m_iceServers;
    QWebSocketServer m_server;
    QPointer<QWebSocket> m_viewer;
    QPointer<QWebSocket> m_sender;
    std::optional<QString> m_heldOffer;
    QStringList m_tokensSeen;
    QList<QStringList> m_commands;
};

} // namespace vosk::testing
