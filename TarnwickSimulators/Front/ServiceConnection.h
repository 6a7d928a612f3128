#pragma once

#include "Front/SimulatorService.h"

#include "ServiceWire/WireChannel.h"
#include "ServiceWire/WireMessage.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace tarnwicksimulators {

class WireClient;

// The service's one connection: the app's end of the socket pair, inherited
// as a descriptor. Every call goes to the connection's SimulatorService;
// a datagram that is no call of the app is dropped with a log line. The
// peer's end of file is the invalidation: the attached simulators are
// closed (held contacts released) within a second, then `invalidated`.
class ServiceConnection : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds closingLimit{1000};

    ServiceConnection(int descriptor, SimulatorService::AttachFailureText failureText, QObject* parent = nullptr);
    ~ServiceConnection() override;

signals:
    void invalidated();

private:
    void receive(const QByteArray& datagram, const QList<int>& descriptors);
    void dispatch(const servicewire::WireMessage& call);
    void reply(qint64 id, duzudevi::Json arguments, const QList<int>& descriptors = {});
    QCoro::Task<> invalidate();

    servicewire::WireChannel m_channel;
    std::shared_ptr<WireClient> m_client;
    SimulatorService m_service;
};

} // namespace tarnwicksimulators
