#pragma once

#include "Json/Json.h"
#include "Core/LocalSimulators/ServiceOutbox.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace servicewire {
class WireChannel;
struct WireMessage;
}

namespace vosk {

class ShellProcess;

// One connection to the simulator service: the service program started
// with its end of a fresh socket pair as descriptor 3, so that each
// connection reaches a fresh service process. Dropping the connection
// closes the socket, which ends the service. The app's end never blocks:
// while the service reads nothing, messages wait in an outbox and go out
// as the socket has room; a message the outbox has no room for ends a
// service that is stuck, as a lost one. Main thread.
class SimulatorServiceConnection final : public QObject {
public:
    // None when the socket pair cannot be made or the program cannot start.
    static std::unique_ptr<SimulatorServiceConnection> start(const QString& program);
    ~SimulatorServiceConnection() override;

    // A call without a reply; false when it could not be sent. True when it
    // went out or waits to go out; a touch's move that waits may give way to
    // a newer one, and one that finds the outbox full is dropped.
    bool send(const QString& selector, duzudevi::Json arguments);
    // The handler gets the reply with its descriptors (which it owns), or
    // none when the connection ended first or the reply was garbled.
    using ReplyHandler = std::function<void(const servicewire::WireMessage* reply, const QList<int>& descriptors)>;
    // False, without calling the handler, when the call could not be sent.
    bool call(const QString& selector, duzudevi::Json arguments, ReplyHandler handler);

    // A call of the service to the app; the receiver owns the descriptors.
    using CallHandler = std::function<void(const servicewire::WireMessage& message, const QList<int>& descriptors)>;
    // The service went away; every waiting reply has been answered with none.
    using LossHandler = std::function<void()>;
    void listen(CallHandler onCall, LossHandler onLoss);
    // Ends the connection as a lost service would; the socket closes when
    // the connection is dropped.
    void end();

private:
    SimulatorServiceConnection(int descriptor, std::shared_ptr<ShellProcess> process);

    bool deliver(const servicewire::WireMessage& message);
    void sendWaiting();
    void endStuckService();
    void assertOnOwnThread() const;
    void receive(const QByteArray& datagram, const QList<int>& descriptors);
    void receiveReply(qint64 id, const QByteArray& datagram, const QList<int>& descriptors);

    struct Pending {
        QString selector;
        ReplyHandler handler;
    };

    std::unique_ptr<servicewire::WireChannel> m_channel;
    std::shared_ptr<ShellProcess> m_process;
    ServiceOutbox m_outbox;
    std::map<qint64, Pending> m_pending;
    CallHandler m_onCall;
    LossHandler m_onLoss;
    qint64 m_nextID = 1;
    bool m_ended = false;
};

} // namespace vosk
