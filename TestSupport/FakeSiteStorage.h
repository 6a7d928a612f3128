#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <memory>
#include <optional>

class QTcpSocket;

namespace testsupport {

// The storage behind publishing's upload slots, on 127.0.0.1: it takes any
// method to any path, reads the body as it arrives (hashing it, and keeping
// it only when asked, so a large upload costs the test no second copy),
// records method, path, headers, size and digest of each upload, and
// answers 200 with an empty body unless a status was set for the next one.
class FakeSiteStorage : public QObject {
    Q_OBJECT

public:
    struct Upload {
        QByteArray method;
        QString path;
        // Names in lower case, in the order sent.
        QList<std::pair<QByteArray, QByteArray>> headers;
        qint64 size = 0;
        // Lower-case hexadecimal SHA-256 of the bytes received.
        QString sha256;
        // Only while keepsBodies().
        QByteArray body;

        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
    };

    explicit FakeSiteStorage(QObject* parent = nullptr);
    ~FakeSiteStorage() override;

    // "http://127.0.0.1:<port>/slots/<sha256>".
    QString slotURL(const QString& sha256) const;
    QUrl url(const QString& path) const;

    void setKeepsBodies(bool keeps) { m_keepsBodies = keeps; }
    bool keepsBodies() const { return m_keepsBodies; }
    // The next upload is answered with this status (and not stored).
    void answerNextWith(int status) { m_nextStatus = status; }

    QList<Upload> uploads() const { return m_uploads; }
    // Content received under the slot of its own digest, or stored by the test.
    bool holds(const QString& sha256) const { return m_held.contains(sha256); }
    void store(const QString& sha256) { m_held.insert(sha256); }

signals:
    void uploadReceived(const testsupport::FakeSiteStorage::Upload& upload);

private:
    struct Connection;

    void accept();
    void readFrom(QTcpSocket* socket);
    // False when the head is malformed.
    bool takeHead(Connection& connection);
    void takeBody(Connection& connection, QByteArray& bytes);
    void finish(QTcpSocket* socket, Connection& connection);

    QTcpServer m_server;
    QHash<QTcpSocket*, std::shared_ptr<Connection>> m_connections;
    QList<Upload> m_uploads;
    QSet<QString> m_held;
    bool m_keepsBodies = true;
    std::optional<int> m_nextStatus;
};

} // namespace testsupport
