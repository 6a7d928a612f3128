#pragma once

#include "LoopbackHttpServer.h"

#include "Json/Json.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace testsupport {

// A remote Xcode instance on 127.0.0.1: it takes syncs ("/sync"), Xcode
// bindings ("/xcode"), job starts ("/exec"), serves each job's output as
// server-sent events ("/exec/<id>/events") and takes cancels
// ("/exec/<id>/cancel"). Every request is recorded. Each route answers with
// its next scripted answer, else its standing one: a sync is accepted, a
// binding taken, a start gets "exec-<n>", and the events of a job end with
// exit code 0.
class FakeBuildMachine : public LoopbackHttpServer {
    Q_OBJECT

public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    // One connection to an event stream.
    struct EventConnection {
        int status = 200;
        QList<QByteArray> chunks;
        // Cut the connection after the chunks instead of ending the stream.
        bool cut = false;
        // Keep the connection open after the chunks, sending nothing more.
        bool hold = false;
    };

    // A sync body taken apart: the manifest and the bytes of each payload.
    struct SyncBody {
        duzudevi::Json manifest;
        QMap<QString, QByteArray> payloads;
    };

    static inline const QString token = QStringLiteral("machine-token");

    explicit FakeBuildMachine(QObject* parent = nullptr);

    // "http://127.0.0.1:<port>", the instance's apiUrl.
    QString apiUrl() const;

    void enqueueSync(Answer answer) { m_syncAnswers.append(std::move(answer)); }
    // Runs as each sync arrives, before it is answered: while the client
    // still holds what it sent.
    void setSyncObserver(std::function<void()> observer) { m_syncObserver = std::move(observer); }
    void enqueueXcode(Answer answer) { m_xcodeAnswers.append(std::move(answer)); }
    void enqueueExec(Answer answer) { m_execAnswers.append(std::move(answer)); }
    void enqueueEvents(EventConnection connection) { m_eventConnections.append(std::move(connection)); }

    // The lines of an event: optional "id:", "event:", then "data:".
    static QByteArray event(const QByteArray& name, const QByteArray& data, std::optional<int> id = std::nullopt);

    QList<HttpRequest> syncs() const { return requests(QStringLiteral("/sync")); }
    QList<HttpRequest> execs() const { return requests(QStringLiteral("/exec")); }
    QList<HttpRequest> eventRequests() const;
    QList<HttpRequest> cancels() const;
    static SyncBody parseSync(const QByteArray& body);
    // Sends more bytes on the connections held open.
    void sendToHeld(const QByteArray& chunk);

protected:
    void handle(const HttpRequest& request, std::shared_ptr<HttpResponder> responder) override;

private:
    void answerEvents(std::shared_ptr<HttpResponder> responder);
    static void send(const std::shared_ptr<HttpResponder>& responder, QList<Answer>& queue, const Answer& standing);

    QList<Answer> m_syncAnswers;
    std::function<void()> m_syncObserver;
    QList<Answer> m_xcodeAnswers;
    QList<Answer> m_execAnswers;
    QList<EventConnection> m_eventConnections;
    QList<std::shared_ptr<HttpResponder>> m_held;
    int m_execs = 0;
};

} // namespace testsupport
