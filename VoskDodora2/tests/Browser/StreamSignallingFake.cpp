/*
 * Sorts incoming WebSocket connections by request path into a viewer and a sender, then reacts to
 * each text message by its JSON type. An offer goes from viewer to sender and an answer goes back,
 * both as the unchanged text, while auth and command messages are recorded for the test and
 * answered here. The handlers share two weak socket pointers, so they check whether the other side
 * is there. An offer that comes before its sender is held until one connects.
 */
#include "StreamSignallingFake.h"

#include "StreamTestCertificate.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vosk::testing {
namespace {

// Text that is no JSON object gives an empty object, whose type reads as an empty string, so the
// handlers pass over it.
QJsonObject parsedSignal(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString signalText(const QJsonObject& body)
{
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

} // namespace

StreamSignallingFake::StreamSignallingFake(QString token, QJsonArray iceServers)
    : m_token(std::move(token))
    , m_iceServers(std::move(iceServers))
    , m_server(QStringLiteral("stream-signalling-fake"), QWebSocketServer::SecureMode)
{
    QSslConfiguration tls = StreamTestCertificate::shared().serverConfiguration();
    // Asking the client for a certificate makes the engine drop a WebSocket
    // connection, while a page's load goes on without one.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    // Port 0 lets the system pick a free port; both address methods read it back from the server,
    // so they depend on this call.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QWebSocketServer::newConnection, this, &StreamSignallingFake::accept);
}

QUrl StreamSignallingFake::viewerAddress() const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/stream").arg(m_server.serverPort()));
}

QUrl StreamSignallingFake::senderAddress() const
{
    return QUrl(QStringLiteral("wss://127.0.0.1:%1/sender").arg(m_server.serverPort()));
}

void StreamSignallingFake::dropViewer()
{
    if (m_viewer)
        m_viewer->close();
}

void StreamSignallingFake::accept()
{
    // Takes connections until none is pending, since more than one may be waiting when the slot
    // runs.
    while (QWebSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // So that a closed connection counts as gone.
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        // A path other than /sender counts as the viewer, and a newer connection of either kind
        // takes over the pointer.
        if (socket->requestUrl().path() == u"/sender") {
            m_sender = socket;
            connect(socket, &QWebSocket::textMessageReceived, this, &StreamSignallingFake::senderMessage);
            // The exchange empties the held offer as it is sent, so a sender that connects later
            // does not get it again.
            if (m_heldOffer)
                socket->sendTextMessage(*std::exchange(m_heldOffer, std::nullopt));
        } else {
            m_viewer = socket;
            connect(socket, &QWebSocket::textMessageReceived, this, &StreamSignallingFake::viewerMessage);
        }
    }
}

void StreamSignallingFake::viewerMessage(const QString& text)
{
    const QJsonObject message = parsedSignal(text);
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == u"auth") {
        const QString token = message.value(QStringLiteral("token")).toString();
        // Recorded before the comparison, so tokensSeen() holds refused tokens too.
        m_tokensSeen.append(token);
        if (token != m_token) {
            m_viewer->sendTextMessage(signalText({{"type", "error"}, {"message", "The stream token was refused"}}));
            m_viewer->close();
        } else if (saysReady) {
            m_viewer->sendTextMessage(signalText({{"type", "ready"}, {"iceServers", m_iceServers}}));
        }
    } else if (type == u"offer") {
        if (m_sender)
            m_sender->sendTextMessage(text);
        else
            m_heldOffer = text;
    } else if (type == u"command") {
        QStringList arguments;
        for (const QJsonValue& argument : message.value(QStringLiteral("arguments")).toArray())
            arguments.append(argument.toString());
        m_commands.append(arguments);
        // With no callback set, or none returned, the command stays in commands() but gets no
        // reply.
        std::optional<QJsonObject> answer = commandAnswer ? commandAnswer(arguments) : std::nullopt;
        if (!answer)
            return;
        answer->insert(QStringLiteral("id"), message.value(QStringLiteral("id")));
        m_viewer->sendTextMessage(signalText(*answer));
    }
}

void StreamSignallingFake::senderMessage(const QString& text)
{
    if (parsedSignal(text).value(QStringLiteral("type")).toString() == u"answer" && m_viewer)
        m_viewer->sendTextMessage(text);
}

} // namespace vosk::testing
